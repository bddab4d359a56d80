// MemoryPort: a Port made of two fixed-size byte queues, for tests and fuzz
// targets. The far end (the speakers) puts bytes in with Deliver and takes
// what the engine wrote with TakeWritten. Which COM numbers open, a failed
// device and line errors are set by hand.
#ifndef NYM_ENGINE_SERIAL_MEMORY_PORT_H
#define NYM_ENGINE_SERIAL_MEMORY_PORT_H

#include <cstddef>
#include <cstdint>

#include "engine/ring.h"
#include "engine/serial/port.h"

namespace nym::serial {

class MemoryPort final : public Port {
public:
    static constexpr std::size_t kQueueBytes = 8192;

    MemoryPort() = default;
    ~MemoryPort() override = default;

    bool Open(uint16_t port) override;
    void Close() override;
    bool IsOpen() const override { return openPort_ != 0; }
    bool ReadByte(uint8_t& out) override;
    // A write that does not fit the outgoing queue is dropped whole
    // (kLineErrTxFull).
    bool Write(const uint8_t* bytes, std::size_t count) override;
    // Discards pending input; written bytes stay for the far end.
    // Closing discards it too; bytes delivered while closed wait for Open.
    void Flush() override { toHost_.Reset(); }
    uint32_t ErrorState() const override { return errorState_; }
    void ClearErrorState() override { errorState_ = 0; }
    bool DeviceGone() const override { return deviceGone_ != 0; }

    // --- the far end
    // COM numbers 1..31 that open: bit n for port n (default: every one).
    void SetPresent(uint32_t mask) { present_ = mask; }
    // The COM number open now, 0 when closed.
    uint16_t OpenPort() const { return openPort_; }
    // Queues bytes for the engine to read; false, and nothing queued, when
    // they do not fit (kLineErrRxOverflow).
    bool Deliver(const uint8_t* bytes, std::size_t n);
    // Moves up to capacity written bytes into out; the count.
    std::size_t TakeWritten(uint8_t* out, std::size_t capacity);
    std::size_t WrittenCount() const { return fromHost_.Count(); }
    std::size_t PendingForHost() const { return toHost_.Count(); }
    // Line errors as the driver would report them; kLineErrDevice also
    // marks the device as gone.
    void RaiseErrors(uint32_t mask);

private:
    using Ring = CircularBuffer<kQueueBytes>;
    // Queues all n bytes or none; none sets the overflow error bit.
    bool Queue(Ring& ring, const uint8_t* bytes, std::size_t n, uint32_t overflow);

    Ring toHost_;
    Ring fromHost_;
    uint32_t present_ = 0xFFFFFFFEu;
    uint16_t openPort_ = 0;
    uint32_t errorState_ = 0;
    uint8_t deviceGone_ = 0;
};

}  // namespace nym::serial

#endif  // NYM_ENGINE_SERIAL_MEMORY_PORT_H
