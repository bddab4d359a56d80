#include "engine/eq/biquad_section.h"

#include "engine/eq/designs.h"

namespace nym::eq {

namespace {
constexpr double kTwoPi = 6.2831853071796;
}  // namespace

bool BiquadSection::SetSampleRate(double rate) {
    if (!(rate > 0.0)) return false;
    sampleRate = rate;
    omegaScale = kTwoPi / rate;
    dirty = 1;
    return true;
}

bool BiquadSection::SetType(uint32_t t) {
    if (t > kHighPass) return false;
    type = t;
    dirty = 1;
    return true;
}

bool BiquadSection::SetFrequency(double f) {
    if (!(f >= 0.0 && f <= 0.5 * sampleRate)) return false;
    frequency = f;
    dirty = 1;
    return true;
}

bool BiquadSection::SetWidth(double w) {
    if (!(w >= 0.0)) return false;
    width = w;
    dirty = 1;
    return true;
}

bool BiquadSection::SetSlope(int16_t s) {
    if (s < 0) return false;
    slope = s;
    dirty = 1;
    return true;
}

bool BiquadSection::SetLevel(double g) {
    level = g;
    dirty = 1;
    return true;
}

bool BiquadSection::SetRateCode(uint16_t code) {
    rateCode = code;
    dirty = 1;
    return true;
}

Coefficients BiquadSection::Read() {
    if (dirty) {
        Coefficients c{};
        designOk = DesignSection(*this, c) ? 1 : 0;
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        dirty = 0;
    }
    return Coefficients{b0, b1, b2, a1, a2};
}

}  // namespace nym::eq
