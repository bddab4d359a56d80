#pragma once
// SpeakerEQTab: the four-band user EQ of the selected speaker (one band on a
// subwoofer). The tab keeps its own copy of the band values; the boxes and the
// graph's handles edit it, and the tick sends it to the engine, to the
// speakers linked with this one, and redraws the response from the
// coefficients the engine designed.
#include <array>
#include <cstdint>

#include "tabs/eq_band_values.h"
#include "tabs/eq_curve.h"
#include "tabs/speaker_tab.h"

namespace nym {

class CKickTextButton;
class COnOffTextButton;
class CQMXParamBox;
namespace toolkit {
class CQMXInteractiveGraph;
}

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
    toolkit::CQMXInteractiveGraph* graph() const { return graph_; }
    COnOffTextButton* eqOnButton() const { return eqOn_; }
    CKickTextButton* resetButton() const { return reset_; }
    COnOffTextButton* bandButton(int band) const { return bandButtons_[static_cast<std::size_t>(band)]; }
    CQMXParamBox* gainBox() const { return gain_; }
    CQMXParamBox* frequencyBox() const { return frequency_; }
    CQMXParamBox* typeBox() const { return type_; }
    CQMXParamBox* widthBox() const { return width_; }
    const CSpeakerData* speaker() const { return speaker_; }
    int selectedBand() const { return selected_; }
    const eq_tab::Band& band(int b) const { return bands_[static_cast<std::size_t>(b)]; }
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
    void showBand(int band);
    void setWidthRange(int32_t type);
    void rebuildHandles();
    void recomputeCurve();
    void onGraph();
    void changeWidthBySteps(int band, int steps);
    // Hands the band values to the engine and redraws the curve from them.
    void preview();
    // The band values, bounded as they are sent, to the engine for slot `s`.
    void setEngineBands(uint8_t s);

    // The send to the engine and the queue of speakers to update.
    void sendBands();
    void queueLinkedSpeakers();
    void sendNextQueued();

    bool shown_ = false;
    CSpeakerData* speaker_ = nullptr;
    int selected_ = 0;
    std::array<eq_tab::Band, eq_tab::kBands> bands_ = eq_tab::DefaultBands();
    std::array<eq_tab::Band, eq_tab::kBands> sent_{};
    std::array<bool, eq_tab::kBands> sentKnown_{};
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
    toolkit::CQMXInteractiveGraph* graph_ = nullptr;
};

}  // namespace nym
