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
    const std::array<Band, eq_tab::kBands> defaults = eq_tab::DefaultBands();
    for (int b = 0; b < eq_tab::kBands; ++b) {
        EqBandModel& m = model(b);
        m.setValues(defaults[static_cast<std::size_t>(b)]);
        QObject::connect(&m, &EqBandModel::changed, this, [this, b] { onBandChanged(b); });
    }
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
        loading_ = true;
        model(band).setValues(readEngineBand(band));
        loading_ = false;
        model(band).forgetSent();
        inEngine_[static_cast<std::size_t>(band)] = false;
    }
    if (band == selected_) showBand(band);
    rebuildHandles();
    recomputeCurve();
}

eq_tab::Band SpeakerEQTab::readEngineBand(int band) const {
    const auto b = static_cast<uint16_t>(band);
    Band v;
    v.type = link_.BandTypeCode(slot(), b);
    v.width = eq_tab::IsShelf(v.type) ? static_cast<double>(link_.BandSlope(slot(), b)) : link_.BandWidth(slot(), b);
    v.gain = link_.BandLevel(slot(), b);
    v.frequency = static_cast<int32_t>(link_.BandFrequency(slot(), b));
    return v;
}

void SpeakerEQTab::writeEngineBand(uint8_t s, int band) {
    const auto b = static_cast<uint16_t>(band);
    const eq_tab::SentBand out = eq_tab::ClampForSending(model(band).values());
    link_.SetBandType(s, b, out.type);
    if (eq_tab::IsShelf(out.type))
        link_.SetBandSlope(s, b, out.slope);
    else
        link_.SetBandWidth(s, b, out.width);
    link_.SetBandFrequency(s, b, out.frequency);
    link_.SetBandLevel(s, b, out.gain);
}

void SpeakerEQTab::onBandChanged(int band) {
    if (graph_ == nullptr) return;  // the defaults, before the controls exist
    const Band& v = model(band).values();
    if (band == selected_) showBand(band, false);
    // A handle the user moved already stands there: only another edit moves it.
    if (band < graph_->getHandleCount()) {
        const GraphHandle& h = graph_->handle(band);
        if (static_cast<int32_t>(h.x) != v.frequency || static_cast<double>(h.y) != v.gain)
            graph_->setHandlePosition(band, static_cast<float>(v.frequency), static_cast<float>(v.gain));
    }
    if (loading_) return;
    dirty_ = true;
    // The curve follows every edit at once; the tick sends and queues.
    if (!link_.Valid() || !hasSpeaker() || band >= bandCount()) return;
    writeEngineBand(slot(), band);
    inEngine_[static_cast<std::size_t>(band)] = true;
    recomputeCurve();
}

void SpeakerEQTab::showBand(int band, bool all) {
    const Band& v = model(band).values();
    if (all || gain_->getValue() != v.gain) gain_->setRealValue(v.gain);
    if (all || static_cast<int32_t>(frequency_->getValue()) != v.frequency) frequency_->setRealValue(v.frequency);
    if (all || type_->getIndex() != v.type) type_->setIndex(v.type);
    if (all || widthRangeType_ != v.type) setWidthRange(v.type);
    // The box shows what will be sent: the width held in the type's range.
    if (all || width_->getValue() != v.width) width_->setRealValue(v.width);
}

void SpeakerEQTab::setWidthRange(int32_t type) {
    widthRangeType_ = type;
    if (eq_tab::IsShelf(type))
        width_->setRange(eq_tab::kSlopeMin, eq_tab::kSlopeMax);
    else
        width_->setRange(eq_tab::kWidthMin, eq_tab::kWidthMax);
}

void SpeakerEQTab::rebuildHandles() {
    std::array<GraphHandle, CQMXInteractiveGraph::kMaxHandles> handles{};
    const int count = bandCount();
    for (int b = 0; b < count; ++b) {
        const Band& v = model(b).values();
        GraphHandle& h = handles[static_cast<std::size_t>(b)];
        h.label = b;
        h.x = static_cast<float>(v.frequency);
        h.y = static_cast<float>(v.gain);
    }
    graph_->setHandles(std::span<const GraphHandle>(handles.data(), static_cast<std::size_t>(count)));
    graph_->setCurrentHandle(selected_ < count ? selected_ : -1);
}

void SpeakerEQTab::recomputeCurve() {
    if (!link_.Valid() || !hasSpeaker()) return;
    eq_tab::ComputeCurve(link_, slot(), bandCount(), curve_);
    graph_->setCurve(curve_.data(), static_cast<int>(curve_.size()));
}

void SpeakerEQTab::valueChanged(toolkit::CControl* control) {
    const int tag = control->getTag();
    EqBandModel& m = model(selected_);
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
    case kTagReset: {
        if (control->getValue() < 0.5F) return;  // acts on the press
        const std::array<Band, eq_tab::kBands> defaults = eq_tab::DefaultBands();
        for (int b = 0; b < eq_tab::kBands; ++b) model(b).setValues(defaults[static_cast<std::size_t>(b)]);
        rebuildHandles();
        break;
    }
    case kTagGain: m.setGain(gain_->getValue()); break;
    case kTagFrequency: m.setFrequency(static_cast<int32_t>(frequency_->getValue())); break;
    case kTagWidth: m.setWidth(width_->getValue()); break;
    case kTagType: m.setType(type_->getIndex()); break;
    case kTagGraph: onGraph(); break;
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
    // An edit, even one that changed nothing, is looked at by the next tick.
    dirty_ = true;
}

void SpeakerEQTab::onGraph() {
    const int handle = graph_->getSelectedHandle();
    if (handle < 0 || handle >= bandCount()) return;
    if (handle != selected_) {
        selectBand(handle);
        loadBand(handle);
    }
    if (graph_->lastAction() == CQMXInteractiveGraph::Action::Wheel) {
        changeWidthBySteps(handle, graph_->wheelSteps());
        return;
    }
    const GraphHandle& h = graph_->handle(handle);
    Band v = model(handle).values();
    v.frequency = static_cast<int32_t>(h.x);
    v.gain = h.y;
    model(handle).setValues(v);
}

void SpeakerEQTab::changeWidthBySteps(int band, int steps) {
    EqBandModel& m = model(band);
    if (eq_tab::IsShelf(m.type())) {
        // Away from the user: a steeper shelf.
        m.setWidth(std::clamp(std::floor(m.width()) + steps, eq_tab::kSlopeMin, eq_tab::kSlopeMax));
    } else {
        // Away from the user: a narrower band.
        m.setWidth(std::clamp(m.width() * std::pow(kWheelWidthFactor, -steps), eq_tab::kWidthMin, eq_tab::kWidthMax));
    }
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
    // A subwoofer has one band: the tab's other three are not its own. The
    // edits are in the engine already; a band read from it goes back bounded.
    bool changed = force_;
    for (int b = 0; b < bandCount(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (!inEngine_[i]) {
            writeEngineBand(s, b);
            inEngine_[i] = true;
        }
        if (!model(b).isSent()) changed = true;
    }
    if (!changed) return;
    for (EqBandModel& m : bands_) m.markSent();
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
            for (int b = 0; b < bandCount(); ++b) writeEngineBand(s, b);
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
