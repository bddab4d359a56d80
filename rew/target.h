// The curve a REW filter file asks for: each filter as the standard
// second-order (RBJ cookbook) design, or first-order for the 6 dB corner
// shelves, in double precision at a given sample rate, and their product.
#ifndef NYM_REW_TARGET_H
#define NYM_REW_TARGET_H

#include <vector>

#include "rew/filter_file.h"

namespace nym::rew {

// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The filter's design; false for a kind with none (None, another type word),
// for an off filter, and for values that give no finite design. An all-pass has the magnitude 1 at every frequency
// and is designed as unity.
bool Design(const Filter& f, double sampleRate, Biquad& out);

// The centre frequency of a shelf: as written for LS, HS, LSC and HSC; for
// the corner shelves (LS 6dB ...) the corner is the edge of the plateau, half
// the transition (|gain| / slope octaves) from the centre.
double ShelfCentre(const Filter& f);

// 20 log10 |H| at frequency.
double ResponseDb(const Biquad& s, double frequency, double sampleRate);

// The product of every designed filter of the list, in dB.
double TargetDb(const std::vector<Filter>& filters, double frequency, double sampleRate);

// n frequencies spaced evenly on a logarithmic axis from 20 Hz to 20 kHz.
std::vector<double> AudioBand(int n = 400);

}  // namespace nym::rew

#endif  // NYM_REW_TARGET_H
