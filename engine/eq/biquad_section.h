// One second-order section of a speaker's equaliser: its settings, the
// setters' acceptance rules, and the coefficients designed on first read
// after a change.
#ifndef NYM_ENGINE_EQ_BIQUAD_SECTION_H
#define NYM_ENGINE_EQ_BIQUAD_SECTION_H

#include <cstdint>

#include "engine/eq/coefficients.h"

namespace nym::eq {

// Filter types.
inline constexpr uint32_t kBandOff = 0;
inline constexpr uint32_t kParametric = 1;
inline constexpr uint32_t kNotch = 2;
inline constexpr uint32_t kLowShelf = 3;
inline constexpr uint32_t kHighShelf = 4;
inline constexpr uint32_t kLowPass = 5;
inline constexpr uint32_t kHighPass = 6;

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
