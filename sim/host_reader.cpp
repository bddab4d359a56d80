#include "sim/host_reader.h"

#include "engine/frame.h"

namespace nym::sim {

namespace fr = nym::frame;

// Starts whatever b begins; false when b is stray.
bool HostReader::Idle(uint8_t b) {
    buf_.clear();
    if (b == fr::kStart) {
        buf_.push_back(b);
        state_ = State::kFrame;
        return true;
    }
    if (b == fr::kTokenStart) {
        buf_.push_back(b);
        state_ = State::kTokenId;
        return true;
    }
    state_ = State::kIdle;
    ++stray_;
    return false;
}

bool HostReader::Feed(uint8_t b, HostEvent& ev) {
    switch (state_) {
    case State::kIdle:
        Idle(b);
        return false;

    case State::kFrame:
        if (b == fr::kEnd) {
            buf_.push_back(b);
            const bool good = fr::Verify(buf_.data(), buf_.size());
            ev.kind = good ? HostEvent::Kind::kFrame : HostEvent::Kind::kBadFrame;
            ev.why = good ? "" : "bad checksum";
            ev.bytes = buf_;
            state_ = State::kIdle;
            return true;
        }
        if (b & 0x80) {
            // Another status byte inside a frame: the frame was cut short.
            ev.kind = HostEvent::Kind::kBadFrame;
            ev.why = "cut short";
            ev.bytes = buf_;
            Idle(b);
            return true;
        }
        if (buf_.size() + 1 >= fr::kMaxFrame) {
            ev.kind = HostEvent::Kind::kBadFrame;
            ev.why = "too long";
            ev.bytes = buf_;
            buf_.clear();
            state_ = State::kOverlong;
            return true;
        }
        buf_.push_back(b);
        return false;

    case State::kOverlong:
        // The rest of an over-long frame is skipped up to its end byte.
        if (b == fr::kEnd) {
            state_ = State::kIdle;
        } else if (b & 0x80) {
            Idle(b);
        }
        return false;

    case State::kTokenId:
    case State::kTokenByte:
        if (b & 0x80) {
            stray_ += buf_.size();
            Idle(b);
            return false;
        }
        buf_.push_back(b);
        if (state_ == State::kTokenId) {
            state_ = State::kTokenByte;
            return false;
        }
        ev.kind = HostEvent::Kind::kTokenAnswer;
        ev.why = "";
        ev.bytes = buf_;
        state_ = State::kIdle;
        return true;
    }
    return false;
}

}  // namespace nym::sim
