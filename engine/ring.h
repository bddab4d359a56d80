// CircularBuffer: a byte ring of fixed capacity N, without allocation.
// Invariant: count_ bytes lie from readPos_ (inclusive) forward to writePos_
// (exclusive), wrapping at N; 0 <= count_ <= N, both positions < N;
// readPos_ == writePos_ means empty when count_ == 0 and full when count_ == N.
#ifndef NYM_ENGINE_RING_H
#define NYM_ENGINE_RING_H

#include <cstddef>
#include <cstdint>

namespace nym {

template <std::size_t N>
class CircularBuffer {
    static_assert(N > 0 && N < 0x40000000, "results are signed 32-bit counts");

public:
    static constexpr std::size_t kCapacity = N;

    // Copies bytes in; n on success, -1 if the ring was full before or became
    // full on the way, even with the last byte (the bytes written stay).
    int32_t Write(const uint8_t* bytes, std::size_t n);
    // Copies up to n bytes out; the count, or -1 if the ring was empty.
    int32_t Read(uint8_t* out, std::size_t n);
    // For each byte in turn: steps the read position back once and stores the
    // byte there, so the last byte given is read first. Stops when full.
    void Unread(const uint8_t* bytes, std::size_t n);
    // Whether byte b lies between the read and the write position.
    bool Contains(uint8_t b) const;
    // Offset from the read position of the first byte for which pred is true,
    // looking at no more than limit bytes; the number looked at if none.
    template <typename Pred>
    std::size_t FindIf(Pred pred, std::size_t limit) const;
    std::size_t Count() const { return count_; }
    std::size_t Space() const { return N - count_; }
    bool IsEmpty() const { return count_ == 0; }
    bool IsFull() const { return count_ == N; }
    void Reset() { count_ = 0; readPos_ = writePos_ = 0; }

private:
    uint8_t data_[N] = {};
    std::size_t count_ = 0;
    std::size_t writePos_ = 0;
    std::size_t readPos_ = 0;
};

using CCircularBuffer = CircularBuffer<4096>;

}  // namespace nym

#include "engine/ring_impl.h"

#endif  // NYM_ENGINE_RING_H
