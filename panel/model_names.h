#pragma once
// Display names of the speakers' model codes and short role names for the
// panel's small buttons.
#include <cstdint>

#include <QString>

namespace nym {

// "Oval10" for 20; "Model N" for a code without a name.
QString ModelName(int32_t modelType);
// "L", "R", "C", "Sub", ... for monitor task 0..17; empty outside.
QString ShortRoleName(int32_t task);

}  // namespace nym
