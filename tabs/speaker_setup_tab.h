#pragma once
// SpeakerSetupTab: the selected speaker's local settings (monitor task, room
// position, test signal, delay, levels, treble and bass, the subwoofer's LFE
// settings) with their locks. It edits the controller's speaker record and
// has the controller push the record to the speaker after every change.
#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "tabs/speaker_tab.h"

namespace nym {

class CQMXGUIContainerInterface;
class CQMXParamBox;
class COnOffTextButton;
namespace toolkit {
class CTextLabel;
}

namespace setup_tag {
inline constexpr int kTest = 169, kTask = 170, kRoomPos = 171, kRoomPosLock = 172, kTestSignals = 173, kXCurve = 174,
                     kDelay = 175, kDelayLock = 176, kCalib = 177, kCalibLock = 178, kRefLevel = 179, kTreble = 180,
                     kTrebleLock = 181, kBass = 182, kBassLock = 183, kLfeGain = 184, kPhase = 185, kPhaseLock = 186,
                     kPolarity = 187, kPolarityLock = 188, kLfeLowPass = 189;
}  // namespace setup_tag

class SpeakerSetupTab : public SpeakerTab {
    Q_OBJECT
public:
    // The page's size in the skin's speaker tab region.
    static constexpr int kWidth = 728;
    static constexpr int kHeight = 316;
    // The delay box's ranges: 1.75 m, or the same in inches.
    static constexpr double kMaxMetres = 1.75;
    static constexpr double kMaxInches = 68.897637;
    // Metres per inch as the speakers' software holds it: a 32-bit float.
    static constexpr double kMetresPerInch = static_cast<double>(0.0254F);

    // `skin` gives the page background (506) and the model pictures (550..558); may be null.
    SpeakerSetupTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin);

    void setSpeaker(CSpeakerData* record) override;
    void setShown(bool shown) override;
    void refresh() override;
    // Delay in inches instead of metres.
    void setInches(bool inches) override;
    bool inches() const { return inches_; }

    void valueChanged(toolkit::CControl* control) override;

    // The controls by tag (null for another tag): for the panel and tests.
    CQMXParamBox* box(int tag) const;
    COnOffTextButton* button(int tag) const;
    // The task ids the "Monitor Task" list offers, in list order.
    std::span<const int32_t> taskIds() const;

private:
    // The settings whose control stays inactive whatever its lock says.
    enum NotApplicable { kNaRoom, kNaTreble, kNaBass, kNaPhase, kNaPolarity, kNaCount, kNaNone = kNaCount };
    struct LockPair {
        int buttonTag;
        int controlTag;
        int parameter;  // the speaker parameter the lock is for
        NotApplicable flag;
        bool eqShelf;   // treble and bass: inactive while the BQ mode is 1
    };
    static const LockPair kLockPairs[];

    void build();
    void onLock(const LockPair& pair, bool locked);
    void applyLock(const LockPair& pair, bool locked);
    void applySubwooferRule(bool subwoofer);
    void rebuildTaskList();
    void showPicture();
    void setBoxActive(int tag, bool active);

    const CQMXGUIContainerInterface* skin_;
    CSpeakerData* record_ = nullptr;
    bool shown_ = false;
    bool inches_ = false;
    std::span<const int32_t> tasks_;  // empty: every task in id order
    std::array<bool, kNaCount> notApplicable_{};

    std::map<int, CQMXParamBox*> boxes_;
    std::map<int, COnOffTextButton*> buttons_;
    toolkit::CTextLabel* modelLabel_ = nullptr;
    toolkit::CTextLabel* serialLabel_ = nullptr;
    toolkit::CViewContainer* picture_ = nullptr;
};

}  // namespace nym
