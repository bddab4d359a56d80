// CDavizezData: the receive side. Bytes read from the port are fed into a
// ring; Parse turns them into messages with a good checksum (queued), notes
// bus tokens for the host and controller changes, and during the handshake
// lets through only the replies the current step waits for.
//
// Every byte in a data position (frame body, token, controller change) is
// below 0x80. A status byte found there ends the damaged message and parsing
// starts afresh at it, so a lost byte never costs the message after it.
#ifndef NYM_ENGINE_PARSER_H
#define NYM_ENGINE_PARSER_H

#include <cstddef>
#include <cstdint>

#include "engine/frame.h"
#include "engine/handshake.h"
#include "engine/message_queue.h"
#include "engine/ring.h"

namespace nym {

class CDavizezData {
public:
    static constexpr int32_t kStepDone = handshake::kDone;

    CDavizezData() = default;
    virtual ~CDavizezData() = default;

    // Writes n bytes into the receive ring; true (and counted in BytesIn)
    // when all went in. Bytes that do not fit are lost.
    bool Feed(const uint8_t* bytes, std::size_t n);
    // Extracts every complete message, token and controller change. Before
    // the link is established it empties the ring at step 0.
    void Parse();
    // 0 when empty; otherwise pops into out (kMessageBuffer bytes) and returns
    // the number of messages queued before.
    uint32_t NextMessage(uint8_t* out);
    // Moves the handshake step forward only; n not above the current step
    // resets it to 0. n == 0 also ends the link and forgets the expected device.
    void SetStep(int32_t n);
    // The host serial whose four 7-bit bytes a connect reply must carry.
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
    uint32_t Queued() const { return messageQueue_.Count(); }

private:
    // Handles the bytes after a 0xF0; false when the frame is still arriving.
    bool ParseFrame();
    void ParseToken();
    void ParseController(uint8_t channel);
    // Next byte if it is a data byte; a status byte is left in the ring.
    bool ReadData(uint8_t& out);
    // Puts first at index at of frameBuffer_ and the frame's next left bytes
    // after it, ending with 0xF7 (added where the frame was cut); the length.
    std::size_t CopyFrame(uint8_t first, std::size_t at, std::size_t left);
    // A reply from device during the handshake: when its command byte is
    // command, copies it as CopyFrame does from the frame's left bytes after
    // the device; else 0, with the command byte consumed.
    std::size_t CopyReply(uint8_t device, uint8_t command, std::size_t left);
    // Checks the checksum of the n copied bytes and replaces it with 0xF7.
    bool Accept(std::size_t n);

    uint8_t tokenPending_ = 0;
    uint8_t linkEstablished_ = 0;
    int32_t handshakeStep_ = 0;
    uint8_t expectedDeviceId_ = frame::kNoDevice;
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
