#include "app/settings.h"

#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <QStandardPaths>

namespace nym {
namespace {

// The six keys in file order, with the field each one sets.
struct Key {
    const char* name;
    int32_t Settings::*field;
};
constexpr Key kKeys[] = {
    {"POLLTIMEOUT", &Settings::pollTimeout}, {"PROBETIMEOUT", &Settings::probeTimeout},
    {"CONNTIMEOUT", &Settings::connTimeout}, {"GLOBALTIMEOUT", &Settings::globalTimeout},
    {"COMPORT", &Settings::comPort},         {"SERIALNO", &Settings::serialNo},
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
void ApplyLine(const std::string& line, Settings& settings, bool (&seen)[kKeyCount]) {
    if (line.find('=') == std::string::npos) return;
    const std::string key = FirstWord(line);
    for (int k = 0; k < kKeyCount; ++k) {
        if (key != kKeys[k].name) continue;
        if (seen[k]) return;
        int32_t value = 0;
        // A value "%i" cannot read keeps the value the key had; in the format's
        // last-to-first order that is a later line's value, so only a readable
        // value counts as the key's occurrence.
        if (ReadValue(line, value)) {
            settings.*kKeys[k].field = value;
            seen[k] = true;
        }
        return;
    }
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

bool LoadSettings(const std::string& path, Settings& settings) {
    settings = Settings{};
    // O_NONBLOCK: a FIFO under the name must not hang the start; only a
    // regular file counts as readable.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }

    bool seen[kKeyCount] = {};
    std::string line;
    bool tooLong = false;
    std::size_t total = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file, or a read error: keep what was read
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF from another machine
                if (!tooLong && line.size() <= kSettingsLineLimit) ApplyLine(line, settings, seen);
                line.clear();
                tooLong = false;
            } else if (!tooLong) {
                line.push_back(c);
                // One byte of slack for the CR of a CR LF line end.
                if (line.size() > kSettingsLineLimit + 1) {
                    tooLong = true;
                    line.clear();
                }
            }
        }
        total += static_cast<std::size_t>(n);
        if (total >= kSettingsReadLimit) break;
    }
    ::close(fd);
    // The last line needs no newline; an empty remainder is no line.
    if (!tooLong && !line.empty()) {
        if (line.back() == '\r') line.pop_back();
        if (line.size() <= kSettingsLineLimit) ApplyLine(line, settings, seen);
    }
    return true;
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

bool SaveSettings(const std::string& path, const Settings& settings) {
    return WriteFileAtomically(path, FormatSettings(settings));
}

}  // namespace nym
