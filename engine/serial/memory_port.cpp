#include "engine/serial/memory_port.h"

#include "engine/serial/comm.h"

namespace nym::serial {

bool MemoryPort::Open(uint16_t port) {
    Close();
    if (port == 0 || port > 31 || (present_ & (1u << port)) == 0) return false;
    openPort_ = port;
    return true;
}

void MemoryPort::Close() {
    if (!IsOpen()) return;
    toHost_.Reset();
    openPort_ = 0;
    deviceGone_ = 0;
}

bool MemoryPort::ReadByte(uint8_t& out) {
    if (!IsOpen() || deviceGone_) return false;
    return toHost_.Read(&out, 1) == 1;
}

bool MemoryPort::Write(const uint8_t* bytes, std::size_t count) {
    if (!IsOpen() || deviceGone_) return false;
    return Queue(fromHost_, bytes, count, kLineErrTxFull);
}

bool MemoryPort::Deliver(const uint8_t* bytes, std::size_t n) { return Queue(toHost_, bytes, n, kLineErrRxOverflow); }

bool MemoryPort::Queue(Ring& ring, const uint8_t* bytes, std::size_t n, uint32_t overflow) {
    if (n == 0) return true;
    if (n > ring.Space()) {
        errorState_ |= overflow;
        return false;
    }
    ring.Write(bytes, n);
    return true;
}

std::size_t MemoryPort::TakeWritten(uint8_t* out, std::size_t capacity) {
    const int32_t n = fromHost_.Read(out, capacity);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void MemoryPort::RaiseErrors(uint32_t mask) {
    errorState_ |= mask;
    if ((mask & kLineErrDevice) != 0) deviceGone_ = 1;
}

}  // namespace nym::serial
