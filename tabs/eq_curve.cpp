#include "tabs/eq_curve.h"

#include <algorithm>
#include <cmath>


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

void ComputeResponse(const SpeakerLink& link, uint8_t slot, int sections, const double* frequencies, double* db,
                     std::size_t n) {
    link.BandResponse(slot, sections, kCurveSampleRate, frequencies, db, n);
}

void ComputeResponse(int32_t handle, uint8_t slot, int sections, const double* frequencies, double* db, std::size_t n) {
    ComputeResponse(SpeakerLink::Borrow(handle), slot, sections, frequencies, db, n);
}

void ComputeCurve(const SpeakerLink& link, uint8_t slot, int sections, std::array<float, 2 * kCurvePoints>& pairs) {
    const auto& f = CurveFrequencies();
    std::array<double, kCurvePoints> db{};
    ComputeResponse(link, slot, sections, f.data(), db.data(), kCurvePoints);
    for (std::size_t i = 0; i < kCurvePoints; ++i) {
        pairs[2 * i] = static_cast<float>(f[i]);
        pairs[2 * i + 1] = static_cast<float>(db[i]);
    }
}

void ComputeCurve(int32_t handle, uint8_t slot, int sections, std::array<float, 2 * kCurvePoints>& pairs) {
    ComputeCurve(SpeakerLink::Borrow(handle), slot, sections, pairs);
}

}  // namespace nym::eq_tab
