// Firmware files (.syx): a 7-byte header (type, major, minor, year high, year
// low, month, day) followed by the image, the payload. Read as raw bytes.
#ifndef NYM_ENGINE_FIRMWARE_FILE_H
#define NYM_ENGINE_FIRMWARE_FILE_H

#include <cstddef>
#include <cstdint>

#include "engine/frame.h"

namespace nym {

inline constexpr std::size_t kFirmwareHeaderBytes = 7;
// The largest image of any type: the application region (see RegionSize).
// Speakers refuse an image larger than its type's region and stay in loader
// mode, so no such image is ever announced.
inline constexpr uint32_t kMaxFirmwarePayload = 90112;
// Room DescribeFirmwareFile needs for its text, terminator included (the
// longest description or error text is 46 bytes).
inline constexpr std::size_t kFirmwareTextSize = 64;

// Name of an image type ("Fpga", "Boot", "Nym15", ...); "Appl" for every
// type without a name of its own.
const char* ImageTypeName(uint32_t type);

// Region size announced in the upload header: 4096 for type 0, 16384 for
// type 1, 40960 for type 2, 90112 for every other type.
uint32_t RegionSize(uint32_t type);

// Describes the file at path in text (at least kFirmwareTextSize bytes), as
// in "Nym15 V1.05 2013/11/4", or writes one of the error texts:
//   "ERROR - No file specified"                       empty path or nullptr
//   "ERROR while obtaining fileinfo (invalid file)"   cannot be opened, or not a regular file
//   "ERROR while obtaining fileinfo (fileLength)"     empty, or a payload larger than the
//                                                     region of its type (the upload refuses it)
//   "ERROR while obtaining fileinfo (read)"           fewer than 7 bytes
// length receives the file length in bytes once it is known, also for a file
// refused as too large (may be nullptr).
// True when the description was written and its date is plausible: year
// 1900..2500, month 1..12, day 1..31 (2013/2/30 passes).
bool DescribeFirmwareFile(const char* path, char* text, uint32_t* length);

// Describes the kFirmwareHeaderBytes bytes at header in text (at least
// kFirmwareTextSize bytes) as DescribeFirmwareFile does for a file that
// starts with them; the same result.
bool DescribeFirmwareHeader(const uint8_t* header, char* text);

// Reads a firmware file for the upload: the header at Open, then the payload
// in blocks. Holds only a descriptor; closes it when destroyed.
class FirmwareReader {
public:
    FirmwareReader() = default;
    ~FirmwareReader() { Close(); }
    FirmwareReader(const FirmwareReader&) = delete;
    FirmwareReader& operator=(const FirmwareReader&) = delete;

    // Opens path and reads its header. Refused (false, nothing left open):
    // an empty path, a file that cannot be opened or is not a regular file,
    // a file of 7 bytes or fewer (no payload), and a payload larger than the
    // region of the header's type (RegionSize).
    bool Open(const char* path);
    // The 7 header bytes read by Open.
    const uint8_t* Header() const { return header_; }
    // File length - 7; 0 when nothing is open.
    uint32_t PayloadLength() const { return payloadLength_; }
    // Reads up to min(max, frame::kBlockBytes) payload bytes into out and
    // returns how many; 0 at the end of the payload, on a read error or when
    // nothing is open. Never reads beyond the payload length that Open reported.
    std::size_t ReadBlock(uint8_t* out, std::size_t max);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

private:
    int fd_ = -1;
    uint8_t header_[kFirmwareHeaderBytes] = {};
    uint32_t payloadLength_ = 0;
    uint32_t remaining_ = 0;
};

}  // namespace nym

#endif  // NYM_ENGINE_FIRMWARE_FILE_H
