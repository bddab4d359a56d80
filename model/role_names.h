#pragma once
// Short role names for the panel's small speaker buttons.
#include <cstdint>

#include <QString>

namespace nym {

// "L", "R", "C", "Sub", ... for monitor task 0..17; empty outside.
QString ShortRoleName(int32_t task);

}  // namespace nym
