#include "engine/parser.h"

#include <cstring>

#include "engine/frame.h"

namespace nym {

namespace {

constexpr bool IsStatus(uint8_t b) { return b >= 0x80; }

constexpr uint8_t kControllerHigh = 7;
constexpr uint8_t kControllerLow = 39;

// Data bytes after 0xF0 that fill frameBuffer up to the byte where a
// longer frame is cut and given its 0xF7.
constexpr std::size_t kFrameBodyLimit = kMaxMessage - 2;

}  // namespace

bool CDavizezData::Feed(const uint8_t* bytes, std::size_t n) {
    const bool fits = n <= receiveRing_.Space();
    receiveRing_.Write(bytes, n);
    if (!fits) return false;
    bytesIn_ += static_cast<uint32_t>(n);
    return true;
}

void CDavizezData::Parse() {
    if (!linkEstablished_) {
        if (handshakeStep_ == kStepDone) {
            linkEstablished_ = 1;
        } else if (handshakeStep_ == 0) {
            receiveRing_.Reset();
            return;
        }
    }
    for (;;) {
        if (receiveRing_.Count() < 3) return;
        uint8_t b;
        receiveRing_.Read(&b, 1);
        // Stray data and end bytes are skipped.
        while (!IsStatus(b) || b == frame::kEnd) {
            if (receiveRing_.IsEmpty()) return;
            receiveRing_.Read(&b, 1);
        }
        // A status byte is handled once three bytes follow it.
        if (receiveRing_.Count() < 3) {
            receiveRing_.Unread(&b, 1);
            return;
        }
        if (b == frame::kStart) {
            if (!ParseFrame()) {
                receiveRing_.Unread(&b, 1);
                return;
            }
        } else if (b == frame::kTokenStart) {
            ParseToken();
        } else if ((b & 0xF0) == 0xB0) {
            ParseController(b & 0x0F);
        }
        // Any other status byte is ignored.
    }
}

bool CDavizezData::ParseFrame() {
    // The first status byte after 0xF0 decides: 0xF7 ends the frame, any other
    // ends a damaged one. Without either, wait, unless the body has already
    // reached the length at which it is cut anyway.
    uint8_t stop = 0;
    const std::size_t end = receiveRing_.FindIf(
        [&stop](uint8_t x) {
            if (IsStatus(x)) stop = x;
            return IsStatus(x);
        },
        kFrameBodyLimit);
    if (stop == 0 && end < kFrameBodyLimit) return false;  // still arriving
    if (stop != 0 && stop != frame::kEnd) return true;     // the next pass skips the body
    // The frame's bytes in the ring: through its 0xF7, or up to the cut.
    std::size_t left = stop == frame::kEnd ? end + 1 : kFrameBodyLimit;

    frameBuffer_[0] = frame::kStart;
    uint8_t d;
    if (!ReadData(d)) return true;  // 0xF0 0xF7: empty
    --left;
    if (linkEstablished_) {
        const std::size_t n = CopyFrame(d, 1, left);
        if (Accept(n)) messageQueue_.Push(frameBuffer_);
        return true;
    }

    // Handshake: only the reply the current step waits for goes through.
    // A frame not let through is left as data for the next pass to skip.
    if (d == frame::kBroadcast) return true;
    if (d == expectedDeviceId_) {
        if (handshake::KindOf(handshakeStep_) != handshake::Kind::kAwaitValues) return true;
        const std::size_t n = CopyReply(d, frame::kCmdValues, left);
        if (n != 0 && Accept(n)) {
            messageQueue_.Push(frameBuffer_);
            handshakeStep_ = handshake::At(handshakeStep_).next;
        }
        return true;
    }
    if (handshake::KindOf(handshakeStep_) != handshake::Kind::kAwaitConnect) return true;
    const std::size_t n = CopyReply(d, frame::kCmdConnectReply, left);
    // The reply must reach past the serial (bytes 3..6) to carry it.
    if (n >= 9 && Accept(n) && std::memcmp(frameBuffer_ + 3, serial7_, sizeof serial7_) == 0) {
        expectedDeviceId_ = d;
        messageQueue_.Push(frameBuffer_);
        handshakeStep_ = handshake::At(handshakeStep_).next;
    }
    return true;
}

void CDavizezData::ParseToken() {
    // The second byte of a token for the host is 0x00, so a status byte there
    // ends it; the token byte itself is taken as it comes, whatever its value.
    uint8_t t;
    uint8_t x;
    if (!ReadData(t)) return;
    if (t == 0x00 ? receiveRing_.Read(&x, 1) != 1 : !ReadData(x)) return;
    if (t == 0x00) {
        tokenPending_ = 1;
        tokenByte_ = x;
    }
}

void CDavizezData::ParseController(uint8_t channel) {
    uint8_t k;
    uint8_t v;
    if (!ReadData(k)) return;
    if (k != kControllerHigh && k != kControllerLow) return;
    if (!ReadData(v)) return;
    uint16_t& value = controllerValues_[channel & 0x0F];
    if (k == kControllerHigh) {
        value = static_cast<uint16_t>((value & 0x007F) | (v << 7));
    } else {
        value = static_cast<uint16_t>((value & ~0x007F) | v);
    }
}

bool CDavizezData::ReadData(uint8_t& out) {
    if (receiveRing_.Read(&out, 1) != 1) return false;
    if (!IsStatus(out)) return true;
    receiveRing_.Unread(&out, 1);
    return false;
}

std::size_t CDavizezData::CopyFrame(uint8_t first, std::size_t at, std::size_t left) {
    frameBuffer_[at] = first;
    std::size_t n = at + 1;
    const std::size_t room = kMaxMessage - 1 - n;  // keeps the last byte for 0xF7
    if (left > room) left = room;
    const int32_t got = left > 0 ? receiveRing_.Read(frameBuffer_ + n, left) : 0;
    if (got > 0) n += static_cast<std::size_t>(got);
    // Cut at the longest stored frame; the rest is skipped as data.
    if (frameBuffer_[n - 1] != frame::kEnd) frameBuffer_[n++] = frame::kEnd;
    return n;
}

std::size_t CDavizezData::CopyReply(uint8_t device, uint8_t command, std::size_t left) {
    frameBuffer_[1] = device;
    uint8_t m;
    if (!ReadData(m) || m != command) return 0;
    return CopyFrame(m, 2, left - 1);
}

bool CDavizezData::Accept(std::size_t n) {
    if (!frame::Verify(frameBuffer_, n)) return false;
    frameBuffer_[n - 2] = frame::kEnd;
    return true;
}

uint32_t CDavizezData::NextMessage(uint8_t* out) {
    const uint32_t before = messageQueue_.Count();
    if (before == 0 || !messageQueue_.Pop(out)) return 0;
    return before;
}

void CDavizezData::SetStep(int32_t n) {
    handshakeStep_ = n > handshakeStep_ ? n : 0;
    if (n == 0) {
        linkEstablished_ = 0;
        expectedDeviceId_ = frame::kNoDevice;
    }
}

void CDavizezData::SetSerial(uint32_t serial) { frame::Serial7(serial, serial7_); }

}  // namespace nym
