// The process-wide table of engine instances; a handle is a slot index.
#ifndef NYM_ENGINE_INSTANCE_TABLE_H
#define NYM_ENGINE_INSTANCE_TABLE_H

#include <cstdint>

#include "engine/engine_instance.h"
#include "engine/include/nymcomm.h"

namespace nym::instances {

inline constexpr int32_t kSlots = 255;
inline constexpr int32_t kFull = NYM_NO_HANDLE;

// Creates an instance in the lowest empty slot; kFull when none is empty.
int32_t Create();
void Destroy(int32_t handle);
// The instance of a handle, or null for a handle that names none.
EngineInstance* Find(int32_t handle);

}  // namespace nym::instances

#endif  // NYM_ENGINE_INSTANCE_TABLE_H
