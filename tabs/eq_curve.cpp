#include "tabs/eq_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/eq/response.h"
#include "nymcomm.h"

namespace nym::eq_tab {

const std::array<double, kCurvePoints>& CurveFrequencies() {
    static const std::array<double, kCurvePoints> table = [] {
        std::array<double, kCurvePoints> f{};
        const double lo = std::log10(kCurveLowHz);
        const double step = (std::log10(kCurveHighHz) - lo) / static_cast<double>(kCurvePoints - 1);
        for (std::size_t i = 0; i < kCurvePoints; ++i) f[i] = std::pow(10.0, lo + step * static_cast<double>(i));
        return f;
    }();
    return table;
}

void ComputeResponse(int32_t handle, uint8_t slot, int sections, const double* frequencies, double* db, std::size_t n) {
    sections = std::clamp(sections, 0, 4);
    std::array<eq::Coefficients, 4> chain{};
    for (int s = 0; s < sections; ++s) {
        // CommGetCoeffs writes b0, b1, b2, a2, a1; a bad slot writes nothing: unity.
        double c[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
        CommGetCoeffs(handle, c, static_cast<uint16_t>(s), slot);
        chain[static_cast<std::size_t>(s)] = eq::Coefficients{c[0], c[1], c[2], c[4], c[3]};
    }
    eq::ChainCurve(chain.data(), static_cast<std::size_t>(sections), kCurveSampleRate, frequencies, db, n);
}

void ComputeCurve(int32_t handle, uint8_t slot, int sections, std::array<float, 2 * kCurvePoints>& pairs) {
    const auto& f = CurveFrequencies();
    std::array<double, kCurvePoints> db{};
    ComputeResponse(handle, slot, sections, f.data(), db.data(), kCurvePoints);
    for (std::size_t i = 0; i < kCurvePoints; ++i) {
        pairs[2 * i] = static_cast<float>(f[i]);
        pairs[2 * i + 1] = static_cast<float>(db[i]);
    }
}

}  // namespace nym::eq_tab
