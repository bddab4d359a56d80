#include "engine/remote.h"

#include <cstddef>
#include <cstring>

#include "engine/clock.h"

namespace nym {

CDavizezRemote::CDavizezRemote() {
    SetMySerial(static_cast<int32_t>(kControllerSerialA));
    ResetLinkState();
}

void CDavizezRemote::ResetLinkState() {
    for (NymUploadResult& r : upload_.results) {
        r.serial = 0;
        r.status = kUploadStatusNone;
        r.lastBlock = -1;
        r.reserved2 = 0;
    }
    // Forgets who answered: the serial, the version and the first component.
    for (VersionRecord& v : version_.records) std::memset(&v, 0, offsetof(VersionRecord, components) + 3);
    globalDirty_ = 0;
    muteDirty_ = 0;
    globalDataNew_ = 0;
    requestSpacing_ = 10;
    connectStartTime_ = 0;
    pendingSpeaker_ = kNoSpeaker;
    lastRequestTime_ = 0;
    upload_.abort = 0;
    upload_.active = 0;
    upload_.file.Close();
    upload_.payloadLength = -1;
    upload_.registering = 0;
    upload_.blockCounter = 0;
    upload_.blockLength = 0;
    upload_.speakerCount = 0;
    globalUploadTimeout_ = 10000;
    version_.pending = 0;
    version_.answered = 0;
    version_.reply = nullptr;
    version_.count = 0;
}

void CDavizezRemote::SetPath(const char* folder) {
    if (folder == nullptr) return;
    std::size_t n = 0;
    while (n < sizeof(path_) - 1 && folder[n] != '\0') ++n;
    std::memcpy(path_, folder, n);
    path_[n] = '\0';
}

void CDavizezRemote::SetMySerial(int32_t serial) {
    mySerial_ = static_cast<uint32_t>(serial);
    parser_.SetSerial(mySerial_);
    transport_.SetSerial(mySerial_);
}

void CDavizezRemote::ResetTimeout() { lastActivityTime_ = clock::Now(); }

int32_t CDavizezRemote::GetNumberOfPorts() { return CComm::CountPorts(); }

bool CDavizezRemote::GetPortName(uint16_t port, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return false;
    return CComm::PortName(port, buffer, size);
}

int32_t CDavizezRemote::GetComPortErrorState() {
    return static_cast<int32_t>(transport_.Port().ErrorState());
}

void CDavizezRemote::ClearComPortErrorState() { transport_.Port().ClearErrorState(); }

int32_t CDavizezRemote::ProbeCom() {
    // The probe listens on the instance's port: a running link ends first.
    EndLink();
    // Only ports 1 to 4 are reported, so a fifth port is not listened on.
    for (uint16_t port = 1; port <= 4; ++port) {
        if (transport_.Base().ProbePort(port)) return port;
    }
    return 0;
}

bool CDavizezRemote::ProbeSpecificCom(uint16_t port) {
    EndLink();
    return transport_.Base().ProbePort(port);
}

}  // namespace nym
