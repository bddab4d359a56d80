#include "engine/engine_instance.h"

namespace nym {

EngineInstance::EngineInstance() {
    link_.SetMySerial(static_cast<int32_t>(kControllerSerialA));
    ResetLinkState();
}

void EngineInstance::ResetLinkState() {
    firmware_.Reset();
    parameters_.ClearPending();
    speakers_.ClearGlobalDataNew();
    link_.ResetRequests();
}

int32_t EngineInstance::ProbeCom() {
    // The probe listens on the instance's port: a running link ends first.
    EndLink();
    // Only ports 1 to 4 are reported, so a fifth port is not listened on.
    for (uint16_t port = 1; port <= 4; ++port) {
        if (link_.Transport().Base().ProbePort(port)) return port;
    }
    return 0;
}

bool EngineInstance::ProbeSpecificCom(uint16_t port) {
    EndLink();
    return link_.Transport().Base().ProbePort(port);
}

void EngineInstance::ResetSpeakers(int32_t kind, uint8_t slot) {
    if (speakers_.Slot(slot) != nullptr) link_.SendSystem(slot, frame::kSysReset, static_cast<uint8_t>(kind));
    if (kind == NYM_RESET_EQUALISERS || kind == NYM_RESET_FULL) equalisers_.ResetAll();
    if (kind == NYM_RESET_FULL) presets_.SetDefaultPresetNames();
}

}  // namespace nym
