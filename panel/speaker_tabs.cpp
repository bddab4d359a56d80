// The four speaker tabs: until each tab's own class lands, a placeholder page
// that names the selected speaker and says what the tab will hold.
#include "panel/speaker_tab.h"

#include <QLabel>
#include <QString>

#include "editor/speaker_data.h"
#include "panel/skin_container.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
namespace {

struct TabFacts {
    TagRange tags;
    int background;      // page bitmap
    const char* what;    // what the tab will hold
};
constexpr TabFacts kTabs[kSpeakerTabCount] = {
    {{169, 189}, 506, "Room position, delay, calibration, levels and sub settings"},
    {{190, 200}, 507, "Four-band parametric equaliser with its response graph"},
    {{1, 0}, 508, "Firmware versions and upload"},
    {{1, 0}, 509, "Parameter log of every speaker"},
};

const TabFacts& Facts(SpeakerTabKind kind) { return kTabs[static_cast<int>(kind)]; }

class PlaceholderTab final : public SpeakerTab {
public:
    PlaceholderTab(SpeakerTabKind kind, const QRect& rect, const CQMXNymSoftGUIContainer& skin)
        : what_(QString::fromUtf8(Facts(kind).what)) {
        page_ = new toolkit::CViewContainer(nullptr, rect, skin.Bitmap(Facts(kind).background));
        text_ = new QLabel(page_);
        text_->setGeometry(24, 24, rect.width() - 48, 60);
        text_->setFont(toolkit::Font("Arial", 11, true));
        text_->setStyleSheet(QStringLiteral("color: #%1").arg(toolkit::palette::kTextSecondary & 0xFFFFFF, 6, 16, QChar('0')));
        text_->setWordWrap(true);
        ShowSpeaker(nullptr);
    }
    QWidget* View() override { return page_; }
    void SetEngineHandle(int32_t) override {}
    void SetController(CNymInstallerDlg*) override {}
    void ShowSpeaker(CSpeakerData* record) override {
        const QString who = record ? QStringLiteral("%1 (serial %2)").arg(QString::fromStdString(record->taskName),
                                                                            QString::fromStdString(record->serialText))
                                   : QStringLiteral("No speaker selected");
        text_->setText(who + QStringLiteral("\n") + what_ + QStringLiteral(": not in this version."));
    }
    void Tick() override {}
    void ValueChanged(toolkit::CControl*) override {}

private:
    QString what_;
    toolkit::CViewContainer* page_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace

TagRange SpeakerTabTags(SpeakerTabKind kind) { return Facts(kind).tags; }

std::unique_ptr<SpeakerTab> MakeSpeakerTab(SpeakerTabKind kind, const QRect& rect, toolkit::CControlListener*,
                                           const CQMXNymSoftGUIContainer& skin) {
    return std::make_unique<PlaceholderTab>(kind, rect, skin);
}

}  // namespace nym
