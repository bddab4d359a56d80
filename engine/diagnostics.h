// What the engine knows beyond its C interface, for the diagnosis tools built
// with it (nymctl). Not exported from libnymcomm.so.
#ifndef NYM_ENGINE_DIAGNOSTICS_H
#define NYM_ENGINE_DIAGNOSTICS_H

#include <cstdint>

namespace nym::diagnostics {

// How many parameter replies the speaker in slot has sent the instance (the
// count wraps; compare it before and after a request). A reply that changes
// no value counts too, which no flag of the C interface tells. 0 for an
// invalid handle or an empty slot.
uint32_t ParameterReplies(int32_t handle, uint8_t slot);

}  // namespace nym::diagnostics

#endif  // NYM_ENGINE_DIAGNOSTICS_H
