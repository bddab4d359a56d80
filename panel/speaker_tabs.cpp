// The four speaker tabs; the firmware tab shows a placeholder page until its
// own class lands.
#include "panel/speaker_tab.h"

#include <QLabel>

#include "panel/skin_container.h"
#include "tabs/speaker_eq_tab.h"
#include "tabs/speaker_log_tab.h"
#include "tabs/speaker_setup_tab.h"
#include "tabs/speaker_tab.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

namespace nym {
namespace {

class PlaceholderTab final : public SpeakerTab {
public:
    PlaceholderTab(const QRect& rect, const CQMXNymSoftGUIContainer& skin, const char* what)
        : SpeakerTab(nullptr, rect, skin.Bitmap(508)) {
        auto* text = new QLabel(QString::fromUtf8(what), this);
        text->setGeometry(24, 24, rect.width() - 48, 60);
        text->setFont(toolkit::Font("Arial", 11, true));
        text->setStyleSheet(QStringLiteral("color: #%1").arg(toolkit::palette::kTextSecondary & 0xFFFFFF, 6, 16, QChar('0')));
        text->setWordWrap(true);
    }
    void setSpeaker(CSpeakerData*) override {}
    void setShown(bool) override {}
    void refresh() override {}
    void valueChanged(toolkit::CControl*) override {}
};

}  // namespace

SpeakerTab* MakeSpeakerTab(SpeakerTabKind kind, const QRect& rect, const CQMXNymSoftGUIContainer& skin) {
    switch (kind) {
    case SpeakerTabKind::kSetup: return new SpeakerSetupTab(nullptr, rect, &skin);
    case SpeakerTabKind::kEq: return new SpeakerEQTab(nullptr, rect, skin.Bitmap(507));
    case SpeakerTabKind::kLog: return new SpeakerLogTab(nullptr, rect, &skin);
    case SpeakerTabKind::kFirmware: break;
    }
    return new PlaceholderTab(rect, skin, "Firmware versions and upload: not in this version.");
}

}  // namespace nym
