#include "model/panel_state.h"

namespace {
constexpr std::array<SetupLayout, 16> kSetupLayouts = {{
    {0, 0}, {1, 0}, {3, 0}, {3, 1}, {2, 0}, {2, 1}, {2, 1}, {4, 0},
    {4, 1}, {5, 0}, {5, 1}, {3, 2}, {2, 2}, {4, 2}, {5, 2}, {4, 1},
}};
}  // namespace

SetupLayout LayoutOfSetupType(int32_t setupType) {
    if (setupType < 0 || setupType >= static_cast<int32_t>(kSetupLayouts.size())) return {0, 0};
    return kSetupLayouts[static_cast<std::size_t>(setupType)];
}

// A position that stands for a whole step (a typed -10 dB) may land a hair
// short of it in float: a tiny nudge away from zero keeps the step.
int32_t VolumeOfFader(float position) {
    const double volume = 1000.0 - 1120.0 * static_cast<double>(position);
    return static_cast<int32_t>(volume + (volume >= 0 ? 1e-3 : -1e-3));
}

float FaderOfVolume(int32_t volume) { return static_cast<float>(1000 - volume) / 1120.0f; }
