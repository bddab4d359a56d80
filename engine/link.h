// Link: the instance's side of the bus. The port and its transport, the
// receive parser, the frames the host sends, the pacing of requests, the run
// mode, the host's identity and the silence and handshake time-outs.
#ifndef NYM_ENGINE_LINK_H
#define NYM_ENGINE_LINK_H

#include <cstddef>
#include <cstdint>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "engine/message_queue.h"
#include "engine/parser.h"
#include "engine/transport.h"

namespace nym {

// The run mode before any was set: the speakers are taken to run normally.
inline constexpr uint8_t kRunModeUnset = 0xFF;
inline constexpr uint8_t kNoSpeaker = 255;

class Link {
public:
    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // --- the host's identity
    void SetMySerial(int32_t serial);
    int32_t GetMySerial() const { return static_cast<int32_t>(mySerial_); }
    int8_t GetMyDeviceId() const { return static_cast<int8_t>(myDeviceId_); }
    uint8_t MyDeviceId() const { return myDeviceId_; }
    // The id the master gave the host in its connect reply.
    void TakeDeviceId() { myDeviceId_ = parser_.ExpectedDeviceId(); }

    // --- time-outs
    void SetGlobalTimeout(uint32_t ms) { globalTimeout_ = ms; }
    int32_t GetGlobalTimeout() const { return static_cast<int32_t>(globalTimeout_); }
    void SetConnectTimeout(uint32_t ms) { connectTimeout_ = ms; }
    void SetProbeDelayTime(uint32_t ms) { transport_.Base().SetProbeDelay(ms); }
    // Restarts the silence timer.
    void ResetTimeout();
    bool SilenceExceeded(uint32_t now) const;
    void StartHandshakeClock();
    bool HandshakeTimedOut(uint32_t now) const;

    // --- the port
    static int32_t GetNumberOfPorts();
    static bool GetPortName(uint16_t port, char* buffer, int32_t size);
    int32_t GetComPortErrorState();
    void ClearComPortErrorState();
    // Test seam: the link talks through port instead (null: the serial port).
    void UsePort(serial::Port* port) { transport_.Base().UsePort(port); }
    serial::Port& Port() { return transport_.Port(); }
    CDavizezCom& Transport() { return transport_; }
    CDavizezData& Parser() { return parser_; }
    const CDavizezData& Parser() const { return parser_; }
    bool IsConnected() const { return parser_.LinkEstablished(); }
    // Closes the port and forgets the handshake, the queue and the token.
    void Close();

    // --- the run mode
    uint8_t RunMode() const { return runMode_; }
    int8_t GetRunMode() const { return static_cast<int8_t>(runMode_); }
    void SetRunModeValue(uint8_t mode) { runMode_ = mode; }

    // --- receiving
    // Feeds every byte the port has to the parser (unparsed); the count.
    int32_t Receive();
    // Takes the oldest queued message into Message(); false when none.
    bool NextMessage() { return parser_.NextMessage(rxMessage_) != 0; }
    const uint8_t* Message() const { return rxMessage_; }
    // The slot the last request went to, kNoSpeaker when none is outstanding.
    uint8_t PendingSpeaker() const { return pendingSpeaker_; }
    void ClearPendingSpeaker() { pendingSpeaker_ = kNoSpeaker; }
    // Forgets the outstanding request and the request pacing.
    void ResetRequests();

    // --- sending
    // The buffer the frame builders write into (frame::kMaxFrame bytes).
    uint8_t* TxBuffer() { return txBuffer_; }
    // Writes n bytes of TxBuffer; true when all were written.
    bool SendTx(std::size_t n) { return transport_.WriteRaw(txBuffer_, n); }
    void SendSet(uint8_t group, uint8_t device, uint8_t index, int32_t value);
    void SendRunMode(uint8_t device, uint8_t mode);
    void SendSystem(uint8_t slot, uint8_t what, uint8_t value);
    // A get request, at least the request spacing after the one before.
    void SendGet(uint8_t slot, uint8_t start, uint8_t group, int32_t count);
    // Answers a bus token the parser saw, and restarts the silence timer.
    void AnswerToken();

private:
    // The longest frame a builder writes, and two spare bytes.
    static constexpr std::size_t kSendBufferBytes = frame::kMaxFrame + 2;

    CDavizezData parser_;
    CDavizezCom transport_;
    uint8_t rxRaw_[CDavizezBaseCom::kReadCapacity] = {};
    uint8_t rxMessage_[kMessageBuffer] = {};
    uint8_t txBuffer_[kSendBufferBytes] = {};
    uint8_t myDeviceId_ = frame::kNoDevice;
    uint32_t mySerial_ = 0;
    uint32_t connectTimeout_ = 5000;
    uint32_t connectStartTime_ = 0;
    uint32_t lastActivityTime_ = 0;
    uint32_t globalTimeout_ = 8000;
    uint8_t pendingSpeaker_ = kNoSpeaker;
    uint32_t lastRequestTime_ = 0;
    uint32_t requestSpacing_ = 10;
    uint8_t runMode_ = kRunModeUnset;
};

}  // namespace nym

#endif  // NYM_ENGINE_LINK_H
