#include "storage/settings.h"

#include "storage/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <QStandardPaths>

namespace nym {
namespace {

// The six keys in file order, with the field each one sets and the range of
// values the program can run on (README, "Settings"): a zero or negative
// time-out would never connect or poll without pause, and the host's serial
// number has 28 bits on the wire.
struct Key {
    const char* name;
    int32_t Settings::*field;
    int32_t low;
    int32_t high;
};
constexpr Key kKeys[] = {
    {"POLLTIMEOUT", &Settings::pollTimeout, 10, 5000},
    {"PROBETIMEOUT", &Settings::probeTimeout, 10, 10000},
    {"CONNTIMEOUT", &Settings::connTimeout, 1000, 600000},
    {"GLOBALTIMEOUT", &Settings::globalTimeout, 1000, 600000},
    {"COMPORT", &Settings::comPort, 1, 255},
    {"SERIALNO", &Settings::serialNo, 0, 0x0FFFFFFF},
};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// "%i" on the text after the first '=': leading blanks skipped, sign, 0x hex,
// 0 octal. False when no digit can be read or the number is beyond 32 bits.
bool ReadValue(const std::string& line, int32_t& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const char* start = line.c_str() + eq + 1;  // c_str: an embedded NUL ends the number early, as in C
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(start, &end, 0);
    if (end == start || errno == ERANGE) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The first whitespace-delimited word ("%s").
std::string FirstWord(const std::string& line) {
    std::size_t b = 0;
    while (b < line.size() && IsSpace(line[b])) ++b;
    std::size_t e = b;
    while (e < line.size() && !IsSpace(line[e]) && line[e] != '\0') ++e;
    return line.substr(b, e - b);
}

// One line applied to the record. `seen` marks keys already set from an earlier
// line, so that the first occurrence in the file wins (the file format applies
// lines from last to first; going forward and skipping seen keys gives the same).
// False when the line is not a setting with a readable value.
bool ApplyLine(const std::string& line, Settings& settings, bool (&seen)[kKeyCount]) {
    if (line.find('=') == std::string::npos) return false;
    const std::string key = FirstWord(line);
    for (int k = 0; k < kKeyCount; ++k) {
        if (key != kKeys[k].name) continue;
        int32_t value = 0;
        // A value "%i" cannot read keeps the value the key had; in the format's
        // last-to-first order that is a later line's value, so only a readable
        // value counts as the key's occurrence.
        if (!ReadValue(line, value)) return false;
        if (seen[k]) return true;
        settings.*kKeys[k].field = value;
        seen[k] = true;
        return true;
    }
    return false;
}

bool IsBlank(std::string_view line) {
    for (const char c : line)
        if (!IsSpace(c)) return false;
    return true;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string DataFolder() {
    std::string folder;
    const char* overridden = std::getenv("NYM_DATA_DIR");
    if (overridden && *overridden) {
        folder = WithSlash(overridden);
    } else {
        // GenericDataLocation is $XDG_DATA_HOME, else ~/.local/share.
        folder = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) +
                 "Morvane/NYM Control/";
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string SettingsPath(const std::string& folder) { return folder + kSettingsFileName; }

bool LoadSettings(const std::string& path, Settings& settings, FileFound* found) {
    settings = Settings{};
    // A huge file under the name must not stall the start: lines past the
    // read limit are not read.
    std::string text;
    uint64_t size = 0;
    FileFound file = ReadDataFile(path, kSettingsReadLimit, text, &size);
    if (file.kind == FileFound::kRead) {
        file.damaged = !ReadSettingsText(text, settings) || size > kSettingsReadLimit;
        if (file.damaged) file.reason = "lines that are no settings";
    }
    if (found != nullptr) *found = file;
    return file.kind == FileFound::kRead;
}

bool ReadSettingsText(std::string_view text, Settings& settings) {
    bool seen[kKeyCount] = {};
    bool understood = true;
    while (!text.empty()) {
        // The last line needs no newline; an empty remainder is no line.
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF from another machine
        if (line.size() > kSettingsLineLimit) {
            understood = false;
            continue;
        }
        if (!ApplyLine(std::string(line), settings, seen) && !IsBlank(line)) understood = false;
    }
    return understood;
}

std::string ApplySettingRanges(Settings& settings) {
    const Settings defaults;
    std::string ignored;
    for (const Key& key : kKeys) {
        int32_t& value = settings.*key.field;
        if (value >= key.low && value <= key.high) continue;
        if (!ignored.empty()) ignored += ", ";
        ignored += std::string(key.name) + " = " + std::to_string(value);
        value = defaults.*key.field;
    }
    return ignored;
}

std::string FormatSettings(const Settings& settings) {
    std::string text;
    for (int k = 0; k < kKeyCount; ++k) {
        if (k > 0) text += '\n';
        text += kKeys[k].name;
        text += " = ";
        text += std::to_string(settings.*kKeys[k].field);
    }
    return text;
}

FileWriteResult SaveSettings(const std::string& path, const Settings& settings, bool keepOld) {
    return WriteFileAtomically(path, FormatSettings(settings), keepOld);
}

}  // namespace nym
