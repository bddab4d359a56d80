// The panel's speakers: the speaker buttons and their pages, the cells' model
// captions, the link selection buttons and the network overview.
#include <algorithm>

#include "storage/eq_links.h"
#include "controller/nym_installer_dlg.h"
#include "model/panel_tags.h"
#include "panel/ctrl_set_views.h"
#include "panel/network_overview.h"
#include "model/role_names.h"
#include "model/speaker_names.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/on_off_button.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {
namespace pal = toolkit::palette;
using namespace panel_detail;

namespace {

// The model's display name; empty for a code the table does not name.
QString ModelText(int32_t modelType) {
    const char* name = ModelName(modelType);
    return name ? QString::fromLatin1(name).trimmed() : QString();
}

}  // namespace

void CQMXNymSoftCtrlSet::setSelectionColour(int32_t speaker, const QColor& colour) {
    if (speaker < 1 || speaker >= kLinkMembers) return;
    COnOffTextButton* b = views_->linkButtons[static_cast<std::size_t>(speaker)];
    const bool none = colour.alpha() == 0;
    b->setFrameColor(none ? Colour(pal::kOutline) : colour.lighter(140));
    b->setProperty("linkColour", none ? QVariant() : QVariant(colour));
    b->setTextColors(none ? Colour(taskPresent(speaker) ? pal::kText : pal::kTextDisabled) : colour.lighter(170), Colour(pal::kTextDisabled));
    b->update();
}

void CQMXNymSoftCtrlSet::moveMarkedSpeakers(int group, EqLinks& links) {
    std::vector<int32_t> marked;
    for (int32_t speaker = 1; speaker < kLinkMembers; ++speaker)
        if (marks_[static_cast<std::size_t>(speaker)]) marked.push_back(speaker);
    links.MoveInto(marked, group);
    for (const int32_t speaker : marked) setSelectionColour(speaker, EqLinks::GroupColour(group));
    marks_.fill(false);
    for (int32_t speaker = 1; speaker < kLinkMembers; ++speaker) {
        views_->linkButtons[static_cast<std::size_t>(speaker)]->setValue(0.0F);
        views_->linkButtons[static_cast<std::size_t>(speaker)]->update();
    }
}

void CQMXNymSoftCtrlSet::setSpeakerButtons(const std::vector<int32_t>& order, int32_t page) {
    buttonSlots_.assign(kSpeakerButtons, -1);
    for (int i = 0; i < kSpeakerButtons; ++i) {
        const auto at = static_cast<std::size_t>(page * kSpeakerButtons + i);
        if (at < order.size()) buttonSlots_[static_cast<std::size_t>(i)] = order[at];
    }
    // The strip holds the buttons, and the page buttons at its ends when there is more than one page.
    QRect strip = SpeakerButtonStrip();
    const bool paged = order.size() > static_cast<std::size_t>(kSpeakerButtons);
    const int pages = static_cast<int>((order.size() + kSpeakerButtons - 1) / kSpeakerButtons);
    if (paged) {
        constexpr int kPagerWidth = 26;
        views_->speakerPagers[0]->setGeometry(strip.left(), strip.top(), kPagerWidth, strip.height());
        views_->speakerPagers[1]->setGeometry(strip.right() - kPagerWidth + 1, strip.top(), kPagerWidth, strip.height());
        views_->speakerPagers[0]->setEnabled(page > 0);
        views_->speakerPagers[1]->setEnabled(page + 1 < pages);
        strip.adjust(kPagerWidth + 4, 0, -(kPagerWidth + 4), 0);
    }
    for (CKickTextButton* pager : views_->speakerPagers) pager->setVisible(paged);

    const bool speakerView = views_->overview->isHidden();
    const int32_t shownSlot = shown_ ? shown_->index : -1;
    bool selectedGone = speakerView && std::find(order.begin(), order.end(), shownSlot) == order.end();
    for (int i = 0; i < kSpeakerButtons; ++i) {
        COnOffTextButton* b = views_->speakerButtons[static_cast<std::size_t>(i)];
        const int32_t slot = buttonSlots_[static_cast<std::size_t>(i)];
        b->setGeometry(RowCell(strip, kSpeakerButtons, i, 4));
        b->setVisible(slot >= 0);
        b->setValue(speakerView && slot >= 0 && slot == shownSlot ? 1.0F : 0.0F);
        if (slot < 0) continue;
        // A speaker at a panel position is called by the position, any other by its role.
        QString label;
        for (int p = 0; p < kPanelPositions && label.isEmpty(); ++p) {
            const CSpeakerData* r = controller_ ? controller_->SpeakerAtPosition(p) : nullptr;
            if (r && r->index == slot) label = Text(kPanelPositionTable[static_cast<std::size_t>(p)].label);
        }
        const CSpeakerData* r = controller_ ? &controller_->Speaker(slot) : nullptr;
        if (label.isEmpty()) {
            b->setTexts(r ? ShortRoleName(r->task) : QString::number(slot));
            b->setAccessibleName(QStringLiteral("Show speaker %1 in slot %2").arg(r ? QString::fromStdString(r->taskName) : QString()).arg(slot));
        } else {
            b->setTexts(label);
            b->setAccessibleName(QStringLiteral("Show speaker %1").arg(label));
        }
    }
    if (selectedGone) selectRadio(tag::kOverview);
    // The cells' model captions and the link buttons' roles follow the speakers.
    for (int p = 0; p < kPanelPositions; ++p) {
        const CSpeakerData* r = controller_ ? controller_->SpeakerAtPosition(p) : nullptr;
        views_->models[static_cast<std::size_t>(p)]->setText(r ? ModelText(r->modelType) : QString());
    }
    refreshLinkButtons();
    refreshOverview();
}

// Link button i stands for monitor task i, as the link groups' members do: a
// group follows the roles, whichever slots the speakers answer on.
bool CQMXNymSoftCtrlSet::taskPresent(int32_t task) const {
    const CSpeakerData* r = controller_ ? controller_->SpeakerOfTask(task) : nullptr;
    return r && r->present;
}

void CQMXNymSoftCtrlSet::refreshLinkButtons() {
    for (int32_t task = 1; task < kLinkMembers; ++task) {
        COnOffTextButton* b = views_->linkButtons[static_cast<std::size_t>(task)];
        const bool present = taskPresent(task);
        b->setTexts(ShortRoleName(task));
        b->setTextColors(b->property("linkColour").isValid() ? b->property("linkColour").value<QColor>().lighter(170)
                                                             : Colour(present ? pal::kText : pal::kTextDisabled),
                         Colour(pal::kTextDisabled));
        b->setAccessibleName(present ? QStringLiteral("Link %1").arg(QLatin1String(MonitorTaskName(task)))
                                     : QStringLiteral("Link %1, no speaker").arg(QLatin1String(MonitorTaskName(task))));
    }
}

void CQMXNymSoftCtrlSet::refreshOverview() {
    std::vector<NetworkOverview::Row> rows;
    bool anySolo = false;
    // Without a link nothing is known of what the speakers do.
    const bool known = controller_ && controller_->LinkHeld();
    if (controller_) {
        for (int32_t slot = 0; slot < kSpeakerSlots; ++slot) anySolo |= controller_->Speaker(slot).present && controller_->Speaker(slot).solo;
        for (int32_t slot = 0; slot < kSpeakerSlots; ++slot) {
            const CSpeakerData& r = controller_->Speaker(slot);
            if (!r.present) continue;
            NetworkOverview::Row row{slot, QString::fromStdString(r.taskName), ModelText(r.modelType),
                                     QString::fromStdString(r.serialText), r.master, QStringLiteral("On"), pal::kLampOn};
            if (!known) {
                row.state = QStringLiteral("Unknown");
                row.stateColour = pal::kTextSecondary;
            } else if (r.solo) {
                row.state = QStringLiteral("Solo");
                row.stateColour = pal::kLampSolo;
            } else if (r.mute) {
                row.state = QStringLiteral("Muted");
                row.stateColour = pal::kLampMute;
            } else if (anySolo) {
                row.state = QStringLiteral("Silent (solo)");
                row.stateColour = pal::kTextSecondary;
            }
            rows.push_back(row);
        }
    }
    views_->overview->setRows(rows);
}

}  // namespace nym
