// CComm: one serial port reached by COM number, on POSIX termios.
// Opened exclusively (flock and TIOCEXCL), raw 8N1 at 19200 baud, no flow
// control, DTR raised while open. Reads never wait; writes first wait for
// earlier output to leave. Line errors accumulate in an error mask until it
// is cleared. Every operation on a closed port does nothing and reports
// false or zero.
#ifndef NYM_ENGINE_SERIAL_COMM_H
#define NYM_ENGINE_SERIAL_COMM_H

#include <cstddef>
#include <cstdint>

#include "engine/include/nymcomm.h"
#include "engine/serial/line_errors.h"
#include "engine/serial/port.h"

namespace nym::serial {

// Bits of the accumulated line-error mask (CommGetComPortErrorState).
inline constexpr uint32_t kLineErrRxOverflow = NYM_PORT_ERROR_RX_OVERFLOW;  // driver buffer overrun
inline constexpr uint32_t kLineErrOverrun = NYM_PORT_ERROR_OVERRUN;
inline constexpr uint32_t kLineErrParity = NYM_PORT_ERROR_PARITY;
inline constexpr uint32_t kLineErrFrame = NYM_PORT_ERROR_FRAMING;
inline constexpr uint32_t kLineErrBreak = NYM_PORT_ERROR_BREAK;
inline constexpr uint32_t kLineErrTxFull = NYM_PORT_ERROR_WRITE_CUT;  // a write was cut short after kWriteTimeoutMs
inline constexpr uint32_t kLineErrPortBusy = NYM_PORT_ERROR_BUSY;  // an Open failed: someone else holds the port
inline constexpr uint32_t kLineErrDevice = NYM_PORT_ERROR_DEVICE;  // the device failed (unplugged)

// COM numbers that CountPorts tries.
inline constexpr uint16_t kMaxPorts = 20;
// Longest time a Write keeps offering bytes the driver does not take.
inline constexpr uint32_t kWriteTimeoutMs = 5000;
// Bytes taken from the driver per read call; ReadByte hands them out one by
// one, so that a full 4096-byte read costs a few system calls, not 4096.
inline constexpr std::size_t kReadAhead = 256;

class CComm final : public Port {
public:
    CComm() = default;
    ~CComm() override;

    // Opens COM port (closing this one first if open), applies the line
    // settings and raises DTR. False, with LastError() = -1, when the port
    // has no device or someone (also this process) holds it, the latter also
    // recorded as kLineErrPortBusy; false when the settings are refused.
    bool Open(uint16_t port) override;
    // Drops DTR, discards both directions' pending bytes, closes. A failed
    // close leaves its errno in LastError(); the port is closed regardless.
    void Close() override;
    // Applies the line settings; false when closed or refused.
    bool Configure();
    // One pending byte, without waiting. False when none is pending; a
    // failed device is recorded as kLineErrDevice.
    bool ReadByte(uint8_t& out) override;
    // Waits until earlier output has left the port, then writes all bytes,
    // sleeping while the driver takes none. Bytes the driver will not take
    // within kWriteTimeoutMs are dropped (kLineErrTxFull); a failed device
    // stops the write (kLineErrDevice). True when every byte was written.
    bool Write(const uint8_t* bytes, std::size_t count) override;
    // Waits for output to leave, then discards every pending input byte
    // (also those already read ahead).
    void Flush() override;

    bool IsOpen() const override { return isOpen_ != 0; }
    // True once the open device has failed (kLineErrDevice was recorded
    // since Open): an unplugged adapter. Unlike the error mask it is not
    // cleared by ClearErrorState, only by the next Open or Close.
    bool DeviceGone() const override { return deviceGone_ != 0; }
    uint32_t ErrorState() const override { return errorState_; }
    void ClearErrorState() override { errorState_ = 0; }
    uint32_t LastError() const { return lastError_; }

    // Highest COM number 1..kMaxPorts whose device opens, 0 if none. Counted
    // once per process, on the first call; a port held by anyone does not
    // open and is not counted.
    static int32_t CountPorts();
    // "COM<port>" for ports 1..19 (not 20): at most size - 1 characters and
    // a NUL, nothing written when size <= 0. False, buffer untouched, for
    // other ports.
    static bool PortName(uint16_t port, char* buffer, int32_t size);

    // Test seam: forgets the count so that the next CountPorts counts again.
    static void ResetPortCount();

private:
    // ORs the line errors reported since the last look into errorState_.
    void CollectLineErrors();
    void DropReadAhead() { aheadPos_ = aheadLen_ = 0; }
    void NoteDeviceGone() {
        errorState_ |= kLineErrDevice;
        deviceGone_ = 1;
    }

    uint32_t isOpen_ = 0;
    int fd_ = -1;
    uint32_t lastError_ = 0;
    uint32_t errorState_ = 0;
    uint32_t deviceGone_ = 0;
    LineCounters counters_;
    // Bytes read from the driver but not yet handed out: aheadPos_ <= aheadLen_ <= kReadAhead.
    uint8_t ahead_[kReadAhead] = {};
    std::size_t aheadPos_ = 0;
    std::size_t aheadLen_ = 0;
};

}  // namespace nym::serial

namespace nym {
// The engine names the port class without its folder.
using serial::CComm;
}  // namespace nym

#endif  // NYM_ENGINE_SERIAL_COMM_H
