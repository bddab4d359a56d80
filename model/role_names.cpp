#include "model/role_names.h"

#include <array>

namespace nym {
namespace {

constexpr std::array<const char*, 18> kShortRoles = {"",    "L",   "R",   "C",   "Sub", "LS",  "RS",  "CS",  "LSb",
                                                     "RSb", "LSc", "RSc", "LIn", "RIn", "Cu1", "Cu2", "Cu3", "Cu4"};

}  // namespace

QString ShortRoleName(int32_t task) {
    return task >= 0 && task < static_cast<int32_t>(kShortRoles.size()) ? QString::fromLatin1(kShortRoles[static_cast<std::size_t>(task)])
                                                                         : QString();
}

}  // namespace nym
