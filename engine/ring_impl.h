// Member definitions of CircularBuffer (included by ring.h).
#ifndef NYM_ENGINE_RING_IMPL_H
#define NYM_ENGINE_RING_IMPL_H

namespace nym {

template <std::size_t N>
int32_t CircularBuffer<N>::Write(const uint8_t*, std::size_t) { return -1; }
template <std::size_t N>
int32_t CircularBuffer<N>::Read(uint8_t*, std::size_t) { return -1; }
template <std::size_t N>
void CircularBuffer<N>::Unread(const uint8_t*, std::size_t) {}
template <std::size_t N>
bool CircularBuffer<N>::Contains(uint8_t) const { return false; }

}  // namespace nym

#endif  // NYM_ENGINE_RING_IMPL_H
