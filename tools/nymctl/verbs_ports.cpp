// ports, probe, version: the serial ports and the engine itself.
#include <cstdio>
#include <optional>

#include "engine/include/nymcomm.h"
#include "engine/version.h"
#include "tools/nymctl/failure.h"
#include "tools/nymctl/session.h"
#include "params/units.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr uint16_t kHighestPort = 20;

const char* StateText(const PortCheck& check) {
    switch (check.state) {
    case PortState::kUsable: return "";
    case PortState::kMissing: return "  (missing)";
    case PortState::kUnopenable: return "  (cannot open)";
    case PortState::kBusy: return "  (busy)";
    }
    return "";
}

}  // namespace

int Ports(const Args& args) {
    if (!args.words.empty()) return BadUsage("ports");
    Engine engine;
    const auto ports = MappedPorts();
    // The engine counts only ports it can open; a busy one is still a port.
    int busy = 0;
    for (const auto& [port, check] : ports) busy += check.state == PortState::kBusy ? 1 : 0;
    const int32_t count = CommGetNumberOfPorts(engine.handle());
    if (busy > 0) {
        std::printf("port count: %d (ports in use by another program are not counted)\n", count);
    } else {
        std::printf("port count: %d\n", count);
    }
    for (const auto& [port, check] : ports) std::printf("COM%u  %s%s\n", port, check.device.c_str(), StateText(check));
    for (const auto& [port, check] : ports)
        if (check.state == PortState::kBusy) return BusyPort(port, check.device);
    return kOk;
}

int Probe(const Args& args) {
    if (args.words.size() > 1) return BadUsage("probe");
    if (args.words.size() == 1 && args.Has("port")) return Fail(kUsage, "give the port once: PORT or --port N");
    Engine engine;
    if (args.words.size() == 1 || args.Has("port")) {
        std::optional<int64_t> port;
        if (args.words.size() == 1) {
            port = ParseInteger(args.words[0]);
            if (!port || *port < 1 || *port > kHighestPort)
                return Fail(kUsage, "PORT must be a COM number from 1 to 20");
        } else {
            port = IntegerOption(args, "port", 1, kHighestPort, 1);
            if (!port) return kUsage;
        }
        const auto p = static_cast<uint16_t>(*port);
        if (!CommProbeSpecificCom(engine.handle(), p))
            return DiagnosePort(p, "no speakers found", "no bus token within 2 s");
        std::printf("COM%u: bus token seen\n", p);
        return kOk;
    }
    // Every port that maps to a device: the engine's count leaves out a
    // busy port, and one behind it.
    const auto ports = MappedPorts();
    if (ports.empty()) return Fail(kNoPort, "no serial ports (set NYM_COM<n> or plug in an adapter)");
    bool seen = false;
    const std::pair<uint16_t, PortCheck>* busy = nullptr;
    for (const auto& entry : ports) {
        const auto& [port, check] = entry;
        if (check.state != PortState::kUsable) {
            std::printf("COM%u: %s\n", port,
                        check.state == PortState::kBusy      ? "busy"
                        : check.state == PortState::kMissing ? "no device"
                                                             : "cannot open");
            if (check.state == PortState::kBusy && busy == nullptr) busy = &entry;
            continue;
        }
        const bool token = CommProbeSpecificCom(engine.handle(), port);
        std::printf("COM%u: %s\n", port, token ? "bus token seen" : "no bus token");
        seen = seen || token;
    }
    if (seen) return kOk;
    if (busy != nullptr) return BusyPort(busy->first, busy->second.device);
    return Fail(kNoSpeakers, "no speakers found on any port");
}

int Version(const Args& args) {
    if (!args.words.empty()) return BadUsage("version");
    std::printf("nymctl %s\nengine %.2f\n", NYM_CONTROL_VERSION, static_cast<double>(CommGetDLLVersion()));
    return kOk;
}

}  // namespace nym::ctl
