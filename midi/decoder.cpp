#include "midi/decoder.h"

namespace nym::midi {
namespace {

// Data bytes that follow a status byte 0x80..0xF6.
uint8_t DataLength(uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        case 0xF0:
            if (status == 0xF1 || status == 0xF3) return 1;
            if (status == 0xF2) return 2;
            return 0;
        default:
            return 2;
    }
}

}  // namespace

bool Decoder::Feed(uint8_t byte, Message& out) {
    if (byte >= 0xF8) return false;  // real-time: clock, start, stop, active sensing, reset
    if (byte == 0xF0) {
        inExclusive_ = true;
        status_ = 0;
        held_ = 0;
        return false;
    }
    if (byte >= 0x80) {
        // Any status ends a system exclusive; 0xF7 only ends it.
        inExclusive_ = false;
        held_ = 0;
        if (byte == 0xF7 || byte == 0xF4 || byte == 0xF5 || byte == 0xF6) {
            status_ = 0;
            return false;
        }
        status_ = byte;
        need_ = DataLength(byte);
        return false;
    }
    if (inExclusive_ || status_ == 0) return false;  // no status to give the byte a meaning
    data_[held_++] = byte;
    if (held_ < need_) return false;
    held_ = 0;
    if (status_ >= 0xF0) {  // a system common message's data, skipped; it leaves no running status
        status_ = 0;
        return false;
    }
    const uint8_t kind = status_ & 0xF0;
    out.channel = static_cast<uint8_t>((status_ & 0x0F) + 1);
    out.number = data_[0];
    out.value = need_ == 2 ? data_[1] : 0;
    switch (kind) {
        case 0x80:
            out.kind = Message::Kind::kNoteOff;
            return true;
        case 0x90:
            out.kind = out.value == 0 ? Message::Kind::kNoteOff : Message::Kind::kNoteOn;
            return true;
        case 0xB0:
            out.kind = Message::Kind::kControlChange;
            return true;
        case 0xC0:
            out.kind = Message::Kind::kProgramChange;
            return true;
        default:  // aftertouch, pitch bend: decoded for their length, not used
            return false;
    }
}

}  // namespace nym::midi
