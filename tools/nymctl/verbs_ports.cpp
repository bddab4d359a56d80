// ports, probe, version: the serial ports and the engine itself.
#include <cstdio>

#include "engine/include/nymcomm.h"
#include "tools/nymctl/failure.h"
#include "tools/nymctl/session.h"
#include "tools/nymctl/units.h"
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
    const int32_t count = CommGetNumberOfPorts(engine.handle());
    std::printf("port count: %d\n", count);
    for (uint16_t port = 1; port <= kHighestPort; ++port) {
        const PortCheck check = CheckPort(port);
        if (check.device.empty()) continue;
        std::printf("COM%u  %s%s\n", port, check.device.c_str(), StateText(check));
    }
    return kOk;
}

int Probe(const Args& args) {
    if (args.words.size() > 1) return BadUsage("probe");
    Engine engine;
    if (args.words.size() == 1) {
        const auto port = ParseInteger(args.words[0]);
        if (!port || *port < 1 || *port > kHighestPort) return Fail(kUsage, "PORT must be a COM number from 1 to 20");
        const auto p = static_cast<uint16_t>(*port);
        if (!CommProbeSpecificCom(engine.handle(), p))
            return DiagnosePort(p, "no speakers found", "no bus token within 2 s");
        std::printf("COM%u: bus token seen\n", p);
        return kOk;
    }
    const int32_t count = CommGetNumberOfPorts(engine.handle());
    if (count == 0) return Fail(kNoPort, "no serial ports (set NYM_COM<n> or plug in an adapter)");
    bool seen = false;
    for (uint16_t port = 1; port <= count; ++port) {
        const PortCheck check = CheckPort(port);
        if (check.state != PortState::kUsable) {
            std::printf("COM%u: %s\n", port,
                        check.state == PortState::kBusy ? "busy" : check.device.empty() ? "no device" : "cannot open");
            continue;
        }
        const bool token = CommProbeSpecificCom(engine.handle(), port);
        std::printf("COM%u: %s\n", port, token ? "bus token seen" : "no bus token");
        seen = seen || token;
    }
    return seen ? kOk : Fail(kNoSpeakers, "no speakers found on any port");
}

int Version(const Args& args) {
    if (!args.words.empty()) return BadUsage("version");
    std::printf("nymctl %s\nengine %.2f\n", NYMCTL_VERSION, static_cast<double>(CommGetDLLVersion()));
    return kOk;
}

}  // namespace nym::ctl
