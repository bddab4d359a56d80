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
    // Listening for the bus token: one byte per step, for the port's
    // TokenListenMs.
    static constexpr uint32_t kTokenStepMs = 5;

    CDavizezBaseCom() = default;
    virtual ~CDavizezBaseCom() = default;

    // Reads every pending byte into buffer (kReadCapacity bytes), until none
    // is left or the buffer is full; returns the count.
    int32_t ReadAvailable(uint8_t* buffer);
    // Opens the port and listens up to its TokenListenMs for 0xFE 0x00 t, one
    // byte every kTokenStepMs; a 0xFE anywhere restarts the match. On
    // success the port stays open; on failure it stays open too (callers
    // close it); false at once when the port does not open.
    bool WaitForToken(uint16_t port);
    // Advances a caller-held detector by at most one byte: 1 and 0xFE gives
    // 2; 2 and 0x00 gives 3; 3 reports true for every byte and stays; any
    // other byte gives 1. False when no byte is pending or no token yet.
    bool PollToken(uint32_t& state);
    // WaitForToken, then Close whatever the result.
    bool ProbePort(uint16_t port);

    serial::Port& Port() { return *port_; }
    const serial::Port& Port() const { return *port_; }
    // Test seam: talk through another port (null: the serial port again).
    void UsePort(serial::Port* port) { port_ = port != nullptr ? port : &comm_; }
    void SetProbeDelay(uint32_t ms) { probeDelay_ = ms; }
    uint32_t ProbeDelay() const { return probeDelay_; }

private:
    CComm comm_;
    serial::Port* port_ = &comm_;
    uint32_t probeDelay_ = 500;
};

class CDavizezCom {
public:
    CDavizezCom() = default;
    virtual ~CDavizezCom() = default;

    // The payload was written from buffer[3] on, ended by 0xF7; completes the
    // frame (start, device, command, checksum) and writes it. buffer holds
    // frame::kMaxFrame bytes; without an 0xF7 in it nothing is sent.
    void SendFrame(uint8_t command, uint8_t device, uint8_t* buffer);
    // Writes a finished frame or raw bytes (the token answer) as they are;
    // true when every byte was written.
    bool WriteRaw(const uint8_t* bytes, std::size_t count);
    // Flushes the port, then sends the connect request with the host serial.
    void SendConnectRequest();
    // Opens the port (and sends the connect request if asked). Always true:
    // a port that did not open reads as silence, and the caller's token
    // search gives up on it by its own deadline.
    bool OpenPort(uint16_t port, bool sendConnect);
    // WaitForToken; on success optionally the connect request; on failure Close.
    bool OpenAndDetect(uint16_t port, bool sendConnect);

    // The host serial as four 7-bit bytes: bits 21-27, 14-20, 7-13, 0-6.
    void SetSerial(uint32_t serial);
    const uint8_t* Serial7() const { return serial7_; }
    CDavizezBaseCom& Base() { return base_; }
    serial::Port& Port() { return base_.Port(); }

private:
    CDavizezBaseCom base_;
    uint8_t serial7_[4] = {0, 0, 0, 0};
};

}  // namespace nym

#endif  // NYM_ENGINE_TRANSPORT_H
