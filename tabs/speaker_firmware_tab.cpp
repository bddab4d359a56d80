#include "tabs/speaker_firmware_tab.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "storage/messages.h"
#include "controller/nym_installer_dlg.h"
#include "model/speaker_data.h"
#include "skin/skin_container.h"
#include "tabs/firmware_progress.h"
#include "widgets/kick_text_button.h"
#include "widgets/multi_line_display.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {
namespace {

constexpr int kVersionWaitTicks = 200;
// COM port numbers the engine can open.
constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 20;

const char kCaption[] = "nymSoft";
const char kFpgaQuestion[] =
    "To load Fpga code - Monitor must be manually set to boot mode \nand disconnected from network.\n\n"
    "Press the 'Exit' and 'Arrow Up' buttons and turn power on. \nThe display will show 'Boot V1.x'. \n"
    "A slave monitor will flash with the 'Lock' light. \nThen it is in boot mode.\n\n"
    "If it fails then retry and do not turn power off !\n\nDo you want to continue ?";
const char kBootQuestion[] =
    "To load Boot code - Monitor must be manually set to boot mode \nand disconnected from network.\n\n"
    "Press the 'Exit' and 'Arrow Up' buttons and turn power on. \nThe display will show 'Boot V1.x'. \n"
    "A slave monitor will flash with the 'Lock' light. \nThen it is in boot mode.\n\n"
    "If it fails then retry and do not turn power off !\n\nDo you want to continue ?";

// The upload in progress, for its progress callback (which takes no argument).
struct RunningUpload {
    SpeakerLink* link = nullptr;
    const bool* stopRequested = nullptr;
    uint32_t blocksSent = 0;
    uint32_t blocksTotal = 0;  // in the file
};
RunningUpload g_upload;

// Called by the engine after every block: shows blocks sent over blocks in
// the file and the phase, lets the window repaint and the view's "Exit"
// through, and passes a stop request on.
void UploadProgress() {
    ++g_upload.blocksSent;
    const uint32_t total = std::max(g_upload.blocksTotal, g_upload.blocksSent);
    if (FirmwareProgress* progress = FirmwareProgress::Current(); progress && progress->view()) {
        progress->view()->setValue(static_cast<float>(g_upload.blocksSent) / static_cast<float>(total));
        const bool stopping = g_upload.stopRequested != nullptr && *g_upload.stopRequested;
        progress->setText(UploadBlockText(g_upload.blocksSent, total, stopping));
    }
    QApplication::processEvents(QEventLoop::AllEvents);
    if (g_upload.stopRequested != nullptr && *g_upload.stopRequested) {
        if (g_upload.link != nullptr) g_upload.link->AbortUpload();
        if (FirmwareProgress* progress = FirmwareProgress::Current())
            progress->setText(UploadBlockText(g_upload.blocksSent, total, true));
    }
}

}  // namespace

SpeakerFirmwareTab::SpeakerFirmwareTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin)
    : SpeakerTab(parent, rect) {
    if (skin != nullptr) {
        setBackgroundSource(skin->LateBitmap(508));
        progressFrame_ = skin->Bitmap(254);
        progressFill_ = skin->Bitmap(255);
    } else {
        setBackgroundColor(QColor(toolkit::palette::kPanel));
    }
    // Left: the version query and its lines. Right: the software file.
    read_ = new CKickTextButton(this, QRect(16, 16, 110, 44), this, kTagReadVersion, nullptr, QStringLiteral("Read"),
                                QStringLiteral("Version"));
    display_ = new CQMXMultiLineDisplay(this, QRect(16, 72, 300, 200), this, kTagDisplay);
    display_->setAccessibleName(QStringLiteral("Versions"));
    display_->setBackColor(QColor(toolkit::palette::kField));
    display_->setFont(toolkit::Font("Tahoma", 11, true));

    auto* heading = new toolkit::CTextLabel(this, QRect(340, 16, 372, 20), QStringLiteral("Software file"));
    heading->setFontColor(QColor(toolkit::palette::kTextSecondary));
    browse_ = new CKickTextButton(this, QRect(340, 40, 110, 30), this, kTagBrowse, nullptr, QStringLiteral("Browse"));
    fileName_ = new toolkit::CTextLabel(this, QRect(460, 40, 252, 30), QStringLiteral("No file chosen"), nullptr,
                                        kTagFileName);
    fileLabel_ = new toolkit::CTextLabel(this, QRect(340, 78, 372, 30), QString(), nullptr, kTagFileLabel);
    fileLabel_->setBackColor(QColor(toolkit::palette::kField));
    fileInfo_ = new CKickTextButton(this, QRect(340, 116, 110, 30), this, kTagFileInfo, nullptr,
                                    QStringLiteral("File Info"));
    loaderMode_ = new COnOffTextButton(this, QRect(340, 164, 150, 30), this, kTagLoaderMode, nullptr,
                                       QStringLiteral("Loader mode"));
    broadcastOption_ = new COnOffTextButton(this, QRect(500, 164, 150, 30), this, kTagBroadcast, nullptr,
                                            QStringLiteral("Broadcast"));
    // Speakers in normal mode must be sent to their loader first, all of them.
    loaderMode_->setValue(1.0F);
    broadcastOption_->setValue(1.0F);
    load_ = new CKickTextButton(this, QRect(340, 212, 110, 36), this, kTagLoad, nullptr, QStringLiteral("Load"));
    // The way back for speakers an upload left in loader or test mode.
    normalMode_ = new CKickTextButton(this, QRect(540, 212, 150, 36), this, kTagNormalMode, nullptr,
                                      QStringLiteral("Normal mode"));
    normalMode_->setToolTip(QStringLiteral("Switch every speaker back to normal mode"));
    // Until a file is chosen.
    fileInfo_->setMouseEnabled(false);
    load_->setMouseEnabled(false);
}

SpeakerFirmwareTab::~SpeakerFirmwareTab() {
    if (controller_ != nullptr && versionPending_) controller_->SetBusy(false);
}

void SpeakerFirmwareTab::setEngineHandle(int32_t handle) { SpeakerTab::setEngineHandle(handle); }

// Uploads concern the whole network; the version lines say whose they are.
void SpeakerFirmwareTab::setSpeaker(CSpeakerData* record) { speaker_ = record; }
void SpeakerFirmwareTab::setShown(bool shown) { shown_ = shown; }
void SpeakerFirmwareTab::refresh() {}

void SpeakerFirmwareTab::setPort(int32_t port) {
    portOverride_ = true;
    overridePort_ = port;
}

int32_t SpeakerFirmwareTab::port() const {
    if (portOverride_ || controller_ == nullptr) return overridePort_;
    return controller_->Settings().comPort;
}

bool SpeakerFirmwareTab::isDemo() const { return controller_ != nullptr && controller_->IsDemo(); }

void SpeakerFirmwareTab::setBusy(bool busy) {
    if (controller_ != nullptr) controller_->SetBusy(busy);
}

int SpeakerFirmwareTab::ask(const QString& text) const {
    return CurrentMessages().Show(window(), QString::fromLatin1(kCaption), text, kSymbolQuestion, kButtonsYesNo);
}

void SpeakerFirmwareTab::tell(const QString& text) const {
    CurrentMessages().Show(window(), QString::fromLatin1(kCaption), text, kSymbolInformation, kButtonsOk);
}

void SpeakerFirmwareTab::valueChanged(toolkit::CControl* control) {
    const bool pressed = control->getValue() > 0.5F;
    switch (control->getTag()) {
    case kTagReadVersion:
        if (pressed) startVersionRead();
        break;
    case kTagBrowse:
        if (pressed) browse();
        endPress(browse_);
        break;
    case kTagFileInfo:
        if (pressed) showFileInfo();
        break;
    case kTagLoad:
        if (pressed) startUpload();
        endPress(load_);
        break;
    case kTagProgressExit:
        if (pressed) progressExit();
        break;
    case kTagNormalMode:
        if (pressed) sendNormalMode();
        endPress(normalMode_);
        break;
    default: break;  // the two options are read when an upload starts
    }
}

void SpeakerFirmwareTab::endPress(CKickTextButton* button) {
    // A dialog or question opened by the press took its release: the button
    // would stay down and take its next press for nothing.
    if (button->isDown()) button->setDown(false);
    button->setValue(0.0F);
}

void SpeakerFirmwareTab::tick() {
    // The upload processes events while it runs, and the timer fires again there.
    if (inTick_) return;
    inTick_ = true;
    if (versionPending_) tickVersionRead();
    if (uploadState_ == 1 && progress_ && !running_) runUpload();
    inTick_ = false;
}

// ---- Versions ------------------------------------------------------------

void SpeakerFirmwareTab::startVersionRead() {
    if (progress_ || versionPending_) return;
    openProgress(QStringLiteral("Reading version. Please wait."), false);
    versionPending_ = true;
    versionPhase_ = 0;
    tickCounter_ = 0;
    setBusy(true);
}

void SpeakerFirmwareTab::tickVersionRead() {
    switch (versionPhase_) {
    case 0: {
        if (controller_ != nullptr) controller_->Reconnect();
        versions_.fill(VersionEntry{});
        SpeakerLink::Versions answer;
        bool answered = true;
        if (isDemo()) {
            for (uint8_t type = 0; type < 4; ++type) versions_[type] = {type, 0, 99};
        } else {
            answered = link_.QueryVersions(port(), true, &answer);
            if (answered) {
                const auto& c = answer.components;
                for (std::size_t i = 0; i < 4; ++i) versions_[i] = {c[3 * i], c[3 * i + 1], c[3 * i + 2]};
            }
        }
        // Model and task come from the wire (the answer's version fields): the name tables bound them.
        QStringList lines = VersionLines(static_cast<int>(std::min<uint32_t>(answer.major, 255)),
                                         static_cast<int>(std::min<uint32_t>(answer.minor, 255)), versions_);
        // Every speaker is asked and the first to answer is shown, whichever
        // speaker the tab is open for: the lines say whose they are.
        if (!answered) {
            lines = {QStringLiteral("No speaker answered the version request")};
        } else if (!isDemo()) {
            const bool selected = speaker_ != nullptr && speaker_->serialText == std::to_string(answer.serial);
            lines.prepend(selected ? QStringLiteral("Monitor #%1 (this speaker)").arg(answer.serial)
                                   : QStringLiteral("Monitor #%1, the first to answer").arg(answer.serial));
        }
        showLines(lines);
        if (progress_) progress_->setText(QStringLiteral("Please Wait for Reconnection..."));
        versionPhase_ = 1;
        break;
    }
    case 1:
        ++tickCounter_;
        if (progress_ && progress_->view())
            progress_->view()->setValue(static_cast<float>(tickCounter_) / kVersionWaitTicks);
        if (tickCounter_ >= kVersionWaitTicks) versionPhase_ = 2;
        break;
    case 2:
        if (controller_ != nullptr) controller_->Reconnect();
        versionPending_ = false;
        closeProgress();
        versionPhase_ = -1;
        setBusy(false);
        break;
    default: break;
    }
}

// ---- File ----------------------------------------------------------------

void SpeakerFirmwareTab::browse() {
    if (fileDialog_ != nullptr) return;
    QFileDialog dialog(window(), QStringLiteral("Browse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("NYM monitor files (*.syx)"), QStringLiteral("All Files (*.*)")});
    if (!path_.empty()) dialog.setDirectory(QFileInfo(QString::fromStdString(path_)).absolutePath());
    fileDialog_ = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    fileDialog_ = nullptr;
    if (chosen) setFile(dialog.selectedFiles().constFirst().toStdString());
}

void SpeakerFirmwareTab::setFile(const std::string& path) {
    path_ = path;
    fileName_->setText(path_.empty() ? QStringLiteral("No file chosen") : QFileInfo(QString::fromStdString(path_)).fileName());
    fileName_->setToolTip(QString::fromStdString(path_));
    showFileInfo();
    fileInfo_->setMouseEnabled(!path_.empty());
    load_->setMouseEnabled(!path_.empty());
}

void SpeakerFirmwareTab::showFileInfo() {
    description_.clear();
    size_ = 0;
    if (path_.empty()) {
        fileLabel_->setText(QString());
        return;
    }
    std::string text;
    uint32_t length = 0;
    if (!link_.FileInfo(path_, &text, &length)) {
        fileLabel_->setText(QStringLiteral("ERROR fileaccess failed: ") + FileProblem(text.c_str(), length));
        return;
    }
    description_ = text;
    size_ = static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX));
    fileLabel_->setText(QString::asprintf("%s, size: %i", description_.c_str(), size_));
}

// ---- Upload --------------------------------------------------------------

void SpeakerFirmwareTab::startUpload() {
    if (progress_ || uploadState_ != 0) return;
    if (isDemo()) {
        tell(QStringLiteral("Demo mode - nothing loaded"));
        return;
    }
    if (port() < kFirstPort || port() > kLastPort) return;
    sendLoaderMode_ = loaderMode_->getValue() == 1.0F;
    broadcast_ = broadcastOption_->getValue() == 1.0F;
    typeFlag_ = false;
    bootMode_ = false;
    std::string description;
    uint32_t length = 0;
    if (!link_.FileInfo(path_, &description, &length)) {
        tell(QStringLiteral("Invalid NYM software file"));
        return;
    }
    const char* question = nullptr;
    if (description.rfind("Fpga", 0) == 0) question = kFpgaQuestion;
    if (description.rfind("Boot", 0) == 0) question = kBootQuestion;
    if (question != nullptr) {
        const int answer = ask(QString::fromLatin1(question));
        if (answer != kAnswerYes && answer != kAnswerOk) return;
        sendLoaderMode_ = false;
        broadcast_ = true;
        bootMode_ = true;
    }
    openProgress(QStringLiteral("Starting the upload..."), true);
    uploadState_ = 1;
}

void SpeakerFirmwareTab::runUpload() {
    finished_ = false;
    running_ = true;
    progress_->setUploading(true);
    const uint32_t blocks = UploadBlocks(static_cast<uint32_t>(std::max(size_, 0)));
    for (;;) {
        g_upload = {&link_, &stopRequested_, 0, blocks};
        // Nothing repaints inside the engine until the first block: the phase
        // before it is drawn now.
        progress_->view()->setValue(0.0F);
        progress_->setText(UploadStartText(sendLoaderMode_));
        progress_->view()->repaint();
        const NymUploadResult* records =
            link_.Upload(path_, typeFlag_, sendLoaderMode_, broadcast_, port(), &UploadProgress);
        g_upload = {};
        progress_->setUploading(false);
        finished_ = true;
        const UploadOutcome outcome = ReadUploadResults(records);
        // Speakers left out of normal mode pass no bus token: say so, and how back.
        QString text = outcome.text;
        if (!bootMode_) {
            const QString notice = RunModeNotice(static_cast<int>(link_.GetRunMode()), outcome.records);
            if (!notice.isEmpty()) text += notice + QStringLiteral("\r\n");
        }
        showLines(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        if (bootMode_ && outcome.records > 0 && SpeakerLink::Record(records, 0).status == 0) {
            tell(QStringLiteral("Updated succeeded - safe to power monitor off/on"));
            closeProgress();
            uploadState_ = 0;
            stopRequested_ = false;
            reconnect();
            return;
        }
        progress_->showResult(text);
        stopRequested_ = false;
        if (!outcome.anyError) break;
        if (ask(QStringLiteral("Error loading - do you want to retry download ?")) != kAnswerYes) break;
        sendLoaderMode_ = false;
        progress_->view()->setBarShown(true);
        progress_->setUploading(true);
    }
    uploadState_ = 0;
    reconnect();
}

void SpeakerFirmwareTab::reconnect() {
    // The upload closed the port behind the controller's back; without this
    // the panel would go on showing a network it no longer talks to.
    if (controller_ != nullptr && !isDemo()) controller_->Reconnect();
}

void SpeakerFirmwareTab::sendNormalMode() {
    if (progress_ || uploadState_ != 0 || versionPending_) return;
    if (isDemo()) {
        tell(QStringLiteral("Demo mode - nothing sent"));
        return;
    }
    if (port() < kFirstPort || port() > kLastPort) return;
    openProgress(QStringLiteral("Sending normal mode to every speaker..."), false);
    progress_->view()->repaint();
    // A version query to every speaker ends with the mode the instance had
    // before, sent to every speaker: normal mode, once set here.
    link_.SetRunMode(RunMode::kNormal);
    SpeakerLink::Versions answer;
    const bool answered = link_.QueryVersions(port(), true, &answer);
    showLines({QStringLiteral("Normal mode sent to every speaker"),
               answered ? QStringLiteral("Monitor #%1 answered from loader mode").arg(answer.serial)
                        : QStringLiteral("No speaker answered from loader mode")});
    closeProgress();
    reconnect();
}

void SpeakerFirmwareTab::showLines(const QStringList& lines) {
    // The longest result line ("... software type doesn't apply") must fit
    // the display's width, and all lines its height, where they can.
    constexpr int kLargest = 11;
    constexpr int kSmallest = 7;
    constexpr int kMargins = 12;
    int points = kLargest;
    const auto fits = [&](int size) {
        const QFontMetrics metrics(toolkit::Font("Tahoma", size, true));
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest <= display_->width() - kMargins &&
               static_cast<int>(lines.size()) * (metrics.height() + 2) <= display_->height();
    };
    while (points > kSmallest && !fits(points)) --points;
    display_->setFont(toolkit::Font("Tahoma", points, true));
    display_->setLines(lines);
}

void SpeakerFirmwareTab::progressExit() {
    if (uploadState_ == 1 && running_) {
        stopRequested_ = true;
        return;
    }
    closeProgress();
}

void SpeakerFirmwareTab::openProgress(const QString& text, bool withExit) {
    progress_ = std::make_unique<FirmwareProgress>(window(), text, progressFrame_, progressFill_, this, withExit);
}

void SpeakerFirmwareTab::closeProgress() {
    progress_.reset();
    running_ = false;
}

}  // namespace nym
