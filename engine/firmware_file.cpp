#include "engine/firmware_file.h"

#include <cstring>
#include <unistd.h>

#include "engine/include/nymcomm.h"
#include "engine/regular_file.h"
#include "engine/text_builder.h"

namespace nym {

namespace {

struct TypeName {
    uint32_t type;
    const char* name;
};

constexpr TypeName kTypeNames[] = {
    {NYM_IMAGE_FPGA, "Fpga"},
    {NYM_IMAGE_BOOT, "Boot"},
    {NYM_IMAGE_TEST, "Test"},
    {NYM_MODEL_NYM15, "Nym15"},
    {NYM_MODEL_NYM6, "Nym6"},
    {NYM_MODEL_KEEL1, "Keel1"},
    {NYM_MODEL_KEEL2, "Keel2"},
    {NYM_MODEL_KEEL4, "Keel4"},
    {NYM_MODEL_NYM20, "Nym20"},
    {NYM_MODEL_NYM12, "Nym12"},
    {NYM_MODEL_NYM25, "Nym25"},
    {NYM_MODEL_KEEL12, "Keel12"},
    {NYM_MODEL_KEEL24, "Keel24"},
    {NYM_MODEL_OVAL10, "Oval10"},
    {NYM_MODEL_OVAL8, "Oval8"},
    {NYM_MODEL_QR12_XLP, "QR12 xLP"},
    {NYM_MODEL_VERNIER6, "Vernier6"},
    {NYM_MODEL_VERNIER8, "Vernier8"},
    {NYM_MODEL_KYTE_DC3, "Kyte DC3"},
    {NYM_MODEL_KYTE_DCC, "Kyte DCC"},
    {NYM_MODEL_QR212_XLP, "QR212 xLP"},
    {NYM_MODEL_KYTE_DC1, "Kyte DC1"},
    {NYM_MODEL_QR112_XLP, "QR112 xLP"},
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
    case NYM_IMAGE_FPGA: return 4096;
    case NYM_IMAGE_BOOT: return 16384;
    case NYM_IMAGE_TEST: return 40960;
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
