// A REW filter file turned into the four equaliser bands of a speaker: each
// active filter becomes the nearest design a band has, computed through the
// engine's own design maths, and what no band can take is reported by filter.
#ifndef NYM_REW_BAND_PLAN_H
#define NYM_REW_BAND_PLAN_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rew/filter_file.h"
#include "rew/target.h"

namespace nym::rew {

// The band types of the engine (CommSetBqFilterType).
enum BandType : int { kBandOff = 0, kParametric = 1, kNotchBand = 2, kLowShelfBand = 3, kHighShelfBand = 4,
                      kLowPassBand = 5, kHighPassBand = 6 };

// What a band can be set to, as nymctl's eq set and the EQ tab allow it.
inline constexpr int kBands = 4;
inline constexpr double kMinHz = 25.0;
inline constexpr double kMaxHz = 20000.0;
inline constexpr double kMinGainDb = -12.0;
inline constexpr double kMaxGainDb = 12.0;
inline constexpr double kMaxWidth = 4.0;  // octaves (parametric) or damping 1/Q (low and high pass)
inline constexpr int kMinSlope = 3;       // dB per octave (shelves)
inline constexpr int kMaxSlope = 12;

// One band as it will be set: the values the band words carry (whole Hz,
// hundredths of an octave and of a dB).
struct BandSetting {
    int type = kBandOff;
    double frequency = 1000.0;
    double gain = 0.0;
    double width = 1.0;
    int slope = 9;
    int filter = -1;  // index into the file's filters; -1 for a band left off
};

struct Refusal {
    int number;  // the filter's number in the file
    int line;
    std::string reason;
};

struct Plan {
    std::array<BandSetting, kBands> bands{};
    std::vector<Refusal> refusals;  // in file order
    std::vector<int> targetLeavesOut;  // indices of active filters with no design (unknown types)
    double largestDifferenceDb = 0.0;  // |speaker - target| over 20 Hz .. 20 kHz
    double atHz = 20.0;
    std::string error;  // set when nothing could be planned
};

// The sample rate the engine designs and reports the coefficients at for a
// rate family code (CommSetBqRate): 48000 Hz for code 1, else 96000 Hz.
double ReportRate(uint16_t rateCode);

// The highest frequency every stage of the family takes: kMaxHz, or 16000 Hz
// for code 1, whose 32 kHz stage refuses more.
double MaxFrequency(uint16_t rateCode);

// Plans the import. The target is the product of every designed filter of
// the file (refused ones included), the speaker curve that of the planned
// bands, both at ReportRate(rateCode).
Plan PlanImport(const std::vector<Filter>& filters, uint16_t rateCode);

// "filter 3 (line 12): ..." for a report.
std::string Describe(const Refusal& r);

}  // namespace nym::rew

#endif  // NYM_REW_BAND_PLAN_H
