// The transport above the serial port: bus-token detection and bulk reading
// (CDavizezBaseCom), frame sending and the connect request (CDavizezCom).
#ifndef NYM_ENGINE_TRANSPORT_H
#define NYM_ENGINE_TRANSPORT_H

#include <cstddef>
#include <cstdint>

#include "engine/serial/comm.h"

namespace nym {

class CDavizezBaseCom {
public:
    static constexpr std::size_t kReadCapacity = 4096;

    CDavizezBaseCom() = default;
    virtual ~CDavizezBaseCom() = default;

    // Reads every pending byte, up to kReadCapacity; returns the count.
    int32_t ReadAvailable(uint8_t* buffer);
    // Opens the port and listens up to 2000 ms for 0xFE 0x00 t. On success
    // the port stays open; on failure it stays open too (callers close it).
    bool WaitForToken(uint16_t port);
    // Advances a caller-held detector (1..3) by at most one byte.
    bool PollToken(uint32_t& state);
    // WaitForToken, then Close whatever the result.
    bool ProbePort(uint16_t port);

    CComm& Port() { return comm_; }
    const CComm& Port() const { return comm_; }
    void SetProbeDelay(uint32_t ms) { probeDelay_ = ms; }
    uint32_t ProbeDelay() const { return probeDelay_; }

private:
    CComm comm_;
    uint32_t probeDelay_ = 500;
};

class CDavizezCom {
public:
    CDavizezCom() = default;
    virtual ~CDavizezCom() = default;

    // The payload was written from buffer[3] on, ended by 0xF7; completes the
    // frame (start, device, command, checksum) and writes it.
    void SendFrame(uint8_t command, uint8_t device, uint8_t* buffer);
    // Writes a finished frame or raw bytes (the token answer) as they are.
    void WriteRaw(const uint8_t* bytes, std::size_t count);
    // Flushes the port, then sends the connect request with the host serial.
    void SendConnectRequest();
    // Opens the port (and sends the connect request if asked). Always true.
    bool OpenPort(uint16_t port, bool sendConnect);
    // WaitForToken; on success optionally the connect request; on failure Close.
    bool OpenAndDetect(uint16_t port, bool sendConnect);

    void SetSerial(uint32_t serial);
    const uint8_t* Serial7() const { return serial7_; }
    CDavizezBaseCom& Base() { return base_; }
    CComm& Port() { return base_.Port(); }

private:
    CDavizezBaseCom base_;
    uint8_t serial7_[4] = {0, 0, 0, 0};
};

}  // namespace nym

#endif  // NYM_ENGINE_TRANSPORT_H
