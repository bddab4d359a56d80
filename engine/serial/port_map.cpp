#include "engine/serial/port_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/text_builder.h"

namespace nym::serial {
namespace {

const char* g_adapterFolder = nullptr;

const char* AdapterFolder() { return g_adapterFolder != nullptr ? g_adapterFolder : "/dev"; }

// Kernel device names carry no leading zeros and few digits; anything else
// is not an adapter of ours.
constexpr std::size_t kMaxDigits = 9;

// Whether the directory entry name (at most nameMax bytes) is prefix
// followed by a plain decimal number; its value goes to number.
bool AdapterNumber(const char* name, std::size_t nameMax, const char* prefix, uint32_t& number) {
    const std::size_t len = strnlen(name, nameMax);
    const std::size_t plen = std::strlen(prefix);
    if (len == nameMax || len <= plen || len - plen > kMaxDigits) return false;
    if (std::memcmp(name, prefix, plen) != 0) return false;
    if (name[plen] == '0' && len - plen > 1) return false;
    uint32_t v = 0;
    for (std::size_t i = plen; i < len; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        v = v * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    number = v;
    return true;
}

// The smallest adapter number with this prefix in the open folder dir,
// above `above` when hasAbove. Reads the folder from its start each time, so
// that no list has to be kept.
bool NextAdapter(int dir, const char* prefix, bool hasAbove, uint32_t above, uint32_t& found) {
    if (lseek(dir, 0, SEEK_SET) != 0) return false;
    constexpr std::size_t kNameAt = offsetof(dirent64, d_name);
    constexpr std::size_t kLengthAt = offsetof(dirent64, d_reclen);
    alignas(dirent64) char buf[4096];
    bool any = false;
    for (;;) {
        const ssize_t got = getdents64(dir, buf, sizeof buf);
        if (got <= 0) break;
        const std::size_t n = static_cast<std::size_t>(got);
        std::size_t at = 0;
        while (at + kNameAt < n) {
            unsigned short reclen = 0;
            std::memcpy(&reclen, buf + at + kLengthAt, sizeof reclen);
            if (reclen <= kNameAt || reclen > n - at) break;
            uint32_t v = 0;
            if (AdapterNumber(buf + at + kNameAt, reclen - kNameAt, prefix, v) && (!hasAbove || v > above) &&
                (!any || v < found)) {
                found = v;
                any = true;
            }
            at += reclen;
        }
    }
    return any;
}

bool NthAdapter(uint32_t nth, char* path, std::size_t capacity) {
    const int dir = open(AdapterFolder(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    static constexpr const char* kPrefixes[] = {"ttyUSB", "ttyACM"};
    bool ok = false;
    for (const char* prefix : kPrefixes) {
        bool hasLast = false;
        uint32_t last = 0;
        uint32_t number = 0;
        while (nth > 0 && NextAdapter(dir, prefix, hasLast, last, number)) {
            hasLast = true;
            last = number;
            if (--nth == 0) {
                TextBuilder t{path, capacity};
                t.Put(AdapterFolder()).Put('/').Put(prefix).PutDecimal(number);
                ok = !t.Truncated();
            }
        }
    }
    close(dir);
    return ok;
}

}  // namespace

bool DevicePath(uint16_t port, char* path, std::size_t capacity) {
    if (port == 0 || path == nullptr || capacity == 0) return false;
    char name[24];
    TextBuilder{name, sizeof name}.Put("NYM_COM").PutDecimal(port);
    if (const char* named = std::getenv(name)) {
        const std::size_t n = std::strlen(named);
        if (n == 0 || n + 1 > capacity) return false;
        std::memcpy(path, named, n + 1);
        return true;
    }
    return NthAdapter(port, path, capacity);
}

void SetAdapterFolder(const char* folder) { g_adapterFolder = folder; }

}  // namespace nym::serial
