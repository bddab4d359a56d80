#include "engine/transport.h"

#include "engine/clock.h"
#include "engine/frame.h"

namespace nym {

int32_t CDavizezBaseCom::ReadAvailable(uint8_t* buffer) {
    std::size_t n = 0;
    while (n < kReadCapacity && port_->ReadByte(buffer[n])) ++n;
    return static_cast<int32_t>(n);
}

// The two token detectors differ on purpose: this one restarts on every
// 0xFE and counts from 0; PollToken's caller-held state counts from 1 and
// restarts only on a byte that breaks the sequence. Each is what its caller
// has always relied on, so they are not merged.
bool CDavizezBaseCom::WaitForToken(uint16_t port) {
    if (!port_->Open(port)) return false;
    const uint32_t deadline = clock::Now() + port_->TokenListenMs();
    int state = 0;
    for (;;) {
        clock::Wait(kTokenStepMs);
        uint8_t b = 0;
        if (port_->ReadByte(b)) {
            if (b == frame::kTokenStart) {
                state = 1;
            } else if (state == 1 && b == 0x00) {
                state = 2;
            } else if (state == 2) {
                return true;
            } else {
                state = 0;
            }
        }
        if (!clock::After(deadline, clock::Now())) return false;
    }
}

bool CDavizezBaseCom::PollToken(uint32_t& state) {
    uint8_t b = 0;
    if (!port_->ReadByte(b)) return false;
    if (state == 1 && b == frame::kTokenStart) {
        state = 2;
    } else if (state == 2 && b == 0x00) {
        state = 3;
    } else if (state == 3) {
        return true;
    } else {
        state = 1;
    }
    return false;
}

bool CDavizezBaseCom::ProbePort(uint16_t port) {
    const bool seen = WaitForToken(port);
    port_->Close();
    return seen;
}

void CDavizezCom::SendFrame(uint8_t command, uint8_t device, uint8_t* buffer) {
    const std::size_t n = frame::Complete(buffer, device, command, frame::kMaxFrame);
    if (n != 0) Port().Write(buffer, n);
}

bool CDavizezCom::WriteRaw(const uint8_t* bytes, std::size_t count) { return Port().Write(bytes, count); }

void CDavizezCom::SendConnectRequest() {
    Port().Flush();
    uint8_t out[frame::kMaxFrame];
    const std::size_t n = frame::BuildConnectRequest(out, serial7_);
    Port().Write(out, n);
}

bool CDavizezCom::OpenPort(uint16_t port, bool sendConnect) {
    Port().Open(port);
    if (sendConnect) SendConnectRequest();
    return true;
}

bool CDavizezCom::OpenAndDetect(uint16_t port, bool sendConnect) {
    if (!base_.WaitForToken(port)) {
        Port().Close();
        return false;
    }
    if (sendConnect) SendConnectRequest();
    return true;
}

void CDavizezCom::SetSerial(uint32_t serial) { frame::Serial7(serial, serial7_); }

}  // namespace nym
