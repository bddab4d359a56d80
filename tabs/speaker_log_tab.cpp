#include "tabs/speaker_log_tab.h"

#include <QDesktopServices>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "storage/atomic_file.h"
#include "controller/nym_installer_dlg.h"
#include "model/speaker_data.h"
#include "skin/skin_container.h"
#include "tabs/parameter_listing.h"
#include "model/speaker_names.h"
#include "widgets/kick_text_button.h"
#include "widgets/multi_line_display.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/scroll_bars.h"
#include "widgets/toolkit/text_label.h"

namespace nym {

using namespace log_tag;

namespace {

constexpr int kPageBitmap = 509;
constexpr int kMargin = 12;
constexpr int kListingWidth = 420;
constexpr int kSideLeft = kMargin + kListingWidth + 16;

// The listing lines up in columns: a fixed-pitch face.
QFont ListingFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(toolkit::FontPixelSize(10));
    return font;
}

}  // namespace

SpeakerLogTab::SpeakerLogTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin)
    : SpeakerTab(parent, rect), opener_([](const QUrl& file) { QDesktopServices::openUrl(file); }) {
    setAccessibleName(QStringLiteral("Log"));
    if (skin != nullptr && skin->HasBitmap(kPageBitmap))
        setBackgroundSource(skin->LateBitmap(kPageBitmap));
    else
        setBackgroundColor(QColor(toolkit::palette::kPanel));

    scroll_ = new QScrollArea(this);
    scroll_->setGeometry(kMargin, kMargin, kListingWidth, kHeight - 2 * kMargin);
    scroll_->setAccessibleName(QStringLiteral("Parameter listing"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(QColor(toolkit::palette::kField).name()));
    toolkit::useSkinScrollBars(scroll_);
    listing_ = new CQMXMultiLineDisplay(nullptr, QRect(0, 0, kListingWidth - 14, 100), this, kListing);
    listing_->setAccessibleName(QStringLiteral("Parameter listing"));
    listing_->setFont(ListingFont());
    listing_->setBackColor(QColor(toolkit::palette::kField));
    listing_->setLineSpacing(1);
    scroll_->setWidget(listing_);

    second_ = new CQMXMultiLineDisplay(this, QRect(kSideLeft, kMargin, kWidth - kSideLeft - kMargin, 58), this,
                                       kSecondDisplay);
    second_->setAccessibleName(QStringLiteral("Speaker"));
    second_->setBackColor(QColor(toolkit::palette::kField));
    second_->setFontColor(QColor(toolkit::palette::kTextSecondary));
    second_->setLineSpacing(1);
    showSpeakerLines();

    logfile_ = new CKickTextButton(this, QRect(kSideLeft, 88, 110, 40), this, kGetLogfile, nullptr,
                                   QStringLiteral("Get"), QStringLiteral("Logfile"));

    status_ = new toolkit::CTextLabel(this, QRect(kSideLeft, 140, kWidth - kSideLeft - kMargin, 120), QString(),
                                      nullptr, kStatus);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setFont(toolkit::Font("Arial", 10));
    status_->setFontColor(QColor(toolkit::palette::kTextSecondary));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void SpeakerLogTab::setEngineHandle(int32_t handle) {
    SpeakerTab::setEngineHandle(handle);
    refresh();
}

void SpeakerLogTab::setSpeaker(CSpeakerData* record) {
    record_ = record;
    refresh();
}

void SpeakerLogTab::setShown(bool shown) {
    const bool becameShown = shown && !shown_;
    shown_ = shown;
    if (becameShown) refresh();
}

int SpeakerLogTab::slot() const {
    if (record_ == nullptr || record_->index < 0 || record_->index >= kSpeakerSlots) return -1;
    return record_->index;
}

QStringList SpeakerLogTab::buildListing() const {
    const auto s = static_cast<uint8_t>(slot());
    return ParameterListing([this, s](int i) { return link_.Parameter(s, i); });
}

// The second display says whose listing this is and which file "Get Logfile" writes.
void SpeakerLogTab::showSpeakerLines() {
    if (slot() < 0) {
        second_->setLines({QStringLiteral("No speaker selected")});
        return;
    }
    const CSpeakerData& r = *record_;
    const char* model = ModelName(r.modelType);
    second_->setLines({QStringLiteral("%1, slot %2%3")
                           .arg(QString::fromStdString(r.taskName))
                           .arg(r.index)
                           .arg(r.master ? QStringLiteral(", master") : QString()),
                       QStringLiteral("%1, serial %2")
                           .arg(model != nullptr ? QString::fromLatin1(model).trimmed() : QString())
                           .arg(QString::fromStdString(r.serialText)),
                       QStringLiteral("Log file: %1.txt").arg(LogFileBaseName(r))});
}

void SpeakerLogTab::refresh() {
    if (!shown_) return;
    showSpeakerLines();
    if (slot() < 0) return;
    listing_->setLines(buildListing());
    listing_->resize(listing_->width(), listing_->contentHeight());
}

void SpeakerLogTab::valueChanged(toolkit::CControl* control) {
    if (control == nullptr || control->getTag() != kGetLogfile || control->getValue() <= 0.5F) return;
    writeLogFile();
}

void SpeakerLogTab::writeLogFile() {
    if (slot() < 0 || controller_ == nullptr) return;
    const QStringList lines = buildListing();
    const QString path = QString::fromStdString(controller_->DataFolder()) + LogFileBaseName(*record_) +
                         QStringLiteral(".txt");
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // Written whole or not at all; a failure keeps the old file and the status line.
    if (!WriteFileAtomically(path.toStdString(), text.toStdString())) return;
    status_->setText(QStringLiteral("Done. Log file %1 stored").arg(QDir::toNativeSeparators(path)));
    if (opener_) opener_(QUrl::fromLocalFile(path));
}

}  // namespace nym
