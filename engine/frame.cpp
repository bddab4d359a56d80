#include "engine/frame.h"

#include <algorithm>

namespace nym::frame {

uint8_t Checksum(const uint8_t* frame, std::size_t n) {
    uint8_t x = 0;
    for (std::size_t i = 0; i + 2 < n; ++i) x ^= frame[i];
    return static_cast<uint8_t>((x + n) & 0x7F);
}

std::size_t ApplyChecksum(uint8_t* buf, std::size_t k) {
    const std::size_t n = k + 2;
    buf[k] = Checksum(buf, n);
    buf[k + 1] = kEnd;
    return n;
}

std::size_t Complete(uint8_t* buf, uint8_t device, uint8_t command, std::size_t limit) {
    buf[0] = kStart;
    buf[1] = device;
    buf[2] = command;
    for (std::size_t k = 3; k + 1 < limit; ++k) {
        if (buf[k] == kEnd) return ApplyChecksum(buf, k);
    }
    return 0;
}

bool Verify(const uint8_t* frame, std::size_t n) {
    if (n < 5 || frame[0] != kStart || frame[n - 1] != kEnd) return false;
    return frame[n - 2] == Checksum(frame, n);
}

std::size_t Put14(uint8_t* out, int32_t v) {
    out[0] = static_cast<uint8_t>((v >> 7) & 0x7F);
    out[1] = static_cast<uint8_t>(v & 0x7F);
    return 2;
}

std::size_t Put21(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>((v >> 14) & 0x7F);
    out[1] = static_cast<uint8_t>((v >> 7) & 0x7F);
    out[2] = static_cast<uint8_t>(v & 0x7F);
    return 3;
}

std::size_t Put28(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>((v >> 21) & 0x7F);
    out[1] = static_cast<uint8_t>((v >> 14) & 0x7F);
    out[2] = static_cast<uint8_t>((v >> 7) & 0x7F);
    out[3] = static_cast<uint8_t>(v & 0x7F);
    return 4;
}

int16_t Get14(uint8_t high, uint8_t low) {
    int32_t v = ((high & 0x7F) << 7) | (low & 0x7F);
    if (v & 0x2000) v -= 0x4000;
    return static_cast<int16_t>(v);
}

uint32_t Get28(const uint8_t* in) {
    return (static_cast<uint32_t>(in[0] & 0x7F) << 21) | (static_cast<uint32_t>(in[1] & 0x7F) << 14) |
           (static_cast<uint32_t>(in[2] & 0x7F) << 7) | static_cast<uint32_t>(in[3] & 0x7F);
}

void Serial7(uint32_t serial, uint8_t out[4]) { Put28(out, serial); }

namespace {
// Ends a payload written up to position k and completes the frame.
std::size_t Finish(uint8_t* out, std::size_t k, uint8_t device, uint8_t command) {
    out[k] = kEnd;
    return Complete(out, device, command, kMaxFrame);
}
}  // namespace

std::size_t BuildConnectRequest(uint8_t* out, const uint8_t serial7[4]) {
    std::size_t k = 3;
    for (int i = 0; i < 4; ++i) out[k++] = serial7[i] & 0x7F;
    out[k++] = 0;
    out[k++] = 0;
    return Finish(out, k, 0x00, kCmdConnect);
}

std::size_t BuildGet(uint8_t* out, uint8_t slot, uint8_t myDeviceId, uint8_t group, uint8_t start,
                     int32_t count) {
    std::size_t k = 3;
    out[k++] = myDeviceId & 0x7F;
    out[k++] = group & 0x7F;
    out[k++] = start & 0x7F;
    k += Put14(out + k, count);
    return Finish(out, k, slot, kCmdGet);
}

std::size_t BuildSet(uint8_t* out, uint8_t device, uint8_t group, uint8_t index, int32_t value) {
    std::size_t k = 3;
    out[k++] = group & 0x7F;
    out[k++] = index & 0x7F;
    k += Put14(out + k, value);
    return Finish(out, k, device, kCmdSet);
}

std::size_t BuildPresetName(uint8_t* out, uint8_t index, const uint8_t name15[15]) {
    std::size_t k = 3;
    out[k++] = 7;
    out[k++] = static_cast<uint8_t>((index * 5) & 0x7F);
    for (int i = 0; i < 15; ++i) out[k++] = name15[i] & 0x7F;
    return Finish(out, k, 0x00, kCmdSet);
}

std::size_t BuildCoefficients(uint8_t* out, uint8_t slot, uint8_t group, const uint8_t* payload,
                              std::size_t n) {
    n = std::min(n, kMaxFrame - 6);
    std::size_t k = 3;
    out[k++] = group & 0x7F;
    for (std::size_t i = 0; i < n; ++i) out[k++] = payload[i] & 0x7F;
    return Finish(out, k, slot, kCmdSet);
}

std::size_t BuildRunMode(uint8_t* out, uint8_t device, uint8_t mode) {
    out[3] = mode & 0x7F;
    return Finish(out, 4, device, kCmdRunMode);
}

std::size_t BuildVersionRequest(uint8_t* out) { return Finish(out, 3, kBroadcast, kCmdVersionRequest); }

std::size_t BuildUploadHeader(uint8_t* out, uint8_t type, uint8_t major, uint8_t minor,
                              uint32_t regionSize, uint32_t payloadLength) {
    std::size_t k = 3;
    out[k++] = type & 0x7F;
    out[k++] = major & 0x7F;
    out[k++] = minor & 0x7F;
    k += Put21(out + k, regionSize);
    k += Put21(out + k, payloadLength);
    return Finish(out, k, kBroadcast, kCmdUploadHeader);
}

std::size_t BuildUploadBlock(uint8_t* out, uint8_t blockNumber, const uint8_t* data, std::size_t n) {
    n = std::min(n, kBlockBytes);
    std::size_t k = 3;
    out[k++] = blockNumber & 0x7F;
    k += Put14(out + k, static_cast<int32_t>(2 * n + 1));
    uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out[k++] = data[i] >> 4;
        out[k++] = data[i] & 0x0F;
        sum += data[i];
    }
    out[k++] = static_cast<uint8_t>(sum & 0x7F);
    return Finish(out, k, kBroadcast, kCmdUploadBlock);
}

std::size_t BuildSystem(uint8_t* out, uint8_t slot, uint8_t what, uint8_t value) {
    out[3] = slot & 0x7F;
    out[4] = what & 0x7F;
    out[5] = value & 0x7F;
    return Finish(out, 6, 0x00, kCmdSystem);
}

std::size_t BuildTokenAnswer(uint8_t* out, uint8_t myDeviceId, uint8_t tokenByte) {
    out[0] = kTokenStart;
    out[1] = myDeviceId;
    out[2] = tokenByte;
    return 3;
}

}  // namespace nym::frame
