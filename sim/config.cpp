#include "sim/config.h"

#include <algorithm>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/regular_file.h"

namespace nym::sim {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseLong(const std::string& s, long& v) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    char* end = nullptr;
    errno = 0;
    v = std::strtol(begin, &end, hex ? 16 : 10);
    return errno == 0 && end != begin && *end == '\0';
}

bool ParseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    return errno == 0 && end != s.c_str() && *end == '\0' && std::isfinite(v);
}

bool ParseBool(const std::string& s, bool& v) {
    static const std::map<std::string, bool> kWords = {{"yes", true}, {"no", false},  {"on", true}, {"off", false},
                                                       {"true", true}, {"false", false}, {"1", true}, {"0", false}};
    const auto it = kWords.find(s);
    if (it == kWords.end()) return false;
    v = it->second;
    return true;
}

std::array<uint16_t, kWords> DefaultWords() {
    std::array<uint16_t, kWords> w{};
    w[kWordVolume] = 200;  // -20 dB
    w[kWordSetup] = 1;     // custom
    w[4] = 200;
    w[5] = 300;
    w[6] = 400;
    w[kWordMulti] = 64;  // backlight 1
    w[kWordLoadPreset] = 1;
    w[kWordSubMulti] = kSubMultiPresetNames;
    return w;
}

struct SpeakerDraft {
    int line = 0;
    Speaker speaker;
    std::set<std::string> keys;
    std::map<int, std::string> names;  // preset number -> name
};

class Parser {
public:
    explicit Parser(std::string source) : source_(std::move(source)) {}

    bool Run(const std::string& text, Network& out, std::string& error);

private:
    enum class Section { kNone, kNetwork, kSpeaker };

    bool Fail(int line, const std::string& message) {
        error_ = source_;
        if (line > 0) error_.append(":").append(std::to_string(line));
        error_.append(": ").append(message);
        return false;
    }
    bool Line(int line, const std::string& raw);
    bool NetworkKey(int line, const std::string& key, const std::string& value);
    bool SpeakerKey(int line, const std::string& key, const std::string& value);
    bool IntIn(int line, const std::string& key, const std::string& value, long lo, long hi, long& v);
    bool BoolOf(int line, const std::string& key, const std::string& value, bool& v);
    bool Word(int line, const std::string& key, const std::string& value, bool network, int& index, uint16_t& v);
    bool PresetName(int line, const std::string& key, const std::string& value, std::map<int, std::string>& names);
    bool Band(int line, const std::string& key, const std::string& value, Speaker& s);
    bool FirmwareVersion(int line, const std::string& key, const std::string& value, Version& v);
    bool UploadFaultOf(int line, const std::string& key, const std::string& value, Speaker& s);
    bool Finish(Network& out);

    std::string source_;
    std::string error_;
    Section section_ = Section::kNone;
    bool sawNetwork_ = false;
    std::set<std::string> networkKeys_;
    Network network_;
    std::map<int, uint16_t> networkWords_;
    std::map<int, std::string> networkNames_;
    std::vector<SpeakerDraft> speakers_;
};

bool Parser::IntIn(int line, const std::string& key, const std::string& value, long lo, long hi, long& v) {
    if (!ParseLong(value, v)) return Fail(line, key + ": '" + value + "' is not a whole number");
    if (v < lo || v > hi) return Fail(line, key + ": " + value + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return true;
}

bool Parser::BoolOf(int line, const std::string& key, const std::string& value, bool& v) {
    if (!ParseBool(value, v)) return Fail(line, key + ": '" + value + "' is not yes or no");
    return true;
}

bool Parser::Word(int line, const std::string& key, const std::string& value, bool network, int& index, uint16_t& v) {
    long i = 0;
    if (!ParseLong(key.substr(5), i) || i < 0 || i >= kWords) return Fail(line, key + ": index must be 0..34");
    if (network != IsNetworkWord(static_cast<int>(i)))
        return Fail(line, key + (network ? ": a speaker's own word; set it in its [speaker] section"
                                         : ": a network-wide word; set it in the [network] section"));
    long x = 0;
    if (!IntIn(line, key, value, -8192, 16383, x)) return false;
    index = static_cast<int>(i);
    v = To14(static_cast<int32_t>(x));
    return true;
}

bool Parser::PresetName(int line, const std::string& key, const std::string& value, std::map<int, std::string>& names) {
    long n = 0;
    if (!ParseLong(key.substr(7), n) || n < 1 || n > kUserPresets) return Fail(line, key + ": preset number must be 1..15");
    if (value.size() > static_cast<std::size_t>(kNameChars)) return Fail(line, key + ": a name has at most 15 characters");
    for (char c : value)
        if (c < 0x20 || c > 0x7E) return Fail(line, key + ": a name holds printable ASCII characters only");
    names[static_cast<int>(n)] = value;
    return true;
}

bool Parser::Band(int line, const std::string& key, const std::string& value, Speaker& s) {
    long b = 0;
    if (!ParseLong(key.substr(5), b) || b < 0 || b > 3) return Fail(line, key + ": band must be 0..3");
    std::istringstream in(value);
    std::string f[5], extra;
    if (!(in >> f[0] >> f[1] >> f[2] >> f[3] >> f[4]) || (in >> extra))
        return Fail(line, key + ": expected type, frequency, width, slope and level");
    long type = 0, freq = 0, slope = 0;
    double width = 0, level = 0;
    if (!IntIn(line, key + " type", f[0], 0, 6, type) || !IntIn(line, key + " frequency", f[1], 0, 48000, freq) ||
        !IntIn(line, key + " slope", f[3], 0, 8191, slope))
        return false;
    if (!ParseDouble(f[2], width) || width < 0 || width > 81.91) return Fail(line, key + ": width must be 0..81.91");
    if (!ParseDouble(f[4], level) || level < -81.92 || level > 81.91) return Fail(line, key + ": level must be -81.92..81.91 dB");
    // Hundredths rounded, so that 0.29 is 29 and not 28.999...
    const auto words = BandWords(static_cast<int>(type), static_cast<int>(freq), static_cast<int>(std::lround(width * 100)),
                                 static_cast<int>(slope), static_cast<int>(std::lround(level * 100)));
    std::copy(words.begin(), words.end(), s.bands.begin() + 6 * b);
    return true;
}

bool Parser::FirmwareVersion(int line, const std::string& key, const std::string& value, Version& v) {
    const auto dot = value.find('.');
    long major = 0, minor = 0;
    if (dot == std::string::npos || !ParseLong(value.substr(0, dot), major) || !ParseLong(value.substr(dot + 1), minor) ||
        major < 0 || major > 127 || minor < 0 || minor > 127)
        return Fail(line, key + ": '" + value + "' is not a version such as 1.05 (major and minor 0..127)");
    v = {static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
    return true;
}

bool Parser::UploadFaultOf(int line, const std::string& key, const std::string& value, Speaker& s) {
    std::istringstream in(value);
    std::string kind, arg, extra;
    in >> kind >> arg >> extra;
    if (kind == "none" && arg.empty()) {
        s.uploadFault = UploadFault::kNone;
    } else if (kind == "wrong-type" && arg.empty()) {
        s.uploadFault = UploadFault::kWrongType;
    } else if (kind == "no-reply" && arg.empty()) {
        s.uploadFault = UploadFault::kNoReply;
    } else if (kind == "checksum" && !arg.empty() && extra.empty()) {
        long k = 0;
        if (!IntIn(line, key, arg, 0, 1000000, k)) return false;
        s.uploadFault = UploadFault::kChecksumAtBlock;
        s.faultBlock = static_cast<uint32_t>(k);
    } else {
        return Fail(line, key + ": expected none, wrong-type, no-reply or checksum <block>");
    }
    return true;
}

bool Parser::NetworkKey(int line, const std::string& key, const std::string& value) {
    long v = 0;
    bool b = false;
    if (key == "name") {
        network_.name = value;
    } else if (key == "host-id") {
        if (!IntIn(line, key, value, 0, kMaxDeviceId, v)) return false;
        network_.hostIdSetting = static_cast<int>(v);
    } else if (key == "list-controller") {
        if (!BoolOf(line, key, value, b)) return false;
        network_.listController = b;
    } else if (key.rfind("word.", 0) == 0) {
        int index = 0;
        uint16_t w = 0;
        if (!Word(line, key, value, true, index, w)) return false;
        networkWords_[index] = w;
    } else if (key.rfind("preset.", 0) == 0) {
        return PresetName(line, key, value, networkNames_);
    } else {
        return Fail(line, "unknown key '" + key + "' in [network]");
    }
    return true;
}

bool Parser::SpeakerKey(int line, const std::string& key, const std::string& value) {
    SpeakerDraft& d = speakers_.back();
    Speaker& s = d.speaker;
    long v = 0;
    bool b = false;
    if (key == "device") {
        if (!IntIn(line, key, value, 0, kMaxSpeakers - 1, v)) return false;
        s.device = static_cast<uint8_t>(v);
    } else if (key == "serial") {
        if (!IntIn(line, key, value, 1, kMaxSerial, v)) return false;
        if (v == kControllerSerialA || v == kControllerSerialB) return Fail(line, key + ": " + value + " is a controller's serial");
        s.serial = static_cast<uint32_t>(v);
    } else if (key == "role") {
        if (!IntIn(line, key, value, 0, 127, v)) return false;
        s.role = static_cast<uint8_t>(v);
    } else if (key == "model") {
        if (!IntIn(line, key, value, 0, 63, v)) return false;
        s.model = static_cast<uint8_t>(v);
    } else if (key == "info") {
        if (!IntIn(line, key, value, 0, 16383, v)) return false;
        s.info = static_cast<uint16_t>(v);
    } else if (key == "present") {
        if (!BoolOf(line, key, value, b)) return false;
        s.present = b;
    } else if (key == "master") {
        if (!BoolOf(line, key, value, b)) return false;
        s.master = b;
    } else if (key == "preset-names") {
        if (!BoolOf(line, key, value, b)) return false;
        auto& w = s.words[kWordSubMulti];
        w = static_cast<uint16_t>(b ? (w | kSubMultiPresetNames) : (w & ~kSubMultiPresetNames));
    } else if (key.rfind("word.", 0) == 0) {
        int index = 0;
        uint16_t w = 0;
        if (!Word(line, key, value, false, index, w)) return false;
        s.words[static_cast<std::size_t>(index)] = w;
    } else if (key.rfind("preset.", 0) == 0) {
        return PresetName(line, key, value, d.names);
    } else if (key.rfind("band.", 0) == 0) {
        return Band(line, key, value, s);
    } else if (key == "firmware.appl") {
        return FirmwareVersion(line, key, value, s.firmware.appl);
    } else if (key == "firmware.test") {
        return FirmwareVersion(line, key, value, s.firmware.test);
    } else if (key == "firmware.boot") {
        return FirmwareVersion(line, key, value, s.firmware.boot);
    } else if (key == "firmware.fpga") {
        return FirmwareVersion(line, key, value, s.firmware.fpga);
    } else if (key == "upload-fault") {
        return UploadFaultOf(line, key, value, s);
    } else {
        return Fail(line, "unknown key '" + key + "' in [speaker]");
    }
    return true;
}

bool Parser::Line(int line, const std::string& raw) {
    const std::string text = Trim(raw);
    if (text.empty() || text[0] == '#' || text[0] == ';') return true;
    if (text.front() == '[') {
        if (text == "[network]") {
            if (sawNetwork_) return Fail(line, "a second [network] section");
            sawNetwork_ = true;
            section_ = Section::kNetwork;
        } else if (text == "[speaker]") {
            if (speakers_.size() == static_cast<std::size_t>(kMaxSpeakers)) return Fail(line, "more than 18 speakers");
            SpeakerDraft d;
            d.line = line;
            d.speaker.words = DefaultWords();
            d.speaker.bands = DefaultBands();
            speakers_.push_back(std::move(d));
            section_ = Section::kSpeaker;
        } else {
            return Fail(line, "unknown section " + text + " (expected [network] or [speaker])");
        }
        return true;
    }
    const auto eq = text.find('=');
    if (eq == std::string::npos) return Fail(line, "expected 'key = value', a [section] or a comment");
    const std::string key = Trim(text.substr(0, eq));
    const std::string value = Trim(text.substr(eq + 1));
    if (key.empty()) return Fail(line, "a value without a key");
    if (section_ == Section::kNone) return Fail(line, key + ": outside any section");
    auto& seen = section_ == Section::kNetwork ? networkKeys_ : speakers_.back().keys;
    if (!seen.insert(key).second) return Fail(line, key + ": given twice in this section");
    return section_ == Section::kNetwork ? NetworkKey(line, key, value) : SpeakerKey(line, key, value);
}

bool Parser::Finish(Network& out) {
    if (speakers_.empty()) return Fail(0, "no [speaker] section");
    std::map<int, int> deviceLine;
    std::map<uint32_t, int> serialLine;
    bool anyMaster = false;
    for (const auto& d : speakers_) {
        for (const char* required : {"device", "serial", "role", "model"})
            if (!d.keys.count(required)) return Fail(d.line, std::string("[speaker] without '") + required + "'");
        const auto [dev, freshDevice] = deviceLine.emplace(d.speaker.device, d.line);
        if (!freshDevice)
            return Fail(d.line, "device: " + std::to_string(d.speaker.device) + " is also used by the speaker at line " +
                                    std::to_string(dev->second));
        const auto [ser, freshSerial] = serialLine.emplace(d.speaker.serial, d.line);
        if (!freshSerial)
            return Fail(d.line, "serial: " + std::to_string(d.speaker.serial) + " is also used by the speaker at line " +
                                    std::to_string(ser->second));
        anyMaster = anyMaster || d.keys.count("master");
    }
    if (!deviceLine.count(0)) return Fail(0, "no speaker with device 0 (it answers the host's connect request)");
    if (network_.hostIdSetting >= 0 && deviceLine.count(network_.hostIdSetting))
        return Fail(0, "host-id: " + std::to_string(network_.hostIdSetting) + " is a speaker's device id");

    Network net = network_;
    if (net.name.empty()) net.name = source_;
    for (auto& d : speakers_) {
        Speaker s = d.speaker;
        for (const auto& [index, w] : networkWords_) s.words[static_cast<std::size_t>(index)] = w;
        auto names = networkNames_;
        for (const auto& [n, name] : d.names) names[n] = name;
        for (const auto& [n, name] : names)
            for (std::size_t i = 0; i < name.size(); ++i)
                s.names[static_cast<std::size_t>((n - 1) * kNameChars) + i] = static_cast<uint8_t>(name[i]);
        if (!anyMaster) s.master = s.device == 0;
        net.speakers.push_back(s);
    }
    std::sort(net.speakers.begin(), net.speakers.end(), [](const Speaker& a, const Speaker& b) { return a.device < b.device; });
    net.ResetPresets();
    out = std::move(net);
    return true;
}

bool Parser::Run(const std::string& text, Network& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!Line(line, raw)) {
            error = error_;
            return false;
        }
    }
    if (!Finish(out)) {
        error = error_;
        return false;
    }
    return true;
}

}  // namespace

bool ParseNetwork(const std::string& text, const std::string& source, Network& out, std::string& error) {
    return Parser(source).Run(text, out, error);
}

bool LoadNetworkFile(const std::string& path, Network& out, std::string& error) {
    RegularFile file;
    const FileOpen opened = OpenRegularFile(path.c_str(), kMaxNetworkFileBytes, file);
    switch (opened) {
    case FileOpen::kOpened: break;
    case FileOpen::kCannotOpen:
    case FileOpen::kCannotStat: error = path + ": cannot be read: " + std::strerror(file.error); return false;
    case FileOpen::kDirectory: error = path + ": is a directory"; return false;
    // Devices and FIFOs may never end (/dev/zero): only regular files.
    case FileOpen::kNotRegular: error = path + ": not a regular file"; return false;
    case FileOpen::kTooLarge: error = path + ": larger than 1 MiB"; return false;
    }
    // The file may grow while it is read: the limit holds for what is read.
    std::string text(kMaxNetworkFileBytes + 1, '\0');
    int readError = 0;
    const std::size_t got = ReadFully(file.fd, text.data(), text.size(), &readError);
    ::close(file.fd);
    if (readError != 0) {
        error = path + ": cannot be read: " + std::strerror(readError);
        return false;
    }
    if (got > kMaxNetworkFileBytes) {
        error = path + ": larger than 1 MiB";
        return false;
    }
    text.resize(got);
    return ParseNetwork(text, path, out, error);
}

}  // namespace nym::sim
