#include "dialogs/com_port_dlg.h"

#include <utility>

#include "widgets/kick_text_button.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {
namespace {

const QString kTitleScanning = QStringLiteral("Finding NYM Speakers...");
const QString kTitleNotFound = QStringLiteral("No NYM Speakers found.");
const QString kStatusNotFound = QStringLiteral("Connect your speakers and press Rescan.");

struct ButtonSpec {
    int tag;
    QRect rect;
    const char* text1;
    const char* text2;
};
// Two rows under the picture: the ways on, then the way out.
constexpr int kRow1 = 186, kRow2 = 222, kButtonW = 110, kButtonH = 30;
const ButtonSpec kButtons[] = {
    {kComActionDemo, {45, kRow1, kButtonW, kButtonH}, "Demo", ""},
    {kComActionDemoSurround, {165, kRow1, kButtonW, kButtonH}, "Demo", "Surround"},
    {kComActionRescan, {285, kRow1, kButtonW, kButtonH}, "Rescan", ""},
    {kComActionSoftware, {45, kRow2, kButtonW, kButtonH}, "Software...", ""},
    {kComActionExit, {285, kRow2, kButtonW, kButtonH}, "Exit", ""},
};

}  // namespace

CQMXComPortDlg::CQMXComPortDlg(QWidget* parent, const QRect& rect, const QPixmap* background, const QPixmap* buttonFace,
                               const QPixmap* picture)
    : toolkit::CViewContainer(parent, rect, background) {
    setObjectName(QStringLiteral("ComPortDialog"));
    setAccessibleName(QStringLiteral("Speaker search"));
    if (!background) setBackgroundColor(QColor(toolkit::palette::kPanel));
    const QFont font = toolkit::Font("Arial", 13, true);
    auto label = [&](const QRect& r, const QString& text) {
        auto* l = new toolkit::CTextLabel(this, r, text);
        l->setFont(font);
        l->setFontColor(QColor(toolkit::palette::kText));
        l->setHoriAlign(Qt::AlignHCenter);
        return l;
    };
    title_ = label({20, 40, rect.width() - 40, 24}, kTitleScanning);
    status_ = label({20, 66, rect.width() - 40, 22}, QString());
    status_->setFont(toolkit::Font("Arial", 11, false));
    status_->setFontColor(QColor(toolkit::palette::kTextSecondary));
    portLabel_ = label({20, 96, 150, 22}, QStringLiteral("Use COM port:"));
    portLabel_->hide();
    portMenu_ = new toolkit::COptionMenu(this, {180, 96, 100, 22}, this, kPortMenuTag);
    for (int port = 1; port <= kPorts; ++port) portMenu_->addEntry(QStringLiteral("Com %1").arg(port));
    portMenu_->setAccessibleName(QStringLiteral("COM port"));
    portMenu_->setValue(0);
    portMenu_->hide();
    auto* view = new toolkit::CViewContainer(this, {(rect.width() - 300) / 2, 96, 300, 80}, picture);
    view->setAccessibleName(QStringLiteral("Speaker network"));
    picture_ = view;
    for (const ButtonSpec& b : kButtons)
        buttons_.push_back(new CKickTextButton(this, b.rect, this, b.tag, buttonFace, QString::fromLatin1(b.text1),
                                               QString::fromLatin1(b.text2)));
    setNotFoundMode(false);
}

void CQMXComPortDlg::show() {
    toolkit::CViewContainer::show();
    raise();
}

void CQMXComPortDlg::hide() { toolkit::CViewContainer::hide(); }

void CQMXComPortDlg::setScanPort(int32_t port) {
    status_->setText(QStringLiteral("Scanning COM port %1.").arg(port));
    // Drawn now: the scan blocks the event loop between two ports.
    status_->repaint();
    repaint();
}

void CQMXComPortDlg::setNotFoundMode(bool notFound) {
    title_->setText(notFound ? kTitleNotFound : kTitleScanning);
    status_->setText(notFound ? kStatusNotFound : QString());
    for (CKickTextButton* button : buttons_) button->setVisible(notFound);
    picture_->setVisible(notFound);
    update();
}

void CQMXComPortDlg::setSearchOutcome(const SearchOutcome& outcome) {
    // The title names what was met; from the second search on it counts the
    // searches, so that a Rescan that finds nothing again still shows it ran.
    QString title = QStringLiteral("No NYM Speakers found");
    QString status = kStatusNotFound;
    if (outcome.busyPort > 0) {
        title = QStringLiteral("COM %1 is in use by another program").arg(outcome.busyPort);
        status = QStringLiteral("Close the program that holds it and press Rescan.");
    } else if (outcome.noPorts) {
        title = QStringLiteral("No COM port found");
    }
    if (outcome.search > 1) title += QStringLiteral(" (search %1)").arg(outcome.search);
    title_->setText(title + QLatin1Char('.'));
    status_->setText(status);
    update();
}

void CQMXComPortDlg::setSelectedPort(int32_t port) {
    selectedPort_ = port;
    const int index = port >= 1 ? port - 1 : port;
    if (index >= 0 && index < portMenu_->getNbEntries()) portMenu_->setValue(static_cast<float>(index));
    portMenu_->update();
}

int32_t CQMXComPortDlg::takeAction() { return std::exchange(action_, 0); }

void CQMXComPortDlg::valueChanged(toolkit::CControl* control) {
    if (control->getTag() == kPortMenuTag) {
        selectedPort_ = static_cast<int32_t>(control->getValue()) + 1;
        action_ = kPortMenuTag;
    } else if (control->getValue() > 0.5F) {
        action_ = control->getTag();
    }
}

QString CQMXComPortDlg::Title() const { return title_->text(); }
QString CQMXComPortDlg::Status() const { return status_->text(); }

}  // namespace nym
