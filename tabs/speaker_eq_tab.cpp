#include "tabs/speaker_eq_tab.h"

#include <algorithm>
#include <cmath>

#include "storage/eq_links.h"
#include "model/speaker_names.h"
#include "controller/nym_installer_dlg.h"
#include "model/speaker_data.h"
#include "tabs/interactive_graph.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"

namespace nym {

using eq_tab::Band;
using toolkit::CQMXInteractiveGraph;

namespace {

constexpr int kEqGraphMode = 2;
// Where the controls sit on the tab page: the graph at the left, the four
// boxes in a column at the right, the switches under the graph.
const QRect kGraphRect(16, 16, 520, 240);
const QRect kEqOnRect(16, 266, 92, 32);
const QRect kResetRect(116, 266, 80, 32);
constexpr int kBandButtonLeft = 304;
constexpr int kBandButtonWidth = 52;
constexpr int kBandButtonGap = 8;
const QRect kGainRect(552, 16, 160, 48);
const QRect kFrequencyRect(552, 78, 160, 48);
const QRect kTypeRect(552, 140, 160, 48);
const QRect kWidthRect(552, 202, 160, 48);
// A wheel notch: a sixth of an octave narrower or wider, one slope step.
constexpr double kWheelWidthFactor = 1.122462048309373;  // 2^(1/6)

}  // namespace

SpeakerEQTab::SpeakerEQTab(QWidget* parent, const QRect& rect, const QPixmap* background)
    : SpeakerTab(parent, rect, background) {
    build();
    setEditing(false);
}

void SpeakerEQTab::build() {
    graph_ = new CQMXInteractiveGraph(this, kGraphRect, this, kTagGraph);
    graph_->setGraphMode(kEqGraphMode);

    eqOn_ = new COnOffTextButton(this, kEqOnRect, this, kTagEqOn, nullptr, QStringLiteral("EQ ON"));
    reset_ = new CKickTextButton(this, kResetRect, this, kTagReset, nullptr, QStringLiteral("Reset"));
    for (int b = 0; b < eq_tab::kBands; ++b) {
        const QRect r(kBandButtonLeft + b * (kBandButtonWidth + kBandButtonGap), kEqOnRect.top(), kBandButtonWidth,
                      kEqOnRect.height());
        auto* button = new COnOffTextButton(this, r, this, kTagBand1 + b, nullptr, QString::number(b + 1));
        button->setAccessibleName(QStringLiteral("Band %1").arg(b + 1));
        bandButtons_[static_cast<std::size_t>(b)] = button;
    }

    gain_ = new CQMXParamBox(this, kGainRect, kTagGain, QStringLiteral("Gain"), this, -eq_tab::kGainLimit,
                             eq_tab::kGainLimit, QStringLiteral("dB"));
    frequency_ = new CQMXParamBox(this, kFrequencyRect, kTagFrequency, QStringLiteral("Frequency"), this,
                                  eq_tab::kFrequencyBoxMin, eq_tab::kFrequencyBoxMax, QStringLiteral("Hz"));
    frequency_->setValueFunction(eq_tab::FrequencyForNormalized);
    frequency_->setInverseFunction(eq_tab::NormalizedForFrequency);
    frequency_->setFormat(QStringLiteral("%.0f %s"));
    type_ = new CQMXParamBox(this, kTypeRect, kTagType, QStringLiteral("Type"), this, eq_tab::TypeNames());
    width_ = new CQMXParamBox(this, kWidthRect, kTagWidth, QStringLiteral("S/BW"), this, eq_tab::kWidthMin,
                              eq_tab::kWidthMax, QStringLiteral("Oct."));

    selectBand(0);
    for (int b = 0; b < eq_tab::kBands; ++b) showBand(b);
    showBand(selected_);
    rebuildHandles();
}

bool SpeakerEQTab::hasSpeaker() const {
    return speaker_ != nullptr && speaker_->index >= 0 && speaker_->index < kSpeakerSlots;
}

uint8_t SpeakerEQTab::slot() const {
    return static_cast<uint8_t>(speaker_->index);
}

bool SpeakerEQTab::isSubwoofer() const {
    return speaker_ != nullptr && IsSubwooferModel(speaker_->modelType);
}

void SpeakerEQTab::setSpeaker(CSpeakerData* record) {
    speaker_ = record;
    refresh();
}

void SpeakerEQTab::setShown(bool shown) {
    const bool appearing = shown && !shown_;
    shown_ = shown;
    if (appearing) refresh();
}

void SpeakerEQTab::setEditing(bool on) {
    for (CQMXParamBox* box : {gain_, frequency_, type_, width_}) box->setActive(on);
    graph_->setEditable(on);
    graph_->setMouseEnabled(on);
    reset_->setMouseEnabled(on);
}

void SpeakerEQTab::refresh() {
    if (!shown_ || speaker_ == nullptr) return;
    const bool on = speaker_->bqMode == 1;
    eqOn_->setValue(on ? 1.0F : 0.0F);
    setEditing(on);
    const bool sub = isSubwoofer();
    for (int b = 1; b < eq_tab::kBands; ++b) bandButtons_[static_cast<std::size_t>(b)]->setVisible(!sub);
    if (!link_.Valid() || !hasSpeaker()) {
        rebuildHandles();
        return;
    }
    link_.RefreshBands(slot());
    if (sub) {
        selectBand(0);
        loadBand(0);
        return;
    }
    for (int b = 0; b < eq_tab::kBands; ++b) loadBand(b);
    loadBand(selected_);
}

void SpeakerEQTab::selectBand(int band) {
    selected_ = std::clamp(band, 0, eq_tab::kBands - 1);
    for (int b = 0; b < eq_tab::kBands; ++b)
        bandButtons_[static_cast<std::size_t>(b)]->setValue(b == selected_ ? 1.0F : 0.0F);
    graph_->setCurrentHandle(selected_);
}

void SpeakerEQTab::loadBand(int band) {
    if (link_.Valid() && hasSpeaker()) {
        const auto b = static_cast<uint16_t>(band);
        Band& v = bands_[static_cast<std::size_t>(band)];
        // Bounded before it picks an entry of the type list.
        v.type = std::clamp(link_.BandTypeCode(slot(), b), 0, eq_tab::kBandTypes - 1);
        v.width = eq_tab::IsShelf(v.type) ? static_cast<double>(link_.BandSlope(slot(), b))
                                          : link_.BandWidth(slot(), b);
        v.gain = link_.BandLevel(slot(), b);
        v.frequency = static_cast<int32_t>(link_.BandFrequency(slot(), b));
        sentKnown_[static_cast<std::size_t>(band)] = false;
    }
    if (band == selected_) showBand(band);
    rebuildHandles();
    recomputeCurve();
}

void SpeakerEQTab::showBand(int band) {
    const Band& v = bands_[static_cast<std::size_t>(band)];
    gain_->setRealValue(v.gain);
    frequency_->setRealValue(v.frequency);
    type_->setIndex(v.type);
    setWidthRange(v.type);
    width_->setRealValue(v.width);
}

void SpeakerEQTab::setWidthRange(int32_t type) {
    if (eq_tab::IsShelf(type))
        width_->setRange(eq_tab::kSlopeMin, eq_tab::kSlopeMax);
    else
        width_->setRange(eq_tab::kWidthMin, eq_tab::kWidthMax);
}

void SpeakerEQTab::rebuildHandles() {
    std::array<float, CQMXInteractiveGraph::kMaxHandles * CQMXInteractiveGraph::kRecordFloats> records{};
    const int count = bandCount();
    for (int b = 0; b < count; ++b) {
        const Band& v = bands_[static_cast<std::size_t>(b)];
        const float r[CQMXInteractiveGraph::kRecordFloats] = {
            static_cast<float>(b), 0.0F, static_cast<float>(v.frequency), static_cast<float>(v.gain),
            20.0F, 20000.0F, -12.0F, 12.0F};
        std::copy(std::begin(r), std::end(r), records.begin() + b * CQMXInteractiveGraph::kRecordFloats);
    }
    graph_->setHandles(records.data(), count * CQMXInteractiveGraph::kRecordFloats);
    graph_->setCurrentHandle(selected_ < count ? selected_ : -1);
}

void SpeakerEQTab::recomputeCurve() {
    if (!link_.Valid() || !hasSpeaker()) return;
    eq_tab::ComputeCurve(link_, slot(), bandCount(), curve_);
    graph_->setCurve(curve_.data(), static_cast<int>(curve_.size()));
}

void SpeakerEQTab::valueChanged(toolkit::CControl* control) {
    const int tag = control->getTag();
    Band& v = bands_[static_cast<std::size_t>(selected_)];
    switch (tag) {
    case kTagEqOn: {
        const bool on = control->getValue() >= 0.5F;
        setEditing(on);
        if (speaker_ != nullptr) speaker_->bqMode = on ? 1 : 0;
        if (controller_ != nullptr && hasSpeaker()) controller_->SpeakerPush(speaker_->index);
        if (on) {
            dirty_ = true;
            force_ = true;
            forceCounter_ = 2;
        }
        return;
    }
    case kTagReset:
        if (control->getValue() < 0.5F) return;  // acts on the press
        bands_ = eq_tab::DefaultBands();
        showBand(selected_);
        rebuildHandles();
        dirty_ = true;
        preview();
        return;
    case kTagGain:
        v.gain = gain_->getValue();
        break;
    case kTagFrequency:
        v.frequency = static_cast<int32_t>(frequency_->getValue());
        break;
    case kTagWidth:
        v.width = width_->getValue();
        dirty_ = true;
        preview();
        return;
    case kTagType:
        v.type = type_->getIndex();
        setWidthRange(v.type);
        // The box shows what will be sent: the width held in the new range.
        width_->setRealValue(v.width);
        dirty_ = true;
        preview();
        return;
    case kTagGraph:
        onGraph();
        return;
    default:
        if (tag >= kTagBand1 && tag < kTagBand1 + eq_tab::kBands) {
            const int band = tag - kTagBand1;
            if (band == selected_) {
                bandButtons_[static_cast<std::size_t>(band)]->setValue(1.0F);  // stays on
                return;
            }
            selectBand(band);
            loadBand(band);
        }
        return;
    }
    // Gain and frequency move the band's handle too.
    dirty_ = true;
    rebuildHandles();
    preview();
}

void SpeakerEQTab::onGraph() {
    const int handle = graph_->getSelectedHandle();
    if (handle >= 0 && handle < bandCount() && handle != selected_) {
        selectBand(handle);
        loadBand(handle);
    }
    if (graph_->lastAction() == CQMXInteractiveGraph::Action::Wheel && handle >= 0 && handle < bandCount()) {
        changeWidthBySteps(handle, graph_->wheelSteps());
        return;
    }
    for (int b = 0; b < graph_->getHandleCount(); ++b) {
        const float* r = graph_->getHandleRecord(b);
        Band& v = bands_[static_cast<std::size_t>(b)];
        v.frequency = static_cast<int32_t>(r[CQMXInteractiveGraph::kX]);
        v.gain = r[CQMXInteractiveGraph::kY];
    }
    const Band& v = bands_[static_cast<std::size_t>(selected_)];
    gain_->setRealValue(v.gain);
    frequency_->setRealValue(v.frequency);
    dirty_ = true;
    preview();
}

void SpeakerEQTab::preview() {
    // The curve follows every edit at once; the tick still sends and queues.
    if (!link_.Valid() || !hasSpeaker()) return;
    setEngineBands(slot());
    recomputeCurve();
}

void SpeakerEQTab::setEngineBands(uint8_t s) {
    for (int b = 0; b < bandCount(); ++b) {
        const auto band = static_cast<uint16_t>(b);
        const eq_tab::SentBand out = eq_tab::ClampForSending(bands_[static_cast<std::size_t>(b)]);
        link_.SetBandType(s, band, out.type);
        if (eq_tab::IsShelf(out.type))
            link_.SetBandSlope(s, band, out.slope);
        else
            link_.SetBandWidth(s, band, out.width);
        link_.SetBandFrequency(s, band, out.frequency);
        link_.SetBandLevel(s, band, out.gain);
    }
}

void SpeakerEQTab::changeWidthBySteps(int band, int steps) {
    Band& v = bands_[static_cast<std::size_t>(band)];
    if (eq_tab::IsShelf(v.type)) {
        // Away from the user: a steeper shelf.
        v.width = std::clamp(std::floor(v.width) + steps, eq_tab::kSlopeMin, eq_tab::kSlopeMax);
    } else {
        // Away from the user: a narrower band.
        v.width = std::clamp(v.width * std::pow(kWheelWidthFactor, -steps), eq_tab::kWidthMin, eq_tab::kWidthMax);
    }
    if (band == selected_) width_->setRealValue(v.width);
    dirty_ = true;
    preview();
}

void SpeakerEQTab::tick() {
    if (!link_.Valid() || !hasSpeaker()) return;
    if (link_.PresetChanged(slot())) {
        // A recalled preset changed the engine's bands: show them.
        for (int b = 0; b < eq_tab::kBands; ++b) loadBand(b);
    }
    if (dirty_) {
        dirty_ = false;
        sendBands();
    }
    if (queueCount_ > 0 && queueCursor_ < queueCount_) sendNextQueued();
    if (queueCount_ > 0 && queueCursor_ >= queueCount_) {
        queueCount_ = 0;
        queueCursor_ = 0;
        if (force_) {
            if (forceCounter_ == 0) {
                force_ = false;
            } else {
                --forceCounter_;
                dirty_ = true;
            }
        }
    }
}

void SpeakerEQTab::sendBands() {
    const uint8_t s = slot();
    // A subwoofer has one band: the tab's other three are not its own.
    setEngineBands(s);
    bool changed = force_;
    for (int b = 0; b < bandCount(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (!sentKnown_[i] || !(sent_[i] == bands_[i])) changed = true;
    }
    if (!changed) return;
    sent_ = bands_;
    sentKnown_.fill(true);
    queueCount_ = 0;
    queueCursor_ = 0;
    queue_[static_cast<std::size_t>(queueCount_++)] = s;
    queueLinkedSpeakers();
    sendNextQueued();
}

void SpeakerEQTab::queueLinkedSpeakers() {
    if (controller_ == nullptr) return;
    const EqLinks& links = controller_->Links();
    for (int g = 0; g < kLinkGroups; ++g) {
        const EqLinkGroup& group = links.Group(g);
        if (!group.enabled || !links.Contains(g, speaker_->task)) continue;
        const int count = std::clamp(group.count, 0, kLinkMembers);
        for (int m = 0; m < count; ++m) {
            CSpeakerData* other = controller_->SpeakerOfTask(group.members[static_cast<std::size_t>(m)]);
            if (other == nullptr || other == speaker_ || !other->present) continue;
            if (other->index < 0 || other->index >= kSpeakerSlots) continue;
            const auto s = static_cast<uint8_t>(other->index);
            if (std::find(queue_.begin(), queue_.begin() + queueCount_, s) != queue_.begin() + queueCount_) continue;
            if (queueCount_ >= static_cast<int>(queue_.size())) return;
            // Exactly what the edited speaker got, clamps included.
            setEngineBands(s);
            queue_[static_cast<std::size_t>(queueCount_++)] = s;
            // The queue switches its coefficients on: the record says so.
            other->bqMode = 1;
            other->previousBqMode = 1;
        }
    }
}

void SpeakerEQTab::sendNextQueued() {
    const uint8_t s = queue_[static_cast<std::size_t>(queueCursor_++)];
    if (force_) link_.ForceBands(s);
    link_.SendBands(s, true);
    recomputeCurve();
}

}  // namespace nym
