#pragma once
// SpeakerFirmwareTab: reads the speakers' firmware versions and loads a
// ".syx" software file into them, with a modal progress view while it works.
// The main panel holds one; the software dialog holds another.
#include <cstdint>
#include <memory>
#include <string>

#include "tabs/firmware_texts.h"
#include "tabs/speaker_tab.h"

class QFileDialog;

namespace nym {

class CKickTextButton;
class COnOffTextButton;
class CQMXGUIContainerInterface;
class CQMXMultiLineDisplay;
class FirmwareProgress;
namespace toolkit {
class CTextLabel;
}

class SpeakerFirmwareTab : public SpeakerTab {
    Q_OBJECT
public:
    enum Tag : int {
        kTagBrowse = 203,
        kTagFileInfo = 204,
        kTagLoad = 205,
        kTagReadVersion = 206,
        kTagDisplay = 207,
        kTagProgressExit = 216,
        kTagLoaderMode = 217,
        kTagBroadcast = 218,
        kTagFileLabel = 219,
        kTagFileName = 220,
        kTagNormalMode = 221,
    };
    // The tab's page: the speaker tab region of the skin.
    static constexpr int kWidth = 728;
    static constexpr int kHeight = 316;

    // `skin` gives the page (508) and the progress bar bitmaps (254, 255);
    // null draws without bitmaps.
    SpeakerFirmwareTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin);
    ~SpeakerFirmwareTab() override;

    // SpeakerTab.
    void setEngineHandle(int32_t handle) override;
    void setSpeaker(CSpeakerData* record) override;
    void setShown(bool shown) override;
    void refresh() override;
    void tick() override;
    void valueChanged(toolkit::CControl* control) override;

    // Every operation then uses this port instead of the controller's COMPORT.
    void setPort(int32_t port);
    // The file the next upload loads; shows its information.
    void setFile(const std::string& path);

    // The port of every operation: the override, or the controller's COMPORT.
    int32_t port() const;
    bool uploadFinished() const { return finished_; }
    bool uploadRunning() const { return running_; }
    bool versionReadPending() const { return versionPending_; }
    const std::string& file() const { return path_; }
    // The open progress view, or null.
    FirmwareProgress* progress() const { return progress_.get(); }

    CKickTextButton* readButton() const { return read_; }
    CKickTextButton* browseButton() const { return browse_; }
    CKickTextButton* fileInfoButton() const { return fileInfo_; }
    CKickTextButton* loadButton() const { return load_; }
    CKickTextButton* normalModeButton() const { return normalMode_; }
    COnOffTextButton* loaderModeOption() const { return loaderMode_; }
    COnOffTextButton* broadcastOption() const { return broadcastOption_; }
    CQMXMultiLineDisplay* display() const { return display_; }
    toolkit::CTextLabel* fileLabel() const { return fileLabel_; }

    // The file dialog while "Browse" has it open (for tests), else null.
    QFileDialog* fileDialog() const { return fileDialog_; }

private:
    void startVersionRead();
    void tickVersionRead();
    void browse();
    void showFileInfo();
    void startUpload();
    void runUpload();
    void progressExit();
    void endPress(CKickTextButton* button);
    void sendNormalMode();
    void showLines(const QStringList& lines);
    void reconnect();
    void openProgress(const QString& text, bool withExit);
    void closeProgress();
    bool isDemo() const;
    void setBusy(bool busy);
    int ask(const QString& text) const;
    void tell(const QString& text) const;

    const QPixmap* progressFrame_ = nullptr;
    const QPixmap* progressFill_ = nullptr;

    bool portOverride_ = false;
    int32_t overridePort_ = 0;

    std::string path_;
    std::string description_;
    int32_t size_ = 0;
    CSpeakerData* speaker_ = nullptr;  // the speaker the tab is shown for

    bool typeFlag_ = false;
    bool sendLoaderMode_ = false;
    bool broadcast_ = false;
    bool bootMode_ = false;

    int32_t uploadState_ = 0;  // 0 idle, 1 upload requested
    bool running_ = false;
    bool finished_ = false;
    bool stopRequested_ = false;

    bool versionPending_ = false;
    int32_t versionPhase_ = -1;  // 0 start, 1 waiting, 2 finish, -1 done
    int32_t tickCounter_ = 0;
    VersionTable versions_{};

    bool inTick_ = false;
    bool shown_ = false;

    std::unique_ptr<FirmwareProgress> progress_;
    QFileDialog* fileDialog_ = nullptr;

    CKickTextButton* read_ = nullptr;
    CQMXMultiLineDisplay* display_ = nullptr;
    CKickTextButton* browse_ = nullptr;
    CKickTextButton* fileInfo_ = nullptr;
    CKickTextButton* load_ = nullptr;
    CKickTextButton* normalMode_ = nullptr;
    toolkit::CTextLabel* fileName_ = nullptr;
    toolkit::CTextLabel* fileLabel_ = nullptr;
    COnOffTextButton* loaderMode_ = nullptr;
    COnOffTextButton* broadcastOption_ = nullptr;
};

}  // namespace nym
