#pragma once
// SpeakerEQTab: the four-band user EQ of the selected speaker (one band on a
// subwoofer). Each band is one EqBandModel: the boxes and the graph's handles
// edit it, and each change of it reaches the boxes, its handle and the engine
// once, and redraws the response from the coefficients the engine designed.
// The tick sends the bands to the speaker and to the speakers linked with it.
#include <array>
#include <cstdint>

#include "tabs/eq_band_model.h"
#include "tabs/eq_band_values.h"
#include "tabs/eq_curve.h"
#include "tabs/speaker_tab.h"

namespace nym {

class CKickTextButton;
class COnOffTextButton;
class CQMXInteractiveGraph;
class CQMXParamBox;

class SpeakerEQTab : public SpeakerTab {
public:
    // The size the tab lays itself out for (the speaker tab page).
    static constexpr int kWidth = 728;
    static constexpr int kHeight = 316;

    enum Tag : int {
        kTagEqOn = 190,
        kTagReset = 191,
        kTagBand1 = 192,  // 192..195
        kTagGain = 196,
        kTagFrequency = 197,
        kTagType = 198,
        kTagWidth = 199,
        kTagGraph = 200,
    };

    SpeakerEQTab(QWidget* parent, const QRect& rect, const QPixmap* background = nullptr);

    void setSpeaker(CSpeakerData* record) override;
    void setShown(bool shown) override;
    void refresh() override;
    void tick() override;
    void valueChanged(toolkit::CControl* control) override;

    // For the panel and for tests.
    CQMXInteractiveGraph* graph() const { return graph_; }
    COnOffTextButton* eqOnButton() const { return eqOn_; }
    CKickTextButton* resetButton() const { return reset_; }
    COnOffTextButton* bandButton(int band) const { return bandButtons_[static_cast<std::size_t>(band)]; }
    CQMXParamBox* gainBox() const { return gain_; }
    CQMXParamBox* frequencyBox() const { return frequency_; }
    CQMXParamBox* typeBox() const { return type_; }
    CQMXParamBox* widthBox() const { return width_; }
    const CSpeakerData* speaker() const { return speaker_; }
    int selectedBand() const { return selected_; }
    const eq_tab::Band& band(int b) const { return model(b).values(); }
    EqBandModel& model(int b) { return bands_[static_cast<std::size_t>(b)]; }
    const EqBandModel& model(int b) const { return bands_[static_cast<std::size_t>(b)]; }
    const std::array<float, 2 * eq_tab::kCurvePoints>& curve() const { return curve_; }
    bool isDirty() const { return dirty_; }
    bool isSendQueued() const { return queueCount_ > 0; }

private:
    void build();
    bool hasSpeaker() const;
    uint8_t slot() const;
    bool isSubwoofer() const;
    int bandCount() const { return isSubwoofer() ? 1 : eq_tab::kBands; }
    void setEditing(bool on);
    void selectBand(int band);
    void loadBand(int band);
    // A band's model changed: its boxes (when selected), its handle, and,
    // unless it was read from the engine, the engine and the curve.
    void onBandChanged(int band);
    // Shows the selected band in the boxes; `all` rewrites each box, else
    // only those that show something else.
    void showBand(int band, bool all = true);
    void setWidthRange(int32_t type);
    void rebuildHandles();
    void recomputeCurve();
    void onGraph();
    void changeWidthBySteps(int band, int steps);
    // The engine's values of one band of the shown speaker.
    eq_tab::Band readEngineBand(int band) const;
    // One band, bounded as it is sent, to the engine for slot `s`.
    void writeEngineBand(uint8_t s, int band);

    // The send to the engine and the queue of speakers to update.
    void sendBands();
    void queueLinkedSpeakers();
    void sendNextQueued();

    bool shown_ = false;
    CSpeakerData* speaker_ = nullptr;
    int selected_ = 0;
    std::array<EqBandModel, eq_tab::kBands> bands_;
    // Whether the engine holds the band as the model has it (false after a load).
    std::array<bool, eq_tab::kBands> inEngine_{};
    bool loading_ = false;  // models being filled from the engine
    int widthRangeType_ = -1;  // the type whose range the width box has
    bool dirty_ = false;
    bool force_ = false;
    int32_t forceCounter_ = 0;
    std::array<uint8_t, 18> queue_{};  // one entry per slot at most
    int queueCount_ = 0;
    int queueCursor_ = 0;
    std::array<float, 2 * eq_tab::kCurvePoints> curve_{};

    COnOffTextButton* eqOn_ = nullptr;
    CKickTextButton* reset_ = nullptr;
    std::array<COnOffTextButton*, eq_tab::kBands> bandButtons_{};
    CQMXParamBox* gain_ = nullptr;
    CQMXParamBox* frequency_ = nullptr;
    CQMXParamBox* type_ = nullptr;
    CQMXParamBox* width_ = nullptr;
    CQMXInteractiveGraph* graph_ = nullptr;
};

}  // namespace nym
