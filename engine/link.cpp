// The link: opening a port and finding the bus token, the handshake that
// identifies the master and the network, and the periodic tick that answers
// the token, pushes changes and handles replies.
#include "engine/clock.h"
#include "engine/frame.h"
#include "engine/handshake.h"
#include "engine/remote.h"

namespace nym {

void CDavizezRemote::SendSet(uint8_t group, uint8_t device, uint8_t index, int32_t value) {
    const std::size_t n = frame::BuildSet(txBuffer_, device, group, index, value);
    transport_.WriteRaw(txBuffer_, n);
}

void CDavizezRemote::SendCommand(uint8_t group, uint8_t device, uint8_t index, int32_t value) {
    SendSet(group, device, index, value);
}

void CDavizezRemote::SendRunMode(uint8_t device, uint8_t mode) {
    const std::size_t n = frame::BuildRunMode(txBuffer_, device, mode);
    transport_.WriteRaw(txBuffer_, n);
}

void CDavizezRemote::SendGet(uint8_t slot, uint8_t start, uint8_t group, int32_t count) {
    const uint32_t due = lastRequestTime_ + requestSpacing_;
    if (clock::After(due, clock::Now())) clock::Wait(due - clock::Now());
    const std::size_t n = frame::BuildGet(txBuffer_, slot, myDeviceId_, group, start, count);
    transport_.WriteRaw(txBuffer_, n);
    // Spacing counts from when the request left, so that two requests are
    // never closer than the spacing.
    lastRequestTime_ = clock::Now();
    pendingSpeaker_ = slot;
}

bool CDavizezRemote::Connect(uint16_t port) {
    runMode_ = kRunNormal;
    if (!transport_.OpenAndDetect(port, true)) return false;
    parser_.SetStep(handshake::kFirst);
    connectStartTime_ = clock::Now();
    return true;
}

bool CDavizezRemote::ProbeConnectFirst(uint16_t* port, NymPortFn portFn) {
    const int32_t ports = GetNumberOfPorts();
    for (int32_t p = 1; p <= ports; ++p) {
        if (portFn != nullptr) portFn(static_cast<uint16_t>(p));
        if (Connect(static_cast<uint16_t>(p))) {
            if (port != nullptr) *port = static_cast<uint16_t>(p);
            return true;
        }
    }
    if (port != nullptr) *port = 0;
    return false;
}

bool CDavizezRemote::InitConnect(uint16_t port, uint32_t mode) {
    uint16_t chosen = 0;
    bool scan = false;
    switch (mode) {
        case 0: chosen = 1; break;
        case 1: chosen = 1, scan = true; break;
        case 2: chosen = port; break;
        case 3: chosen = port, scan = true; break;
        case 4: scan = true; break;
        default: break;
    }
    if (chosen != 0) {
        search_.state = kStateListening;
    } else if (scan && GetNumberOfPorts() > 0) {
        search_.state = kStateScanning;
        chosen = 1;
    }
    if (chosen == 0) {
        search_.state = kStateIdle;
        search_.tokenState = 0;
        search_.scanAll = 0;
        search_.port = 0;
        search_.deadline = 0;
        return false;
    }
    search_.tokenState = 1;
    search_.port = chosen;
    search_.scanAll = scan ? 1 : 0;
    Disconnect();
    transport_.OpenPort(chosen, false);
    search_.deadline = clock::Now() + transport_.Port().TokenListenMs();
    return true;
}

bool CDavizezRemote::OpenNextSearchPort() {
    uint32_t next = 0;
    if (search_.state == kStateListening) {
        next = search_.port == 1 ? 2 : 1;
        search_.state = kStateScanning;
    } else {
        next = search_.port + 1;
    }
    if (static_cast<int32_t>(next) > GetNumberOfPorts()) return false;
    Disconnect();
    transport_.OpenPort(static_cast<uint16_t>(next), false);
    search_.port = next;
    search_.tokenState = 1;
    search_.deadline = clock::Now() + transport_.Port().TokenListenMs();
    return true;
}

bool CDavizezRemote::GetConnectState(uint16_t* port, uint32_t* state, uint32_t* step) {
    switch (search_.state) {
        case kStateListening:
        case kStateScanning: {
            // A port that did not open has nothing to listen to.
            bool usedUp = clock::After(clock::Now(), search_.deadline) || !transport_.Port().IsOpen();
            if (usedUp && search_.scanAll) usedUp = !OpenNextSearchPort();
            if (usedUp) {
                search_.state = kStateNoSpeakers;
            } else if (transport_.Base().PollToken(search_.tokenState)) {
                search_.state = kStateHandshake;
                StartHandshake();
            }
            break;
        }
        case kStateHandshake:
            if (!Tick()) {
                search_.state = kStateHandshakeFailed;
            } else if (parser_.LinkEstablished()) {
                search_.state = kStateConnected;
            }
            break;
        case kStateConnected:
            if (!Tick() || !parser_.LinkEstablished()) search_.state = kStateLost;
            break;
        default:
            break;
    }
    search_.lastStep = static_cast<uint32_t>(parser_.HandshakeStep());
    if (port != nullptr) *port = static_cast<uint16_t>(search_.port);
    if (state != nullptr) *state = search_.state;
    if (step != nullptr) *step = search_.lastStep;
    return search_.state == kStateConnected;
}

void CDavizezRemote::StartHandshake() {
    if (search_.state != kStateHandshake) return;
    runMode_ = kRunNormal;
    transport_.SendConnectRequest();
    parser_.SetStep(handshake::kFirst);
    connectStartTime_ = clock::Now();
}

void CDavizezRemote::AnswerToken() {
    if (!parser_.TokenPending()) return;
    lastActivityTime_ = clock::Now();
    uint8_t answer[3];
    const std::size_t n = frame::BuildTokenAnswer(answer, myDeviceId_, parser_.TokenByte());
    transport_.WriteRaw(answer, n);
    parser_.CountBytesOut(3);
    parser_.ClearTokenPending();
}

bool CDavizezRemote::Tick() {
    if (runMode_ != kRunNormal) return false;
    const int32_t n = transport_.Base().ReadAvailable(rxRaw_);
    if (n > 0) parser_.Feed(rxRaw_, static_cast<std::size_t>(n));
    // An unplugged adapter is reported on the tick that notices it, not
    // after the bus silence has run out.
    if (transport_.Port().DeviceGone()) return false;
    parser_.Parse();

    const uint32_t now = clock::Now();
    if (parser_.LinkEstablished()) {
        if (clock::After(now, lastActivityTime_ + globalTimeout_)) return false;
        AnswerToken();
        if (globalDirty_) {
            PushChanges(0);
            globalDirty_ = 0;
        }
        if (muteDirty_) {
            SendMuteMask();
            muteDirty_ = 0;
        }
        for (uint8_t s = 0; s < kSpeakers; ++s) {
            if (speakerSlots_[s] != nullptr && slotActive_[s] && localDirty_[s]) {
                PushChanges(s);
                localDirty_[s] = 0;
            }
        }
        ProcessQueue();
        return true;
    }
    if (parser_.HandshakeStep() == 0) return true;
    if (clock::After(now, connectStartTime_ + connectTimeout_)) {
        Disconnect();
        return false;
    }
    AnswerToken();
    return HandshakeStepTick();
}

bool CDavizezRemote::HandshakeStepTick() {
    const handshake::Step& step = handshake::At(parser_.HandshakeStep());
    switch (step.kind) {
        case handshake::Kind::kTakeConnect:
        case handshake::Kind::kTakeValues:
            ProcessQueue();
            break;
        case handshake::Kind::kRequest: {
            SendGet(0, step.start, step.group, step.count);
            const CSpeaker* master = speakerSlots_[0];
            parser_.SetStep((master != nullptr && master->Extended()) ? step.next : step.nextBasic);
            lastActivityTime_ = clock::Now();
            break;
        }
        case handshake::Kind::kBind:
            parser_.SetStep(step.next);
            BuildSlots();
            // The mask was read before the other speakers were bound; give
            // them their bits now, or the next mute would unmute them.
            if (const CSpeaker* master = speakerSlots_[0]) ApplyMuteMask(master->values[kParMute]);
            lastActivityTime_ = clock::Now();
            break;
        default:
            break;
    }
    return true;
}

void CDavizezRemote::ProcessQueue() {
    while (parser_.NextMessage(rxMessage_) != 0) {
        const uint8_t command = rxMessage_[2];
        const int32_t step = parser_.HandshakeStep();
        if (step < CDavizezData::kStepDone && !upload_.active) {
            const handshake::Kind kind = handshake::KindOf(step);
            if (kind == handshake::Kind::kTakeConnect && command == frame::kCmdConnectReply) {
                myDeviceId_ = parser_.ExpectedDeviceId();
                speakerSlots_[0] = &speakers_[0];
                slotActive_[0] = 1;
                speakerCount_ = 1;
                parser_.SetStep(handshake::At(step).next);
            } else if (kind == handshake::Kind::kTakeValues && HandleReply()) {
                parser_.SetStep(handshake::At(step).next);
            }
        } else if (runMode_ == kRunNormal && !upload_.active) {
            if (command == frame::kCmdValues || command == frame::kCmdSet) HandleReply();
        } else if (upload_.active && command == frame::kCmdUploadReply) {
            if (!HandleUploadReply()) {
                upload_.abort = 1;
                break;
            }
        }
        if (version_.pending && command == frame::kCmdVersionReply) {
            HandleVersionReply();
            version_.pending = 0;
        }
    }
}

void CDavizezRemote::Disconnect() {
    ResetLinkState();
    for (CSpeaker*& s : speakerSlots_) s = nullptr;
    transport_.Port().Close();
    parser_.SetStep(0);
    parser_.ResetQueue();
    parser_.ClearTokenPending();
}

void CDavizezRemote::EndLink() {
    if (parser_.LinkEstablished() || parser_.HandshakeStep() != 0 || transport_.Port().IsOpen()) Disconnect();
}

void CDavizezRemote::SetRunMode(uint8_t mode) {
    const bool changed = mode != runMode_;
    // Sent before a link is dropped below, while the port is still open.
    if (changed) SendRunMode(0x00, mode);
    if (mode == kRunLoader || mode == kRunTest) {
        if (runMode_ == kRunNormal) Disconnect();
        runMode_ = mode;
    } else if (mode == kRunNormal) {
        if (runMode_ != kRunNormal) {
            ResetLinkState();
            runMode_ = kRunNormal;
        }
    }
}

void CDavizezRemote::ResolveSpeakerLocal(uint8_t slot) {
    if (Slot(slot) != nullptr) SendGet(slot, 0, 0, static_cast<int32_t>(kParamWords));
}

}  // namespace nym
