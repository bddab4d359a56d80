#include <cmath>

#include "engine/eq/designs.h"

namespace nym::eq {

namespace {

constexpr double kTwoP = 6.2831853;
constexpr double kP2 = 9.869604378534024;  // P squared
constexpr double kG0 = 1.0;                // reference gain

// The gains derived from the peak gain gp at centre w0 with bandwidth dw,
// ending with g1, the gain at the Nyquist frequency.
struct Gains {
    double gp;
    double gb;
    double f;
    double g00;
    double f00;
    double e;
    double g1;
};

Gains Derive(double gp, double w0, double dw) {
    Gains g{};
    g.gp = gp;
    g.gb = std::sqrt(kG0 * gp);
    g.f = std::fabs(gp * gp - g.gb * g.gb);
    g.g00 = std::fabs(gp * gp - kG0 * kG0);
    g.f00 = std::fabs(g.gb * g.gb - kG0 * kG0);
    const double d = w0 * w0 - kP2;
    g.e = d * d;
    const double x = g.f00 * kP * kP * dw * dw / g.f;
    g.g1 = std::sqrt((kG0 * kG0 * g.e + gp * gp * x) / (g.e + x));
    return g;
}

}  // namespace

Coefficients DesignParametric(double frequency, double sampleRate, double width, double level) {
    const double fn = frequency / sampleRate;
    double w = width;
    double w0 = kTwoP * fn;
    const double dw = 2.0 * w0 * std::sinh(std::log(2.0) * w / 2.0);
    Gains g = Derive(std::pow(10.0, level / 20.0), w0, dw);
    // A level within rounding of 0 dB (about 1e-15 dB) makes the peak gain 1
    // in double precision and the gain differences 0; the design's limit
    // there is the 0 dB unity.
    if (g.f == 0.0 || g.g00 == 0.0 || g.f00 == 0.0) return kUnity;
    if (fn >= 0.5) {
        // A centre at or past Nyquist: design just below it, with the gain
        // the band would have there and the width scaled to match.
        w0 = kTwoP * 0.499;
        w = 20.0 * std::log10(g.g1) * w / level;
        g = Derive(g.g1, w0, dw);
    }
    const double gp2 = g.gp * g.gp;
    const double gb2 = g.gb * g.gb;
    const double f01 = std::fabs(gp2 - kG0 * g.g1);
    const double f11 = std::fabs(gp2 - g.g1 * g.g1);
    const double f01b = std::fabs(gb2 - kG0 * g.g1);
    const double f11b = std::fabs(gb2 - g.g1 * g.g1);

    const double t = std::tan(w0 / 2.0);
    const double t2 = t * t;
    const double w1 = w0 * std::pow(2.0, -w / 2.0);
    const double w2 =
        2.0 * std::atan(std::sqrt(g.f00 * f11 / (f11b * g.g00)) * t2 / std::tan(w1 / 2.0));

    const double v = std::sqrt(f11 / g.g00) * t2;
    const double tw = std::tan((w2 - w1) / 2.0);
    const double dwd = tw * (1.0 + std::sqrt(g.f00 / f11b) * v);
    double cp = f11b * dwd * dwd - 2.0 * v * (f01b - std::sqrt(g.f00 * f11b));
    if (!std::isfinite(cp)) {
        // The upper band edge sits exactly on Nyquist, so the bandwidth gain
        // equals the Nyquist gain and the line above is 0 x inf. Its limit
        // there, with f11b * dwd^2 rewritten as tw^2 (sqrt(f11b) + sqrt(f00) v)^2,
        // is what the formula tends to just off the point.
        const double s = std::sqrt(f11b) + std::sqrt(g.f00) * v;
        cp = tw * tw * s * s - 2.0 * v * (f01b - std::sqrt(g.f00 * f11b));
    }
    const double dd = 2.0 * v * (f01 - std::sqrt(g.g00 * f11));
    const double ap = std::sqrt((cp + dd) / g.f);
    const double bp = std::sqrt((gp2 * cp + gb2 * dd) / g.f);

    const double n = 1.0 / (1.0 + v + ap);
    return Coefficients{
        (kG0 * v + g.g1 + bp) * n,
        -2.0 * (g.g1 - kG0 * v) * n,
        (g.g1 - bp + kG0 * v) * n,
        -2.0 * (1.0 - v) * n,
        (1.0 + v - ap) * n,
    };
}

}  // namespace nym::eq
