#pragma once
// The EQ tab's band values and the rules that bound them: the frequency box's
// 1/80-decade scale, the defaults "Reset" loads, and the clamps applied when a
// band is sent. Pure, so they are tested without a display or an engine.
#include <array>
#include <cstdint>

#include <QStringList>

namespace nym::eq_tab {

inline constexpr int kBands = 4;

enum BandType : int32_t { kBandOff = 0, kParametric = 1, kNotch = 2, kLowShelf = 3, kHighShelf = 4, kLowPass = 5, kHighPass = 6 };
inline constexpr int32_t kBandTypes = 7;

// The type list of the "Type" box, by type number.
QStringList TypeNames();

// The width of a shelf is its slope.
constexpr bool IsShelf(int32_t type) { return type == kLowShelf || type == kHighShelf; }

struct Band {
    int32_t type = kBandOff;
    double width = 1.0;    // octaves, or the slope of a shelf
    double gain = 0.0;     // dB
    int32_t frequency = 1000;  // Hz
    bool operator==(const Band&) const = default;
};


// What "Reset" loads.
std::array<Band, kBands> DefaultBands();

// The frequency box: its position n (0..1) on 232 steps of 1/80 decade,
// 10^1.4 (25.1 Hz) to 10^4.3 (19952.6 Hz).
inline constexpr double kFrequencyBoxMin = 25.0;
inline constexpr double kFrequencyBoxMax = 19953.0;
double FrequencyForNormalized(double n);
// The frequency clamped to the box's range first; n clamped to 0..1.
double NormalizedForFrequency(double frequency);

// Ranges of the "S/BW" box.
inline constexpr double kWidthMin = 0.1;
inline constexpr double kWidthMax = 4.0;
inline constexpr double kSlopeMin = 3.0;
inline constexpr double kSlopeMax = 12.0;
inline constexpr double kGainLimit = 12.0;

// A band as it goes to the engine: width 0..4 for a non-shelf, the slope
// 3..12 (whole) for a shelf, the frequency 25..20000 Hz, the gain -12..+12 dB.
struct SentBand {
    int32_t type;
    double width;     // non-shelves
    uint16_t slope;   // shelves
    double frequency;
    double gain;
};
SentBand ClampForSending(const Band& band);

}  // namespace nym::eq_tab
