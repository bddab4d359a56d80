// The engine's own band designs, reached through its public interface: a
// private engine instance with demo speakers (no port) whose first speaker's
// bands are set and whose coefficients are read back.
#ifndef NYM_REW_ENGINE_DESIGNER_H
#define NYM_REW_ENGINE_DESIGNER_H

#include <array>
#include <cstdint>
#include <vector>

#include "rew/band_plan.h"
#include "rew/target.h"

namespace nym::rew {

class EngineDesigner {
public:
    explicit EngineDesigner(uint16_t rateCode);
    ~EngineDesigner();
    EngineDesigner(const EngineDesigner&) = delete;
    EngineDesigner& operator=(const EngineDesigner&) = delete;

    // False when no engine instance could be had (the table is full).
    bool ok() const { return handle_ >= 0 && handle_ < 255; }
    double rate() const { return rate_; }

    // The band's coefficients as the engine designs them.
    Biquad Design(const BandSetting& band);

    // The response in dB of the bands in series at each frequency.
    std::vector<double> ChainDb(const std::array<BandSetting, kBands>& bands, const std::vector<double>& hz);

private:
    int32_t handle_;
    double rate_;
};

}  // namespace nym::rew

#endif  // NYM_REW_ENGINE_DESIGNER_H
