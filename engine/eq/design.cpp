#include "engine/eq/biquad_section.h"
#include "engine/eq/designs.h"

namespace nym::eq {

namespace {

// The formula's result, or false for a type the section cannot hold.
bool Formula(const BiquadSection& s, Coefficients& c) {
    if (s.bypass || s.type == kBandOff) {
        c = kUnity;
        return true;
    }
    if (s.type <= kHighShelf && s.level == 0.0) {
        c = kUnity;
        return true;
    }
    switch (s.type) {
        case kLowPass:
        case kHighPass:
            c = DesignPass(s.type == kHighPass, s.frequency, s.sampleRate, s.width);
            return true;
        case kNotch:
            c = DesignNotch(s.frequency, s.omegaScale, s.width, s.level);
            return true;
        case kLowShelf:
        case kHighShelf:
            c = DesignShelf(s.type == kHighShelf, s.frequency, s.sampleRate, s.slope, s.level);
            return true;
        case kParametric:
            c = DesignParametric(s.frequency, s.sampleRate, s.width, s.level);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool DesignSection(const BiquadSection& section, Coefficients& out) {
    Coefficients c{};
    // Whatever the settings, nothing non-finite or unstable may leave here:
    // such a filter would be sent to a speaker.
    if (!Formula(section, c) || !IsSound(c)) {
        out = kUnity;
        return false;
    }
    out = c;
    return true;
}

}  // namespace nym::eq
