#include "nymd/midi_port.h"

namespace nym::daemon {

struct MidiPort::System {};

MidiPort::MidiPort() = default;
MidiPort::~MidiPort() = default;

bool MidiPort::Open(Input, QString* why) {
    *why = "built without the ALSA sequencer";
    return false;
}

void MidiPort::Send(const std::array<uint8_t, 3>&) {}

}  // namespace nym::daemon
