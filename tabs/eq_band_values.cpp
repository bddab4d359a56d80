#include "tabs/eq_band_values.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nym::eq_tab {

namespace {
// 10^(1 + 0.0125 (232 n + 32)): 1/80 decade per step, 232 steps from 10^1.4.
constexpr double kDecadeStep = 0.0125;
constexpr double kSteps = 232.0;
constexpr double kFirstStep = 32.0;
}  // namespace

QStringList TypeNames() {
    return {"Band Off", "Parametric", "Notch", "Low Shelf", "High Shelf", "Low Pass", "High Pass"};
}

std::array<Band, kBands> DefaultBands() {
    return {Band{kLowShelf, 9.0, 0.0, 100}, Band{kParametric, 9.0, 0.0, 500}, Band{kParametric, 1.0, 0.0, 2000},
            Band{kHighShelf, 1.0, 0.0, 10000}};
}

double FrequencyForNormalized(double n) {
    return std::pow(10.0, 1.0 + kDecadeStep * (kSteps * n + kFirstStep));
}

double NormalizedForFrequency(double frequency) {
    const double f = std::clamp(frequency, kFrequencyBoxMin, kFrequencyBoxMax);
    const double n = ((std::log10(f) - 1.0) / kDecadeStep - kFirstStep) / kSteps;
    return std::clamp(n, 0.0, 1.0);
}

SentBand ClampForSending(const Band& band) {
    SentBand s{};
    s.type = band.type;
    s.width = std::clamp(band.width, 0.0, kWidthMax);
    s.slope = static_cast<uint16_t>(std::clamp(band.width, kSlopeMin, kSlopeMax));
    s.frequency = std::clamp(static_cast<double>(band.frequency), kFrequencyBoxMin, 20000.0);
    s.gain = std::clamp(band.gain, -kGainLimit, kGainLimit);
    return s;
}

}  // namespace nym::eq_tab
