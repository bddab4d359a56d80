// The decoder of a MIDI input's bytes: channel messages out, with running
// status; real-time bytes may stand anywhere and change nothing; system
// exclusive and system common messages are skipped. Its state is a few bytes
// and never grows.
#ifndef NYM_MIDI_DECODER_H
#define NYM_MIDI_DECODER_H

#include <cstdint>

namespace nym::midi {

struct Message {
    enum class Kind : uint8_t { kNoteOff, kNoteOn, kControlChange, kProgramChange };
    Kind kind = Kind::kNoteOff;
    uint8_t channel = 1;  // 1..16
    uint8_t number = 0;   // note, controller or program, 0..127
    uint8_t value = 0;    // velocity or controller value, 0..127 (0 for a program change)
};

class Decoder {
public:
    // Takes one byte; true when it completes a message of a kind above, in `out`.
    // A note-on with velocity 0 comes out as a note-off.
    bool Feed(uint8_t byte, Message& out);

    // Back to the start: no running status, not inside a system exclusive.
    void Reset() { *this = Decoder(); }

    // The data bytes held of an incomplete message: 0, 1 or 2.
    uint8_t Held() const { return held_; }

private:
    uint8_t status_ = 0;  // the running status, or a system common status while its data is skipped; 0 for none
    uint8_t need_ = 0;    // data bytes the status takes
    uint8_t held_ = 0;
    uint8_t data_[2] = {0, 0};
    bool inExclusive_ = false;
};

}  // namespace nym::midi

#endif  // NYM_MIDI_DECODER_H
