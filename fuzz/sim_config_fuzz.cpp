// Fuzzes nym-sim's network description parser: the input is the text.
//
// A refused text leaves the network as it was and names the source and a
// line of the text. An accepted one is a network nym-sim can serve, and
// written out again as a description (every key given explicitly) it parses
// to the same network and is written the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/config.h"
#include "sim/network.h"

namespace {

using namespace nym::sim;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

const char kSource[] = "fuzz.conf";

std::string Hundredths(int v) {
    const int a = std::abs(v);
    const std::string cents = std::to_string(a % 100);
    return (v < 0 ? "-" : "") + std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") + cents;
}

std::string VersionText(const Version& v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

std::string UploadFaultText(const Speaker& s) {
    switch (s.uploadFault) {
    case UploadFault::kNone: return "none";
    case UploadFault::kChecksumAtBlock: return "checksum " + std::to_string(s.faultBlock);
    case UploadFault::kWrongType: return "wrong-type";
    case UploadFault::kNoReply: return "no-reply";
    }
    return "?";
}

// The description of net: network-wide words from its first speaker, every
// speaker's own keys in its section.
std::string Describe(const Network& net) {
    std::string t = "[network]\nname = " + net.name + "\n";
    if (net.hostIdSetting >= 0) t += "host-id = " + std::to_string(net.hostIdSetting) + "\n";
    t += std::string("list-controller = ") + (net.listController ? "yes" : "no") + "\n";
    for (int w = 0; w < kWords; ++w)
        if (IsNetworkWord(w)) t += "word." + std::to_string(w) + " = " + std::to_string(net.speakers[0].Word(w)) + "\n";
    for (const Speaker& s : net.speakers) {
        t += "[speaker]\ndevice = " + std::to_string(s.device) + "\nserial = " + std::to_string(s.serial) +
             "\nrole = " + std::to_string(s.role) + "\nmodel = " + std::to_string(s.model) +
             "\ninfo = " + std::to_string(s.info) + "\npresent = " + (s.present ? "yes" : "no") +
             "\nmaster = " + (s.master ? "yes" : "no") + "\n";
        for (int w = 0; w < kWords; ++w)
            if (!IsNetworkWord(w)) t += "word." + std::to_string(w) + " = " + std::to_string(s.Word(w)) + "\n";
        for (int b = 0; b < 4; ++b) {
            const auto* band = &s.bands[static_cast<std::size_t>(6 * b)];
            t += "band." + std::to_string(b) + " = " + std::to_string(band[0]) + " " +
                 std::to_string(band[2] * 1000 + band[1]) + " " + Hundredths(band[3]) + " " + std::to_string(band[4]) +
                 " " + Hundredths(From14(band[5])) + "\n";
        }
        for (int k = 0; k < kUserPresets; ++k) {
            const std::string name = s.PresetName(k);
            if (!name.empty()) t += "preset." + std::to_string(k + 1) + " = " + name + "\n";
        }
        t += "firmware.appl = " + VersionText(s.firmware.appl) + "\nfirmware.test = " + VersionText(s.firmware.test) +
             "\nfirmware.boot = " + VersionText(s.firmware.boot) + "\nfirmware.fpga = " + VersionText(s.firmware.fpga) +
             "\nupload-fault = " + UploadFaultText(s) + "\n";
    }
    return t;
}

bool SameSpeaker(const Speaker& a, const Speaker& b) {
    return a.device == b.device && a.serial == b.serial && a.role == b.role && a.model == b.model &&
           a.present == b.present && a.master == b.master && a.info == b.info && a.words == b.words &&
           a.bands == b.bands && a.names == b.names && a.firmware.appl == b.firmware.appl &&
           a.firmware.test == b.firmware.test && a.firmware.boot == b.firmware.boot &&
           a.firmware.fpga == b.firmware.fpga && a.uploadFault == b.uploadFault && a.faultBlock == b.faultBlock &&
           a.factoryWords == b.factoryWords;
}

bool SameNetwork(const Network& a, const Network& b) {
    if (a.name != b.name || a.hostIdSetting != b.hostIdSetting || a.listController != b.listController ||
        a.presets != b.presets || a.speakers.size() != b.speakers.size())
        return false;
    for (std::size_t i = 0; i < a.speakers.size(); ++i)
        if (!SameSpeaker(a.speakers[i], b.speakers[i])) return false;
    return true;
}

// What an accepted network holds beyond what Validate checks.
void CheckServable(const Network& net) {
    std::string why;
    Check(Validate(net, why));
    for (std::size_t i = 0; i < net.speakers.size(); ++i) {
        const Speaker& s = net.speakers[i];
        if (i > 0) Check(net.speakers[i - 1].device < s.device);
        Check(s.serial >= 1 && s.serial <= kMaxSerial && s.serial != kControllerSerialA && s.serial != kControllerSerialB);
        for (std::size_t j = 0; j < i; ++j) Check(net.speakers[j].serial != s.serial);
        for (uint16_t w : s.words) Check(w < 0x4000);
        for (uint16_t w : s.bands) Check(w < 0x4000);
        for (int w = 0; w < kWords; ++w)
            if (IsNetworkWord(w)) Check(s.words[static_cast<std::size_t>(w)] == net.speakers[0].words[static_cast<std::size_t>(w)]);
        // Names: printable characters, zero-filled after their end.
        for (int k = 0; k < kUserPresets; ++k) {
            bool ended = false;
            for (int c = 0; c < kNameChars; ++c) {
                const uint8_t b = s.names[static_cast<std::size_t>(k * kNameChars + c)];
                if (b == 0) ended = true;
                else Check(!ended && b >= 0x20 && b <= 0x7E);
            }
        }
        Check(s.factoryWords == s.words);
    }
    for (const auto& preset : net.presets) {
        Check(preset.size() == net.speakers.size());
        for (std::size_t i = 0; i < preset.size(); ++i) Check(preset[i] == net.speakers[i].words);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Network net;
    net.name = "untouched";
    net.hostIdSetting = 99;
    std::string error;
    if (!ParseNetwork(text, kSource, net, error)) {
        Check(net.name == "untouched" && net.hostIdSetting == 99 && net.speakers.empty());
        // "fuzz.conf: message" or "fuzz.conf:LINE: message" with a line of the text.
        const std::string prefix = std::string(kSource) + ":";
        Check(error.compare(0, prefix.size(), prefix) == 0 && error.size() > prefix.size() + 1);
        if (error[prefix.size()] != ' ') {
            char* end = nullptr;
            const long line = std::strtol(error.c_str() + prefix.size(), &end, 10);
            Check(*end == ':' && line >= 1);
            long lines = 0;
            for (char c : text) lines += c == '\n';
            if (!text.empty() && text.back() != '\n') ++lines;
            Check(line <= lines);
        }
        return 0;
    }
    CheckServable(net);

    const std::string described = Describe(net);
    Network again;
    std::string againError;
    Check(ParseNetwork(described, kSource, again, againError));
    Check(SameNetwork(net, again));
    Check(Describe(again) == described);
    return 0;
}
