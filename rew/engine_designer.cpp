#include "rew/engine_designer.h"

#include "nymcomm.h"

namespace nym::rew {

namespace {
constexpr uint8_t kSlot = 0;
}

EngineDesigner::EngineDesigner(uint16_t rateCode) : handle_(CommCreate()), rate_(ReportRate(rateCode)) {
    if (!ok()) return;
    CommSelectDemoSetup(handle_, 0, 0);  // two speakers, slot 0 bound, no port
    CommSetBqRate(handle_, rateCode, kSlot);
}

EngineDesigner::~EngineDesigner() {
    if (ok()) CommDestroy(handle_);
}

Biquad EngineDesigner::Design(const BandSetting& b) {
    CommSetBqFilterType(handle_, static_cast<uint32_t>(b.type), 0, kSlot);
    CommSetBqCFreq(handle_, b.frequency, 0, kSlot);
    CommSetBqWidth(handle_, b.width, 0, kSlot);
    CommSetBqSlope(handle_, static_cast<uint16_t>(b.slope), 0, kSlot);
    CommSetBqLevel(handle_, b.gain, 0, kSlot);
    double c[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    CommGetCoeffs(handle_, c, 0, kSlot);  // b0 b1 b2 a2 a1
    return Biquad{c[0], c[1], c[2], c[4], c[3]};
}

std::vector<double> EngineDesigner::ChainDb(const std::array<BandSetting, kBands>& bands,
                                            const std::vector<double>& hz) {
    std::vector<double> db(hz.size(), 0.0);
    for (const BandSetting& b : bands) {
        if (b.type == kBandOff) continue;
        const Biquad s = Design(b);
        for (std::size_t i = 0; i < hz.size(); ++i) db[i] += ResponseDb(s, hz[i], rate_);
    }
    return db;
}

}  // namespace nym::rew
