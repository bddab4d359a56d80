#pragma once
// Which monitor tasks the setup tab's "Monitor Task" list offers, by the
// system's setup type and whether the speaker is the master.
#include <cstdint>
#include <span>

namespace nym {

// The task ids in list order; an empty span means every task 0..17 in id order.
std::span<const int32_t> TaskList(int32_t setupType, bool master);

}  // namespace nym
