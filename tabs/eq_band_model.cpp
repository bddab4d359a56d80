#include "tabs/eq_band_model.h"

#include <algorithm>

namespace nym {

void EqBandModel::setValues(const eq_tab::Band& band) {
    eq_tab::Band b;
    // The type picks an entry of the type list: bounded before anything reads it.
    b.type = std::clamp(band.type, int32_t{0}, eq_tab::kBandTypes - 1);
    b.width = std::clamp(band.width, 0.0, kMaxWidth);
    b.gain = std::clamp(band.gain, -eq_tab::kGainLimit, eq_tab::kGainLimit);
    b.frequency = std::clamp(band.frequency, kMinFrequency, kMaxFrequency);
    if (b == band_) return;
    band_ = b;
    emit changed();
}

void EqBandModel::setType(int32_t type) {
    eq_tab::Band b = band_;
    b.type = type;
    setValues(b);
}

void EqBandModel::setWidth(double width) {
    eq_tab::Band b = band_;
    b.width = width;
    setValues(b);
}

void EqBandModel::setGain(double gain) {
    eq_tab::Band b = band_;
    b.gain = gain;
    setValues(b);
}

void EqBandModel::setFrequency(int32_t frequency) {
    eq_tab::Band b = band_;
    b.frequency = frequency;
    setValues(b);
}

}  // namespace nym
