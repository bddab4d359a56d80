#include <cmath>

#include "engine/eq/designs.h"

namespace nym::eq {

namespace {

// Shape factor of the slope: sets the transition's steepness.
double Shape(double s) {
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double s4 = s3 * s;
    const double s5 = s4 * s;
    const double s6 = s5 * s;
    return 3.16e-05 * s6 - 0.0015366 * s5 + 0.030483 * s4 - 0.3159242 * s3 + 1.8128247 * s2 -
           5.5877878 * s + 8.3085912;
}

}  // namespace

Coefficients DesignShelf(bool highShelf, double frequency, double sampleRate, int slope,
                         double level) {
    const double s = slope;
    double fn = frequency / sampleRate;
    double g = level;
    const double r = std::pow(2.0, std::fabs(g) / (2.0 * s));
    double lower = fn / r;
    if (lower >= 0.5) lower = 0.499;
    const double upper = fn * r;
    double m = 1.0;
    if (upper > 0.5) {
        // The transition would pass half the sample rate: centre it within
        // the band and lower the gain to what the slope reaches there.
        fn = std::sqrt(0.5 * lower);
        const double reduced = (g > 0.0 ? s : -s) * std::log2(0.5 / lower);
        if (!highShelf) m = std::pow(10.0, (g - reduced) / 20.0);
        g = reduced;
    }
    const double a = std::pow(10.0, g / 20.0);
    const double sa = std::sqrt(a);
    const double q = highShelf ? std::sqrt(sa) : std::sqrt(1.0 / sa);
    const double k = 1.0 / (std::tan(kP * fn) * q);
    const double d = 2.0 * k * 0.5 * (1.0 / q + q) * Shape(s);
    const double k2 = k * k;
    const double n = 1.0 / (k2 + 1.0 + d);
    const double a1 = -2.0 * (k2 - 1.0) * n;
    const double a2 = (k2 + 1.0 - d) * n;
    if (highShelf) {
        return Coefficients{(a * k2 + 1.0 + d * sa) * n, -2.0 * (a * k2 - 1.0) * n,
                            (a * k2 + 1.0 - d * sa) * n, a1, a2};
    }
    return Coefficients{(k2 + a + d * sa) * m * n, -2.0 * (k2 - a) * m * n,
                        (k2 + a - d * sa) * m * n, a1, a2};
}

}  // namespace nym::eq
