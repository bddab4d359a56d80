// Frame codec of the speaker bus: the checksum step, the value encodings and
// a builder for every message the host sends. Shared by the engine and the
// simulator; it holds no state and touches no port.
#ifndef NYM_ENGINE_FRAME_H
#define NYM_ENGINE_FRAME_H

#include <cstddef>
#include <cstdint>

namespace nym::frame {

inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kEnd = 0xF7;
inline constexpr uint8_t kBroadcast = 0x7F;
inline constexpr uint8_t kTokenStart = 0xFE;
// A device id no frame carries (ids are 7-bit): no device known yet.
inline constexpr uint8_t kNoDevice = 0xFF;

// Commands (byte 2 of a frame).
inline constexpr uint8_t kCmdConnect = 'Q';
inline constexpr uint8_t kCmdConnectReply = 'R';
inline constexpr uint8_t kCmdGet = 'G';
inline constexpr uint8_t kCmdValues = '"';
inline constexpr uint8_t kCmdSet = 'a';
inline constexpr uint8_t kCmdRunMode = 'd';
inline constexpr uint8_t kCmdVersionRequest = 'f';
inline constexpr uint8_t kCmdVersionReply = 'g';
inline constexpr uint8_t kCmdUploadHeader = 'b';
inline constexpr uint8_t kCmdUploadBlock = 'c';
inline constexpr uint8_t kCmdUploadReply = 'e';
inline constexpr uint8_t kCmdSystem = 'S';
inline constexpr uint8_t kSysRole = 'T';
inline constexpr uint8_t kSysReset = 'U';

// Longest frame the engine stores or sends (coefficient table: 259 bytes).
inline constexpr std::size_t kMaxFrame = 514;
// Bytes of image data in one upload block.
inline constexpr std::size_t kBlockBytes = 66;

// Checksum of the n-byte frame whose bytes 0..n-3 are given:
// (XOR of those bytes + n) AND 0x7F.
uint8_t Checksum(const uint8_t* frame, std::size_t n);

// The sender's checksum step. buf holds bytes 0..k-1 and 0xF7 at k: the 0xF7
// becomes the checksum and a new 0xF7 follows. Returns the frame length k + 2.
std::size_t ApplyChecksum(uint8_t* buf, std::size_t k);

// Completes a frame whose payload was written from byte 3 on and ended with
// 0xF7: writes 0xF0, device and command, applies the checksum step. Returns
// the total length, or 0 if no 0xF7 lies within limit bytes.
std::size_t Complete(uint8_t* buf, uint8_t device, uint8_t command, std::size_t limit);

// Whether the n-byte frame (0xF0 .. checksum 0xF7) has a good checksum.
bool Verify(const uint8_t* frame, std::size_t n);

// Value encodings. Encoders write and return the number of bytes.
std::size_t Put14(uint8_t* out, int32_t v);   // high 7 bits, low 7 bits
std::size_t Put21(uint8_t* out, uint32_t v);  // bits 14-20, 7-13, 0-6
std::size_t Put28(uint8_t* out, uint32_t v);  // bits 21-27, 14-20, 7-13, 0-6
// Signed 14-bit two's complement, sign-extended.
int16_t Get14(uint8_t high, uint8_t low);
uint32_t Get28(const uint8_t* in);
void Serial7(uint32_t serial, uint8_t out[4]);

// Builders of the host's messages. Each writes a whole frame into out (which
// must hold kMaxFrame bytes) and returns its length.
std::size_t BuildConnectRequest(uint8_t* out, const uint8_t serial7[4]);
std::size_t BuildGet(uint8_t* out, uint8_t slot, uint8_t myDeviceId, uint8_t group, uint8_t start,
                     int32_t count);
std::size_t BuildSet(uint8_t* out, uint8_t device, uint8_t group, uint8_t index, int32_t value);
// name15: the 15 name bytes (masked to 7 bits here).
std::size_t BuildPresetName(uint8_t* out, uint8_t index, const uint8_t name15[15]);
// Coefficient frame: group 4 or 6, then the payload bytes (each 0..0x7F).
std::size_t BuildCoefficients(uint8_t* out, uint8_t slot, uint8_t group, const uint8_t* payload,
                              std::size_t n);
std::size_t BuildRunMode(uint8_t* out, uint8_t device, uint8_t mode);
std::size_t BuildVersionRequest(uint8_t* out);
std::size_t BuildUploadHeader(uint8_t* out, uint8_t type, uint8_t major, uint8_t minor,
                              uint32_t regionSize, uint32_t payloadLength);
// data: at most kBlockBytes bytes.
std::size_t BuildUploadBlock(uint8_t* out, uint8_t blockNumber, const uint8_t* data, std::size_t n);
std::size_t BuildSystem(uint8_t* out, uint8_t slot, uint8_t what, uint8_t value);
// The raw token answer: 0xFE, myDeviceId, tokenByte.
std::size_t BuildTokenAnswer(uint8_t* out, uint8_t myDeviceId, uint8_t tokenByte);

}  // namespace nym::frame

#endif  // NYM_ENGINE_FRAME_H
