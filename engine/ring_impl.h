// Member definitions of CircularBuffer (included by ring.h).
#ifndef NYM_ENGINE_RING_IMPL_H
#define NYM_ENGINE_RING_IMPL_H

#include <cstring>

namespace nym {

template <std::size_t N>
int32_t CircularBuffer<N>::Write(const uint8_t* bytes, std::size_t n) {
    if (IsFull()) return -1;
    const std::size_t space = N - count_;
    const std::size_t k = n < space ? n : space;
    if (k == 0) return 0;
    // At most two runs: up to the end of data_, then from its start.
    const std::size_t first = k < N - writePos_ ? k : N - writePos_;
    std::memcpy(data_ + writePos_, bytes, first);
    std::memcpy(data_, bytes + first, k - first);
    writePos_ += k;
    if (writePos_ >= N) writePos_ -= N;
    count_ += k;
    return k == space ? -1 : static_cast<int32_t>(k);
}

template <std::size_t N>
int32_t CircularBuffer<N>::Read(uint8_t* out, std::size_t n) {
    if (IsEmpty()) return -1;
    const std::size_t k = n < count_ ? n : count_;
    if (k == 0) return 0;
    const std::size_t first = k < N - readPos_ ? k : N - readPos_;
    std::memcpy(out, data_ + readPos_, first);
    std::memcpy(out + first, data_, k - first);
    readPos_ += k;
    if (readPos_ >= N) readPos_ -= N;
    count_ -= k;
    return static_cast<int32_t>(k);
}

template <std::size_t N>
void CircularBuffer<N>::Unread(const uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n && !IsFull(); ++i) {
        readPos_ = readPos_ == 0 ? N - 1 : readPos_ - 1;
        data_[readPos_] = bytes[i];
        ++count_;
    }
}

template <std::size_t N>
template <typename Pred>
std::size_t CircularBuffer<N>::FindIf(Pred pred, std::size_t limit) const {
    const std::size_t k = limit < count_ ? limit : count_;
    std::size_t pos = readPos_;
    for (std::size_t i = 0; i < k; ++i) {
        if (pred(data_[pos])) return i;
        if (++pos == N) pos = 0;
    }
    return k;
}

template <std::size_t N>
bool CircularBuffer<N>::Contains(uint8_t b) const {
    // Counted rather than compared with writePos_, which equals readPos_
    // both when empty and when full.
    return FindIf([b](uint8_t x) { return x == b; }, count_) < count_;
}

}  // namespace nym

#endif  // NYM_ENGINE_RING_IMPL_H
