// CMidiDataQue: the queue of received messages with a good checksum. Message
// bytes go into one ring, their lengths (two 7-bit bytes each) into another.
// A message is stored whole or not at all, so the two rings never disagree.
#ifndef NYM_ENGINE_MESSAGE_QUEUE_H
#define NYM_ENGINE_MESSAGE_QUEUE_H

#include <cstddef>
#include <cstdint>

#include "engine/ring.h"

namespace nym {

// Longest stored message: the frame with its checksum byte replaced by 0xF7.
inline constexpr std::size_t kMaxMessage = 514;
// Size of a buffer that receives a message (one spare byte).
inline constexpr std::size_t kMessageBuffer = 515;

// Length of a stored message up to and including its first 0xF7; 0 when
// none lies within kMaxMessage bytes.
std::size_t MessageLength(const uint8_t* message);

class CMidiDataQue {
public:
    // Queues the bytes up to and including the first 0xF7, looking at no more
    // than kMaxMessage bytes. False, with nothing stored, when there is no
    // 0xF7 within that limit or the message does not fit in whole.
    bool Push(const uint8_t* frame);
    // Takes the oldest message into out (kMessageBuffer bytes; never more than
    // kMaxMessage are written). False when the queue is empty.
    bool Pop(uint8_t* out);
    bool IsEmpty() const { return count_ == 0; }
    uint32_t Count() const { return count_; }
    void Reset();

private:
    uint32_t count_ = 0;
    CCircularBuffer dataRing_;
    CCircularBuffer lengthRing_;
};

}  // namespace nym

#endif  // NYM_ENGINE_MESSAGE_QUEUE_H
