#include "engine/firmware_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nym {

namespace {

struct TypeName {
    uint32_t type;
    const char* name;
};

constexpr TypeName kTypeNames[] = {
    {0, "Fpga"},       {1, "Boot"},      {2, "Test"},      {3, "Nym15"},     {4, "Nym6"},
    {5, "Keel1"},      {6, "Keel2"},     {7, "Keel4"},     {8, "Nym20"},     {9, "Nym12"},
    {10, "Nym25"},     {12, "Keel12"},   {13, "Keel24"},   {20, "Oval10"},   {21, "Oval8"},
    {23, "QR12 xLP"},  {24, "Vernier6"}, {25, "Vernier8"}, {30, "Kyte DC3"}, {31, "Kyte DCC"},
    {32, "QR212 xLP"}, {33, "Kyte DC1"}, {34, "QR112 xLP"},
};

// Bounded text building without stdio.
struct Text {
    char* out;
    std::size_t size;
    std::size_t at = 0;

    void Put(const char* s) {
        while (*s != '\0' && at + 1 < size) out[at++] = *s++;
        out[at] = '\0';
    }
    void PutNumber(uint32_t v, int minDigits) {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0 || n < minDigits);
        char s[12];
        for (int i = 0; i < n; ++i) s[i] = digits[n - 1 - i];
        s[n] = '\0';
        Put(s);
    }
};

// Opens a regular file for reading; -1 for anything else. O_NONBLOCK keeps
// the open of a FIFO from waiting for a writer; regular files ignore it.
int OpenRegular(const char* path, off_t* size) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

// Reads up to n bytes, riding out short reads and signals; returns the count.
std::size_t ReadFully(int fd, uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace

const char* ImageTypeName(uint32_t type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type) return t.name;
    }
    return "Appl";
}

uint32_t RegionSize(uint32_t type) {
    switch (type) {
    case 0: return 4096;
    case 1: return 16384;
    case 2: return 40960;
    default: return 90112;
    }
}

bool DescribeFirmwareFile(const char* path, char* text, uint32_t* length) {
    if (text == nullptr) return false;
    Text t{text, kFirmwareTextSize};
    t.Put("");
    if (path == nullptr || path[0] == '\0') {
        t.Put("ERROR - No file specified");
        return false;
    }
    off_t size = 0;
    const int fd = OpenRegular(path, &size);
    if (fd < 0) {
        t.Put("ERROR while obtaining fileinfo (invalid file)");
        return false;
    }
    // The upload refuses a payload its header could not announce; so does
    // the description, so that the two never disagree about a file.
    if (size <= 0 || static_cast<uint64_t>(size) > kFirmwareHeaderBytes + kMaxFirmwarePayload) {
        ::close(fd);
        t.Put("ERROR while obtaining fileinfo (fileLength)");
        return false;
    }
    if (length != nullptr) *length = static_cast<uint32_t>(size);
    uint8_t h[kFirmwareHeaderBytes];
    const std::size_t got = ReadFully(fd, h, sizeof h);
    ::close(fd);
    if (got < sizeof h) {
        t.Put("ERROR while obtaining fileinfo (read)");
        return false;
    }
    return DescribeFirmwareHeader(h, text);
}

bool DescribeFirmwareHeader(const uint8_t* h, char* text) {
    if (h == nullptr || text == nullptr) return false;
    Text t{text, kFirmwareTextSize};
    const uint32_t year = h[3] * 256u + h[4];
    t.Put(ImageTypeName(h[0]));
    t.Put(" V");
    t.PutNumber(h[1], 1);
    t.Put(".");
    t.PutNumber(h[2], 2);
    t.Put(" ");
    t.PutNumber(year, 1);
    t.Put("/");
    t.PutNumber(h[5], 1);
    t.Put("/");
    t.PutNumber(h[6], 1);
    return year >= 1900 && year <= 2500 && h[5] >= 1 && h[5] <= 12 && h[6] >= 1 && h[6] <= 31;
}

bool FirmwareReader::Open(const char* path) {
    Close();
    if (path == nullptr || path[0] == '\0') return false;
    off_t size = 0;
    const int fd = OpenRegular(path, &size);
    if (fd < 0) return false;
    const off_t headerBytes = static_cast<off_t>(kFirmwareHeaderBytes);
    if (size <= headerBytes || size - headerBytes > static_cast<off_t>(kMaxFirmwarePayload) ||
        ReadFully(fd, header_, sizeof header_) != sizeof header_) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    payloadLength_ = static_cast<uint32_t>(size - headerBytes);
    remaining_ = payloadLength_;
    return true;
}

std::size_t FirmwareReader::ReadBlock(uint8_t* out, std::size_t max) {
    if (fd_ < 0 || out == nullptr) return 0;
    std::size_t n = max < frame::kBlockBytes ? max : frame::kBlockBytes;
    if (n > remaining_) n = remaining_;
    const std::size_t got = ReadFully(fd_, out, n);
    remaining_ -= static_cast<uint32_t>(got);
    return got;
}

void FirmwareReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    payloadLength_ = 0;
    remaining_ = 0;
    std::memset(header_, 0, sizeof header_);
}

}  // namespace nym
