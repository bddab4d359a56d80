// The connection: opening a port and finding the bus token, the handshake
// that identifies the master and the network, and the periodic tick that
// answers the token, pushes changes and hands each reply to its part.
#include "engine/clock.h"
#include "engine/engine_instance.h"
#include "engine/frame.h"
#include "engine/handshake.h"

namespace nym {

bool EngineInstance::Connect(uint16_t port) {
    link_.SetRunModeValue(NYM_RUN_NORMAL);
    if (!link_.Transport().OpenAndDetect(port, true)) return false;
    link_.Parser().SetStep(NYM_STEP_FIRST);
    link_.StartHandshakeClock();
    return true;
}

bool EngineInstance::ProbeConnectFirst(uint16_t* port, NymPortFn portFn) {
    const int32_t ports = Link::GetNumberOfPorts();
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

bool EngineInstance::InitConnect(uint16_t port, uint32_t mode) {
    uint16_t chosen = 0;
    bool scan = false;
    switch (mode) {
        case NYM_SEARCH_PORT1: chosen = 1; break;
        case NYM_SEARCH_PORT1_THEN_ALL: chosen = 1, scan = true; break;
        case NYM_SEARCH_GIVEN: chosen = port; break;
        case NYM_SEARCH_GIVEN_THEN_ALL: chosen = port, scan = true; break;
        case NYM_SEARCH_ALL: scan = true; break;
        default: break;
    }
    if (chosen != 0) {
        search_.state = NYM_CONNECT_LISTENING;
    } else if (scan && Link::GetNumberOfPorts() > 0) {
        search_.state = NYM_CONNECT_SCANNING;
        chosen = 1;
    }
    if (chosen == 0) {
        search_.state = NYM_CONNECT_IDLE;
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
    link_.Transport().OpenPort(chosen, false);
    search_.deadline = clock::Now() + link_.Port().TokenListenMs();
    return true;
}

bool EngineInstance::OpenNextSearchPort() {
    uint32_t next = 0;
    if (search_.state == NYM_CONNECT_LISTENING) {
        next = search_.port == 1 ? 2 : 1;
        search_.state = NYM_CONNECT_SCANNING;
    } else {
        next = search_.port + 1;
    }
    if (static_cast<int32_t>(next) > Link::GetNumberOfPorts()) return false;
    Disconnect();
    link_.Transport().OpenPort(static_cast<uint16_t>(next), false);
    search_.port = next;
    search_.tokenState = 1;
    search_.deadline = clock::Now() + link_.Port().TokenListenMs();
    return true;
}

bool EngineInstance::GetConnectState(uint16_t* port, uint32_t* state, uint32_t* step) {
    switch (search_.state) {
        case NYM_CONNECT_LISTENING:
        case NYM_CONNECT_SCANNING: {
            // A port that did not open has nothing to listen to.
            bool usedUp = clock::After(clock::Now(), search_.deadline) || !link_.Port().IsOpen();
            if (usedUp && search_.scanAll) usedUp = !OpenNextSearchPort();
            if (usedUp) {
                search_.state = NYM_CONNECT_NO_SPEAKERS;
            } else if (link_.Transport().Base().PollToken(search_.tokenState)) {
                search_.state = NYM_CONNECT_HANDSHAKE;
                StartHandshake();
            }
            break;
        }
        case NYM_CONNECT_HANDSHAKE:
            if (!Tick()) {
                search_.state = NYM_CONNECT_HANDSHAKE_FAILED;
            } else if (link_.Parser().LinkEstablished()) {
                search_.state = NYM_CONNECT_CONNECTED;
            }
            break;
        case NYM_CONNECT_CONNECTED:
            if (!Tick() || !link_.Parser().LinkEstablished()) search_.state = NYM_CONNECT_LOST;
            break;
        default:
            break;
    }
    search_.lastStep = static_cast<uint32_t>(link_.Parser().HandshakeStep());
    if (port != nullptr) *port = static_cast<uint16_t>(search_.port);
    if (state != nullptr) *state = search_.state;
    if (step != nullptr) *step = search_.lastStep;
    return search_.state == NYM_CONNECT_CONNECTED;
}

void EngineInstance::StartHandshake() {
    if (search_.state != NYM_CONNECT_HANDSHAKE) return;
    link_.SetRunModeValue(NYM_RUN_NORMAL);
    link_.Transport().SendConnectRequest();
    link_.Parser().SetStep(NYM_STEP_FIRST);
    link_.StartHandshakeClock();
}

bool EngineInstance::Tick() {
    if (link_.RunMode() != NYM_RUN_NORMAL) return false;
    link_.Receive();
    // An unplugged adapter is reported on the tick that notices it, not
    // after the bus silence has run out.
    if (link_.Port().DeviceGone()) return false;
    link_.Parser().Parse();

    const uint32_t now = clock::Now();
    if (link_.Parser().LinkEstablished()) {
        if (link_.SilenceExceeded(now)) return false;
        link_.AnswerToken();
        parameters_.SendChanges();
        ProcessQueue();
        return true;
    }
    if (link_.Parser().HandshakeStep() == 0) return true;
    if (link_.HandshakeTimedOut(now)) {
        Disconnect();
        return false;
    }
    link_.AnswerToken();
    return HandshakeStepTick();
}

bool EngineInstance::HandshakeStepTick() {
    const handshake::Step& step = handshake::At(link_.Parser().HandshakeStep());
    switch (step.kind) {
        case handshake::Kind::kTakeConnect:
        case handshake::Kind::kTakeValues:
            ProcessQueue();
            break;
        case handshake::Kind::kRequest: {
            link_.SendGet(0, step.start, step.group, step.count);
            const CSpeaker* master = speakers_.Slot(0);
            link_.Parser().SetStep((master != nullptr && master->Extended()) ? step.next : step.nextBasic);
            link_.ResetTimeout();
            break;
        }
        case handshake::Kind::kBind:
            link_.Parser().SetStep(step.next);
            speakers_.BuildSlots(link_.MyDeviceId());
            // The mask was read before the other speakers were bound; give
            // them their bits now, or the next mute would unmute them.
            if (const CSpeaker* master = speakers_.Slot(0)) speakers_.ApplyMuteMask(master->values[kParMute]);
            link_.ResetTimeout();
            break;
        default:
            break;
    }
    return true;
}

void EngineInstance::ProcessQueue() {
    while (link_.NextMessage()) {
        const uint8_t* message = link_.Message();
        const uint8_t command = message[2];
        const int32_t step = link_.Parser().HandshakeStep();
        if (step < CDavizezData::kStepDone && !firmware_.UploadActive()) {
            const handshake::Kind kind = handshake::KindOf(step);
            if (kind == handshake::Kind::kTakeConnect && command == frame::kCmdConnectReply) {
                link_.TakeDeviceId();
                speakers_.BindMaster();
                link_.Parser().SetStep(handshake::At(step).next);
            } else if (kind == handshake::Kind::kTakeValues && HandleReply()) {
                link_.Parser().SetStep(handshake::At(step).next);
            }
        } else if (link_.RunMode() == NYM_RUN_NORMAL && !firmware_.UploadActive()) {
            if (command == frame::kCmdValues || command == frame::kCmdSet) HandleReply();
        } else if (firmware_.UploadActive() && command == frame::kCmdUploadReply) {
            if (!firmware_.HandleUploadReply(message)) {
                firmware_.AbortUpload();
                break;
            }
        }
        if (firmware_.VersionPending() && command == frame::kCmdVersionReply) firmware_.TakeVersionReply(message);
    }
}

bool EngineInstance::HandleReply() {
    const uint8_t* message = link_.Message();
    const bool fromPanel = message[1] == frame::kBroadcast;
    // A front-panel report leaves an outstanding request outstanding.
    uint8_t target = 0;
    if (!fromPanel) {
        target = link_.PendingSpeaker();
        if (target >= kSpeakers) return false;
        link_.ClearPendingSpeaker();
    }
    speakers_.ApplyReply(message, target, fromPanel, presets_.Path());
    return true;
}

bool EngineInstance::PumpReceive() {
    if (link_.Receive() <= 0) return false;
    link_.Parser().Parse();
    ProcessQueue();
    return true;
}

void EngineInstance::Disconnect() {
    ResetLinkState();
    speakers_.Unbind();
    link_.Close();
}

void EngineInstance::EndLink() {
    if (link_.Parser().LinkEstablished() || link_.Parser().HandshakeStep() != 0 || link_.Port().IsOpen()) Disconnect();
}

void EngineInstance::SetRunMode(uint8_t mode) {
    const bool changed = mode != link_.RunMode();
    // Sent before a link is dropped below, while the port is still open.
    if (changed) link_.SendRunMode(0x00, mode);
    if (mode == NYM_RUN_LOADER || mode == NYM_RUN_TEST) {
        if (link_.RunMode() == NYM_RUN_NORMAL) Disconnect();
        link_.SetRunModeValue(mode);
    } else if (mode == NYM_RUN_NORMAL) {
        if (link_.RunMode() != NYM_RUN_NORMAL) {
            ResetLinkState();
            link_.SetRunModeValue(NYM_RUN_NORMAL);
        }
    }
}

void EngineInstance::ResolveSpeakerLocal(uint8_t slot) {
    if (speakers_.Slot(slot) != nullptr) link_.SendGet(slot, 0, 0, static_cast<int32_t>(kParamWords));
}

}  // namespace nym
