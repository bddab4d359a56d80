// Magnitude response of a section or of a band chain, evaluated from the
// designed coefficients. The maths and the EQ graph share it, so the
// formulas live only here and in the designs.
#ifndef NYM_ENGINE_EQ_RESPONSE_H
#define NYM_ENGINE_EQ_RESPONSE_H

#include <cstddef>

#include "engine/eq/coefficients.h"
#include "engine/eq/speaker_eq.h"

namespace nym::eq {

struct Response {
    double magnitude;  // |H|
    double db;         // 20 log10 |H|, never below kFloorDb
};

// The dB value given to a zero response (a true notch at its centre).
inline constexpr double kFloorDb = -400.0;

// |H(e^jw)| at w = 2 pi frequency / sampleRate.
Response Evaluate(const Coefficients& c, double frequency, double sampleRate);

// One section at its own sample rate, designed first when dirty.
Response SectionResponse(BiquadSection& section, double frequency);

// The product of the four bands at one stage (designing dirty sections).
// A stage >= 3 gives unity.
Response ChainResponse(SpeakerEq& eq, unsigned stage, double frequency);

// The chain's dB response at n frequencies, written to db.
void ChainCurve(SpeakerEq& eq, unsigned stage, const double* frequencies, double* db, std::size_t n);

// The dB response of `count` sections in series, all at one sample rate (as
// CommGetCoeffs reports a speaker's bands), at n frequencies, written to db.
// Per frequency one unit-circle point serves every section and one logarithm
// the whole chain; the result is the sum of the sections' Evaluate(...).db to
// rounding, except that a point where some section is exactly zero reads
// kFloorDb. No section gives 0 dB. Allocates nothing.
void ChainCurve(const Coefficients* sections, std::size_t count, double sampleRate, const double* frequencies,
                double* db, std::size_t n);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_RESPONSE_H
