#include <cmath>

#include "engine/eq/designs.h"

namespace nym::eq {

Coefficients DesignPass(bool highPass, double frequency, double sampleRate, double damping) {
    if (!highPass && frequency > 0.45 * sampleRate) return kUnity;
    // The warping runs in single precision; the roundings shape the
    // coefficients that speakers have always received.
    const float t = static_cast<float>(std::tan(kP * frequency / sampleRate));
    const float k = static_cast<float>(1.0 / static_cast<double>(t));
    const double kd = k;
    const double k2 = static_cast<float>(kd * kd);
    const double p0 = highPass ? 0.0 : 1.0;
    const double p2 = highPass ? 1.0 : 0.0;
    const double w = damping;
    const double d = 1.0 + w * kd + k2;
    return Coefficients{
        (p0 + p2 * k2) / d,
        2.0 * (p0 - p2 * k2) / d,
        (p0 + p2 * k2) / d,
        2.0 * (1.0 - k2) / d,
        (1.0 - w * kd + k2) / d,
    };
}

}  // namespace nym::eq
