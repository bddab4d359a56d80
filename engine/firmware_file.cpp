#include "engine/firmware_file.h"

#include <cstring>
#include <unistd.h>

#include "engine/regular_file.h"
#include "engine/text_builder.h"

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
    TextBuilder t{text, kFirmwareTextSize};
    if (path == nullptr || path[0] == '\0') {
        t.Put("ERROR - No file specified");
        return false;
    }
    // The upload refuses a payload larger than its type's region; so does
    // the description, so that the two never disagree about a file.
    RegularFile file;
    const FileOpen opened = OpenRegularFile(path, kFirmwareHeaderBytes + kMaxFirmwarePayload, file);
    if (opened != FileOpen::kOpened && opened != FileOpen::kTooLarge) {
        t.Put("ERROR while obtaining fileinfo (invalid file)");
        return false;
    }
    if (length != nullptr) *length = file.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(file.size);
    if (opened == FileOpen::kTooLarge || file.size == 0) {
        if (file.fd >= 0) ::close(file.fd);
        t.Put("ERROR while obtaining fileinfo (fileLength)");
        return false;
    }
    uint8_t h[kFirmwareHeaderBytes];
    const std::size_t got = ReadFully(file.fd, h, sizeof h);
    ::close(file.fd);
    if (got < sizeof h) {
        t.Put("ERROR while obtaining fileinfo (read)");
        return false;
    }
    if (file.size - kFirmwareHeaderBytes > RegionSize(h[0])) {
        t.Put("ERROR while obtaining fileinfo (fileLength)");
        return false;
    }
    return DescribeFirmwareHeader(h, text);
}

bool DescribeFirmwareHeader(const uint8_t* h, char* text) {
    if (h == nullptr || text == nullptr) return false;
    TextBuilder t{text, kFirmwareTextSize};
    const uint32_t year = h[3] * 256u + h[4];
    t.Put(ImageTypeName(h[0])).Put(" V").PutDecimal(h[1]).Put(".").PutDecimal(h[2], 2);
    t.Put(" ").PutDecimal(year).Put("/").PutDecimal(h[5]).Put("/").PutDecimal(h[6]);
    return year >= 1900 && year <= 2500 && h[5] >= 1 && h[5] <= 12 && h[6] >= 1 && h[6] <= 31;
}

bool FirmwareReader::Open(const char* path) {
    Close();
    if (path == nullptr || path[0] == '\0') return false;
    RegularFile file;
    if (OpenRegularFile(path, kFirmwareHeaderBytes + kMaxFirmwarePayload, file) != FileOpen::kOpened) return false;
    if (file.size <= kFirmwareHeaderBytes || ReadFully(file.fd, header_, sizeof header_) != sizeof header_ ||
        file.size - kFirmwareHeaderBytes > RegionSize(header_[0])) {
        ::close(file.fd);
        return false;
    }
    fd_ = file.fd;
    payloadLength_ = static_cast<uint32_t>(file.size - kFirmwareHeaderBytes);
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
