// MIDI control of the service: incoming MIDI bytes through the decoder and
// the mapping into the coalescer, applied once per tick (so a fader flood
// sends its last value, at most one a tick), and the level sent back as the
// level's controller whenever it changes, whoever changed it.
#ifndef NYM_NYMD_MIDI_CONTROL_H
#define NYM_NYMD_MIDI_CONTROL_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

#include "midi/coalescer.h"
#include "midi/decoder.h"
#include "midi/mapping.h"
#include "nymd/service.h"

namespace nym::daemon {

class MidiControl : public QObject {
    Q_OBJECT
public:
    using Send = std::function<void(const std::array<uint8_t, 3>& bytes)>;
    MidiControl(Service& service, midi::Mapping mapping, Send send);

    // Bytes from the MIDI input, in any pieces.
    void Feed(const uint8_t* bytes, std::size_t count);
    uint32_t Dropped() const { return waiting_.Dropped(); }

    static constexpr double kStepDb = 1.0;  // level-up and level-down

private:
    void Apply();
    void SendLevel(double db);

    Service& service_;
    midi::Mapping mapping_;
    Send send_;
    midi::Decoder decoder_;
    midi::Coalescer waiting_;
    QTimer apply_;
    int lastSent_ = -1;  // the controller value sent last
};

}  // namespace nym::daemon

#endif  // NYM_NYMD_MIDI_CONTROL_H
