// Fuzzes the receive parser: arbitrary bytes fed in chunks, in a link or
// handshake state chosen by the input, with the queue drained or left to fill.
//
// Input: byte 0 picks the state (low five bits: handshake step, any value past
// the last step meaning done; bit 5: link established directly; bit 6: drain
// the queue after every chunk); byte 1 is the master's device id; byte 2 the
// chunk size less one; the rest is the stream. Besides memory safety it
// checks that every message taken is a well-formed stored frame and that,
// after any stream, the frame the current state waits for still comes
// through: damage costs only the damaged frame.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/frame.h"
#include "engine/handshake.h"
#include "engine/parser.h"

namespace {

constexpr uint32_t kHostSerial = 235678;

int32_t StartStep(uint8_t mode) {
    const int32_t step = mode & 0x1F;
    return step < nym::handshake::kStepCount ? step : nym::CDavizezData::kStepDone;
}

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Connect reply from device d carrying the host serial.
std::size_t Reply(uint8_t* out, uint8_t d) {
    uint8_t serial7[4];
    nym::frame::Serial7(kHostSerial, serial7);
    std::memcpy(out + 3, serial7, 4);
    out[7] = nym::frame::kEnd;
    return nym::frame::Complete(out, d, nym::frame::kCmdConnectReply, nym::frame::kMaxFrame);
}

// Values reply from device d: group 0, start 9, the word 0x155.
std::size_t Values(uint8_t* out, uint8_t d) {
    const uint8_t payload[] = {0x00, 0x09, 0x02, 0x55, nym::frame::kEnd};
    std::memcpy(out + 3, payload, sizeof payload);
    return nym::frame::Complete(out, d, nym::frame::kCmdValues, nym::frame::kMaxFrame);
}

// Takes every queued message and checks its stored form: 0xF0, then 7-bit
// bytes, then 0xF7 in place of the checksum; nothing written past it.
// Returns the length of the last one (0 if none).
std::size_t Drain(nym::CDavizezData& p, uint8_t* last) {
    std::size_t lastLength = 0;
    uint32_t expected = p.Queued();
    for (;;) {
        uint8_t out[nym::kMessageBuffer + 16];
        std::memset(out, 0xCC, sizeof out);
        const uint32_t before = p.NextMessage(out);
        Check(before == expected);
        if (before == 0) return lastLength;
        --expected;
        std::size_t n = 1;
        while (n < nym::kMaxMessage && out[n] < 0x80) ++n;
        Check(out[0] == nym::frame::kStart && n < nym::kMaxMessage && out[n] == nym::frame::kEnd);
        Check(n + 1 >= 4);  // the shortest frame with a good checksum
        for (std::size_t i = n + 1; i < sizeof out; ++i) Check(out[i] == 0xCC);
        std::memcpy(last, out, n + 1);
        lastLength = n + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const uint8_t device = data[1] & 0x7F;
    const std::size_t chunk = 1u + data[2];
    data += 3;
    size -= 3;

    nym::CDavizezData p;
    p.SetSerial(kHostSerial);
    const int32_t step = StartStep(mode);
    uint8_t frame[nym::frame::kMaxFrame];
    uint8_t last[nym::kMessageBuffer];
    if (step > nym::handshake::kFirst && step != nym::CDavizezData::kStepDone &&
        device != nym::frame::kBroadcast) {
        // Through the first step with a real reply, so that a device is expected.
        p.SetStep(nym::handshake::kFirst);
        Check(p.Feed(frame, Reply(frame, device)));
        p.Parse();
        Check(p.HandshakeStep() == nym::handshake::At(nym::handshake::kFirst).next &&
              p.ExpectedDeviceId() == device);
        Drain(p, last);
    }
    p.SetStep(step);
    if (mode & 0x20) p.SetLinkEstablished(true);

    for (std::size_t at = 0; at < size; at += chunk) {
        const std::size_t n = size - at < chunk ? size - at : chunk;
        p.Feed(data + at, n);
        p.Parse();
        Check(p.Pending() <= nym::CCircularBuffer::kCapacity);
        if (mode & 0x40) Drain(p, last);
    }
    Drain(p, last);

    // Whatever came before, the awaited frame still comes through whole once
    // two data bytes have completed a token cut off at the end (its token
    // byte may take any value, so it would take the frame's first byte).
    const uint8_t settle[2] = {0x00, 0x00};
    p.Feed(settle, sizeof settle);
    p.Parse();
    Drain(p, last);
    std::size_t sentinel = 0;
    const int32_t stepBefore = p.HandshakeStep();
    const nym::handshake::Kind awaited = nym::handshake::KindOf(stepBefore);
    if (p.LinkEstablished() || stepBefore == nym::CDavizezData::kStepDone) {
        sentinel = Values(frame, 0x05);
    } else if (awaited == nym::handshake::Kind::kAwaitConnect) {
        sentinel = Reply(frame, 0x03);
    } else if (awaited == nym::handshake::Kind::kAwaitValues && p.ExpectedDeviceId() < 0x80) {
        sentinel = Values(frame, p.ExpectedDeviceId());
    }
    if (sentinel == 0) return 0;
    Check(p.Feed(frame, sentinel));
    p.Parse();
    const std::size_t got = Drain(p, last);
    Check(got == sentinel - 1);
    Check(std::memcmp(last, frame, sentinel - 2) == 0 && last[sentinel - 2] == nym::frame::kEnd);
    if (!p.LinkEstablished()) Check(p.HandshakeStep() != stepBefore);
    return 0;
}
