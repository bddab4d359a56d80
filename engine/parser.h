// CDavizezData: the receive side. Bytes read from the port are fed into a
// ring; Parse turns them into messages with a good checksum (queued), notes
// bus tokens for the host and controller changes, and during the handshake
// lets through only the replies the current step waits for.
#ifndef NYM_ENGINE_PARSER_H
#define NYM_ENGINE_PARSER_H

#include <cstddef>
#include <cstdint>

#include "engine/message_queue.h"
#include "engine/ring.h"

namespace nym {

class CDavizezData {
public:
    static constexpr int32_t kStepDone = 255;

    CDavizezData() = default;
    virtual ~CDavizezData() = default;

    // Writes n bytes into the receive ring; true when all went in.
    bool Feed(const uint8_t* bytes, std::size_t n);
    // Extracts every complete message, token and controller change.
    void Parse();
    // 0 when empty; otherwise pops into out (kMessageBuffer bytes) and returns
    // the number of messages queued before.
    uint32_t NextMessage(uint8_t* out);
    // Moves the handshake step forward only; n not above the current step, or
    // 0, resets it to 0 (and 0 also ends the link and the expected device).
    void SetStep(int32_t n);
    void SetSerial(uint32_t serial);
    void ResetQueue() { messageQueue_.Reset(); }

    bool TokenPending() const { return tokenPending_ != 0; }
    void ClearTokenPending() { tokenPending_ = 0; }
    uint8_t TokenByte() const { return tokenByte_; }
    bool LinkEstablished() const { return linkEstablished_ != 0; }
    void SetLinkEstablished(bool on) { linkEstablished_ = on ? 1 : 0; }
    int32_t HandshakeStep() const { return handshakeStep_; }
    uint8_t ExpectedDeviceId() const { return expectedDeviceId_; }
    uint16_t ControllerValue(uint8_t channel) const { return controllerValues_[channel & 0x0F]; }
    uint32_t BytesIn() const { return bytesIn_; }
    uint32_t BytesOut() const { return bytesOut_; }
    void CountBytesOut(uint32_t n) { bytesOut_ += n; }
    std::size_t Pending() const { return receiveRing_.Count(); }

private:
    uint8_t tokenPending_ = 0;
    uint8_t linkEstablished_ = 0;
    int32_t handshakeStep_ = 0;
    uint8_t expectedDeviceId_ = 0xFF;
    uint32_t bytesIn_ = 0;
    uint32_t bytesOut_ = 0;
    uint8_t tokenByte_ = 0;
    uint16_t controllerValues_[16] = {};
    uint8_t serial7_[4] = {};
    CCircularBuffer receiveRing_;
    CMidiDataQue messageQueue_;
    uint8_t frameBuffer_[kMessageBuffer] = {};
};

}  // namespace nym

#endif  // NYM_ENGINE_PARSER_H
