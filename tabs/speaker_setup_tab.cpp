#include "tabs/speaker_setup_tab.h"

#include <cmath>
#include <numeric>

#include "controller/nym_installer_dlg.h"
#include "model/speaker_data.h"
#include "skin/skin_container.h"
#include "skin/skin_layout.h"
#include "model/speaker_names.h"
#include "model/task_lists.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/text_label.h"

namespace nym {

using namespace setup_tag;

namespace {

constexpr int kPageBitmap = 506;

// Number boxes: caption, range and unit.
struct NumberBox {
    int tag;
    const char* caption;
    double min, max;
    const char* unit;
};
constexpr NumberBox kNumberBoxes[] = {
    {kDelay, "Delay", 0.0, SpeakerSetupTab::kMaxMetres, "m"},
    {kCalib, "Calib. Level", -6.0, 6.0, "dB"},
    {kRefLevel, "Ref. Level", -100.0, 0.0, "dB"},
    {kTreble, "Treble", -6.0, 6.0, "dB"},
    {kBass, "Bass", -6.0, 6.0, "dB"},
    {kLfeGain, "LFE Gain", -6.0, 8.0, "dB"},
    {kPhase, "Phase", 0.0, 180.0, "deg"},
};

struct ListBox {
    int tag;
    const char* caption;
    QStringList entries;
};
const ListBox kListBoxes[] = {
    {kTask, "Monitor Task", {"No task"}},
    {kRoomPos, "Room Pos.", {"Neutral", "Wall", "Corner", "Console", "Console Wall", "Console Corner"}},
    {kTestSignals, "Test Signals", {"Pink Noise", "96 kHz EQ out (MV Link)"}},
    {kXCurve, "X-Curve", {"Off", "X-Curve 1", "X-Curve 2"}},
    {kPolarity, "Pol 180deg.", {"Off", "On"}},
    {kLfeLowPass, "LFE Low Pass", {"Off", "On"}},
};

// Where each control sits on the page: three columns of boxes, a "Lock"
// beside the box it locks, the model picture and its labels at the right.
// Every box of a column has the same width, locked or not, and number boxes
// one value field width per column, so that the values line up. The rows
// spread over the page's height.
constexpr int kLockWidth = 56;
constexpr int kLockGap = 4;
struct Column {
    int left;
    int width;  // the box and the room of its lock
    int field;  // width of a number box's value field
};
constexpr Column kColumn[] = {{12, 170, 0}, {192, 224, 80}, {426, 180, 50}};
constexpr int kRow[] = {12, 72, 132, 192, 252};
constexpr int kBoxHeight = 44;
constexpr int kLockHeight = 22;

struct Place {
    int tag;
    int column;
    int row;
};
constexpr Place kPlaces[] = {
    {kTask, 0, 0},    {kRoomPos, 0, 1},  {kXCurve, 0, 2},   {kTestSignals, 0, 3}, {kDelay, 1, 0},
    {kCalib, 1, 1},   {kRefLevel, 1, 2}, {kTreble, 1, 3},   {kBass, 1, 4},        {kLfeGain, 2, 0},
    {kPhase, 2, 1},   {kPolarity, 2, 2}, {kLfeLowPass, 2, 3},
};

// Model pictures by model type.
int PictureOf(int32_t modelType) {
    switch (modelType) {
    case 3: return 552;
    case 4: return 550;
    case 5: return 555;
    case 6: return 556;
    case 8: case 10: case 11: return 553;
    case 9: return 554;
    case 12: return 557;
    case 13: return 558;
    default: return -1;
    }
}

// Stored words from shown values: truncated toward zero after a tiny step in
// the value's direction, so that a value that went through the slider's
// 0..1 form and back loses no unit (-1.3 dB stays 13, not 12).
int32_t Truncate(double value) {
    return static_cast<int32_t>(std::trunc(value + std::copysign(1e-6, value)));
}

constexpr int32_t kXCurveSlots[3][2] = {{0, 0}, {58, 59}, {60, 61}};

std::array<int32_t, kMonitorTasks> AllTasks() {
    std::array<int32_t, kMonitorTasks> ids{};
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}
const std::array<int32_t, kMonitorTasks> kAllTasks = AllTasks();

}  // namespace

const SpeakerSetupTab::LockPair SpeakerSetupTab::kLockPairs[] = {
    {kRoomPosLock, kRoomPos, 29, kNaRoom, false},     {kDelayLock, kDelay, 18, kNaNone, false},
    {kCalibLock, kCalib, 19, kNaNone, false},         {kTrebleLock, kTreble, 26, kNaTreble, true},
    {kBassLock, kBass, 23, kNaBass, true},            {kPhaseLock, kPhase, 34, kNaPhase, false},
    {kPolarityLock, kPolarity, 32, kNaPolarity, false},
};

SpeakerSetupTab::SpeakerSetupTab(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin)
    : SpeakerTab(parent, rect), skin_(skin) {
    setAccessibleName(QStringLiteral("Setup"));
    if (skin != nullptr && skin->HasBitmap(kPageBitmap))
        setBackgroundSource(skin->LateBitmap(kPageBitmap));
    else
        setBackgroundColor(QColor(toolkit::palette::kPanel));
    build();
}

void SpeakerSetupTab::build() {
    auto rectOf = [](int tag, bool locked) {
        for (const Place& p : kPlaces)
            if (p.tag == tag) {
                const Column& c = kColumn[p.column];
                // Number boxes and locked boxes leave the lock's room, so their right edges line up.
                const bool lockRoom = locked || c.field > 0;
                return QRect(c.left, kRow[p.row], lockRoom ? c.width - kLockWidth - kLockGap : c.width, kBoxHeight);
            }
        return QRect();
    };
    auto hasLock = [](int tag) {
        for (const LockPair& pair : kLockPairs)
            if (pair.controlTag == tag) return true;
        return false;
    };
    for (const NumberBox& n : kNumberBoxes) {
        auto* box = new CQMXParamBox(this, rectOf(n.tag, hasLock(n.tag)), n.tag, n.caption, this, n.min, n.max, n.unit);
        for (const Place& p : kPlaces)
            if (p.tag == n.tag) box->setFieldWidth(kColumn[p.column].field);
        boxes_[n.tag] = box;
    }
    boxes_[kDelay]->setFormat(QStringLiteral("%3.2f %s"));
    for (const ListBox& l : kListBoxes)
        boxes_[l.tag] = new CQMXParamBox(this, rectOf(l.tag, hasLock(l.tag)), l.tag, l.caption, this, l.entries);
    boxes_[kTask]->setEntries(QStringList{QString::fromLatin1(MonitorTaskName(0)), QString::fromLatin1(MonitorTaskName(1))});

    for (const LockPair& pair : kLockPairs) {
        const QRect box = boxes_[pair.controlTag]->geometry();
        const QRect r(box.right() + 1 + kLockGap, box.bottom() - kLockHeight + 1, kLockWidth, kLockHeight);
        auto* lock = new COnOffTextButton(this, r, this, pair.buttonTag, nullptr, QStringLiteral("Lock"));
        lock->setFont(toolkit::Font("Arial", 10, true));  // beside the lamp with room to both edges
        // Seven buttons say "Lock": the name says which.
        lock->setAccessibleName(QStringLiteral("Lock ") + boxes_[pair.controlTag]->getCaption());
        buttons_[pair.buttonTag] = lock;
    }
    const QRect testList = boxes_[kTestSignals]->geometry();
    buttons_[kTest] = new COnOffTextButton(this, QRect(testList.left(), testList.bottom() + 14, 84, 28), this, kTest,
                                           nullptr, QStringLiteral("Test"));

    const skin::LayoutRect page = skin::kLayout[skin::kLayoutSpeakerTabPage];
    const skin::LayoutRect pic = skin::kLayout[skin::kLayoutModelPicture];
    const QRect pictureRect(pic.left - page.left, pic.top - page.top, pic.Width(), pic.Height());
    picture_ = new toolkit::CViewContainer(this, pictureRect);
    picture_->setAccessibleName(QStringLiteral("Model picture"));
    picture_->hide();
    const int labelsLeft = pictureRect.left();
    const int labelsWidth = kWidth - 12 - labelsLeft;
    modelLabel_ = new toolkit::CTextLabel(this, QRect(labelsLeft, pictureRect.bottom() + 8, labelsWidth, 20), QString());
    modelLabel_->setFont(toolkit::Font("Arial", 12, true));
    modelLabel_->setFontColor(QColor(toolkit::palette::kText));
    modelLabel_->setHoriAlign(Qt::AlignLeft);
    serialLabel_ = new toolkit::CTextLabel(this, QRect(labelsLeft, pictureRect.bottom() + 28, labelsWidth, 18), QString());
    serialLabel_->setFont(toolkit::Font("Arial", 10));
    serialLabel_->setFontColor(QColor(toolkit::palette::kTextSecondary));
    serialLabel_->setHoriAlign(Qt::AlignLeft);
}

CQMXParamBox* SpeakerSetupTab::box(int tag) const {
    const auto it = boxes_.find(tag);
    return it != boxes_.end() ? it->second : nullptr;
}

COnOffTextButton* SpeakerSetupTab::button(int tag) const {
    const auto it = buttons_.find(tag);
    return it != buttons_.end() ? it->second : nullptr;
}

std::span<const int32_t> SpeakerSetupTab::taskIds() const {
    return tasks_.empty() ? std::span<const int32_t>(kAllTasks) : tasks_;
}

void SpeakerSetupTab::setSpeaker(CSpeakerData* record) {
    record_ = record;
    refresh();
}

void SpeakerSetupTab::setShown(bool shown) {
    const bool becameShown = shown && !shown_;
    shown_ = shown;
    if (becameShown) refresh();
}

void SpeakerSetupTab::setInches(bool inches) {
    if (inches == inches_) return;
    inches_ = inches;
    CQMXParamBox* delay = boxes_[kDelay];
    const double value = delay->getValue();
    if (inches) {
        delay->setRange(0.0, kMaxInches);
        delay->setUnit(QStringLiteral("\""));
        delay->setRealValue(value / kMetresPerInch);
    } else {
        delay->setRange(0.0, kMaxMetres);
        delay->setUnit(QStringLiteral("m"));
        delay->setRealValue(value * kMetresPerInch);
    }
}

void SpeakerSetupTab::valueChanged(toolkit::CControl* control) {
    if (record_ == nullptr || control == nullptr) return;
    const int tag = control->getTag();
    CSpeakerData& r = *record_;
    CQMXParamBox* b = box(tag);
    const double value = b != nullptr ? b->getValue() : control->getValue();
    const int index = b != nullptr ? b->getIndex() : 0;
    switch (tag) {
    case kTest:
        if (control->getValue() != 0.0F) {
            if (boxes_[kTestSignals]->getIndex() == 0)
                r.SetPinkNoise(true);
            else
                r.SetAuxSignal(true);
        } else {
            r.SetPinkNoise(false);
            r.SetAuxSignal(false);
        }
        break;
    case kTask: {
        const std::span<const int32_t> ids = taskIds();
        if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) break;
        const int32_t task = ids[static_cast<std::size_t>(index)];
        if (task < 0 || task >= kMonitorTasks) break;
        if (r.index >= 0 && r.index < kSpeakerSlots)
            link_.SetSpeakerTask(r.index, task);
        r.SetTask(task);
        r.SetTaskName(MonitorTaskName(task));
        if (controller_ != nullptr) controller_->SpeakerTaskChanged(r.index);
        break;
    }
    case kRoomPos: r.SetPosition(index); break;
    case kTestSignals:
        if (buttons_[kTest]->getValue() != 0.0F) {
            r.SetPinkNoise(index == 0);
            r.SetAuxSignal(index != 0);
        }
        break;
    case kXCurve:
        if (index >= 0 && index < 3) {
            r.SetEqSlot2(kXCurveSlots[index][0]);
            r.SetEqSlot3(kXCurveSlots[index][1]);
        }
        break;
    case kDelay: r.SetDelay(Truncate(inches_ ? value * 100.0 * kMetresPerInch : value * 100.0)); break;
    case kCalib: r.SetCalibration(Truncate(value * -10.0)); break;
    case kRefLevel: r.SetRelativeLevel(Truncate(value * -10.0)); break;
    case kLfeGain: r.SetLfeGain(Truncate(value * -10.0)); break;
    case kTreble: r.SetEqHigh(Truncate(value * -2.0)); break;
    case kBass: r.SetEqLow(Truncate(value * -2.0)); break;
    case kPhase: r.SetSubPhase(index); break;
    case kPolarity: r.SetLfePhase(index); break;
    case kLfeLowPass: r.SetLfeLowPass(index); break;
    default:
        for (const LockPair& pair : kLockPairs)
            if (pair.buttonTag == tag) onLock(pair, control->getValue() != 0.0F);
        break;
    }
    if (controller_ != nullptr) controller_->SpeakerPush(r.index);
}

void SpeakerSetupTab::onLock(const LockPair& pair, bool locked) {
    if (controller_ != nullptr) controller_->SetParameterLock(pair.parameter, locked);
    applyLock(pair, locked);
}

void SpeakerSetupTab::applyLock(const LockPair& pair, bool locked) {
    buttons_[pair.buttonTag]->setValue(locked ? 1.0F : 0.0F);
    bool active = !locked && (pair.flag == kNaNone || !notApplicable_[pair.flag]);
    if (pair.eqShelf && record_ != nullptr && record_->bqMode == 1) active = false;
    setBoxActive(pair.controlTag, active);
}

void SpeakerSetupTab::setBoxActive(int tag, bool active) {
    boxes_[tag]->setActive(active);
}

void SpeakerSetupTab::applySubwooferRule(bool subwoofer) {
    // What only a subwoofer has, and what only a monitor has.
    for (int tag : {kPhase, kPolarity, kLfeGain, kLfeLowPass}) setBoxActive(tag, subwoofer);
    for (int tag : {kPhaseLock, kPolarityLock}) buttons_[tag]->setMouseEnabled(subwoofer);
    for (int tag : {kRoomPos, kTreble, kBass, kXCurve, kTestSignals}) setBoxActive(tag, !subwoofer);
    for (int tag : {kRoomPosLock, kTrebleLock, kBassLock}) buttons_[tag]->setMouseEnabled(!subwoofer);
    notApplicable_[kNaRoom] = notApplicable_[kNaTreble] = notApplicable_[kNaBass] = subwoofer;
    notApplicable_[kNaPhase] = notApplicable_[kNaPolarity] = !subwoofer;
    if (subwoofer) boxes_[kTestSignals]->setIndex(0);
}

void SpeakerSetupTab::rebuildTaskList() {
    tasks_ = TaskList(link_.SetupType(), record_->master);
    QStringList names;
    int selected = 0;
    const std::span<const int32_t> ids = taskIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        names << QString::fromLatin1(MonitorTaskName(ids[i]));
        if (ids[i] == record_->task) selected = static_cast<int>(i);
    }
    CQMXParamBox* task = boxes_[kTask];
    task->setEntries(names);
    task->setIndex(selected);
}

void SpeakerSetupTab::showPicture() {
    const int id = PictureOf(record_->modelType);
    const QPixmap* bitmap = id >= 0 && skin_ != nullptr ? skin_->Bitmap(id) : nullptr;
    picture_->setBackground(bitmap);
    picture_->setVisible(bitmap != nullptr);
}

void SpeakerSetupTab::refresh() {
    if (!shown_ || record_ == nullptr) return;
    const CSpeakerData& r = *record_;
    const char* model = ModelName(r.modelType);
    modelLabel_->setText(model != nullptr ? QString::fromLatin1(model) : QString());
    serialLabel_->setText(QString::fromStdString(r.serialText));
    showPicture();
    rebuildTaskList();

    const bool subwoofer = IsSubwooferModel(r.modelType);
    boxes_[kRoomPos]->setIndex(r.position);
    buttons_[kTest]->setValue(r.pinkNoise || r.auxSignal ? 1.0F : 0.0F);
    if (r.pinkNoise)
        boxes_[kTestSignals]->setIndex(0);
    else if (r.auxSignal)
        boxes_[kTestSignals]->setIndex(1);
    int xCurve = 0;
    for (int i = 1; i < 3 && !subwoofer; ++i)
        if (r.eqSlot2 == kXCurveSlots[i][0] && r.eqSlot3 == kXCurveSlots[i][1]) xCurve = i;
    boxes_[kXCurve]->setIndex(xCurve);

    const double metres = r.delay * 0.01;
    boxes_[kDelay]->setRealValue(inches_ ? metres / kMetresPerInch : metres);
    boxes_[kCalib]->setRealValue(r.calibration * -0.1);
    boxes_[kRefLevel]->setRealValue(r.relativeLevel * -0.1);
    boxes_[kTreble]->setRealValue(r.eqHigh * -0.5);
    boxes_[kBass]->setRealValue(r.eqLow * -0.5);
    boxes_[kLfeGain]->setRealValue(r.lfeGain * -0.1);
    boxes_[kPhase]->setRealValue(r.subPhase);
    boxes_[kPolarity]->setIndex(r.lfePhase);
    boxes_[kLfeLowPass]->setIndex(r.lfeLowPass);

    applySubwooferRule(subwoofer);
    for (const LockPair& pair : kLockPairs)
        applyLock(pair, controller_ != nullptr && controller_->ParameterLocked(pair.parameter));
}

}  // namespace nym
