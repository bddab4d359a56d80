#pragma once
// EqBandModel: one band of the EQ tab (type, width or slope, gain, centre
// frequency). The boxes, the graph's handle and the engine all follow it
// through changed(); the values are bounded here and nowhere else.
#include <cstdint>

#include <QObject>

#include "tabs/eq_band_values.h"

namespace nym {

class EqBandModel final : public QObject {
    Q_OBJECT
public:
    // What a band may hold: the graph's range for the frequency, the box's for
    // the gain; the width keeps what was typed or loaded up to the steepest
    // slope (the send bounds it for the type).
    static constexpr int32_t kMinFrequency = 20;
    static constexpr int32_t kMaxFrequency = 20000;
    static constexpr double kMaxWidth = eq_tab::kSlopeMax;

    explicit EqBandModel(QObject* parent = nullptr) : QObject(parent) {}

    const eq_tab::Band& values() const { return band_; }
    int32_t type() const { return band_.type; }
    double width() const { return band_.width; }
    double gain() const { return band_.gain; }
    int32_t frequency() const { return band_.frequency; }

    // Each bounds its value and emits changed() when the band differs.
    void setType(int32_t type);
    void setWidth(double width);
    void setGain(double gain);
    void setFrequency(int32_t frequency);
    void setValues(const eq_tab::Band& band);

    // The values the engine was last given for sending, so an edit that ends
    // where it began sends nothing.
    bool isSent() const { return sentKnown_ && sent_ == band_; }
    void markSent() {
        sent_ = band_;
        sentKnown_ = true;
    }
    void forgetSent() { sentKnown_ = false; }

signals:
    void changed();

private:
    eq_tab::Band band_;
    eq_tab::Band sent_;
    bool sentKnown_ = false;
};

}  // namespace nym
