#include "nymd/midi_control.h"

#include <cmath>
#include <utility>

#include "midi/level_curve.h"

namespace nym::daemon {

MidiControl::MidiControl(Service& service, midi::Mapping mapping, Send send)
    : QObject(&service), service_(service), mapping_(std::move(mapping)), send_(std::move(send)) {
    apply_.setInterval(Service::kTickMs);
    connect(&apply_, &QTimer::timeout, this, &MidiControl::Apply);
    apply_.start();
    connect(&service, &Service::LevelChanged, this, &MidiControl::SendLevel);
}

void MidiControl::Feed(const uint8_t* bytes, std::size_t count) {
    midi::Message message;
    midi::Event event;
    for (std::size_t i = 0; i < count; ++i)
        if (decoder_.Feed(bytes[i], message) && mapping_.Resolve(message, event)) waiting_.Push(event);
}

void MidiControl::Apply() {
    // Offline, the events are dropped: a level from before the adapter came
    // back is no wish of now.
    midi::Event event;
    bool applied = false;
    while (waiting_.Take(event)) {
        applied = true;
        switch (event.action) {
        case midi::Action::kLevel: service_.SetLevel(event.value / 10.0); break;
        case midi::Action::kLevelUp: service_.StepLevel(kStepDb); break;
        case midi::Action::kLevelDown: service_.StepLevel(-kStepDb); break;
        case midi::Action::kMuteAll: service_.SetMuteAll(true); break;
        case midi::Action::kClearSolos: service_.ClearSolos(); break;
        case midi::Action::kReference1: service_.SelectLevelSource(1); break;
        case midi::Action::kReference2: service_.SelectLevelSource(2); break;
        case midi::Action::kReference3: service_.SelectLevelSource(3); break;
        case midi::Action::kFaderSource: service_.SelectLevelSource(0); break;
        case midi::Action::kRecallPreset: service_.RecallPreset(event.value); break;
        }
    }
    if (applied) service_.Refresh();
}

void MidiControl::SendLevel(double db) {
    std::array<uint8_t, 3> bytes{};
    if (!mapping_.Feedback(static_cast<int32_t>(std::lround(db * 10.0)), bytes)) return;
    // A motor fader is told a new position only.
    if (bytes[2] == lastSent_) return;
    lastSent_ = bytes[2];
    send_(bytes);
}

}  // namespace nym::daemon
