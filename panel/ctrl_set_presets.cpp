// The preset area: its two pages, the factory and user sources and their
// categories, the list of presets and the store button's question.
#include <algorithm>

#include "controller/nym_installer_dlg.h"
#include "model/panel_tags.h"
#include "panel/ctrl_set_views.h"
#include "widgets/list_menu.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/movie_bitmap.h"
#include "widgets/toolkit/on_off_button.h"
#include "widgets/toolkit/tab_view.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
using namespace panel_detail;

void CQMXNymSoftCtrlSet::showPresetPage(int page) {
    presetPage_ = page;
    const bool store = page == kStorePage;
    views_->pageIndicator->setValue(store ? 1.0F : 0.0F);
    views_->recall->setVisible(!store);
    views_->store->setVisible(store);
    views_->typedName->setVisible(store);
    views_->factory->setVisible(!store);
    views_->user->setVisible(!store);
    views_->recallPageButton->setValue(store ? 0.0F : 1.0F);
    views_->storePageButton->setValue(store ? 1.0F : 0.0F);
    if (store) {
        views_->categories->setValue(0);
        setPresetSource(true);  // only the user banks take a store
    }
    views_->presetPages->selectTab(page);
    hideOverlays();
    views_->categories->raise();
    views_->presetList->raise();
}

void CQMXNymSoftCtrlSet::setPresetSource(bool user) {
    userSource_ = user;
    views_->user->setValue(user ? 1.0F : 0.0F);
    views_->factory->setValue(user ? 0.0F : 1.0F);
    views_->user->setMouseEnabled(!user);
    views_->factory->setMouseEnabled(user);
    views_->categories->setEntries(user ? QStringList{QStringLiteral("Bank 1"), QStringLiteral("Bank 2")}
                                    : QStringList{QStringLiteral("Bass Management"), QStringLiteral("Cinema"), QStringLiteral("Misc")});
    views_->presetList->setValue(0);
    fillPresetList();
}

// The rows of the chosen source and category, each remembering its preset number.
void CQMXNymSoftCtrlSet::fillPresetList() {
    const int category = static_cast<int>(views_->categories->getValue());
    QStringList rows;
    shownNumbers_.clear();
    for (const PresetEntry& e : presets_) {
        bool shown;
        if (userSource_) {
            shown = e.number < kFirstFactory && (category == 0 ? e.number < kFirstUserBank2 : e.number >= kFirstUserBank2);
        } else {
            const bool bass = e.name.contains(QStringLiteral("BassMgt"));
            const bool cine = e.name.contains(QStringLiteral("Cine"));
            shown = e.number >= kFirstFactory && (category == 0 ? bass : category == 1 ? cine && !bass : !bass && !cine);
        }
        if (!shown) continue;
        rows << e.name;
        shownNumbers_.push_back(e.number);
    }
    views_->presetList->setEntries(rows);
    views_->selectedName->setText(rows.isEmpty() ? QString() : rows.front());
}

void CQMXNymSoftCtrlSet::onStorePressed() {
    const int32_t number = selectedPresetNumber();
    const auto it = std::find_if(presets_.begin(), presets_.end(), [&](const PresetEntry& e) { return e.number == number; });
    if (it == presets_.end()) return;
    if (it->locked) {
        views_->locked->show();
        views_->locked->raise();
    } else if (it->name.contains(QStringLiteral("User"))) {
        // An unused user preset needs no question: stored as if Proceed were pressed.
        if (controller_) controller_->ParameterDispatch(tag::kStore, 1.0F);
    } else {
        views_->overwrite->show();
        views_->overwrite->raise();
    }
}

void CQMXNymSoftCtrlSet::setPresetList(const std::vector<PresetEntry>& entries) {
    presets_ = entries;
    const int row = static_cast<int>(views_->presetList->getValue());
    fillPresetList();
    if (row < views_->presetList->getRowCount()) {
        views_->presetList->setValue(static_cast<float>(row));
        views_->selectedName->setText(views_->presetList->getCell(row, 0));
    }
}

void CQMXNymSoftCtrlSet::selectPreset(int32_t number) {
    auto row = std::find(shownNumbers_.begin(), shownNumbers_.end(), number);
    if (row == shownNumbers_.end() && presetPage_ == kRecallPage && number >= 1) {
        // Show the page and category that hold the preset: the current preset is always in view.
        const auto it = std::find_if(presets_.begin(), presets_.end(), [&](const PresetEntry& e) { return e.number == number; });
        if (it == presets_.end()) return;
        const bool user = number < kFirstFactory;
        if (user != userSource_) setPresetSource(user);
        int category = number >= kFirstUserBank2 ? 1 : 0;
        if (!user) category = it->name.contains(QStringLiteral("BassMgt")) ? 0 : it->name.contains(QStringLiteral("Cine")) ? 1 : 2;
        views_->categories->setValue(static_cast<float>(category));
        fillPresetList();
        row = std::find(shownNumbers_.begin(), shownNumbers_.end(), number);
    }
    if (row == shownNumbers_.end()) return;
    const int index = static_cast<int>(row - shownNumbers_.begin());
    views_->presetList->setValue(static_cast<float>(index));
    views_->selectedName->setText(views_->presetList->getCell(index, 0));
}

int32_t CQMXNymSoftCtrlSet::selectedPresetNumber() const {
    const auto row = static_cast<std::size_t>(views_->presetList->getValue());
    return row < shownNumbers_.size() ? shownNumbers_[row] : 0;
}

}  // namespace nym
