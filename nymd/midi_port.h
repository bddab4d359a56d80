// The MIDI port "NYM Control": what controllers send to it reaches the
// service's MIDI control as bytes, and the bytes sent back go out to every
// client subscribed to it. midi_port_alsa.cpp makes it on the ALSA
// sequencer; midi_port_none.cpp stands in where nymd is built without one.
#ifndef NYM_NYMD_MIDI_PORT_H
#define NYM_NYMD_MIDI_PORT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

namespace nym::daemon {

class MidiPort {
public:
    using Input = std::function<void(const uint8_t* bytes, std::size_t count)>;
    MidiPort();
    ~MidiPort();
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    // Makes the port; false with the reason when there is no MIDI system.
    bool Open(Input input, QString* why);
    // One message to the subscribers; nothing before Open succeeded.
    void Send(const std::array<uint8_t, 3>& bytes);

private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace nym::daemon

#endif  // NYM_NYMD_MIDI_PORT_H
