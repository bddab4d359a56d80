// CComm: one serial port reached by COM number, on POSIX termios.
// Opened exclusively (flock and TIOCEXCL), raw 8N1 at 19200 baud, no flow
// control, DTR raised while open. Reads never wait; writes first wait for
// earlier output to leave. Line errors accumulate in an error mask.
#ifndef NYM_ENGINE_SERIAL_COMM_H
#define NYM_ENGINE_SERIAL_COMM_H

#include <cstddef>
#include <cstdint>

namespace nym {

// Bits of the accumulated line-error mask (CommGetComPortErrorState).
inline constexpr uint32_t kLineErrRxOverflow = 0x01;  // driver buffer overrun
inline constexpr uint32_t kLineErrOverrun = 0x02;
inline constexpr uint32_t kLineErrParity = 0x04;
inline constexpr uint32_t kLineErrFrame = 0x08;
inline constexpr uint32_t kLineErrBreak = 0x10;
inline constexpr uint32_t kLineErrDevice = 0x8000;  // the device failed (unplugged)

class CComm {
public:
    CComm() = default;
    virtual ~CComm();
    CComm(const CComm&) = delete;
    CComm& operator=(const CComm&) = delete;

    bool Open(uint16_t port);
    void Close();
    bool Configure();
    bool ReadByte(uint8_t& out);
    void Write(const uint8_t* bytes, std::size_t count);
    void Flush();

    bool IsOpen() const { return isOpen_ != 0; }
    uint32_t ErrorState() const { return errorState_; }
    void ClearErrorState() { errorState_ = 0; }
    uint32_t LastError() const { return lastError_; }

    // Highest COM number 1..20 that opens, counted once per process.
    static int32_t CountPorts();
    // "COM<port>" for ports 1..19; false (buffer untouched) otherwise.
    static bool PortName(uint16_t port, char* buffer, int32_t size);

private:
    uint32_t isOpen_ = 0;
    int fd_ = -1;
    uint32_t lastError_ = 0;
    uint32_t errorState_ = 0;
};

}  // namespace nym

#endif  // NYM_ENGINE_SERIAL_COMM_H
