// One second-order section of a speaker's equaliser: its settings, the
// setters' acceptance rules, and the coefficients designed on first read
// after a change.
#ifndef NYM_ENGINE_EQ_BIQUAD_SECTION_H
#define NYM_ENGINE_EQ_BIQUAD_SECTION_H

#include <cstdint>

#include "engine/eq/coefficients.h"
#include "engine/include/nymcomm.h"

namespace nym::eq {

// Filter types, as the public header names them.
inline constexpr uint32_t kBandOff = NYM_FILTER_OFF;
inline constexpr uint32_t kParametric = NYM_FILTER_PARAMETRIC;
inline constexpr uint32_t kNotch = NYM_FILTER_NOTCH;
inline constexpr uint32_t kLowShelf = NYM_FILTER_LOW_SHELF;
inline constexpr uint32_t kHighShelf = NYM_FILTER_HIGH_SHELF;
inline constexpr uint32_t kLowPass = NYM_FILTER_LOW_PASS;
inline constexpr uint32_t kHighPass = NYM_FILTER_HIGH_PASS;

class BiquadSection {
public:
    // Each setter returns true when it stores the value, and then marks the
    // section dirty.
    bool SetSampleRate(double rate);  // rate > 0; also sets omegaScale
    bool SetType(uint32_t t);         // 0..6
    bool SetFrequency(double f);      // 0 <= f <= sampleRate / 2
    bool SetWidth(double w);          // w >= 0
    bool SetSlope(int16_t s);         // s >= 0
    bool SetLevel(double g);          // any value
    bool SetRateCode(uint16_t code);  // any value

    // The coefficients, designed first when dirty.
    Coefficients Read();
    // Whether the current coefficients came from a sound design; a design that
    // came out non-finite or unstable was replaced by unity and gives false.
    bool DesignOk() const { return designOk != 0; }

    uint8_t dirty = 1;
    uint8_t bypass = 0;  // unity when set; nothing in the engine sets it
    double sampleRate = 0.0;
    double omegaScale = 0.0;  // radians per Hz
    uint32_t type = 0;
    double frequency = 0.0;
    double width = 0.0;  // octaves (types 1, 2) or damping (types 5, 6)
    int16_t slope = 0;
    double level = 0.0;  // dB
    uint16_t rateCode = 0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    uint8_t designOk = 1;
};

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_BIQUAD_SECTION_H
