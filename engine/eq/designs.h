// The band designs. Each Design* function returns the coefficients exactly as
// its formula gives them, soundness unchecked; DesignSection picks the design
// for a section and guarantees a sound result.
#ifndef NYM_ENGINE_EQ_DESIGNS_H
#define NYM_ENGINE_EQ_DESIGNS_H

#include "engine/eq/coefficients.h"

namespace nym::eq {

class BiquadSection;

// The rounded pi of the designs.
inline constexpr double kP = 3.14159265;

// Second-order low-pass (or high-pass) of damping d, by the bilinear transform
// with single-precision warping; a low-pass above 0.45 fs is unity.
Coefficients DesignPass(bool highPass, double frequency, double sampleRate, double damping);

// Dip or boost of centre gain 10^(level/20) and the given width in octaves; a
// true notch below -140 dB; unity above 0.9 pi.
Coefficients DesignNotch(double frequency, double omegaScale, double width, double level);

// Shelf of the given slope; the low shelf has gain 10^(level/20) at low
// frequencies, the high shelf at half the sample rate. A transition that would
// pass half the sample rate is pulled below it with a reduced gain (and, for
// the low shelf, a make-up factor keeping its low-frequency gain).
Coefficients DesignShelf(bool highShelf, double frequency, double sampleRate, int slope,
                         double level);

// Peaking filter with prescribed Nyquist-frequency gain, unity reference gain
// and the bandwidth gain at the geometric mean.
Coefficients DesignParametric(double frequency, double sampleRate, double width, double level);

// The section's design by its type, bypass and the 0 dB rule. A result that
// is not sound (non-finite, or a pole on or outside the unit circle) is
// replaced by unity and the function returns false.
bool DesignSection(const BiquadSection& section, Coefficients& out);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_DESIGNS_H
