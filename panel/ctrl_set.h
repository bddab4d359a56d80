#pragma once
// CQMXNymSoftCtrlSet: the main panel. Builds every control of the panel in
// the skin's regions, shows what the controller reports (display update and
// the rest of CQMXCtrlSetInterface), and handles the panel's own part of a
// control change: preset pages, sources and categories, the store
// confirmation, the speaker radio group, the level source buttons, the link
// marks and the speaker tabs. Each tagged control is a row of
// editor/panel_controls.cpp; the parts live in panel/ctrl_set_*.cpp.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panel/ctrl_base_set.h"
#include "panel/speaker_tab_factory.h"

class CNymInstallerDlg;
class QLabel;

namespace nym {

class CKickTextButton;
class COnOffTextButton;
class CQMXComPortDlg;
class CQMXListMenu;
class CQMXParamBox;
class CQMXCTabView;
class CQMXNymSoftGUIContainer;
struct PanelControl;
namespace toolkit {
class CControlListener;
class CTabView;
class CTextEdit;
class CTextLabel;
class CViewContainer;
}  // namespace toolkit

class CQMXNymSoftCtrlSet final : public CQMXNymSoftCtrlBaseSet {
public:
    // `listener` (the editor) hears every control change; `skin` and
    // `registry` outlive the set. The editor's `mode` acts through the registry it made.
    CQMXNymSoftCtrlSet(toolkit::CControlListener* listener, const CQMXNymSoftGUIContainer& skin,
                       const IQMXParamInfoInterface& registry, int mode);
    ~CQMXNymSoftCtrlSet() override;

    // The panel's one container view (the window's size, on bitmap 511).
    QWidget* rootView() const;
    // The controller link (null while the editor is closed); handed on to the tabs.
    void setController(CNymInstallerDlg* controller);
    // The panel's part of a control change (the editor dispatches as well when dispatches() says so).
    void valueChanged(toolkit::CControl* control) override;
    // Whether the controller's dispatch hears this change: a press-only
    // control (its row says so) only on its press.
    bool dispatches(const toolkit::CControl* control) const;
    // The status line from the controller's connection state; cheap when nothing changed.
    void refreshStatus();
    // The parameter box whose list is open, or null; the editor keeps it current.
    CQMXParamBox* openParamBox() const { return openBox_; }
    void setOpenParamBox(CQMXParamBox* box) { openBox_ = box; }
    const std::vector<CQMXParamBox*>& paramBoxes() const { return boxes_; }
    // Text of the level read-out for a fader position.
    static QString levelText(float position);
    // A dB text typed into the read-out as a fader position, clamped to -100..12 dB; none for no number.
    static bool positionOfLevelText(const QString& text, float& position);

    // CQMXCtrlSetInterface
    void tick() override;
    void displayUpdate(int32_t tag, float value) override;
    void setControlEnabled(int32_t tag, bool enabled) override;
    void setControlText(int32_t tag, const QString& text) override;
    QString controlText(int32_t tag) const override;
    void setButtonLines(int32_t tag, const QString& first, const QString& second) override;
    void setSelectionColour(int32_t speaker, const QColor& colour) override;
    bool isParamBoxOpen() const override { return openBox_ != nullptr; }
    void setEngineHandle(int32_t handle) override;
    void setPresetList(const std::vector<PresetEntry>& entries) override;
    void selectPreset(int32_t number) override;
    int32_t selectedPresetNumber() const override;
    void moveMarkedSpeakers(int group, EqLinks& links) override;
    void showSpeaker(CSpeakerData* record) override;
    void setSpeakerButtons(const std::vector<int32_t>& order, int32_t page) override;
    CQMXComPortDlgInterface& comPortDialog() override;
    CQMXSoftwareDlgInterface* softwareDialog() override;
    QWidget* ownerWindow() const override;
    void connectionChanged() override { refreshStatus(); }

private:
    struct Views;
    void build();
    void buildMaster();
    void buildSpeakers();
    void buildPresets();
    void buildSettings();
    void buildLinksAndLocks();
    void buildSpeakerArea();
    // Builds the control of a row (editor/panel_controls.h) on `parent`, registered under its tag;
    // addRows builds every row of a skin region, in the rows' order.
    QWidget* addRow(const PanelControl& row, QWidget* parent);
    void addRows(int region, QWidget* parent);
    template <class T> T* registered(int32_t tag, T* view);
    template <class T> T* built(int32_t tag) const;

    void showPresetPage(int page);
    void setPresetSource(bool user);
    void fillPresetList();
    void onStorePressed();
    void hideOverlays();
    void selectRadio(int32_t tag);
    void chooseSpeaker(int32_t slot);
    void showTab(int index);
    // Each tab learns whether it is the one on screen.
    void tellTabsShown();
    // Speaker tab k, built now if it was never shown.
    SpeakerTab* builtTab(int k);
    void refreshOverview();
    void refreshLinkButtons();
    bool taskPresent(int32_t task) const;

    // What the status line shows, compared on every tick before any text is built.
    enum class StatusKind { kStarting, kSearching, kNotFound, kDemo, kOnline, kConnecting, kOffline, kLost, kOutOfNormalMode, kNoAnswer, kBusy };
    struct StatusKey {
        StatusKind kind = StatusKind::kStarting;
        bool searching = false;  // the connection sequence has not reached the panel yet
        int32_t port = -1;
        int32_t present = 0;
        std::string master;  // the master's serial text (online only); short enough to stay unallocated
        uint64_t fileNotice = 0;  // the controller's FileNoticeKey
        bool operator==(const StatusKey&) const = default;
    };
    StatusKey currentStatus() const;

    toolkit::CControlListener* listener_;
    const CQMXNymSoftGUIContainer& skin_;
    std::unique_ptr<Views> views_;
    CNymInstallerDlg* controller_ = nullptr;
    CQMXParamBox* openBox_ = nullptr;
    std::vector<CQMXParamBox*> boxes_;
    int32_t handle_ = -1;  // the engine handle, handed to each tab when it is built
    std::array<SpeakerTab*, kSpeakerTabCount> tabs_{};  // owned by the tab view; null until first shown
    std::array<bool, 18> marks_{};
    std::vector<PresetEntry> presets_;   // all 32, from the controller
    std::vector<int32_t> shownNumbers_;  // preset number of each list row
    bool userSource_ = true;
    int presetPage_ = 0;
    int32_t units_ = 0;
    std::vector<int32_t> buttonSlots_;  // the speaker slot behind each speaker button, -1 none
    CSpeakerData* shown_ = nullptr;
    QString statusText_;
    StatusKey status_;
    bool overviewDirty_ = false;
    std::pair<int32_t, QString> device_{-1, QString()};  // the status line's port and its device
};

}  // namespace nym
