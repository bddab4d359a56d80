#include <algorithm>
#include <cmath>

#include "engine/eq/designs.h"

namespace nym::eq {

namespace {
constexpr double kMaxOmega = 2.8274333850000004;  // 0.9 P
constexpr double kTrueNotchDb = -140.0;
}  // namespace

Coefficients DesignNotch(double frequency, double omegaScale, double width, double level) {
    const double a = level >= kTrueNotchDb ? std::pow(10.0, 0.05 * level) : 0.0;
    const double w = frequency * omegaScale;
    if (w > kMaxOmega) return kUnity;
    const double g = std::max(std::sqrt(a), 0.707);
    const double l = std::log(2.0) * width;
    const double sn = std::sin(w);
    double x = w / sn;
    // A strong boost would otherwise widen the bell past the band edges.
    if (g * g > 1.99) {
        const double y = (2.0 / l) * std::asinh(2.99 * g / ((g * g - 1.99) * sn));
        x = std::min(x, y);
    }
    const double alpha = std::sinh(0.5 * l * x) * sn / g;
    const double n = 1.0 / (1.0 + alpha);
    const double b1 = -2.0 * std::cos(w) * n;
    return Coefficients{(1.0 + a * alpha) * n, b1, (1.0 - a * alpha) * n, b1, (1.0 - alpha) * n};
}

}  // namespace nym::eq
