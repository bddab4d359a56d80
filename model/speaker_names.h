#pragma once
// The names the speaker tabs show for a speaker: its model (setup, firmware
// and log tabs) and its monitor task (setup tab and the controller).
#include <cstdint>

namespace nym {

inline constexpr int32_t kModelTypes = 35;  // model types 0..34 have a name

// The model name of `type`, or null when the type has none (outside 0..34).
// Types without a product name give one space.
const char* ModelName(int32_t type);

// Whether a speaker of model `type` is a subwoofer.
bool IsSubwooferModel(int32_t type);

}  // namespace nym

// Monitor-task names by task id 0..17; out-of-range ids give "No task".
const char* MonitorTaskName(int32_t task);
