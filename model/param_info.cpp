#include "model/param_info.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nym {

double ScaleToPlain(double v, int32_t scale, double a, double b) {
    switch (scale) {
    case kScaleLogarithmic:
        if (v == 1.0) return b;
        return std::exp(std::log(a) + v * (std::log(b) - std::log(a)));
    case kScaleQuadratic:
        return v * v * (b - a) + a;
    case kScaleInteger: {
        const double x = (b - a) * v + a;
        return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    }
    default:
        return (b - a) * v + a;
    }
}

double ScaleToNormalised(double x, int32_t scale, double a, double b) {
    switch (scale) {
    case kScaleLogarithmic: {
        const double n = (std::log(x) - std::log(a)) / (std::log(b) - std::log(a));
        if (!(n > 0.0)) return 0.0;  // also NaN, from x <= 0
        return std::min(n, 1.0);
    }
    case kScaleQuadratic:
        return std::sqrt((x - a) / (b - a));
    default: {
        const double limited = std::clamp(x, std::min(a, b), std::max(a, b));
        if (b == a) return 0.0;
        const double n = (limited - a) / (b - a);
        if (scale != kScaleInteger) return n;
        return (ScaleToPlain(n, kScaleInteger, a, b) - a) / (b - a);
    }
    }
}

CQMXParamDescriptor::CQMXParamDescriptor(uint32_t id_, std::string name_, std::string unit, double minimum_,
                                         double maximum_, double thirdBound_, double initial_, int32_t scale_,
                                         uint32_t option0, uint32_t option1, uint32_t option2)
    : id(id_),
      normalised(0),
      initial(initial_),
      initialNormalised(ScaleToNormalised(initial_, scale_, minimum_, maximum_)),
      plain(initial_),
      minimum(minimum_),
      maximum(maximum_),
      thirdBound(thirdBound_),
      units{std::move(unit)},
      name(std::move(name_)),
      scale(scale_),
      options{option0, option1, option2} {
    normalised = initialNormalised;
}

double IQMXParamInfoInterface::ToPlain(uint32_t index, double normalised) const {
    const CQMXParamDescriptor* d = Descriptor(index);
    return d ? ScaleToPlain(normalised, d->scale, d->minimum, d->maximum) : normalised;
}

double IQMXParamInfoInterface::ToNormalised(uint32_t index, double plain) const {
    const CQMXParamDescriptor* d = Descriptor(index);
    return d ? ScaleToNormalised(plain, d->scale, d->minimum, d->maximum) : plain;
}

CQMXNymSoftParamInfo::CQMXNymSoftParamInfo(int32_t mode) : table_(std::make_unique<Table>()) {
    if (mode == 0) {
        // "Mater Volume" is the parameter's name as the speakers' users know it; kept as it is.
        table_->byId.emplace(0u, CQMXParamDescriptor(0, "Mater Volume", "", 0.0, 1.0, 1.0, 0.0, kScaleLinear, 0, 0, 1));
    }
}

CQMXNymSoftParamInfo::~CQMXNymSoftParamInfo() = default;

const CQMXParamDescriptor* CQMXNymSoftParamInfo::Descriptor(uint32_t index) const {
    if (index >= Count()) return nullptr;
    const auto it = table_->byId.find(index);
    return it == table_->byId.end() ? nullptr : &it->second;
}

ParamMap CQMXNymSoftParamInfo::ParameterMap() const { return table_->secondary; }

uint32_t CQMXNymSoftParamInfo::Count() const { return static_cast<uint32_t>(table_->byId.size()); }

uint32_t CQMXNymSoftParamInfo::FirstId() const { return table_->byId.empty() ? 0 : table_->byId.begin()->first; }

}  // namespace nym
