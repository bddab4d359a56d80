#include "panel/ctrl_set.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QLabel>
#include <QRegularExpression>
#include <QValidator>

#include "dialogs/com_port_dlg.h"
#include "dialogs/software_dlg.h"
#include "editor/choice_tables.h"
#include "editor/eq_links.h"
#include "editor/nym_installer_dlg.h"
#include "editor/panel_tags.h"
#include "editor/preset_name.h"
#include "panel/fader_scale.h"
#include "panel/network_overview.h"
#include "panel/role_names.h"
#include "panel/port_device.h"
#include "panel/skin_container.h"
#include "panel/skin_layout.h"
#include "tabs/speaker_names.h"
#include "tabs/speaker_tab.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/list_menu.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/movie_bitmap.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/on_off_button.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/tab_view.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
namespace pal = toolkit::palette;
using toolkit::CControl;

namespace {

constexpr float kMinDb = -100.0F;
constexpr float kMaxDb = 12.0F;
constexpr int kPresetPages = 6;
constexpr int kRecallPage = 0;
constexpr int kStorePage = 1;
constexpr int32_t kFirstUserBank2 = 9;   // preset numbers 1..8 Bank 1, 9..15 Bank 2
constexpr int32_t kFirstFactory = 16;    // 16..32 the factory categories
constexpr int kSpeakerTabButtonHeight = 28;  // the speaker tab view's buttons; the pages fill the rest

// The header's status line; with a file notice it moves up and the notice
// takes its own line beneath, so that neither text cuts off the other.
constexpr QRect kStatusLine{430, 12, 860, 28};
constexpr QRect kStatusLineAboveNotice{430, 3, 860, 22};
constexpr QRect kNoticeLine{430, 26, 860, 20};

QRect Region(int index) {
    const skin::LayoutRect r = skin::kLayout[index];
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Cell `i` of a row of `count` cells across `area`, `gap` pixels apart.
QRect RowCell(const QRect& area, int count, int i, int gap, int height = -1) {
    const double width = (area.width() - gap * (count - 1)) / static_cast<double>(count);
    const int left = area.left() + static_cast<int>(std::lround(i * (width + gap)));
    const int right = area.left() + static_cast<int>(std::lround(i * (width + gap) + width));
    return QRect(left, area.top(), right - left, height < 0 ? area.height() : height);
}

QString Latin(const char* text) { return QString::fromLatin1(text); }

// Parameter boxes: tag, caption, list, grid place in their region.
struct BoxSpec {
    int32_t tag;
    const char* caption;
    ChoiceList list;
    bool fromTable;  // false: the entries below
    int region;
    int column, row, rows;
};
const BoxSpec kBoxes[] = {
    {tag::kSetupType, "NYM Setup", ChoiceList::kSetupType, true, skin::kLayoutGlobalBoxes, 0, 0, 4},
    {tag::kBacklight, "Backlight", ChoiceList::kBacklight, true, skin::kLayoutGlobalBoxes, 1, 0, 4},
    {tag::kWordSync, "BNC Sync", ChoiceList::kWordSync, true, skin::kLayoutGlobalBoxes, 0, 1, 4},
    {tag::kSensitivity, "A.Sensitivity", ChoiceList::kSensitivity, true, skin::kLayoutGlobalBoxes, 1, 1, 4},
    {tag::kSleepMode, "Sleep Mode", ChoiceList::kSleepMode, true, skin::kLayoutGlobalBoxes, 0, 2, 4},
    {tag::kStandbyMode, "Standby Mode", ChoiceList::kStandbyMode, true, skin::kLayoutGlobalBoxes, 1, 2, 4},
    {105, "Units", ChoiceList::kSetupType, false, skin::kLayoutGlobalBoxes, 0, 3, 4},
    {tag::kBassPreset, "Preset", ChoiceList::kBassPreset, true, skin::kLayoutBassBoxes, 0, 0, 2},
    {tag::kSatelliteFilter, "Satellite HP Filter", ChoiceList::kSatelliteFilter, true, skin::kLayoutBassBoxes, 1, 0, 2},
    {tag::kSub4thOrder, "Sub 4th order", ChoiceList::kSetupType, false, skin::kLayoutBassBoxes, 0, 1, 2},
    {tag::kSub2ndOrder, "Sub 2nd order", ChoiceList::kSetupType, false, skin::kLayoutBassBoxes, 1, 1, 2},
};

// The model's display name; empty for a code the table does not name.
QString ModelText(int32_t modelType) {
    const char* name = ModelName(modelType);
    return name ? QString::fromLatin1(name).trimmed() : QString();
}

QStringList BoxEntries(const BoxSpec& boxSpec) {
    QStringList entries;
    if (boxSpec.fromTable) {
        for (const Choice& c : Choices(boxSpec.list)) entries << Latin(c.label);
    } else if (boxSpec.tag == 105) {
        entries << QStringLiteral("Meters") << QStringLiteral("Inches");
    } else {
        entries << QStringLiteral("Off");  // the sub filters: bit values 0..6
        for (int v = 1; v <= 6; ++v) entries << QString::number(v);
    }
    return entries;
}

// The lock buttons' names (the parameter each bit locks) and short captions.
struct LockName {
    int32_t tag;
    const char* name;
    const char* caption;
};
const LockName kPanelLockNames[] = {
    {72, "Lock reference level 1", "Ref1"}, {73, "Lock reference level 2", "Ref2"}, {74, "Lock reference level 3", "Ref3"},
    {75, "Lock preset store", "Sto"},       {76, "Lock preset recall", "Rcl"},      {77, "Lock delay", "Dly"},
    {78, "Lock calibration", "Cal"},        {79, "Lock bass EQ", "Bass"},           {80, "Lock treble EQ", "Treb"},
    {81, "Lock room position", "Pos"},      {82, "Lock sub phase", "SPh"},          {83, "Lock LFE phase", "LPh"},
};

// Push buttons whose press alone acts (the dispatch acts on any value for these).
constexpr int32_t kPressOnly[] = {tag::kToggleOnline, tag::kRefreshSpeakers, 100, 101, 102};

QColor Qc(QRgb rgb) { return QColor::fromRgba(rgb); }

// Takes no more of a preset name than the speakers keep.
class PresetNameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return PresetNameFits(input) ? Acceptable : Invalid; }
};

// Hears the presses of the panel's own untagged buttons.
struct PressListener : toolkit::CControlListener {
    std::function<void(CControl*)> pressed;
    void valueChanged(CControl* c) override {
        if (c->getValue() > 0.5F && pressed) pressed(c);
    }
};

}  // namespace

struct CQMXNymSoftCtrlSet::Views {
    toolkit::CViewContainer* root = nullptr;
    toolkit::CSlider* fader = nullptr;
    toolkit::CTextEdit* readout = nullptr;
    std::array<COnOffTextButton*, 4> levelSources{};
    std::array<toolkit::CTextLabel*, 9> models{};
    toolkit::COnOffButton* overviewButton = nullptr;
    std::array<COnOffTextButton*, 8> speakerButtons{};
    toolkit::CMovieBitmap* pageIndicator = nullptr;
    toolkit::CKickButton* recall = nullptr;
    toolkit::CKickButton* store = nullptr;
    toolkit::CTextEdit* selectedName = nullptr;  // 59
    toolkit::CTextEdit* storeName = nullptr;     // 60
    toolkit::CTextEdit* typedName = nullptr;     // 65
    toolkit::COnOffButton* recallPageButton = nullptr;
    toolkit::COnOffButton* storePageButton = nullptr;
    toolkit::COnOffButton* factory = nullptr;
    toolkit::COnOffButton* user = nullptr;
    CQMXListMenu* categories = nullptr;
    CQMXListMenu* presetList = nullptr;
    toolkit::CTabView* presetPages = nullptr;
    toolkit::CViewContainer* overwrite = nullptr;
    toolkit::CViewContainer* locked = nullptr;
    std::array<COnOffTextButton*, 18> linkButtons{};  // index 1..17
    CKickTextButton* online = nullptr;
    toolkit::CTextLabel* status = nullptr;
    toolkit::CTextLabel* fileNotice = nullptr;  // the line under the status line, while there is a file notice
    CQMXCTabView* speakerTabs = nullptr;
    NetworkOverview* overview = nullptr;
    std::array<CKickTextButton*, 2> speakerPagers{};  // previous, next page of speaker buttons
    PressListener pagerListener;
    CQMXComPortDlg* comPort = nullptr;
    CQMXSoftwareDlg* software = nullptr;
};

CQMXNymSoftCtrlSet::CQMXNymSoftCtrlSet(toolkit::CControlListener* listener, const CQMXNymSoftGUIContainer& skin,
                                       const IQMXParamInfoInterface& registry, int mode)
    : CQMXNymSoftCtrlBaseSet(registry), listener_(listener), skin_(skin), mode_(mode), v_(std::make_unique<Views>()) {
    build();
}

CQMXNymSoftCtrlSet::~CQMXNymSoftCtrlSet() {
    // The root takes every view with it; the tabs' pages are among them.
    delete v_->root;
}

QWidget* CQMXNymSoftCtrlSet::rootView() const { return v_->root; }

template <class T>
T* CQMXNymSoftCtrlSet::add(int32_t t, T* c) {
    if constexpr (std::is_base_of_v<CControl, T>)
        registerView(t, c->widget(), c);
    else
        registerView(t, c, nullptr);
    return c;
}

// ---- Building -------------------------------------------------------------------

void CQMXNymSoftCtrlSet::build() {
    const QRect window = Region(skin::kLayoutWindow);
    v_->root = new toolkit::CViewContainer(nullptr, window, skin_.Bitmap(511));
    v_->root->setObjectName(QStringLiteral("Panel"));
    v_->root->setFont(toolkit::Font("Arial", 9));
    buildMaster();
    buildSpeakers();
    buildPresets();
    buildSettings();
    buildLinksAndLocks();
    buildSpeakerArea();

    // Header: the status line (tag 106: it names the COM port) and the about button.
    auto* status = add(tag::kComPort, new toolkit::CTextLabel(v_->root, kStatusLine, QString(), nullptr, tag::kComPort));
    status->setFont(toolkit::Font("Arial", 13, true));
    status->setHoriAlign(Qt::AlignLeft);
    v_->status = status;
    auto* fileNotice = new toolkit::CTextLabel(v_->root, kNoticeLine, QString());
    fileNotice->setObjectName(QStringLiteral("FileNotice"));
    fileNotice->setFont(toolkit::Font("Arial", 11, true));
    fileNotice->setHoriAlign(Qt::AlignLeft);
    fileNotice->setFontColor(Qc(pal::kLampMute));
    fileNotice->hide();
    v_->fileNotice = fileNotice;
    auto* about = add(165, new toolkit::CKickButton(v_->root, Region(skin::kLayoutAbout), listener_, 165, skin_.Bitmap(130)));
    about->setAccessibleName(QStringLiteral("About"));

    const QRect dialog = Region(skin::kLayoutComDialog);
    v_->comPort = new CQMXComPortDlg(v_->root, dialog, skin_.Bitmap(253), skin_.Bitmap(307), skin_.Bitmap(251));
    // Loads software on a chosen port outside the normal connection; its tab
    // has no controller, whose tick is paused while a tab reads versions.
    const QRect root = v_->root->rect();
    v_->software = new CQMXSoftwareDlg(v_->root, QRect(root.center() - QPoint(CQMXSoftwareDlg::kWidth / 2, CQMXSoftwareDlg::kHeight / 2),
                                                       QSize(CQMXSoftwareDlg::kWidth, CQMXSoftwareDlg::kHeight)), &skin_);
    setPresetSource(true);
    showPresetPage(kRecallPage);
    selectRadio(117);
    refreshStatus();
    v_->comPort->show();  // the search starts at once; shown last, so it lies above every page
}

void CQMXNymSoftCtrlSet::buildMaster() {
    QWidget* root = v_->root;
    v_->fader = add(tag::kFader, new toolkit::CSlider(root, Region(skin::kLayoutFader), listener_, tag::kFader,
                                                      skin_.Bitmap(600), skin_.Bitmap(510)));
    v_->fader->setAccessibleName(QStringLiteral("Master level"));
    const QRect track = Region(skin::kLayoutFader);
    const int scaleLeft = Region(skin::kLayoutMaster).left() + 4;
    new FaderScale(root, QRect(scaleLeft, track.top(), track.left() - 2 - scaleLeft, track.height()), v_->fader, kMinDb, kMaxDb);

    const QRect captions = Region(skin::kLayoutLevelCaption);
    const char* const captionTexts[] = {"Main", "Level"};
    for (int i = 0; i < 2; ++i) {
        auto* label = add(214 + i, new toolkit::CTextLabel(root, RowCell(captions, 2, i, 4), Latin(captionTexts[i]), nullptr, 214 + i));
        label->setFont(toolkit::Font("Arial", 11, true));
        label->setFontColor(Qc(pal::kTextSecondary));
        label->setHoriAlign(i == 0 ? Qt::AlignRight : Qt::AlignLeft);
    }
    v_->readout = add(tag::kLevelEntry, new toolkit::CTextEdit(root, Region(skin::kLayoutLevelReadout), listener_, tag::kLevelEntry,
                                                              QStringLiteral("0 dB")));
    v_->readout->setAccessibleName(QStringLiteral("Level readout"));
    v_->readout->setFont(toolkit::Font("Arial", 16, true));
    v_->readout->setHoriAlign(Qt::AlignHCenter);
    v_->readout->setToolTip(QStringLiteral("Type a level in dB (-100 to 12) and press Return"));

    // Level sources: 126..128 the reference levels, 129 the fader's own volume; a 2 x 2 grid.
    const QRect sources = Region(skin::kLayoutLevelButtons);
    const char* const lines[4][2] = {{"Lvl 1", "Ref."}, {"Lvl 2", "Ref."}, {"Lvl 3", "Ref."}, {"Fader", "Use"}};
    for (int i = 0; i < 4; ++i) {
        const QRect cell(sources.left() + (i % 2) * 72, sources.top() + (i / 2) * 44, 64, 36);
        auto* b = add(126 + i, new COnOffTextButton(root, cell, listener_, 126 + i, skin_.Bitmap(201), Latin(lines[i][0]),
                                                    Latin(lines[i][1])));
        b->setOnColor(Qc(pal::kLampOn));
        v_->levelSources[static_cast<std::size_t>(i)] = b;
    }
    const QRect pair = Region(skin::kLayoutMuteSoloAll);
    add(tag::kAllMute, new CKickTextButton(root, {pair.left(), pair.top(), 64, 36}, listener_, tag::kAllMute, skin_.Bitmap(201),
                                           QStringLiteral("All"), QStringLiteral("Mute")));
    add(tag::kClearSolos, new CKickTextButton(root, {pair.left() + 72, pair.top(), 64, 36}, listener_, tag::kClearSolos,
                                              skin_.Bitmap(201), QStringLiteral("Solo"), QStringLiteral("Clear")));
    v_->online = add(tag::kToggleOnline, new CKickTextButton(root, {pair.left() + 20, pair.bottom() + 14, 96, 28}, listener_,
                                                             tag::kToggleOnline, skin_.Bitmap(203), QStringLiteral("Go offline")));
}

void CQMXNymSoftCtrlSet::buildSpeakers() {
    QWidget* root = v_->root;
    for (int p = 0; p < kPanelPositions; ++p) {
        const PanelPosition& pos = kPanelPositionTable[static_cast<std::size_t>(p)];
        const QRect cell = Region(skin::kLayoutCellL + p);
        const QString label = Latin(pos.label);
        auto* model = new toolkit::CTextLabel(root, {cell.left() + 56, cell.top() + 6, 76, 20}, QString());
        model->setFontColor(Qc(pal::kTextSecondary));
        model->setHoriAlign(Qt::AlignRight);
        v_->models[static_cast<std::size_t>(p)] = model;
        auto* name = add(pos.nameTag, new toolkit::CTextEdit(root, {cell.left() + 10, cell.top() + 32, 140, 26}, listener_,
                                                            pos.nameTag, QString()));
        name->setReadOnly(true);
        name->setPlaceholderText(QStringLiteral("no speaker"));
        name->setFont(toolkit::Font("Arial", 11, true));
        name->setAccessibleName(QStringLiteral("Speaker %1").arg(label));
        struct Half {
            int32_t tag;
            int bitmap;
            const char* text;
            QRgb lamp;
            int dx;
        };
        for (const Half& h : {Half{pos.muteTag, 206, "Mute", pal::kLampMute, 10}, Half{pos.soloTag, 207, "Solo", pal::kLampSolo, 82}}) {
            auto* b = add(h.tag, new COnOffTextButton(root, {cell.left() + h.dx, cell.top() + 64, 68, 28}, listener_, h.tag,
                                                      skin_.Bitmap(h.bitmap), Latin(h.text)));
            b->setOnColor(Qc(h.lamp));
            b->setAccessibleName(QStringLiteral("%1 %2").arg(Latin(h.text), label));
            b->setMouseEnabled(false);
        }
    }
    auto* overview = add(117, new toolkit::COnOffButton(root, Region(skin::kLayoutOverview), listener_, 117, skin_.Bitmap(100)));
    overview->setAccessibleName(QStringLiteral("Overview"));
    v_->overviewButton = overview;
}

void CQMXNymSoftCtrlSet::buildPresets() {
    QWidget* root = v_->root;
    const QRect pageButtons = Region(skin::kLayoutPresetPageButtons);
    v_->recallPageButton = add(61, new toolkit::COnOffButton(root, {pageButtons.left(), pageButtons.top(), 96, 28}, listener_, 61,
                                                             skin_.Bitmap(112)));
    v_->recallPageButton->setAccessibleName(QStringLiteral("Recall page"));
    v_->storePageButton = add(62, new toolkit::COnOffButton(root, {pageButtons.left() + 104, pageButtons.top(), 96, 28}, listener_,
                                                            62, skin_.Bitmap(113)));
    v_->storePageButton->setAccessibleName(QStringLiteral("Store page"));
    v_->pageIndicator = add(56, new toolkit::CMovieBitmap(root, {pageButtons.right() - 119, pageButtons.top() + 3, 120, 22},
                                                          listener_, 56, skin_.Bitmap(250), 2));
    v_->pageIndicator->setAccessibleName(QStringLiteral("Preset page"));

    const QRect pages = Region(skin::kLayoutPresetPages);
    v_->presetPages = new toolkit::CTabView(root, pages, QSize(0, 0));
    for (int i = 0; i < kPresetPages; ++i) {
        // Each page decodes its bitmap when it is first shown.
        auto* page = new toolkit::CViewContainer(nullptr, QRect(QPoint(), pages.size()));
        page->setBackgroundSource(skin_.LateBitmap(500 + i));
        v_->presetPages->addTab(page, QStringLiteral("Page %1").arg(i + 1));
    }
    v_->presetPages->setTabButtonsVisible(false);

    const int x = pages.left() + 8, right = pages.right() - 8;
    v_->factory = add(139, new toolkit::COnOffButton(root, {x, pages.top() + 8, 96, 26}, listener_, 139, skin_.Bitmap(120)));
    v_->factory->setAccessibleName(QStringLiteral("Factory presets"));
    v_->user = add(140, new toolkit::COnOffButton(root, {x + 104, pages.top() + 8, 96, 26}, listener_, 140, skin_.Bitmap(121)));
    v_->user->setAccessibleName(QStringLiteral("User presets"));
    // "Empty" is only the fields' placeholder, never a name; the speakers keep 15 characters of a name.
    v_->typedName = add(65, new toolkit::CTextEdit(root, {x, pages.top() + 8, right - x, 26}, listener_, 65, QString()));
    v_->typedName->setPlaceholderText(QStringLiteral("Empty"));
    v_->typedName->setValidator(new PresetNameValidator(v_->typedName));
    v_->typedName->setAccessibleName(QStringLiteral("New preset name"));
    v_->typedName->setToolTip(QStringLiteral("Name for the preset to store"));
    // Both lists in one size that fits "Bass Management" and the longest factory preset name whole.
    constexpr int kCategoriesWidth = 136;
    v_->categories = add(63, new CQMXListMenu(root, {x, pages.top() + 42, kCategoriesWidth, 200}, listener_, 63, 1, {kCategoriesWidth},
                                              {Qt::AlignLeft}));
    v_->categories->setAccessibleName(QStringLiteral("Preset category"));
    const int listLeft = x + kCategoriesWidth + 8;
    v_->presetList = add(64, new CQMXListMenu(root, {listLeft, pages.top() + 42, right - listLeft, 200}, listener_, 64, 1,
                                              {right - listLeft}, {Qt::AlignLeft}));
    for (CQMXListMenu* list : {v_->categories, v_->presetList}) list->setFont(toolkit::Font("Arial", 11, true));
    v_->presetList->setAccessibleName(QStringLiteral("Preset list"));
    v_->selectedName = add(59, new toolkit::CTextEdit(root, {x, pages.bottom() - 33, right - x - 104, 26}, listener_, 59, QString()));
    v_->selectedName->setPlaceholderText(QStringLiteral("Empty"));
    v_->selectedName->setReadOnly(true);
    v_->selectedName->setAccessibleName(QStringLiteral("Selected preset"));
    // 60 holds the name the store writes: the text typed into 65.
    v_->storeName = add(tag::kStoreNameField, new toolkit::CTextEdit(root, {x, pages.bottom() - 33, 10, 10}, listener_,
                                                                     tag::kStoreNameField, QString()));
    v_->storeName->setAccessibleName(QStringLiteral("Preset name to store"));
    v_->storeName->hide();
    const QRect action(right - 96, pages.bottom() - 35, 96, 30);
    v_->recall = add(tag::kRecall, new toolkit::CKickButton(root, action, listener_, tag::kRecall, skin_.Bitmap(304)));
    v_->recall->setAccessibleName(QStringLiteral("Recall preset"));
    v_->store = add(58, new toolkit::CKickButton(root, action, listener_, 58, skin_.Bitmap(305)));
    v_->store->setAccessibleName(QStringLiteral("Store preset"));

    // The two confirmations on bitmap 252: the overwrite question and the locked message.
    const QRect confirm = Region(skin::kLayoutConfirm);
    auto panel = [&](const char* line1, const char* line2, std::initializer_list<std::pair<int32_t, int>> buttons) {
        auto* c = new toolkit::CViewContainer(root, confirm);
        c->setBackgroundSource(skin_.LateBitmap(252));
        for (int i = 0; i < 2; ++i) {
            auto* l = new toolkit::CTextLabel(c, {20, 48 + 26 * i, confirm.width() - 40, 22}, Latin(i == 0 ? line1 : line2));
            l->setFont(toolkit::Font("Arial", 11, i == 0));
            l->setHoriAlign(Qt::AlignHCenter);
        }
        const int count = static_cast<int>(buttons.size());
        int i = 0;
        for (const auto& [t, bitmap] : buttons) {
            const int left = (confirm.width() - count * 100 - (count - 1) * 16) / 2 + i++ * 116;
            auto* b = add(t, new toolkit::CKickButton(c, {left, 116, 100, 30}, listener_, t, skin_.Bitmap(bitmap)));
            b->setAccessibleName(t == tag::kStore ? QStringLiteral("Proceed") : t == 114 ? QStringLiteral("Cancel") : QStringLiteral("OK"));
        }
        c->hide();
        return c;
    };
    v_->overwrite = panel("This will overwrite the selected preset", "Are you sure you want to proceed?", {{tag::kStore, 122}, {114, 123}});
    v_->locked = panel("This user preset is locked.", "It can't be overwritten until unlocked.", {{115, 124}});
}

void CQMXNymSoftCtrlSet::buildSettings() {
    QWidget* root = v_->root;
    for (const BoxSpec& boxSpec : kBoxes) {
        const QRect area = Region(boxSpec.region);
        const int rowHeight = (area.height() + 4) / boxSpec.rows;
        const QRect cell = RowCell(QRect(area.left(), area.top() + boxSpec.row * rowHeight, area.width(), rowHeight - 4), 2, boxSpec.column, 8);
        auto* box = add(boxSpec.tag, new CQMXParamBox(root, cell, boxSpec.tag, Latin(boxSpec.caption), listener_, BoxEntries(boxSpec)));
        boxes_.push_back(box);
    }
    const QRect bass = Region(skin::kLayoutBassButtons);
    // Drawn faces, not a strip bitmap: the face fills the whole frame and the text sits in its middle.
    auto* on = add(tag::kBassOn, new COnOffTextButton(root, RowCell(bass, 2, 0, 8), listener_, tag::kBassOn, nullptr,
                                                      QStringLiteral("ON")));
    on->setOnColor(Qc(pal::kLampOn));
    on->setAccessibleName(QStringLiteral("Bass management on"));
    auto* sub = add(tag::kBassSub, new COnOffTextButton(root, RowCell(bass, 2, 1, 8), listener_, tag::kBassSub, nullptr,
                                                        QStringLiteral("SUB"), QStringLiteral("LFE =")));
    sub->setOnColor(Qc(pal::kLampOn));
    sub->setFont(toolkit::Font("Arial", 8, true));
}

void CQMXNymSoftCtrlSet::buildLinksAndLocks() {
    QWidget* root = v_->root;
    const QRect select = Region(skin::kLayoutLinkSelect);
    for (int speaker = 1; speaker < kLinkMembers; ++speaker) {
        const int row = speaker <= 9 ? 0 : 1;
        const int column = row == 0 ? speaker - 1 : speaker - 10;
        const QRect line(select.left(), select.top() + row * 32, select.width(), 28);
        const int32_t t = tag::kSelectionButton0 + speaker;
        auto* b = add(t, new COnOffTextButton(root, RowCell(line, 9, column, 4), listener_, t, skin_.Bitmap(202),
                                              ShortRoleName(speaker)));
        b->setOnColor(Qc(pal::kAccent));
        b->setFont(toolkit::Font("Arial", 8, true));
        v_->linkButtons[static_cast<std::size_t>(speaker)] = b;
    }
    refreshLinkButtons();
    const QRect groups = Region(skin::kLayoutLinkGroups);
    for (int g = 0; g < 4; ++g) {
        const int32_t t = 158 + g;
        auto* b = add(t, new CKickTextButton(root, RowCell(groups, 4, g, 8), listener_, t, skin_.Bitmap(204),
                                             g < 3 ? QString::number(g + 1) : QStringLiteral("Remove"),
                                             g < 3 ? QStringLiteral("Group") : QString()));
        if (g < 3) b->setTextColors(EqLinks::GroupColour(g).lighter(160), Qc(pal::kTextDisabled));
    }
    const QRect enables = Region(skin::kLayoutLinkEnables);
    for (int g = 0; g < 3; ++g) {
        const int32_t t = tag::kGroupEnable1 + g;
        auto* b = add(t, new COnOffTextButton(root, RowCell(enables, 4, g, 8), listener_, t, skin_.Bitmap(203),
                                              QStringLiteral("Link %1 on").arg(g + 1)));
        b->setOnColor(EqLinks::GroupColour(g).lighter(150));
    }

    // Locks: a lamp-less lock face each, named after what it locks, with a small caption under it.
    auto lockRow = [&](const QRect& area, int first, int count, auto nameOf, auto captionOf) {
        for (int i = 0; i < count; ++i) {
            const QRect cell = RowCell(area, count, i, 2);
            const QRect face(cell.center().x() - 11, area.top(), 22, 24);
            auto* b = add(first + i, new toolkit::COnOffButton(root, face, listener_, first + i, skin_.Bitmap(125)));
            b->setAccessibleName(nameOf(i));
            b->setToolTip(nameOf(i));
            auto* caption = new toolkit::CTextLabel(root, {cell.left() - 2, area.bottom() + 1, cell.width() + 4, 12}, captionOf(i));
            caption->setFont(toolkit::Font("Arial", 8));
            caption->setFontColor(Qc(pal::kTextSecondary));
            caption->setHoriAlign(Qt::AlignHCenter);
        }
    };
    lockRow(Region(skin::kLayoutLocksPanel), 72, 12, [](int i) { return Latin(kPanelLockNames[i].name); },
            [](int i) { return Latin(kPanelLockNames[i].caption); });
    lockRow(Region(skin::kLayoutLocksPresets), 84, 14, [](int i) { return QStringLiteral("Lock preset %1").arg(i + 1); },
            [](int i) { return QString::number(i + 1); });

    const QRect resets = Region(skin::kLayoutResets);
    struct ResetSpec {
        int32_t tag;
        int bitmap;
        bool twoState;
        const char* name;
    };
    const ResetSpec kResets[] = {{tag::kStoreMasterVolume, 300, true, "Store master volume"},
                                 {tag::kFrontLock, 301, true, "Front panel lock"},
                                 {100, 306, false, "Reset speakers"},
                                 {101, 302, false, "Reset EQ"},
                                 {102, 303, false, "Full reset"}};
    for (int i = 0; i < 5; ++i) {
        const ResetSpec& r = kResets[i];
        const QRect cell = RowCell(resets, 5, i, 7);
        QWidget* w = r.twoState ? add(r.tag, new toolkit::COnOffButton(root, cell, listener_, r.tag, skin_.Bitmap(r.bitmap)))->widget()
                                : add(r.tag, new toolkit::CKickButton(root, cell, listener_, r.tag, skin_.Bitmap(r.bitmap)))->widget();
        w->setAccessibleName(Latin(r.name));
    }
}

void CQMXNymSoftCtrlSet::buildSpeakerArea() {
    QWidget* root = v_->root;
    // The speaker radio buttons sit in the region's title strip, right of its title.
    const QRect area = Region(skin::kLayoutSpeakerTabs);
    const QRect strip(area.left() + 120, area.top() + 3, area.width() - 132, 22);
    for (int i = 0; i < kSpeakerButtons; ++i) {
        const int32_t t = 118 + i;
        auto* b = add(t, new COnOffTextButton(root, RowCell(strip, kSpeakerButtons, i, 4), listener_, t, skin_.Bitmap(202), QString()));
        b->setOnColor(Qc(pal::kAccent));
        b->hide();
        v_->speakerButtons[static_cast<std::size_t>(i)] = b;
    }
    // With more speakers than buttons, the buttons page through them.
    v_->pagerListener.pressed = [this](CControl* c) {
        if (controller_) controller_->ShowSpeakerPage(controller_->SpeakerPage() + (c == v_->speakerPagers[0] ? -1 : 1));
    };
    for (int k = 0; k < 2; ++k) {
        auto* b = new CKickTextButton(root, QRect(), &v_->pagerListener, -1, nullptr,
                                      k == 0 ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
        b->setAccessibleName(k == 0 ? QStringLiteral("Previous speakers") : QStringLiteral("Next speakers"));
        b->setFont(toolkit::Font("Arial", 13, true));
        b->hide();
        v_->speakerPagers[static_cast<std::size_t>(k)] = b;
    }
    const QRect bar = Region(skin::kLayoutSpeakerTabBar);
    const QRect page = Region(skin::kLayoutSpeakerTabPage);
    const QRect tabs(bar.left(), bar.top(), bar.width(), page.bottom() - bar.top());
    v_->speakerTabs = add(111, new CQMXCTabView(root, tabs, QSize(120, kSpeakerTabButtonHeight), listener_, 111));
    const char* const names[kSpeakerTabCount] = {"Setup", "EQ", "Firmware", "Log"};
    // Each page stays an empty placeholder until its tab is first shown (builtTab).
    for (int k = 0; k < kSpeakerTabCount; ++k) v_->speakerTabs->addTab(new QWidget, Latin(names[k]), skin_.Bitmap(108 + k));
    v_->overview = new NetworkOverview(root);
    v_->overview->setGeometry(tabs);
    v_->overview->onChosen([this](int32_t slot) { chooseSpeaker(slot); });
    refreshOverview();
}

// ---- The panel's part of a change ---------------------------------------------------

bool CQMXNymSoftCtrlSet::dispatches(const CControl* c) const {
    const int32_t t = c->getTag();
    if (std::find(std::begin(kPressOnly), std::end(kPressOnly), t) != std::end(kPressOnly)) return c->getValue() == 1.0F;
    return true;
}

void CQMXNymSoftCtrlSet::valueChanged(CControl* c) {
    const int32_t t = c->getTag();
    const float value = c->getValue();
    const bool pressed = value == 1.0F;
    switch (t) {
    case 61:
    case 62:
        if (pressed) showPresetPage(t == 61 ? kRecallPage : kStorePage);
        else c->setValue(1.0F);  // the page shown stays lit
        break;
    case 139:
    case 140:
        if (pressed) setPresetSource(t == 140);
        break;
    case 63:
        v_->presetList->setValue(0);
        fillPresetList();
        break;
    case 64:
        v_->selectedName->setText(v_->presetList->getCell(static_cast<int>(value), 0));
        break;
    case 65: v_->storeName->setText(v_->typedName->getText()); break;
    case 58:
        if (pressed) onStorePressed();
        break;
    case tag::kStore:
    case 114:
        if (pressed) v_->overwrite->hide();
        break;
    case 115:
        if (pressed) v_->locked->hide();
        break;
    case 105: displayUpdate(105, value); break;
    case 111:
        showTab(static_cast<int>(value));
        break;
    case tag::kLevelEntry: {
        float position = 0;
        if (!positionOfLevelText(v_->readout->getText(), position)) position = v_->fader->getValue();
        c->setValue(position);
        v_->readout->setText(levelText(position));
        break;
    }
    default:
        if (t == 117 || (t >= 118 && t <= 125)) {
            if (pressed) selectRadio(t);
            else c->setValue(1.0F);  // pressing the lit one keeps it lit
        } else if (t >= 126 && t <= 129) {
            if (pressed) displayUpdate(tag::kLevelSource, static_cast<float>(t - 126));
            else c->setValue(1.0F);
        } else if (t > tag::kSelectionButton0 && t < tag::kSelectionButton0 + kLinkMembers) {
            marks_[static_cast<std::size_t>(t - tag::kSelectionButton0)] = value != 0.0F;
        }
        break;
    }
}

void CQMXNymSoftCtrlSet::hideOverlays() {
    v_->overwrite->hide();
    v_->locked->hide();
    if (openBox_ && openBox_->menu()) openBox_->menu()->hidePopup();
    openBox_ = nullptr;
}

void CQMXNymSoftCtrlSet::showPresetPage(int page) {
    presetPage_ = page;
    const bool store = page == kStorePage;
    v_->pageIndicator->setValue(store ? 1.0F : 0.0F);
    v_->recall->setVisible(!store);
    v_->store->setVisible(store);
    v_->typedName->setVisible(store);
    v_->factory->setVisible(!store);
    v_->user->setVisible(!store);
    v_->recallPageButton->setValue(store ? 0.0F : 1.0F);
    v_->storePageButton->setValue(store ? 1.0F : 0.0F);
    if (store) {
        v_->categories->setValue(0);
        setPresetSource(true);  // only the user banks take a store
    }
    v_->presetPages->selectTab(page);
    hideOverlays();
    v_->categories->raise();
    v_->presetList->raise();
}

void CQMXNymSoftCtrlSet::setPresetSource(bool user) {
    userSource_ = user;
    v_->user->setValue(user ? 1.0F : 0.0F);
    v_->factory->setValue(user ? 0.0F : 1.0F);
    v_->user->setMouseEnabled(!user);
    v_->factory->setMouseEnabled(user);
    v_->categories->setEntries(user ? QStringList{QStringLiteral("Bank 1"), QStringLiteral("Bank 2")}
                                    : QStringList{QStringLiteral("Bass Management"), QStringLiteral("Cinema"), QStringLiteral("Misc")});
    v_->presetList->setValue(0);
    fillPresetList();
}

// The rows of the chosen source and category, each remembering its preset number.
void CQMXNymSoftCtrlSet::fillPresetList() {
    const int category = static_cast<int>(v_->categories->getValue());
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
    v_->presetList->setEntries(rows);
    v_->selectedName->setText(rows.isEmpty() ? QString() : rows.front());
}

void CQMXNymSoftCtrlSet::onStorePressed() {
    const int32_t number = selectedPresetNumber();
    const auto it = std::find_if(presets_.begin(), presets_.end(), [&](const PresetEntry& e) { return e.number == number; });
    if (it == presets_.end()) return;
    if (it->locked) {
        v_->locked->show();
        v_->locked->raise();
    } else if (it->name.contains(QStringLiteral("User"))) {
        // An unused user preset needs no question: stored as if Proceed were pressed.
        if (controller_) controller_->ParameterDispatch(tag::kStore, 1.0F);
    } else {
        v_->overwrite->show();
        v_->overwrite->raise();
    }
}

void CQMXNymSoftCtrlSet::selectRadio(int32_t t) {
    v_->overviewButton->setValue(t == 117 ? 1.0F : 0.0F);
    for (int i = 0; i < kSpeakerButtons; ++i) v_->speakerButtons[static_cast<std::size_t>(i)]->setValue(t == 118 + i ? 1.0F : 0.0F);
    const bool overview = t == 117;
    v_->overview->setVisible(overview);
    v_->speakerTabs->setVisible(!overview);
    if (overview) {
        refreshOverview();
        v_->overview->setFocus();
    }
    tellTabsShown();
}

// An overview row chosen: that speaker in the tabs, its button lit.
void CQMXNymSoftCtrlSet::chooseSpeaker(int32_t slot) {
    if (!controller_) return;
    controller_->SelectSlot(slot);
    if (!shown_ || shown_->index != slot) return;
    const auto at = std::find(buttonSlots_.begin(), buttonSlots_.end(), slot);
    if (at != buttonSlots_.end()) selectRadio(118 + static_cast<int32_t>(at - buttonSlots_.begin()));
    v_->speakerTabs->setFocus();
}

void CQMXNymSoftCtrlSet::tellTabsShown() {
    const int current = !v_->speakerTabs->isHidden() ? v_->speakerTabs->getCurrentSelectedTab() : -1;
    if (current >= 0 && current < kSpeakerTabCount) builtTab(current);
    for (int k = 0; k < kSpeakerTabCount; ++k)
        if (SpeakerTab* tab = tabs_[static_cast<std::size_t>(k)]) tab->setShown(k == current);
}

SpeakerTab* CQMXNymSoftCtrlSet::builtTab(int k) {
    SpeakerTab*& tab = tabs_[static_cast<std::size_t>(k)];
    if (tab != nullptr) return tab;
    // Built on first show and told what the others were told so far.
    const QRect page(0, 0, v_->speakerTabs->width(), v_->speakerTabs->height() - kSpeakerTabButtonHeight);
    tab = MakeSpeakerTab(static_cast<SpeakerTabKind>(k), page, skin_);
    tab->setEngineHandle(handle_);
    tab->setController(controller_);
    tab->setInches(units_ == 1);
    tab->setSpeaker(shown_);
    v_->speakerTabs->replaceTabPage(k, tab);
    return tab;
}

void CQMXNymSoftCtrlSet::showTab(int index) {
    if (index < 0 || index >= kSpeakerTabCount) return;
    v_->speakerTabs->selectTab(index);
    tellTabsShown();
    for (COnOffTextButton* b : v_->speakerButtons) b->update();
}

// ---- What the controller shows ------------------------------------------------------

QString CQMXNymSoftCtrlSet::levelText(float position) {
    return QString::asprintf("%2.1f dB", static_cast<double>(kMinDb + (kMaxDb - kMinDb) * position));
}

bool CQMXNymSoftCtrlSet::positionOfLevelText(const QString& text, float& position) {
    static const QRegularExpression number(QStringLiteral("^\\s*([-+\u2212]?\\s*\\d+(?:[.,]\\d*)?)\\s*(?:db)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return false;
    QString digits = m.captured(1);
    digits.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' '));
    bool ok = false;
    const double db = std::clamp(digits.toDouble(&ok), static_cast<double>(kMinDb), static_cast<double>(kMaxDb));
    if (!ok) return false;
    position = static_cast<float>((db - kMinDb) / (kMaxDb - kMinDb));
    return true;
}

void CQMXNymSoftCtrlSet::tick() {
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->tick();
}

void CQMXNymSoftCtrlSet::displayUpdate(int32_t t, float value) {
    if (t == tag::kFader) {
        v_->fader->setValue(value);
        if (!openBox_) v_->readout->setText(levelText(v_->fader->getValue()));
        return;
    }
    if (t == tag::kLevelSource) {
        for (int i = 0; i < 4; ++i) v_->levelSources[static_cast<std::size_t>(i)]->setValue(i == static_cast<int>(value) ? 1.0F : 0.0F);
        return;
    }
    if (t == 105) {
        const auto units = static_cast<int32_t>(value);
        if (units != units_) {
            units_ = units;
            for (SpeakerTab* tab : tabs_)
                if (tab != nullptr) tab->setInches(units == 1);
        }
        if (auto* box = dynamic_cast<CQMXParamBox*>(view(105))) box->setIndex(units);
        return;
    }
    if (t == tag::kComPort) {
        refreshStatus();
        return;
    }
    if (auto* box = dynamic_cast<CQMXParamBox*>(view(t))) {
        box->setIndex(static_cast<int>(value));
        return;
    }
    if (CControl* c = control(t)) {
        c->setValue(value);
        c->invalid();
    }
    if (t >= 10 && t <= 27) overviewDirty_ = true;  // a mute or solo changed
}

void CQMXNymSoftCtrlSet::setControlEnabled(int32_t t, bool enabled) {
    // The read-out is the fader's other way in: it takes entries exactly when the fader does.
    if (t == tag::kFader) v_->readout->setMouseEnabled(enabled);
    if (auto* box = dynamic_cast<CQMXParamBox*>(view(t)))
        box->setActive(enabled);
    else if (CControl* c = control(t))
        c->setMouseEnabled(enabled);
}

void CQMXNymSoftCtrlSet::setControlText(int32_t t, const QString& text) {
    if (auto* edit = dynamic_cast<toolkit::CTextEdit*>(view(t))) edit->setText(text);
}

QString CQMXNymSoftCtrlSet::controlText(int32_t t) const {
    if (const auto* edit = dynamic_cast<const toolkit::CTextEdit*>(view(t))) return edit->getText();
    return QString();
}

void CQMXNymSoftCtrlSet::setButtonLines(int32_t t, const QString& first, const QString& second) {
    if (auto* b = dynamic_cast<CKickTextButton*>(view(t))) b->setTexts(first, second);
}

void CQMXNymSoftCtrlSet::setSelectionColour(int32_t speaker, const QColor& colour) {
    if (speaker < 1 || speaker >= kLinkMembers) return;
    COnOffTextButton* b = v_->linkButtons[static_cast<std::size_t>(speaker)];
    const bool none = colour.alpha() == 0;
    b->setFrameColor(none ? Qc(pal::kOutline) : colour.lighter(140));
    b->setProperty("linkColour", none ? QVariant() : QVariant(colour));
    b->setTextColors(none ? Qc(taskPresent(speaker) ? pal::kText : pal::kTextDisabled) : colour.lighter(170), Qc(pal::kTextDisabled));
    b->update();
}

void CQMXNymSoftCtrlSet::setEngineHandle(int32_t handle) {
    handle_ = handle;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setEngineHandle(handle);
    v_->software->setEngineHandle(handle);
}

void CQMXNymSoftCtrlSet::setController(CNymInstallerDlg* controller) {
    controller_ = controller;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setController(controller);
    refreshStatus();
}

void CQMXNymSoftCtrlSet::setPresetList(const std::vector<PresetEntry>& entries) {
    presets_ = entries;
    const int row = static_cast<int>(v_->presetList->getValue());
    fillPresetList();
    if (row < v_->presetList->getRowCount()) {
        v_->presetList->setValue(static_cast<float>(row));
        v_->selectedName->setText(v_->presetList->getCell(row, 0));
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
        v_->categories->setValue(static_cast<float>(category));
        fillPresetList();
        row = std::find(shownNumbers_.begin(), shownNumbers_.end(), number);
    }
    if (row == shownNumbers_.end()) return;
    const int index = static_cast<int>(row - shownNumbers_.begin());
    v_->presetList->setValue(static_cast<float>(index));
    v_->selectedName->setText(v_->presetList->getCell(index, 0));
}

int32_t CQMXNymSoftCtrlSet::selectedPresetNumber() const {
    const auto row = static_cast<std::size_t>(v_->presetList->getValue());
    return row < shownNumbers_.size() ? shownNumbers_[row] : 0;
}

void CQMXNymSoftCtrlSet::moveMarkedSpeakers(int group, EqLinks& links) {
    std::vector<int32_t> marked;
    for (int32_t speaker = 1; speaker < kLinkMembers; ++speaker)
        if (marks_[static_cast<std::size_t>(speaker)]) marked.push_back(speaker);
    links.MoveInto(marked, group);
    for (const int32_t speaker : marked) setSelectionColour(speaker, EqLinks::GroupColour(group));
    marks_.fill(false);
    for (int32_t speaker = 1; speaker < kLinkMembers; ++speaker) {
        v_->linkButtons[static_cast<std::size_t>(speaker)]->setValue(0.0F);
        v_->linkButtons[static_cast<std::size_t>(speaker)]->update();
    }
}

void CQMXNymSoftCtrlSet::showSpeaker(CSpeakerData* record) {
    shown_ = record;
    for (SpeakerTab* tab : tabs_)
        if (tab != nullptr) tab->setSpeaker(record);
}

void CQMXNymSoftCtrlSet::setSpeakerButtons(const std::vector<int32_t>& order, int32_t page) {
    buttonSlots_.assign(kSpeakerButtons, -1);
    for (int i = 0; i < kSpeakerButtons; ++i) {
        const auto at = static_cast<std::size_t>(page * kSpeakerButtons + i);
        if (at < order.size()) buttonSlots_[static_cast<std::size_t>(i)] = order[at];
    }
    // The strip holds the buttons, and the page buttons at its ends when there is more than one page.
    const QRect area = Region(skin::kLayoutSpeakerTabs);
    QRect strip(area.left() + 120, area.top() + 3, area.width() - 132, 22);
    const bool paged = order.size() > static_cast<std::size_t>(kSpeakerButtons);
    const int pages = static_cast<int>((order.size() + kSpeakerButtons - 1) / kSpeakerButtons);
    if (paged) {
        constexpr int kPagerWidth = 26;
        v_->speakerPagers[0]->setGeometry(strip.left(), strip.top(), kPagerWidth, strip.height());
        v_->speakerPagers[1]->setGeometry(strip.right() - kPagerWidth + 1, strip.top(), kPagerWidth, strip.height());
        v_->speakerPagers[0]->setEnabled(page > 0);
        v_->speakerPagers[1]->setEnabled(page + 1 < pages);
        strip.adjust(kPagerWidth + 4, 0, -(kPagerWidth + 4), 0);
    }
    for (CKickTextButton* pager : v_->speakerPagers) pager->setVisible(paged);

    const bool speakerView = v_->overview->isHidden();
    const int32_t shownSlot = shown_ ? shown_->index : -1;
    bool selectedGone = speakerView && std::find(order.begin(), order.end(), shownSlot) == order.end();
    for (int i = 0; i < kSpeakerButtons; ++i) {
        COnOffTextButton* b = v_->speakerButtons[static_cast<std::size_t>(i)];
        const int32_t slot = buttonSlots_[static_cast<std::size_t>(i)];
        b->setGeometry(RowCell(strip, kSpeakerButtons, i, 4));
        b->setVisible(slot >= 0);
        b->setValue(speakerView && slot >= 0 && slot == shownSlot ? 1.0F : 0.0F);
        if (slot < 0) continue;
        // A speaker at a panel position is called by the position, any other by its role.
        QString label;
        for (int p = 0; p < kPanelPositions && label.isEmpty(); ++p) {
            const CSpeakerData* r = controller_ ? controller_->SpeakerAtPosition(p) : nullptr;
            if (r && r->index == slot) label = Latin(kPanelPositionTable[static_cast<std::size_t>(p)].label);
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
    if (selectedGone) selectRadio(117);
    // The cells' model captions and the link buttons' roles follow the speakers.
    for (int p = 0; p < kPanelPositions; ++p) {
        const CSpeakerData* r = controller_ ? controller_->SpeakerAtPosition(p) : nullptr;
        v_->models[static_cast<std::size_t>(p)]->setText(r ? ModelText(r->modelType) : QString());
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
        COnOffTextButton* b = v_->linkButtons[static_cast<std::size_t>(task)];
        const bool present = taskPresent(task);
        b->setTexts(ShortRoleName(task));
        b->setTextColors(b->property("linkColour").isValid() ? b->property("linkColour").value<QColor>().lighter(170)
                                                             : Qc(present ? pal::kText : pal::kTextDisabled),
                         Qc(pal::kTextDisabled));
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
    v_->overview->setRows(rows);
}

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
    if (shown == statusText_ && notice == v_->fileNotice->toolTip()) return;
    statusText_ = shown;
    v_->status->setGeometry(notice.isEmpty() ? kStatusLine : kStatusLineAboveNotice);
    v_->fileNotice->setText(v_->fileNotice->fontMetrics().elidedText(notice, Qt::ElideRight, v_->fileNotice->contentsRect().width()));
    v_->fileNotice->setToolTip(notice);
    v_->fileNotice->setAccessibleName(notice);
    v_->fileNotice->setVisible(!notice.isEmpty());
    v_->fileNotice->repaint();
    v_->status->setText(shown);
    v_->status->setFontColor(Qc(colour));
    v_->online->setTexts(onlineLabel);
    v_->online->setMouseEnabled(onlineEnabled);
    refreshOverview();
    v_->status->repaint();  // also while a prompt keeps the loop from painting
}

CQMXComPortDlgInterface& CQMXNymSoftCtrlSet::comPortDialog() { return *v_->comPort; }

CQMXSoftwareDlgInterface* CQMXNymSoftCtrlSet::softwareDialog() { return v_->software; }

QWidget* CQMXNymSoftCtrlSet::ownerWindow() const { return v_->root->window(); }

}  // namespace nym
