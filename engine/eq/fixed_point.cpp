#include "engine/eq/fixed_point.h"

#include <algorithm>
#include <cmath>

#include "engine/frame.h"

namespace nym::eq {

namespace {
// Enough halvings to bring the largest finite double below 2.
constexpr int32_t kMaxHalvings = 1024;
}  // namespace

int32_t Q23(double x) {
    if (std::isnan(x)) return 0;
    const double v = std::clamp(x * 8388608.0, static_cast<double>(kQ23Min),
                                static_cast<double>(kQ23Max));
    return static_cast<int32_t>(v);
}

std::size_t PutFixed(uint8_t* out, int32_t v) {
    return frame::Put28(out, static_cast<uint32_t>(v));
}

int32_t ScaleBand(const Coefficients& c, int32_t out[5]) {
    double scale = 0.5;
    double m = std::max({std::fabs(c.b0), std::fabs(c.b1), std::fabs(c.b2)});
    int32_t halvings = 0;
    while (m >= 2.0 && halvings < kMaxHalvings) {
        m /= 2.0;
        scale /= 2.0;
        ++halvings;
    }
    out[0] = Q23(c.b0 * scale);
    out[1] = Q23(c.b1 * scale);
    out[2] = Q23(c.b2 * scale);
    out[3] = Q23(c.a1 / 2.0);
    out[4] = Q23(c.a2 / 2.0);
    return halvings;
}

}  // namespace nym::eq
