#include "engine/eq/speaker_eq.h"

#include "engine/eq/fixed_point.h"

namespace nym::eq {

namespace {

struct DefaultBand {
    uint32_t type;
    double frequency;
};

constexpr DefaultBand kDefaults[kBands] = {
    {kLowShelf, 100.0}, {kParametric, 500.0}, {kParametric, 2000.0}, {kHighShelf, 10000.0}};
constexpr int16_t kDefaultSlope = 9;
constexpr double kDefaultWidth = 1.0;

constexpr double kRates32k[kStages] = {32000.0, 44100.0, 48000.0};
constexpr double kRates64k[kStages] = {64000.0, 88200.0, 96000.0};
// The code a section starts with, of the 64 kHz family.
constexpr uint16_t kDefaultRateCode = 0;

// Stores value in the band's three sections through setter; the band becomes
// pending when value differs from stage 2's current one.
template <typename T, typename Setter>
bool SetBand(SpeakerEq& eq, uint16_t band, T value, T current, Setter setter) {
    if (band >= kBands) return false;
    if (value != current) eq.bandPending[band] = 1;
    bool ok = true;
    for (unsigned s = 0; s < kStages; ++s) {
        ok = (eq.Section(band, s).*setter)(value) && ok;
    }
    return ok;
}

}  // namespace

double StageRate(uint16_t rateCode, unsigned stage) {
    if (stage >= kStages) return 0.0;
    return rateCode == 1 ? kRates32k[stage] : kRates64k[stage];
}

void SpeakerEq::Reset() {
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            // Rate and code together: a code left at 1 would make the next
            // SetRate(1) look like no change, and the 32 kHz family
            // would not be sent.
            Section(b, s).SetSampleRate(kRates64k[s]);
            Section(b, s).SetRateCode(kDefaultRateCode);
            for (int32_t& v : fixedCoefficients[b][s]) v = 0;
        }
        bandPending[b] = 1;
    }
    for (unsigned b = 0; b < kBands; ++b) {
        for (unsigned s = 0; s < kStages; ++s) {
            BiquadSection& sec = Section(b, s);
            sec.SetType(kDefaults[b].type);
            sec.SetSlope(kDefaultSlope);
            sec.SetWidth(kDefaultWidth);
            sec.SetFrequency(kDefaults[b].frequency);
            sec.SetLevel(0.0);
        }
    }
    for (int32_t& shift : stageShift) shift = 0;
}

bool SpeakerEq::SetFilterType(uint16_t band, uint32_t type) {
    return SetBand(*this, band, type, static_cast<uint32_t>(GetFilterType(band)),
                   &BiquadSection::SetType);
}

bool SpeakerEq::SetCFreq(uint16_t band, double frequency) {
    return SetBand(*this, band, frequency, GetCFreq(band), &BiquadSection::SetFrequency);
}

bool SpeakerEq::SetWidth(uint16_t band, double width) {
    return SetBand(*this, band, width, GetWidth(band), &BiquadSection::SetWidth);
}

bool SpeakerEq::SetSlope(uint16_t band, uint16_t slope) {
    return SetBand(*this, band, static_cast<int16_t>(slope), static_cast<int16_t>(GetSlope(band)),
                   &BiquadSection::SetSlope);
}

bool SpeakerEq::SetLevel(uint16_t band, double level) {
    return SetBand(*this, band, level, GetLevel(band), &BiquadSection::SetLevel);
}

bool SpeakerEq::SetRate(uint16_t rateCode) {
    for (unsigned b = 0; b < kBands; ++b) {
        if (rateCode != Section(b, kReportStage).rateCode) bandPending[b] = 1;
        for (unsigned s = 0; s < kStages; ++s) {
            Section(b, s).SetSampleRate(StageRate(rateCode, s));
            Section(b, s).SetRateCode(rateCode);
        }
    }
    return true;
}

int32_t SpeakerEq::GetFilterType(uint16_t band) const {
    return band < kBands ? static_cast<int32_t>(Section(band, kReportStage).type) : 0;
}

double SpeakerEq::GetCFreq(uint16_t band) const {
    return band < kBands ? Section(band, kReportStage).frequency : 0.0;
}

double SpeakerEq::GetWidth(uint16_t band) const {
    return band < kBands ? Section(band, kReportStage).width : 0.0;
}

int32_t SpeakerEq::GetSlope(uint16_t band) const {
    return band < kBands ? Section(band, kReportStage).slope : 0;
}

double SpeakerEq::GetLevel(uint16_t band) const {
    return band < kBands ? Section(band, kReportStage).level : 0.0;
}

void SpeakerEq::ForceUpdate() {
    for (uint8_t& pending : bandPending) pending = 1;
}

void SpeakerEq::Coeffs(uint16_t band, double out[5]) {
    if (band >= kBands) return;
    const Coefficients c = Section(band, kReportStage).Read();
    out[0] = c.b0;
    out[1] = c.b1;
    out[2] = c.b2;
    out[3] = c.a2;
    out[4] = c.a1;
}

bool SpeakerEq::BuildFixedTable() {
    bool ok = true;
    for (unsigned s = 0; s < kStages; ++s) {
        int32_t shift = 0;
        for (unsigned b = 0; b < kBands; ++b) {
            BiquadSection& sec = Section(b, s);
            const Coefficients c = sec.Read();
            ok = sec.DesignOk() && ok;
            shift += ScaleBand(c, fixedCoefficients[b][s]);
        }
        stageShift[s] = shift;
    }
    return ok;
}

}  // namespace nym::eq
