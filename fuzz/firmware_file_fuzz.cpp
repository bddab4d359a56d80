// Fuzzes the .syx reader: the header description and the upload's reader,
// both on a real file (an in-memory file opened through its /proc path).
//
// Input: byte 0 picks the block size of the payload reads (low 7 bits, plus
// one) and, at 0xFD..0xFF, stretches the file with a hole to one byte below,
// at or above the longest payload of any type; the rest is the file. Checks that the description stays within its buffer and reads back
// as the header's fields, that the file's description is the header's, and
// that the reader gives exactly the payload in bounded blocks; a payload
// larger than its type's region is refused by both.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/firmware_file.h"
#include "engine/frame.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr std::size_t kHeader = nym::kFirmwareHeaderBytes;
constexpr uint64_t kLongestFile = kHeader + nym::kMaxFirmwarePayload;
// Blocks read from a stretched file: its start, enough to show the offsets.
constexpr int kStretchedBlocks = 8;

// Description of h in a buffer of exactly the documented size, with guard
// bytes behind it. Checks the text against the header's fields.
bool Describe(const uint8_t* h, char* text) {
    char room[nym::kFirmwareTextSize + 16];
    std::memset(room, 0x5A, sizeof room);
    const bool plausible = nym::DescribeFirmwareHeader(h, room);
    for (std::size_t i = nym::kFirmwareTextSize; i < sizeof room; ++i) Check(room[i] == 0x5A);
    const std::size_t n = strnlen(room, nym::kFirmwareTextSize);
    Check(n < nym::kFirmwareTextSize);
    std::memcpy(text, room, n + 1);

    // "<type name> V<major>.<minor, two digits at least> <year>/<month>/<day>"
    const char* name = nym::ImageTypeName(h[0]);
    const std::size_t nameLength = std::strlen(name);
    Check(std::strncmp(text, name, nameLength) == 0);
    unsigned major = 0, minor = 0, year = 0, month = 0, day = 0;
    int minorStart = 0, minorEnd = 0, end = 0;
    Check(std::sscanf(text + nameLength, " V%u.%n%u%n %u/%u/%u%n", &major, &minorStart, &minor, &minorEnd, &year,
                      &month, &day, &end) == 5);
    Check(static_cast<std::size_t>(end) == n - nameLength);
    Check(minorEnd - minorStart >= 2);
    const unsigned headerYear = h[3] * 256u + h[4];
    Check(major == h[1] && minor == h[2] && year == headerYear && month == h[5] && day == h[6]);
    Check(plausible == (year >= 1900 && year <= 2500 && month >= 1 && month <= 12 && day >= 1 && day <= 31));
    return plausible;
}

int gFile = -1;
char gPath[64];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (gFile < 0) {
        gFile = ::memfd_create("fuzz.syx", MFD_CLOEXEC);
        Check(gFile >= 0);
        std::snprintf(gPath, sizeof gPath, "/proc/self/fd/%d", gFile);
    }
    const uint8_t mode = data[0];
    const std::size_t blockMax = 1u + (mode & 0x7F);
    ++data;
    --size;

    Check(::ftruncate(gFile, 0) == 0);
    Check(::pwrite(gFile, data, size, 0) == static_cast<ssize_t>(size));
    uint64_t fileLength = size;
    if (mode >= 0xFD) {
        fileLength = kLongestFile - 1 + static_cast<uint64_t>(mode - 0xFD);  // -1, 0, +1
        if (size > fileLength) return 0;
        Check(::ftruncate(gFile, static_cast<off_t>(fileLength)) == 0);
    }

    // The header on its own.
    uint8_t header[kHeader] = {};
    std::memcpy(header, data, size < kHeader ? size : kHeader);
    char headerText[nym::kFirmwareTextSize];
    const bool plausible = Describe(header, headerText);

    // The file: the same description once it has a header and a length the
    // upload could announce.
    char fileText[nym::kFirmwareTextSize + 16];
    std::memset(fileText, 0x5A, sizeof fileText);
    uint32_t length = 0xFFFFFFFFu;
    const bool filePlausible = nym::DescribeFirmwareFile(gPath, fileText, &length);
    for (std::size_t i = nym::kFirmwareTextSize; i < sizeof fileText; ++i) Check(fileText[i] == 0x5A);
    // A payload larger than the region of its type is refused like one no
    // upload could announce; the length is told either way.
    const bool beyondRegion = fileLength >= kHeader && fileLength - kHeader > nym::RegionSize(header[0]);
    if (fileLength == 0 || fileLength > kLongestFile || beyondRegion) {
        Check(!filePlausible && std::strcmp(fileText, "ERROR while obtaining fileinfo (fileLength)") == 0);
        Check(length == fileLength);
    } else if (fileLength < kHeader) {
        Check(!filePlausible && std::strcmp(fileText, "ERROR while obtaining fileinfo (read)") == 0);
        Check(length == fileLength);
    } else {
        Check(filePlausible == plausible && std::strcmp(fileText, headerText) == 0);
        Check(length == fileLength);
    }

    // The upload's reader: refused without a payload or with one too long to
    // announce; otherwise the header, then the payload and nothing more.
    nym::FirmwareReader reader;
    const bool opened = reader.Open(gPath);
    Check(opened == (fileLength > kHeader && fileLength <= kLongestFile && !beyondRegion));
    Check(opened == reader.IsOpen());
    if (!opened) {
        uint8_t none[80];
        Check(reader.PayloadLength() == 0 && reader.ReadBlock(none, sizeof none) == 0);
        return 0;
    }
    Check(std::memcmp(reader.Header(), header, kHeader) == 0);
    Check(reader.PayloadLength() == fileLength - kHeader);
    uint64_t at = kHeader;
    for (int blocks = 0; mode < 0xFD || blocks < kStretchedBlocks; ++blocks) {
        uint8_t block[nym::frame::kBlockBytes + 64];
        std::memset(block, 0xA5, sizeof block);
        const std::size_t got = reader.ReadBlock(block, blockMax);
        // Full blocks of min(max, 66) bytes until the payload runs out.
        uint64_t expected = blockMax < nym::frame::kBlockBytes ? blockMax : nym::frame::kBlockBytes;
        if (expected > fileLength - at) expected = fileLength - at;
        Check(got == expected);
        for (std::size_t i = got; i < sizeof block; ++i) Check(block[i] == 0xA5);
        if (got == 0) break;
        // Bytes past the written input lie in the hole: zeros.
        for (std::size_t i = 0; i < got; ++i) Check(block[i] == (at + i < size ? data[at + i] : 0));
        at += got;
    }
    if (mode < 0xFD) {
        Check(at == fileLength);
        uint8_t after[8];
        Check(reader.ReadBlock(after, sizeof after) == 0);
    }
    reader.Close();
    Check(!reader.IsOpen() && reader.PayloadLength() == 0);
    return 0;
}
