#include "editor/panel_state.h"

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

int32_t VolumeOfFader(float position) { return static_cast<int32_t>(1000.0f - 1120.0f * position); }

float FaderOfVolume(int32_t volume) { return static_cast<float>(1000 - volume) / 1120.0f; }
