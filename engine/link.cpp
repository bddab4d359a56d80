#include "engine/link.h"

#include "engine/clock.h"
#include "engine/serial/comm.h"

namespace nym {

void Link::SetMySerial(int32_t serial) {
    mySerial_ = static_cast<uint32_t>(serial);
    parser_.SetSerial(mySerial_);
    transport_.SetSerial(mySerial_);
}

void Link::ResetTimeout() { lastActivityTime_ = clock::Now(); }

bool Link::SilenceExceeded(uint32_t now) const { return clock::After(now, lastActivityTime_ + globalTimeout_); }

void Link::StartHandshakeClock() { connectStartTime_ = clock::Now(); }

bool Link::HandshakeTimedOut(uint32_t now) const { return clock::After(now, connectStartTime_ + connectTimeout_); }

int32_t Link::GetNumberOfPorts() { return CComm::CountPorts(); }

bool Link::GetPortName(uint16_t port, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return false;
    return CComm::PortName(port, buffer, size);
}

int32_t Link::GetComPortErrorState() { return static_cast<int32_t>(transport_.Port().ErrorState()); }

void Link::ClearComPortErrorState() { transport_.Port().ClearErrorState(); }

void Link::Close() {
    transport_.Port().Close();
    parser_.SetStep(0);
    parser_.ResetQueue();
    parser_.ClearTokenPending();
}

int32_t Link::Receive() {
    const int32_t n = transport_.Base().ReadAvailable(rxRaw_);
    if (n > 0) parser_.Feed(rxRaw_, static_cast<std::size_t>(n));
    return n;
}

void Link::ResetRequests() {
    requestSpacing_ = 10;
    connectStartTime_ = 0;
    pendingSpeaker_ = kNoSpeaker;
    lastRequestTime_ = 0;
}

void Link::SendSet(uint8_t group, uint8_t device, uint8_t index, int32_t value) {
    SendTx(frame::BuildSet(txBuffer_, device, group, index, value));
}

void Link::SendRunMode(uint8_t device, uint8_t mode) { SendTx(frame::BuildRunMode(txBuffer_, device, mode)); }

void Link::SendSystem(uint8_t slot, uint8_t what, uint8_t value) {
    SendTx(frame::BuildSystem(txBuffer_, slot, what, value));
}

void Link::SendGet(uint8_t slot, uint8_t start, uint8_t group, int32_t count) {
    const uint32_t due = lastRequestTime_ + requestSpacing_;
    if (clock::After(due, clock::Now())) clock::Wait(due - clock::Now());
    SendTx(frame::BuildGet(txBuffer_, slot, myDeviceId_, group, start, count));
    // Spacing counts from when the request left, so that two requests are
    // never closer than the spacing.
    lastRequestTime_ = clock::Now();
    pendingSpeaker_ = slot;
}

void Link::AnswerToken() {
    if (!parser_.TokenPending()) return;
    lastActivityTime_ = clock::Now();
    uint8_t answer[3];
    const std::size_t n = frame::BuildTokenAnswer(answer, myDeviceId_, parser_.TokenByte());
    transport_.WriteRaw(answer, n);
    parser_.CountBytesOut(3);
    parser_.ClearTokenPending();
}

}  // namespace nym
