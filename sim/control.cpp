#include "sim/control.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace nym::sim {
namespace {

const char kHelp[] =
    "knob DEVICE INDEX VALUE   speaker DEVICE changes word INDEX by itself and reports it\n"
    "drop N                    the next N replies are not sent\n"
    "corrupt RATE              share of outgoing frames with a bad checksum (0..1)\n"
    "silence on|off            stop or resume the bus tokens\n"
    "noise N                   send N garbage bytes\n"
    "vanish                    close the port for good\n"
    "pacing on|off             19200 baud output, or as fast as possible\n"
    "tokens MS                 bus token period in milliseconds\n"
    "show                      one line per speaker\n"
    "words DEVICE              the speaker's 35 parameter words\n"
    "stats                     traffic counters\n"
    "quit                      stop the simulator\n";

bool Int(const std::string& s, long lo, long hi, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

bool OnOff(const std::string& s, bool& v) {
    if (s == "on") v = true;
    else if (s == "off") v = false;
    else return false;
    return true;
}

const char* ModeName(RunMode m) {
    switch (m) {
    case RunMode::kLoader: return "loader";
    case RunMode::kTest: return "test";
    default: return "normal";
    }
}

}  // namespace

std::string RunCommand(Simulator& sim, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.empty()) return "";
    const std::string& cmd = w[0];
    const std::size_t argc = w.size() - 1;
    long a = 0, b = 0, c = 0;
    bool on = false;
    auto usage = [&](const char* form) { return std::string("error: usage: ") + form + "\n"; };

    if (cmd == "help") return kHelp;
    if (cmd == "quit") {
        quit = true;
        return "bye\n";
    }
    if (cmd == "knob") {
        if (argc != 3 || !Int(w[1], 0, 126, a) || !Int(w[2], 0, kWords - 1, b) || !Int(w[3], -8192, 16383, c))
            return usage("knob DEVICE(0..126) INDEX(0..34) VALUE(-8192..16383)");
        if (!sim.Knob(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)))
            return "error: speaker " + w[1] + " cannot change a value now (missing, switched off or not in normal mode)\n";
        return "ok\n";
    }
    if (cmd == "drop") {
        if (argc != 1 || !Int(w[1], 0, 1000000, a)) return usage("drop N");
        sim.DropReplies(static_cast<uint32_t>(a));
        return "ok\n";
    }
    if (cmd == "corrupt") {
        if (argc != 1) return usage("corrupt RATE(0..1)");
        char* end = nullptr;
        const double rate = std::strtod(w[1].c_str(), &end);
        if (end == w[1].c_str() || *end != '\0' || !(rate >= 0 && rate <= 1)) return usage("corrupt RATE(0..1)");
        sim.SetCorruptRate(rate);
        return "ok\n";
    }
    if (cmd == "silence" || cmd == "pacing") {
        if (argc != 1 || !OnOff(w[1], on)) return usage((cmd + " on|off").c_str());
        if (cmd == "silence") sim.SetSilence(on);
        else sim.SetPacing(on);
        return "ok\n";
    }
    if (cmd == "noise") {
        if (argc != 1 || !Int(w[1], 1, 65536, a)) return usage("noise N(1..65536)");
        sim.SendNoise(static_cast<uint32_t>(a));
        return "ok\n";
    }
    if (cmd == "vanish") {
        if (argc != 0) return usage("vanish");
        sim.Vanish();
        return "ok\n";
    }
    if (cmd == "tokens") {
        if (argc != 1 || !Int(w[1], 1, 60000, a)) return usage("tokens MS(1..60000)");
        sim.SetTokenPeriod(static_cast<uint32_t>(a));
        return "ok\n";
    }
    if (cmd == "show") {
        const Network net = sim.Snapshot();
        std::string out = "network \"" + net.name + "\", host device id " + std::to_string(net.HostId()) + "\n";
        for (const auto& s : net.speakers) {
            out += "device " + std::to_string(s.device) + " serial " + std::to_string(s.serial) + " role " +
                   std::to_string(s.role) + " model " + std::to_string(s.model) + " " + ModeName(s.mode) +
                   (s.master ? " master" : "") + (s.present ? "" : " switched-off") + (s.Muted() ? " muted" : "") + "\n";
        }
        return out;
    }
    if (cmd == "words") {
        if (argc != 1 || !Int(w[1], 0, 126, a)) return usage("words DEVICE");
        const auto s = sim.SpeakerAt(static_cast<int>(a));
        if (!s) return "error: no speaker " + w[1] + "\n";
        std::string out;
        for (int i = 0; i < kWords; ++i) {
            if (i) out += ' ';
            out += std::to_string(i);
            out += ':';
            out += std::to_string(s->Word(i));
        }
        return out + "\n";
    }
    if (cmd == "stats") {
        const Counters k = sim.Stats();
        std::ostringstream out;
        out << "tokens sent " << k.tokensSent << ", answered " << k.tokenAnswers << "\n"
            << "frames in " << k.framesIn << ", bad " << k.badFrames << ", ignored " << k.ignoredFrames
            << ", stray bytes " << k.strayBytes << "\n"
            << "frames out " << k.framesOut << ", dropped " << k.repliesDropped << ", corrupted "
            << k.checksumsCorrupted << ", noise bytes " << k.noiseBytes << "\n"
            << "bytes out " << k.bytesOut << ", lost " << k.bytesLost << "\n";
        return out.str();
    }
    return "error: unknown command '" + cmd + "' (try help)\n";
}

}  // namespace nym::sim
