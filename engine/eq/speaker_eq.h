// A speaker's four-band equaliser: per band one section for each of the three
// sample rates (stages) of the speaker's rate family, the band operations the
// exported functions forward to, and the fixed-point coefficient table.
#ifndef NYM_ENGINE_EQ_SPEAKER_EQ_H
#define NYM_ENGINE_EQ_SPEAKER_EQ_H

#include <cstdint>

#include "engine/eq/biquad_section.h"

namespace nym::eq {

inline constexpr unsigned kBands = 4;
inline constexpr unsigned kStages = 3;
inline constexpr unsigned kCoefficientsPerSection = 5;
// The stage whose settings and coefficients the getters report and the band
// words carry (48000 or 96000 Hz).
inline constexpr unsigned kReportStage = 2;

// Stage rates: rate code 1 selects the 32 kHz family, any other code 64 kHz.
double StageRate(uint16_t rateCode, unsigned stage);

class SpeakerEq {
public:
    SpeakerEq() { Reset(); }

    // The default bands: 64/88.2/96 kHz stages with rate code 0, low shelf
    // 100 Hz, parametric 500 Hz and 2 kHz, high shelf 10 kHz, all 0 dB; every
    // band pending, the table zeroed.
    void Reset();

    // Band setters. Each stores the value in the band's three sections and
    // returns the AND of their results (a value one section rejects is still
    // stored in the others); the band becomes pending when the value differs
    // from stage 2's. A band >= 4 gives false.
    bool SetFilterType(uint16_t band, uint32_t type);
    bool SetCFreq(uint16_t band, double frequency);
    bool SetWidth(uint16_t band, double width);
    // The slope is held as a signed 16-bit value: codes above 32767 arrive
    // negative and are rejected.
    bool SetSlope(uint16_t band, uint16_t slope);
    bool SetLevel(uint16_t band, double level);
    // Every band: the family's stage rates and the rate code. Always true.
    bool SetRate(uint16_t rateCode);

    // Stage-2 settings; 0 for a band >= 4.
    int32_t GetFilterType(uint16_t band) const;
    double GetCFreq(uint16_t band) const;
    double GetWidth(uint16_t band) const;
    int32_t GetSlope(uint16_t band) const;
    double GetLevel(uint16_t band) const;

    // Marks every band pending.
    void ForceUpdate();

    // Stage-2 coefficients, designed first when dirty, in the order b0, b1,
    // b2, a2, a1. Nothing is written for a band >= 4.
    void Coeffs(uint16_t band, double out[5]);

    // Fills fixedCoefficients and stageShift from all twelve sections,
    // designing the dirty ones. True when every section's design succeeded.
    bool BuildFixedTable();

    BiquadSection& Section(unsigned band, unsigned stage) { return sections[band * kStages + stage]; }
    const BiquadSection& Section(unsigned band, unsigned stage) const {
        return sections[band * kStages + stage];
    }

    BiquadSection sections[kBands * kStages];  // band-major
    int32_t fixedCoefficients[kBands][kStages][kCoefficientsPerSection] = {};
    int32_t stageShift[kStages] = {};
    uint8_t bandPending[kBands] = {};
};

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_SPEAKER_EQ_H
