#include "eq_frames.h"

#include <gtest/gtest.h>

#include "engine/eq/payload.h"
#include "engine/frame.h"

namespace nym::test {

eq::SpeakerEq EqModelOf(const std::array<eq_tab::Band, eq_tab::kBands>& bands) {
    eq::SpeakerEq model;
    for (uint16_t b = 0; b < eq_tab::kBands; ++b) {
        const eq_tab::SentBand s = eq_tab::ClampForSending(bands[b]);
        model.SetFilterType(b, static_cast<uint32_t>(s.type));
        if (eq_tab::IsShelf(s.type))
            model.SetSlope(b, s.slope);
        else
            model.SetWidth(b, s.width);
        model.SetCFreq(b, s.frequency);
        model.SetLevel(b, s.gain);
    }
    EXPECT_TRUE(model.BuildFixedTable());
    return model;
}

Bytes EqBandFrame(const eq::SpeakerEq& model, uint8_t device, uint16_t band) {
    uint8_t payload[eq::kTablePayloadBytes];
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = eq::BuildBandPayload(model, band, payload);
    return Bytes(buf, buf + frame::BuildCoefficients(buf, device, eq::kBandGroup, payload, n));
}

Bytes EqTableFrame(const eq::SpeakerEq& model, uint8_t device) {
    uint8_t payload[eq::kTablePayloadBytes];
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = eq::BuildTablePayload(model, payload);
    return Bytes(buf, buf + frame::BuildCoefficients(buf, device, eq::kTableGroup, payload, n));
}

bool IsModelFrame(const Bytes& f, const eq::SpeakerEq& model) {
    if (f.size() < 6) return false;
    if (f[3] == eq::kTableGroup) return f == EqTableFrame(model, f[1]);
    return f[3] == eq::kBandGroup && f == EqBandFrame(model, f[1], f[4]);
}

int EqBandWord(const Bytes& f, int w) {
    const int v = (f[5 + 2 * w] << 7) | f[6 + 2 * w];
    return v >= 0x2000 ? v - 0x4000 : v;
}

}  // namespace nym::test
