#include "dialogs/software_dlg.h"

#include "tabs/speaker_firmware_tab.h"
#include "widgets/kick_text_button.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {

CQMXSoftwareDlg::CQMXSoftwareDlg(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin)
    : CViewContainer(parent, rect) {
    setBackgroundColor(QColor(toolkit::palette::kWindow));
    setAccessibleName(QStringLiteral("Software"));
    new toolkit::CTextLabel(this, QRect(8, 10, 300, 24), QStringLiteral("Load NYM software"));
    auto* portCaption = new toolkit::CTextLabel(this, QRect(kWidth - 326, 10, 60, 24), QStringLiteral("Port"));
    portCaption->setFontColor(QColor(toolkit::palette::kTextSecondary));
    portMenu_ = new toolkit::COptionMenu(this, QRect(kWidth - 262, 8, 120, 28), this, kTagPort);
    portMenu_->setAccessibleName(QStringLiteral("Port"));
    for (int port = 1; port <= kPorts; ++port) portMenu_->addEntry(QString::asprintf("Com %d", port));
    exit_ = new CKickTextButton(this, QRect(kWidth - 118, 8, 110, 28), this, kTagExit, nullptr, QStringLiteral("Exit"));
    tab_ = new SpeakerFirmwareTab(this, QRect(8, 48, SpeakerFirmwareTab::kWidth, SpeakerFirmwareTab::kHeight), skin);
    // No controller: its busy flag would hold off the tick that runs this dialog.
    tab_->setEngineHandle(0);
    tab_->setPort(0);
    tab_->setShown(true);
    QWidget::hide();
}

void CQMXSoftwareDlg::setEngineHandle(int32_t handle) { tab_->setEngineHandle(handle); }

void CQMXSoftwareDlg::setPort(int32_t port) {
    if (port >= 1 && port <= kPorts) portMenu_->setValue(static_cast<float>(port - 1));
    tab_->setPort(port);
}

void CQMXSoftwareDlg::open(int32_t port) {
    setPort(port);
    show();
    raise();
}

void CQMXSoftwareDlg::hide() { QWidget::hide(); }

int32_t CQMXSoftwareDlg::takeAction() {
    const int32_t action = action_;
    action_ = 0;
    return action;
}

void CQMXSoftwareDlg::tick() { tab_->tick(); }

void CQMXSoftwareDlg::valueChanged(toolkit::CControl* control) {
    switch (control->getTag()) {
    case kTagExit:
        if (control->getValue() > 0.5F) action_ = tab_->uploadFinished() ? 2 : 1;
        break;
    case kTagPort:
        tab_->setPort(static_cast<int32_t>(control->getValue()) + 1);
        break;
    default: break;
    }
}

}  // namespace nym
