// Building the main panel. Each tagged control comes from its row
// (editor/panel_controls.cpp): kind, place, bitmap, caption and accessible
// name; each region arranges its cells here, and the looks beyond the row
// (fonts, colours, placeholders) are set here too.
#include <QValidator>

#include "dialogs/com_port_dlg.h"
#include "dialogs/software_dlg.h"
#include "model/choice_tables.h"
#include "storage/eq_links.h"
#include "controller/nym_installer_dlg.h"
#include "controller/panel_controls.h"
#include "model/panel_tags.h"
#include "model/preset_name.h"
#include "panel/ctrl_set_views.h"
#include "panel/fader_scale.h"
#include "panel/network_overview.h"
#include "model/role_names.h"
#include "skin/skin_container.h"
#include "skin/skin_ids.h"
#include "tabs/speaker_tab.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/list_menu.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/movie_bitmap.h"
#include "widgets/toolkit/on_off_button.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/tab_view.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
namespace pal = toolkit::palette;
using namespace panel_detail;

namespace {

constexpr int kPresetPages = 6;
constexpr int kPageIndicatorFrames = 2;  // recall, store
constexpr int kCategoriesWidth = 136;    // fits "Bass Management" and the longest factory preset name whole
constexpr QSize kSpeakerTabSize{120, 28};
constexpr QSize kConfirmButton{100, 30};

// Takes no more of a preset name than the speakers keep.
class PresetNameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return PresetNameFits(input) ? Acceptable : Invalid; }
};

// A parameter box's entries: a choice table's labels, or the units, or the sub filters' bit values.
QStringList BoxEntries(int32_t boxTag) {
    struct TableBox {
        int32_t tag;
        ChoiceList list;
    };
    static constexpr TableBox kTableBoxes[] = {
        {tag::kSetupType, ChoiceList::kSetupType},     {tag::kBacklight, ChoiceList::kBacklight},
        {tag::kWordSync, ChoiceList::kWordSync},       {tag::kSensitivity, ChoiceList::kSensitivity},
        {tag::kSleepMode, ChoiceList::kSleepMode},     {tag::kStandbyMode, ChoiceList::kStandbyMode},
        {tag::kBassPreset, ChoiceList::kBassPreset},   {tag::kSatelliteFilter, ChoiceList::kSatelliteFilter},
    };
    QStringList entries;
    for (const TableBox& box : kTableBoxes) {
        if (box.tag != boxTag) continue;
        for (const Choice& c : Choices(box.list)) entries << Text(c.label);
        return entries;
    }
    if (boxTag == tag::kUnits) return {QStringLiteral("Meters"), QStringLiteral("Inches")};
    entries << QStringLiteral("Off");
    for (int v = 1; v <= 6; ++v) entries << QString::number(v);
    return entries;
}

// How many rows share the region (and, over the confirmations, the panel).
int CellsOf(const PanelControl& row) {
    int count = 0;
    for (const PanelControl& other : PanelControls())
        if (other.region == row.region && (row.region != skin::kLayoutConfirm || other.panel == row.panel)) ++count;
    return count;
}

// A lock face's cell: the face sits at its top centre, the caption under the region.
QRect LockCell(const PanelControl& row) { return RowCell(Region(row.region), CellsOf(row), row.cell, 2); }

// Where a row's control goes; each region arranges its cells its own way.
QRect Place(const PanelControl& row) {
    const int i = row.cell;
    const QRect area = Region(row.region);
    if (row.region >= skin::kLayoutCellL && row.region < skin::kLayoutCellL + kPanelPositions) {
        // A speaker position: its name, then mute and solo side by side.
        const QRect inCell[] = {{10, 32, 140, 26}, {10, 64, 68, 28}, {82, 64, 68, 28}};
        return inCell[i].translated(area.topLeft());
    }
    switch (row.region) {
    case skin::kLayoutHeader: return kStatusLine;
    case skin::kLayoutLevelCaption: return RowCell(area, 2, i, 4);
    case skin::kLayoutLevelButtons: return {area.left() + (i % 2) * 72, area.top() + (i / 2) * 44, 64, 36};
    case skin::kLayoutMuteSoloAll:
        // All-mute and clear-solos side by side, the online button under them.
        return i < 2 ? QRect(area.left() + 72 * i, area.top(), 64, 36) : QRect(area.left() + 20, area.bottom() + 14, 96, 28);
    case skin::kLayoutPresetPageButtons: {
        const QRect cells[] = {{area.left(), area.top(), 96, 28}, {area.left() + 104, area.top(), 96, 28},
                               {area.right() - 119, area.top() + 3, 120, 22}};
        return cells[i];
    }
    case skin::kLayoutPresetPages: {
        const int x = area.left() + 8, right = area.right() - 8, listLeft = x + kCategoriesWidth + 8;
        const QRect cells[] = {
            {x, area.top() + 8, 96, 26},                            // factory
            {x + 104, area.top() + 8, 96, 26},                      // user
            {x, area.top() + 8, right - x, 26},                     // the typed name (store page)
            {x, area.top() + 42, kCategoriesWidth, 200},            // categories
            {listLeft, area.top() + 42, right - listLeft, 200},     // presets
            {x, area.bottom() - 33, right - x - 104, 26},           // the selected name
            {x, area.bottom() - 33, 10, 10},                        // the name to store (hidden)
            {right - 96, area.bottom() - 35, 96, 30},               // recall or store
        };
        return cells[i];
    }
    case skin::kLayoutConfirm: {
        // Within the confirmation panel: its buttons centred in one row.
        const int count = CellsOf(row);
        const int left = (area.width() - count * kConfirmButton.width() - (count - 1) * 16) / 2 + i * 116;
        return QRect(QPoint(left, 116), kConfirmButton);
    }
    case skin::kLayoutGlobalBoxes:
    case skin::kLayoutBassBoxes: {
        // Two columns; cell = row * 2 + column.
        const int rows = row.region == skin::kLayoutGlobalBoxes ? 4 : 2;
        const int rowHeight = (area.height() + 4) / rows;
        return RowCell(QRect(area.left(), area.top() + (i / 2) * rowHeight, area.width(), rowHeight - 4), 2, i % 2, 8);
    }
    case skin::kLayoutBassButtons: return RowCell(area, 2, i, 8);
    case skin::kLayoutLinkSelect: {
        const int line = i < 9 ? 0 : 1;
        return RowCell(QRect(area.left(), area.top() + line * 32, area.width(), 28), 9, line == 0 ? i : i - 9, 4);
    }
    case skin::kLayoutLinkGroups:
    case skin::kLayoutLinkEnables: return RowCell(area, 4, i, 8);
    case skin::kLayoutLocksPanel:
    case skin::kLayoutLocksPresets: return QRect(LockCell(row).center().x() - 11, area.top(), 22, 24);
    case skin::kLayoutResets: return RowCell(area, 5, i, 7);
    case skin::kLayoutSpeakerTabs: return RowCell(SpeakerButtonStrip(), kSpeakerButtons, i, 4);
    case skin::kLayoutSpeakerTabBar: {
        const QRect page = Region(skin::kLayoutSpeakerTabPage);
        return QRect(area.left(), area.top(), area.width(), page.bottom() - area.top());
    }
    default: return area;
    }
}

}  // namespace

template <class T>
T* CQMXNymSoftCtrlSet::registered(int32_t t, T* view) {
    if constexpr (std::is_base_of_v<toolkit::CControl, T>)
        registerView(t, view->widget(), view);
    else
        registerView(t, view, nullptr);
    return view;
}

template <class T>
T* CQMXNymSoftCtrlSet::built(int32_t t) const {
    return dynamic_cast<T*>(view(t));
}

QWidget* CQMXNymSoftCtrlSet::addRow(const PanelControl& row, QWidget* parent) {
    const QRect rect = Place(row);
    const int32_t t = row.tag;
    const QPixmap* bitmap = row.bitmap ? skin_.Bitmap(row.bitmap) : nullptr;
    const QString caption = Text(row.caption), caption2 = Text(row.caption2);
    QWidget* w = nullptr;
    switch (row.kind) {
    case ControlKind::kTagOnly: return nullptr;
    case ControlKind::kSlider:
        w = registered(t, new toolkit::CSlider(parent, rect, listener_, t, bitmap, skin_.Bitmap(skin::kFaderTrack)));
        break;
    case ControlKind::kTextEdit: w = registered(t, new toolkit::CTextEdit(parent, rect, listener_, t, caption)); break;
    case ControlKind::kTextLabel: w = registered(t, new toolkit::CTextLabel(parent, rect, caption, nullptr, t)); break;
    case ControlKind::kOnOff: w = registered(t, new toolkit::COnOffButton(parent, rect, listener_, t, bitmap)); break;
    case ControlKind::kOnOffText: w = registered(t, new COnOffTextButton(parent, rect, listener_, t, bitmap, caption, caption2)); break;
    case ControlKind::kKick: w = registered(t, new toolkit::CKickButton(parent, rect, listener_, t, bitmap)); break;
    case ControlKind::kKickText: w = registered(t, new CKickTextButton(parent, rect, listener_, t, bitmap, caption, caption2)); break;
    case ControlKind::kMovie:
        w = registered(t, new toolkit::CMovieBitmap(parent, rect, listener_, t, bitmap, kPageIndicatorFrames));
        break;
    case ControlKind::kList:
        w = registered(t, new CQMXListMenu(parent, rect, listener_, t, 1, {rect.width()}, {Qt::AlignLeft}));
        break;
    case ControlKind::kParamBox: {
        auto* box = registered(t, new CQMXParamBox(parent, rect, t, caption, listener_, BoxEntries(t)));
        boxes_.push_back(box);
        w = box;
        break;
    }
    case ControlKind::kTabView: w = registered(t, new CQMXCTabView(parent, rect, kSpeakerTabSize, listener_, t)); break;
    }
    if (row.name) w->setAccessibleName(Text(row.name));
    return w;
}

void CQMXNymSoftCtrlSet::addRows(int region, QWidget* parent) {
    for (const PanelControl& row : PanelControls())
        if (row.region == region) addRow(row, parent);
}

void CQMXNymSoftCtrlSet::build() {
    const QRect window = Region(skin::kLayoutWindow);
    views_->root = new toolkit::CViewContainer(nullptr, window, skin_.Bitmap(skin::kBackground));
    views_->root->setObjectName(QStringLiteral("Panel"));
    views_->root->setFont(toolkit::Font("Arial", 9));
    buildMaster();
    buildSpeakers();
    buildPresets();
    buildSettings();
    buildLinksAndLocks();
    buildSpeakerArea();

    // Header: the status line (it names the COM port) and the about button.
    addRows(skin::kLayoutHeader, views_->root);
    views_->status = built<toolkit::CTextLabel>(tag::kComPort);
    views_->status->setFont(toolkit::Font("Arial", 13, true));
    views_->status->setHoriAlign(Qt::AlignLeft);
    auto* fileNotice = new toolkit::CTextLabel(views_->root, kNoticeLine, QString());
    fileNotice->setObjectName(QStringLiteral("FileNotice"));
    fileNotice->setFont(toolkit::Font("Arial", 11, true));
    fileNotice->setHoriAlign(Qt::AlignLeft);
    fileNotice->setFontColor(Colour(pal::kLampMute));
    fileNotice->hide();
    views_->fileNotice = fileNotice;
    addRows(skin::kLayoutAbout, views_->root);

    const QRect dialog = Region(skin::kLayoutComDialog);
    views_->comPort = new CQMXComPortDlg(views_->root, dialog, skin_.Bitmap(skin::kComPortDialog), skin_.Bitmap(skin::kDialogButton),
                                         skin_.Bitmap(skin::kComPortPicture));
    // Loads software on a chosen port outside the normal connection; its tab
    // has no controller, whose tick is paused while a tab reads versions.
    const QRect root = views_->root->rect();
    views_->software = new CQMXSoftwareDlg(
        views_->root,
        QRect(root.center() - QPoint(CQMXSoftwareDlg::kWidth / 2, CQMXSoftwareDlg::kHeight / 2), QSize(CQMXSoftwareDlg::kWidth, CQMXSoftwareDlg::kHeight)),
        &skin_);
    setPresetSource(true);
    showPresetPage(kRecallPage);
    selectRadio(tag::kOverview);
    refreshStatus();
    views_->comPort->show();  // the search starts at once; shown last, so it lies above every page
}

void CQMXNymSoftCtrlSet::buildMaster() {
    QWidget* root = views_->root;
    addRows(skin::kLayoutFader, root);
    views_->fader = built<toolkit::CSlider>(tag::kFader);
    const QRect track = Region(skin::kLayoutFader);
    const int scaleLeft = Region(skin::kLayoutMaster).left() + 4;
    new FaderScale(root, QRect(scaleLeft, track.top(), track.left() - 2 - scaleLeft, track.height()), views_->fader, kMinDb, kMaxDb);

    addRows(skin::kLayoutLevelCaption, root);
    for (const int32_t t : {tag::kMainCaption, tag::kLevelCaption}) {
        auto* label = built<toolkit::CTextLabel>(t);
        label->setFont(toolkit::Font("Arial", 11, true));
        label->setFontColor(Colour(pal::kTextSecondary));
        label->setHoriAlign(t == tag::kMainCaption ? Qt::AlignRight : Qt::AlignLeft);
    }
    addRows(skin::kLayoutLevelReadout, root);
    views_->readout = built<toolkit::CTextEdit>(tag::kLevelEntry);
    views_->readout->setFont(toolkit::Font("Arial", 16, true));
    views_->readout->setHoriAlign(Qt::AlignHCenter);
    views_->readout->setToolTip(QStringLiteral("Type a level in dB (-100 to 12) and press Return"));

    // Level sources: the three reference levels and the fader's own volume.
    addRows(skin::kLayoutLevelButtons, root);
    for (std::size_t i = 0; i < views_->levelSources.size(); ++i) {
        auto* b = built<COnOffTextButton>(tag::kLevelSourceRef1 + static_cast<int32_t>(i));
        b->setOnColor(Colour(pal::kLampOn));
        views_->levelSources[i] = b;
    }
    addRows(skin::kLayoutMuteSoloAll, root);
    views_->online = built<CKickTextButton>(tag::kToggleOnline);
}

void CQMXNymSoftCtrlSet::buildSpeakers() {
    QWidget* root = views_->root;
    for (int p = 0; p < kPanelPositions; ++p) {
        const PanelPosition& pos = kPanelPositionTable[static_cast<std::size_t>(p)];
        const QRect cell = Region(skin::kLayoutCellL + p);
        auto* model = new toolkit::CTextLabel(root, {cell.left() + 56, cell.top() + 6, 76, 20}, QString());
        model->setFontColor(Colour(pal::kTextSecondary));
        model->setHoriAlign(Qt::AlignRight);
        views_->models[static_cast<std::size_t>(p)] = model;
        addRows(skin::kLayoutCellL + p, root);
        auto* name = built<toolkit::CTextEdit>(pos.nameTag);
        name->setReadOnly(true);
        name->setPlaceholderText(QStringLiteral("no speaker"));
        name->setFont(toolkit::Font("Arial", 11, true));
        for (const auto& [t, lamp] : {std::pair{pos.muteTag, pal::kLampMute}, std::pair{pos.soloTag, pal::kLampSolo}}) {
            auto* b = built<COnOffTextButton>(t);
            b->setOnColor(Colour(lamp));
            b->setMouseEnabled(false);
        }
    }
    addRows(skin::kLayoutOverview, root);
    views_->overviewButton = built<toolkit::COnOffButton>(tag::kOverview);
}

void CQMXNymSoftCtrlSet::buildPresets() {
    QWidget* root = views_->root;
    addRows(skin::kLayoutPresetPageButtons, root);
    views_->recallPageButton = built<toolkit::COnOffButton>(tag::kRecallPage);
    views_->storePageButton = built<toolkit::COnOffButton>(tag::kStorePage);
    views_->pageIndicator = built<toolkit::CMovieBitmap>(tag::kPresetPageIndicator);

    const QRect pages = Region(skin::kLayoutPresetPages);
    views_->presetPages = new toolkit::CTabView(root, pages, QSize(0, 0));
    for (int i = 0; i < kPresetPages; ++i) {
        // Each page decodes its bitmap when it is first shown.
        auto* page = new toolkit::CViewContainer(nullptr, QRect(QPoint(), pages.size()));
        page->setBackgroundSource(skin_.LateBitmap(skin::kPresetPage1 + i));
        views_->presetPages->addTab(page, QStringLiteral("Page %1").arg(i + 1));
    }
    views_->presetPages->setTabButtonsVisible(false);

    addRows(skin::kLayoutPresetPages, root);
    views_->factory = built<toolkit::COnOffButton>(tag::kFactoryPresets);
    views_->user = built<toolkit::COnOffButton>(tag::kUserPresets);
    // "Empty" is only the fields' placeholder, never a name; the speakers keep 15 characters of a name.
    views_->typedName = built<toolkit::CTextEdit>(tag::kTypedPresetName);
    views_->typedName->setPlaceholderText(QStringLiteral("Empty"));
    views_->typedName->setValidator(new PresetNameValidator(views_->typedName));
    views_->typedName->setToolTip(QStringLiteral("Name for the preset to store"));
    views_->categories = built<CQMXListMenu>(tag::kPresetCategory);
    views_->presetList = built<CQMXListMenu>(tag::kPresetList);
    for (CQMXListMenu* list : {views_->categories, views_->presetList}) list->setFont(toolkit::Font("Arial", 11, true));
    views_->selectedName = built<toolkit::CTextEdit>(tag::kSelectedPresetName);
    views_->selectedName->setPlaceholderText(QStringLiteral("Empty"));
    views_->selectedName->setReadOnly(true);
    // It holds the name the store writes: the text typed into the typed name.
    views_->storeName = built<toolkit::CTextEdit>(tag::kStoreNameField);
    views_->storeName->hide();
    views_->recall = built<toolkit::CKickButton>(tag::kRecall);
    views_->store = built<toolkit::CKickButton>(tag::kStoreButton);

    // The two confirmations on one bitmap: the overwrite question and the locked message.
    const QRect confirm = Region(skin::kLayoutConfirm);
    auto panel = [&](const char* line1, const char* line2, PanelAction closes) {
        auto* c = new toolkit::CViewContainer(root, confirm);
        c->setBackgroundSource(skin_.LateBitmap(skin::kConfirmPanel));
        for (int i = 0; i < 2; ++i) {
            auto* l = new toolkit::CTextLabel(c, {20, 48 + 26 * i, confirm.width() - 40, 22}, Text(i == 0 ? line1 : line2));
            l->setFont(toolkit::Font("Arial", 11, i == 0));
            l->setHoriAlign(Qt::AlignHCenter);
        }
        for (const PanelControl& row : PanelControls())
            if (row.region == skin::kLayoutConfirm && row.panel == closes) addRow(row, c);
        c->hide();
        return c;
    };
    views_->overwrite = panel("This will overwrite the selected preset", "Are you sure you want to proceed?", PanelAction::kCloseOverwrite);
    views_->locked = panel("This user preset is locked.", "It can't be overwritten until unlocked.", PanelAction::kCloseLocked);
}

void CQMXNymSoftCtrlSet::buildSettings() {
    QWidget* root = views_->root;
    addRows(skin::kLayoutGlobalBoxes, root);
    addRows(skin::kLayoutBassBoxes, root);
    // Drawn faces, not a strip bitmap: the face fills the whole frame and the text sits in its middle.
    addRows(skin::kLayoutBassButtons, root);
    for (const int32_t t : {tag::kBassOn, tag::kBassSub}) built<COnOffTextButton>(t)->setOnColor(Colour(pal::kLampOn));
    built<COnOffTextButton>(tag::kBassSub)->setFont(toolkit::Font("Arial", 8, true));
}

void CQMXNymSoftCtrlSet::buildLinksAndLocks() {
    QWidget* root = views_->root;
    addRows(skin::kLayoutLinkSelect, root);
    for (int32_t task = 1; task < kLinkMembers; ++task) {
        auto* b = built<COnOffTextButton>(tag::kSelectionButton0 + task);
        b->setOnColor(Colour(pal::kAccent));
        b->setFont(toolkit::Font("Arial", 8, true));
        views_->linkButtons[static_cast<std::size_t>(task)] = b;
    }
    refreshLinkButtons();
    addRows(skin::kLayoutLinkGroups, root);
    for (int g = 0; g < 3; ++g)
        built<CKickTextButton>(tag::kGroupButton1 + g)->setTextColors(EqLinks::GroupColour(g).lighter(160), Colour(pal::kTextDisabled));
    addRows(skin::kLayoutLinkEnables, root);
    for (int g = 0; g < 3; ++g) built<COnOffTextButton>(tag::kGroupEnable1 + g)->setOnColor(EqLinks::GroupColour(g).lighter(150));

    // Locks: a lamp-less lock face each, named after what it locks, with a small caption under it.
    for (const int region : {skin::kLayoutLocksPanel, skin::kLayoutLocksPresets}) {
        const QRect area = Region(region);
        for (const PanelControl& row : PanelControls()) {
            if (row.region != region) continue;
            addRow(row, root)->setToolTip(Text(row.name));
            const QRect cell = LockCell(row);
            auto* caption = new toolkit::CTextLabel(root, {cell.left() - 2, area.bottom() + 1, cell.width() + 4, 12}, Text(row.caption));
            caption->setFont(toolkit::Font("Arial", 8));
            caption->setFontColor(Colour(pal::kTextSecondary));
            caption->setHoriAlign(Qt::AlignHCenter);
        }
    }
    addRows(skin::kLayoutResets, root);
}

void CQMXNymSoftCtrlSet::buildSpeakerArea() {
    QWidget* root = views_->root;
    addRows(skin::kLayoutSpeakerTabs, root);
    for (int i = 0; i < kSpeakerButtons; ++i) {
        auto* b = built<COnOffTextButton>(tag::kSpeakerButton1 + i);
        b->setOnColor(Colour(pal::kAccent));
        b->hide();
        views_->speakerButtons[static_cast<std::size_t>(i)] = b;
    }
    // With more speakers than buttons, the buttons page through them.
    views_->pagerListener.pressed = [this](toolkit::CControl* c) {
        if (controller_) controller_->ShowSpeakerPage(controller_->SpeakerPage() + (c == views_->speakerPagers[0] ? -1 : 1));
    };
    for (int k = 0; k < 2; ++k) {
        auto* b = new CKickTextButton(root, QRect(), &views_->pagerListener, -1, nullptr,
                                      k == 0 ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
        b->setAccessibleName(k == 0 ? QStringLiteral("Previous speakers") : QStringLiteral("Next speakers"));
        b->setFont(toolkit::Font("Arial", 13, true));
        b->hide();
        views_->speakerPagers[static_cast<std::size_t>(k)] = b;
    }
    addRows(skin::kLayoutSpeakerTabBar, root);
    views_->speakerTabs = built<CQMXCTabView>(tag::kSpeakerTabs);
    const QRect tabs = Place(*PanelControlOf(tag::kSpeakerTabs));
    const char* const names[kSpeakerTabCount] = {"Setup", "EQ", "Firmware", "Log"};
    // Each page stays an empty placeholder until its tab is first shown (builtTab).
    for (int k = 0; k < kSpeakerTabCount; ++k)
        views_->speakerTabs->addTab(new QWidget, Text(names[k]), skin_.Bitmap(skin::kSpeakerTabButton1 + k));
    views_->overview = new NetworkOverview(root);
    views_->overview->setGeometry(tabs);
    views_->overview->onChosen([this](int32_t slot) { chooseSpeaker(slot); });
    refreshOverview();
}

SpeakerTab* CQMXNymSoftCtrlSet::builtTab(int k) {
    SpeakerTab*& tab = tabs_[static_cast<std::size_t>(k)];
    if (tab != nullptr) return tab;
    // Built on first show and told what the others were told so far.
    const QRect page(0, 0, views_->speakerTabs->width(), views_->speakerTabs->height() - kSpeakerTabSize.height());
    tab = MakeSpeakerTab(static_cast<SpeakerTabKind>(k), page, skin_);
    tab->setEngineHandle(handle_);
    tab->setController(controller_);
    tab->setInches(units_ == 1);
    tab->setSpeaker(shown_);
    views_->speakerTabs->replaceTabPage(k, tab);
    return tab;
}

}  // namespace nym
