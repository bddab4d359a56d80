#include "engine/eq/band_words.h"

#include <cmath>

namespace nym::eq {

namespace {

// Truncation toward zero that cannot overflow: NaN gives 0, the rest
// saturates at the int32 range.
int32_t Truncate(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// x x 100 truncated toward zero, where a value meant to have two decimals
// (0.29 is 28.999999999999996 after the product) still gives its digits.
int32_t Hundredths(double x) {
    const double v = x * 100.0;
    return Truncate(v + std::copysign(1e-6, v));
}

// The low 14 bits as a signed value.
int32_t Signed14(uint16_t w) {
    const int32_t v = w & 0x3FFF;
    return (v & 0x2000) ? v - 0x4000 : v;
}

}  // namespace

void EncodeBand(const SpeakerEq& eq, uint16_t band, uint16_t out[kWordsPerBand]) {
    if (band >= kBands) return;
    const BiquadSection& s = eq.Section(band, kReportStage);
    const int32_t f = Truncate(s.frequency);
    out[0] = static_cast<uint16_t>(s.type);
    out[1] = static_cast<uint16_t>(f % 1000);
    out[2] = static_cast<uint16_t>(f / 1000);
    out[3] = static_cast<uint16_t>(Hundredths(s.width));
    out[4] = static_cast<uint16_t>(s.slope);
    out[5] = static_cast<uint16_t>(Hundredths(s.level));
}

void EncodeBands(const SpeakerEq& eq, uint16_t out[kBandWords]) {
    for (unsigned b = 0; b < kBands; ++b) EncodeBand(eq, static_cast<uint16_t>(b), out + b * kWordsPerBand);
}

void ApplyBands(SpeakerEq& eq, const uint16_t words[kBandWords]) {
    for (unsigned b = 0; b < kBands; ++b) {
        int32_t w[kWordsPerBand];
        for (unsigned i = 0; i < kWordsPerBand; ++i) w[i] = Signed14(words[b * kWordsPerBand + i]);
        const auto band = static_cast<uint16_t>(b);
        eq.SetFilterType(band, static_cast<uint32_t>(w[0]));
        eq.SetCFreq(band, w[2] * 1000.0 + w[1]);
        eq.SetWidth(band, w[3] / 100.0);
        eq.SetSlope(band, static_cast<uint16_t>(w[4]));
        eq.SetLevel(band, w[5] / 100.0);
    }
    for (uint8_t& pending : eq.bandPending) pending = 0;
}

}  // namespace nym::eq
