#include "engine/message_queue.h"

#include "engine/frame.h"

namespace nym {

std::size_t MessageLength(const uint8_t* message) {
    for (std::size_t n = 0; n < kMaxMessage; ++n) {
        if (message[n] == frame::kEnd) return n + 1;
    }
    return 0;
}

bool CMidiDataQue::Push(const uint8_t* frame) {
    const std::size_t n = MessageLength(frame);
    if (n == 0) return false;
    // Refused whole: a half-stored message would pop as garbage later.
    if (dataRing_.Space() < n || lengthRing_.Space() < 2) return false;
    const uint8_t length[2] = {static_cast<uint8_t>((n & 0x3F80) >> 7), static_cast<uint8_t>(n & 0x7F)};
    dataRing_.Write(frame, n);
    lengthRing_.Write(length, 2);
    ++count_;
    return true;
}

bool CMidiDataQue::Pop(uint8_t* out) {
    uint8_t length[2];
    if (lengthRing_.Count() < 2 || count_ == 0) return false;
    lengthRing_.Read(length, 2);
    const std::size_t n = (length[0] & 0x7Fu) * 128u + (length[1] & 0x7Fu);
    // The length ring is trusted only as far as the out buffer reaches.
    const std::size_t take = n < kMaxMessage ? n : kMaxMessage;
    dataRing_.Read(out, take);
    for (std::size_t rest = n - take; rest > 0 && !dataRing_.IsEmpty();) {
        uint8_t discard[64];
        const std::size_t k = rest < sizeof discard ? rest : sizeof discard;
        dataRing_.Read(discard, k);
        rest -= k;
    }
    --count_;
    return true;
}

void CMidiDataQue::Reset() {
    count_ = 0;
    dataRing_.Reset();
    lengthRing_.Reset();
}

}  // namespace nym
