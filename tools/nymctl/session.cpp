#include "tools/nymctl/session.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/diagnostics.h"
#include "engine/include/nymcomm.h"
#include "engine/serial/port_map.h"
#include "tools/nymctl/failure.h"
#include "params/names.h"
#include "tools/nymctl/stop.h"

namespace nym::ctl {
namespace {

// Creates folder and its parents; failures show later as default names.
void MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') mkdir(folder.substr(0, at).c_str(), 0755);
    }
}

}  // namespace

int ReadLinkOptions(const Args& args, LinkOptions& out) {
    const auto port = IntegerOption(args, "port", 1, 20, out.port);
    if (!port) return kUsage;
    const auto connect = IntegerOption(args, "connect-timeout", 100, 600000, out.connectTimeoutMs);
    if (!connect) return kUsage;
    const auto silence = IntegerOption(args, "timeout", 100, 600000, out.silenceTimeoutMs);
    if (!silence) return kUsage;
    out.port = static_cast<uint16_t>(*port);
    out.connectTimeoutMs = static_cast<uint32_t>(*connect);
    out.silenceTimeoutMs = static_cast<uint32_t>(*silence);
    out.demo = args.Has("demo");
    return kOk;
}

std::string DataFolder() {
    std::string folder;
    if (const char* own = std::getenv("NYM_DATA_DIR"); own != nullptr && *own != '\0') {
        folder = own;
    } else {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
            folder = xdg;
        } else {
            const char* home = std::getenv("HOME");
            folder = std::string(home != nullptr ? home : ".") + "/.local/share";
        }
        folder += "/Morvane/NYM Control";
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

Engine::Engine() : handle_(CommCreate()) {
    if (!ok()) return;
    const std::string folder = DataFolder();
    MakeFolders(folder);
    CommSetPath(handle_, folder.c_str());
}

Engine::~Engine() {
    if (ok()) CommDestroy(handle_);
}

PortCheck CheckPort(uint16_t port) {
    char path[nym::serial::kDevicePathCapacity];
    if (!nym::serial::DevicePath(port, path, sizeof path)) return {PortState::kMissing, "", ""};
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) return {PortState::kBusy, path, ""};
        return {error == ENOENT ? PortState::kMissing : PortState::kUnopenable, path, std::strerror(error)};
    }
    // The engine locks the ports it opens; a lock held elsewhere means busy.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return {locked ? PortState::kBusy : PortState::kUsable, path, ""};
}

std::vector<std::pair<uint16_t, PortCheck>> MappedPorts() {
    std::vector<std::pair<uint16_t, PortCheck>> ports;
    constexpr uint16_t kHighestPort = 20;
    for (uint16_t port = 1; port <= kHighestPort; ++port) {
        PortCheck check = CheckPort(port);
        if (!check.device.empty()) ports.emplace_back(port, std::move(check));
    }
    return ports;
}

int BusyPort(uint16_t port, const std::string& device) {
    return Fail(kPortBusy, "port busy: COM%u (%s) is in use by another program", port, device.c_str());
}

const char* HandshakeWait(uint32_t step) {
    // The steps go in threes: send a request, wait, take the reply.
    if (step <= 2) return "the master's answer to the connect request";
    if (step <= 5) return "the master's parameter words (group 0)";
    if (step <= 8) return "the network table (group 2)";
    if (step <= 11) return "the speakers' roles and models (group 3)";
    if (step <= 14) return "the preset names (group 7)";
    return "the mute mask (group 0, word 9)";
}

int DiagnosePort(uint16_t port, const char* headline, const char* reason) {
    const PortCheck check = CheckPort(port);
    const char* device = check.device.c_str();
    switch (check.state) {
    case PortState::kMissing:
        if (check.device.empty())
            return Fail(kNoPort, "no such port: COM%u has no device (set NYM_COM%u or plug in an adapter)", port,
                        port);
        return Fail(kNoPort, "no such port: COM%u (%s) does not exist", port, device);
    case PortState::kUnopenable: return Fail(kNoPort, "cannot open COM%u (%s): %s", port, device, check.error.c_str());
    case PortState::kBusy: return BusyPort(port, check.device);
    case PortState::kUsable: break;
    }
    return Fail(kNoSpeakers, "%s on COM%u (%s): %s", headline, port, device, reason);
}

uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void SleepMs(uint32_t ms) {
    if (StopRequested()) return;
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);  // a signal ends it early, which is what we want
}

Session::~Session() {
    if (engine_.ok() && !options_.demo) CommDisconnect(engine_.handle());
}

int Session::Connect() {
    const int32_t h = engine_.handle();
    if (!engine_.ok()) return Fail(kNoPort, "cannot create an engine instance");
    if (options_.demo) {
        CommSelectDemoSetup(h, 1, 1);  // the 5.1 demo: six speakers, master in slot 0
        return kOk;
    }
    CommSetConnectTimeout(h, options_.connectTimeoutMs);
    CommSetGlobalTimeout(h, options_.silenceTimeoutMs);
    if (!CommConnect(h, options_.port))
        return DiagnosePort(options_.port, "no speakers found",
                            "no bus token within 2 s (after an upload, 'nymctl runmode normal' brings speakers "
                            "back from loader or test mode)");
    // The engine ends a stalled handshake itself; this bound only guards us.
    const uint64_t giveUp = NowMs() + options_.connectTimeoutMs + 1000;
    lastTick_ = NowMs();
    while (!CommIsConnected(h)) {
        if (StopRequested()) return Fail(kInterrupted, "interrupted");
        // The step is read before the tick: a tick that ends the handshake
        // also resets it.
        uint32_t step = 0;
        CommGetConnectState(h, nullptr, nullptr, &step);
        if (!Tick() || NowMs() > giveUp) {
            if (Gone()) return ConnectionLost();
            return Fail(kConnectionLost, "handshake failed on COM%u: no reply within %u ms while waiting for %s (step %u)",
                        options_.port, options_.connectTimeoutMs, HandshakeWait(step), step);
        }
        SleepMs(kTickMs / 2);
    }
    return kOk;
}

bool Session::Tick() {
    if (options_.demo) return true;
    const uint64_t now = NowMs();
    // Our own stalls (a slow terminal, a suspended process) are not silence on the bus.
    if (now - lastTick_ > 200) CommResetTimeout(engine_.handle());
    lastTick_ = now;
    return CommOnTimer(engine_.handle());
}

bool Session::Gone() const { return (CommGetComPortErrorState(engine_.handle()) & kDeviceFailed) != 0; }

int Session::ConnectionLost() const {
    if (Gone())
        return Fail(kConnectionLost, "connection lost on COM%u: the adapter is gone (its device failed or was unplugged)",
                    options_.port);
    return Fail(kConnectionLost, "connection lost on COM%u: no bus token for %u ms", options_.port,
                options_.silenceTimeoutMs);
}

int Session::Run(uint32_t ms) {
    const uint64_t end = NowMs() + ms;
    do {
        if (StopRequested()) return Fail(kInterrupted, "interrupted");
        if (!Tick()) return ConnectionLost();
        SleepMs(kTickMs);
    } while (NowMs() < end);
    return kOk;
}

int Session::RequireSpeaker(int slot) const {
    if (slot < 0 || slot > 17 || CommGetSpeakerSerialNo(engine_.handle(), static_cast<uint8_t>(slot)) == -1)
        return Fail(kNoSpeakers, "no speaker in slot %d", slot);
    return kOk;
}

int Session::AskSpeaker(uint8_t slot) {
    const int32_t h = engine_.handle();
    // A reply that changes nothing raises no flag of the interface, so the
    // engine's count of replies tells whether one came.
    const uint32_t before = diagnostics::ParameterReplies(h, slot);
    CommResolveSpeakerLocal(h, slot);
    const uint64_t end = NowMs() + kReplyMs;
    while (NowMs() < end) {
        if (StopRequested()) return Fail(kInterrupted, "interrupted");
        if (!Tick()) return ConnectionLost();
        if (diagnostics::ParameterReplies(h, slot) != before) return kOk;
        SleepMs(kTickMs);
    }
    return Fail(kNoSpeakers, "no reply from slot %u (%s, serial %d) within %u ms", slot,
                RoleName(CommGetSpeakerName(h, slot)), CommGetSpeakerSerialNo(h, slot), kReplyMs);
}

int Session::ReadSpeaker(uint8_t slot) {
    if (options_.demo || slot == 0) return kOk;
    return AskSpeaker(slot);
}

}  // namespace nym::ctl
