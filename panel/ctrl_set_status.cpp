// The header's status line: what the controller's connection state and file
// notice say, rebuilt only when they change.
#include "controller/nym_installer_dlg.h"
#include "panel/ctrl_set_views.h"
#include "panel/network_overview.h"
#include "panel/port_device.h"
#include "widgets/kick_text_button.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {
namespace pal = toolkit::palette;
using namespace panel_detail;

CQMXNymSoftCtrlSet::StatusKey CQMXNymSoftCtrlSet::currentStatus() const {
    StatusKey key;
    if (!controller_) return key;
    const CNymInstallerDlg& c = *controller_;
    key.port = c.Settings().comPort;
    key.fileNotice = c.FileNoticeKey();
    using Fault = CNymInstallerDlg::LinkFault;
    using Link = CNymInstallerDlg::EngineLink;
    if (c.ConnectionStep() < CNymInstallerDlg::kConnected) {
        key.searching = true;
        key.kind = c.ConnectionStep() >= CNymInstallerDlg::kNotFound ? StatusKind::kNotFound : StatusKind::kSearching;
        if (key.kind == StatusKind::kNotFound && c.Fault() == Fault::kPortBusy) {
            key.kind = StatusKind::kBusy;
            key.port = c.FaultPort();
        }
    } else if (c.IsDemo()) {
        key.kind = StatusKind::kDemo;
        key.present = c.PresentSpeakers();
    } else if (c.IsConnected()) {
        // The engine's word, not only the flags: a tab's blocking call holds the tick off.
        const Link link = c.EngineLinkState();
        key.kind = link == Link::kHeld ? StatusKind::kOnline : link == Link::kGone ? StatusKind::kLost : StatusKind::kOutOfNormalMode;
        if (key.kind == StatusKind::kOnline) {
            key.present = c.PresentSpeakers();
            for (int32_t slot = 0; slot < kSpeakerSlots; ++slot)
                if (c.Speaker(slot).present && c.Speaker(slot).master) key.master = c.Speaker(slot).serialText;
        }
    } else if (c.IsConnecting()) {
        key.kind = StatusKind::kConnecting;
    } else if (c.Fault() != Fault::kNone) {
        key.kind = c.Fault() == Fault::kPortBusy ? StatusKind::kBusy : StatusKind::kNoAnswer;
        key.port = c.FaultPort();
    } else if (c.IsOfflineByUser()) {
        key.kind = StatusKind::kOffline;
    } else {
        key.kind = StatusKind::kLost;
    }
    return key;
}

void CQMXNymSoftCtrlSet::refreshStatus() {
    // Runs on every tick: nothing is built or allocated while the state stays.
    const StatusKey key = currentStatus();
    const bool same = key == status_;
    if (overviewDirty_) {
        overviewDirty_ = false;
        refreshOverview();
    }
    if (same && !statusText_.isEmpty()) return;
    status_ = key;

    QString text;
    QRgb colour = pal::kTextSecondary;
    QString onlineLabel = QStringLiteral("Go offline");
    bool onlineEnabled = false;
    if (key.port != device_.first) device_ = {key.port, PortDevice(key.port)};
    const QString where = device_.second.isEmpty() ? QStringLiteral("COM %1").arg(key.port)
                                                   : QStringLiteral("COM %1 (%2)").arg(key.port).arg(device_.second);
    switch (key.kind) {
    case StatusKind::kStarting: text = QStringLiteral("Starting"); break;
    case StatusKind::kSearching:
    case StatusKind::kNotFound:
        text = key.kind == StatusKind::kNotFound ? QStringLiteral("No speakers found") : QStringLiteral("Searching for speakers...");
        colour = pal::kLampSolo;
        break;
    case StatusKind::kDemo:
        text = QStringLiteral("Demo mode: %1 simulated speakers, no link").arg(key.present);
        colour = pal::kLampSolo;
        break;
    case StatusKind::kOnline:
        text = QStringLiteral("Online on %1: %2 speakers, master serial %3")
                   .arg(where)
                   .arg(key.present)
                   .arg(QString::fromStdString(key.master));
        colour = pal::kLampOn;
        onlineEnabled = true;
        break;
    case StatusKind::kConnecting:
        text = QStringLiteral("Connecting on %1...").arg(where);
        colour = pal::kLampSolo;
        onlineEnabled = true;
        break;
    case StatusKind::kOffline:
        text = QStringLiteral("Offline (%1)").arg(where);
        onlineLabel = QStringLiteral("Go online");
        onlineEnabled = true;
        break;
    case StatusKind::kLost:
        text = QStringLiteral("Connection lost on %1").arg(where);
        colour = pal::kLampMute;
        break;
    case StatusKind::kOutOfNormalMode:
        text = QStringLiteral("No link on %1: the speakers are in loader mode").arg(where);
        colour = pal::kLampSolo;
        break;
    case StatusKind::kNoAnswer:
    case StatusKind::kBusy:
        text = key.kind == StatusKind::kBusy ? QStringLiteral("%1 is in use by another program").arg(where)
                                             : QStringLiteral("No speakers answer on %1").arg(where);
        colour = pal::kLampMute;
        // "Go online" tries again; during the search the dialog's Rescan does.
        onlineLabel = QStringLiteral("Go online");
        onlineEnabled = !key.searching;
        break;
    }
    // A note on the settings or link files has its own line, in red; too long
    // a note is cut at its end, its whole text in the tooltip and for screen readers.
    const QString notice = controller_ ? QString::fromStdString(controller_->FileNotice()) : QString();
    const QString shown = QStringLiteral("\u25CF  ") + text;
    if (shown == statusText_ && notice == views_->fileNotice->toolTip()) return;
    statusText_ = shown;
    views_->status->setGeometry(notice.isEmpty() ? kStatusLine : kStatusLineAboveNotice);
    views_->fileNotice->setText(views_->fileNotice->fontMetrics().elidedText(notice, Qt::ElideRight, views_->fileNotice->contentsRect().width()));
    views_->fileNotice->setToolTip(notice);
    views_->fileNotice->setAccessibleName(notice);
    views_->fileNotice->setVisible(!notice.isEmpty());
    views_->fileNotice->repaint();
    views_->status->setText(shown);
    views_->status->setFontColor(Colour(colour));
    views_->online->setTexts(onlineLabel);
    views_->online->setMouseEnabled(onlineEnabled);
    refreshOverview();
    views_->status->repaint();  // also while a prompt keeps the loop from painting
}

}  // namespace nym
