// test-image: a small firmware file of made-up content, so that uploads can
// be tried on nym-sim without a real image.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>

#include "engine/firmware_file.h"
#include "tools/nymctl/failure.h"
#include "params/units.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr uint32_t kImageBytes = 1024;  // 16 upload blocks
constexpr uint8_t kMajor = 1;
constexpr uint8_t kMinor = 6;  // one above the version nym-sim's speakers report
constexpr int kImageTypes = 64;

// An image type by number (0..63) or by name ("Oval10", "Boot"; any case).
std::optional<uint32_t> ImageType(const std::string& text) {
    if (const auto n = ParseInteger(text)) {
        if (*n >= 0 && *n < kImageTypes) return static_cast<uint32_t>(*n);
        return std::nullopt;
    }
    for (uint32_t type = 0; type < kImageTypes; ++type) {
        const char* name = ImageTypeName(type);
        if (std::strcmp(name, "Appl") != 0 && strcasecmp(name, text.c_str()) == 0) return type;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const uint8_t* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t written = write(fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int TestImage(const Args& args) {
    if (args.words.size() != 2) return BadUsage("test-image");
    const auto type = ImageType(args.words[0]);
    if (!type) return Fail(kUsage, "'%s' is no image type: a model name as list shows it, Fpga, Boot, Test, or 0 to 63",
                           args.words[0].c_str());
    const std::string& path = args.words[1];
    const time_t now = time(nullptr);
    tm today{};
    localtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    uint8_t file[kFirmwareHeaderBytes + kImageBytes];
    const uint8_t header[kFirmwareHeaderBytes] = {
        static_cast<uint8_t>(*type), kMajor, kMinor, static_cast<uint8_t>(year >> 8), static_cast<uint8_t>(year & 0xFF),
        static_cast<uint8_t>(today.tm_mon + 1), static_cast<uint8_t>(today.tm_mday)};
    std::memcpy(file, header, sizeof header);
    for (uint32_t i = 0; i < kImageBytes; ++i) file[kFirmwareHeaderBytes + i] = static_cast<uint8_t>(i);
    // Never over a file that is there: it may be a real image.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(kNoPort, "cannot create %s: %s", path.c_str(), std::strerror(errno));
    const bool written = WriteAll(fd, file, sizeof file);
    if (close(fd) != 0 || !written) {
        const int error = errno;
        unlink(path.c_str());
        return Fail(kNoPort, "cannot write %s: %s", path.c_str(), std::strerror(error));
    }
    char text[kFirmwareTextSize] = {};
    DescribeFirmwareHeader(header, text);
    std::printf("%s: %s, %u bytes (a test image, not firmware)\n", path.c_str(), text,
                static_cast<unsigned>(sizeof file));
    return kOk;
}

}  // namespace nym::ctl
