#include "midi/level_curve.h"

namespace nym::midi {
namespace {

// The two straight pieces of the curve, in tenths of a dB.
constexpr int32_t kTop = 0;        // controller 127
constexpr int32_t kKnee = -200;    // controller 64
constexpr int32_t kBottom = -600;  // controller 1

// a * b / c rounded to nearest, for non-negative a and b and positive c.
int32_t ScaleRounded(int32_t a, int32_t b, int32_t c) { return (a * b + c / 2) / c; }

}  // namespace

int32_t ControllerToLevel(uint8_t value) {
    if (value == 0) return kLevelFloor;
    if (value >= 127) return kTop;
    if (value >= 64) return kKnee + ScaleRounded(value - 64, kTop - kKnee, 63);
    return kBottom + ScaleRounded(value - 1, kKnee - kBottom, 63);
}

uint8_t LevelToController(int32_t tenths) {
    if (tenths >= kTop) return 127;
    if (tenths <= kLevelFloor) return 0;
    if (tenths >= kKnee) return static_cast<uint8_t>(64 + ScaleRounded(tenths - kKnee, 63, kTop - kKnee));
    if (tenths >= kBottom) return static_cast<uint8_t>(1 + ScaleRounded(tenths - kBottom, 63, kKnee - kBottom));
    return 1;
}

}  // namespace nym::midi
