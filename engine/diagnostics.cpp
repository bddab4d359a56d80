#include "engine/diagnostics.h"

#include "engine/instance_table.h"

namespace nym::diagnostics {

uint32_t ParameterReplies(int32_t handle, uint8_t slot) {
    const EngineInstance* r = instances::Find(handle);
    return r != nullptr ? r->GetSpeakers().ParameterReplies(slot) : 0;
}

}  // namespace nym::diagnostics
