// Port: the serial transport as the engine sees it. The termios port
// (CComm) is the real one; MemoryPort stands in for it in tests. Every
// operation on a closed port does nothing and reports false or zero.
#ifndef NYM_ENGINE_SERIAL_PORT_H
#define NYM_ENGINE_SERIAL_PORT_H

#include <cstddef>
#include <cstdint>

namespace nym::serial {

// How long a search or probe listens on one port for the bus token.
inline constexpr uint32_t kTokenListenMs = 2000;

class Port {
public:
    Port() = default;
    virtual ~Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Opens COM port (closing this one first if open); false when it does not open.
    virtual bool Open(uint16_t port) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // One pending byte, without waiting; false when none is pending.
    virtual bool ReadByte(uint8_t& out) = 0;
    // True when every byte was written.
    virtual bool Write(const uint8_t* bytes, std::size_t count) = 0;
    // Lets earlier output leave, then discards every pending input byte.
    virtual void Flush() = 0;
    // The accumulated line-error mask (kLineErr* bits) and its reset.
    virtual uint32_t ErrorState() const = 0;
    virtual void ClearErrorState() = 0;
    // True once the open device has failed (an unplugged adapter), until
    // the next Open or Close.
    virtual bool DeviceGone() const = 0;

    // How long to listen for the bus token on this port; tests shorten it.
    uint32_t TokenListenMs() const { return tokenListenMs_; }
    void SetTokenListenMs(uint32_t ms) { tokenListenMs_ = ms; }

private:
    uint32_t tokenListenMs_ = kTokenListenMs;
};

}  // namespace nym::serial

#endif  // NYM_ENGINE_SERIAL_PORT_H
