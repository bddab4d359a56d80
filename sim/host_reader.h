// The simulator's own reader of the host's byte stream, fed byte by byte:
// frames (0xF0 .. 0xF7, checksum verified here), token answers (0xFE, id, t)
// and stray bytes. A frame cut short by a status byte, or longer than any
// frame the host may send, is reported as bad and never acted on.
#ifndef NYM_SIM_HOST_READER_H
#define NYM_SIM_HOST_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nym::sim {

struct HostEvent {
    enum class Kind {
        kFrame,        // bytes: a whole frame with a good checksum
        kBadFrame,     // bytes: what arrived of a frame that must be dropped
        kTokenAnswer,  // bytes: 0xFE, id, token byte
    };
    Kind kind = Kind::kFrame;
    const char* why = "";  // for a bad frame: checksum, cut short or too long
    std::vector<uint8_t> bytes;
};

class HostReader {
public:
    // Feeds one byte; true when it completes an event, which is written to ev.
    bool Feed(uint8_t b, HostEvent& ev);
    // Bytes outside any frame or token answer, skipped.
    uint64_t StrayBytes() const { return stray_; }

private:
    enum class State { kIdle, kFrame, kOverlong, kTokenId, kTokenByte };
    bool Idle(uint8_t b);
    State state_ = State::kIdle;
    std::vector<uint8_t> buf_;
    uint64_t stray_ = 0;
};

}  // namespace nym::sim

#endif  // NYM_SIM_HOST_READER_H
