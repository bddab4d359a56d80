// The state of a simulated speaker network: every speaker's identity, its
// parameter words, equaliser bands, preset names, kept coefficient frames,
// firmware versions and run mode, plus the presets stored in the network.
// Plain data: the responder changes it, the simulator guards it with a mutex.
#ifndef NYM_SIM_NETWORK_H
#define NYM_SIM_NETWORK_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/include/nymcomm.h"

namespace nym::sim {

inline constexpr int kMaxSpeakers = 18;
inline constexpr int kWords = 35;           // group 0: parameter words
inline constexpr int kIdentityWords = 78;   // group 2: identity and network table
inline constexpr int kListWords = 18;       // group 3: network list
inline constexpr int kBandWords = 24;       // group 5: four bands of six words
inline constexpr int kUserPresets = 15;     // presets whose names live in the speakers
inline constexpr int kNameChars = 15;
inline constexpr int kNameBytes = kUserPresets * kNameChars;  // group 7
inline constexpr int kPresets = 32;
inline constexpr int kCoefficientValues = 60;  // 4 bands x 3 stages x 5
inline constexpr int kStageShifts = 3;
inline constexpr int kMaxDeviceId = 126;        // 0x7F addresses everyone

// Serial numbers that mark a controller rather than a speaker.
inline constexpr uint32_t kControllerSerialA = 235678;
inline constexpr uint32_t kControllerSerialB = 876532;
// A serial travels as high x 10000 + low in two signed 14-bit words.
inline constexpr uint32_t kMaxSerial = 8191 * 10000 + 9999;  // 81919999

// Parameter word indices with a behaviour of their own.
inline constexpr int kWordVolume = 0;
inline constexpr int kWordSetup = 1;
inline constexpr int kWordVolumeSelector = 3;
inline constexpr int kWordMulti = 8;
inline constexpr int kWordMute = 9;
inline constexpr int kWordLoadPreset = 10;
inline constexpr int kWordStorePreset = 11;
inline constexpr int kWordBqRemote = 28;
inline constexpr int kWordSubMulti = 30;
inline constexpr uint16_t kSubMultiPresetNames = 0x0002;  // word 30 bit 1
inline constexpr uint16_t kMultiSetupInPreset = 0x0100;   // word 8 bit 8
inline constexpr uint16_t kMultiStoreVolume = 0x0200;     // word 8 bit 9

// Words that are the same on every speaker: a change to one is a change to all.
bool IsNetworkWord(int index);

enum class RunMode : uint8_t { kLoader = NYM_RUN_LOADER, kTest = NYM_RUN_TEST, kNormal = NYM_RUN_NORMAL };

struct Version {
    uint8_t major = 0;
    uint8_t minor = 0;
    bool operator==(const Version&) const = default;
};

struct Firmware {
    Version appl;
    Version test;
    Version boot;
    Version fpga;
};

// A failure a speaker is set up to show during uploads.
enum class UploadFault : uint8_t {
    kNone,
    kChecksumAtBlock,  // reports a checksum error at block faultBlock (counted from 0)
    kWrongType,        // reports that the image type does not apply
    kNoReply,          // never answers upload messages
};

// Upload status values a speaker reports.
inline constexpr uint8_t kUploadOk = NYM_UPLOAD_UPDATED;
inline constexpr uint8_t kUploadWrongType = NYM_UPLOAD_NOT_FOR_SPEAKER;
inline constexpr uint8_t kUploadWrongAddress = NYM_UPLOAD_WRONG_ADDRESS;
inline constexpr uint8_t kUploadChecksum = NYM_UPLOAD_CHECKSUM_ERROR;
inline constexpr uint8_t kUploadBlockMissing = NYM_UPLOAD_BLOCK_MISSING;

// One speaker's side of the upload in progress.
struct UploadProgress {
    bool active = false;
    uint8_t type = 0;  // as sent, the flag bit included
    Version version;
    uint32_t region = 0;
    uint32_t length = 0;
    uint32_t received = 0;
    uint8_t nextBlock = 0;
    uint32_t blocks = 0;      // blocks accepted
    uint8_t status = NYM_UPLOAD_NONE;  // last status reported
    bool completed = false;   // the whole image arrived
    std::vector<uint8_t> image;  // the bytes accepted so far
};

// The last coefficient frames a speaker took (groups 4 and 6), decoded.
struct CoefficientStore {
    std::array<int32_t, kCoefficientValues> values{};  // [band][stage][b0 b1 b2 a1 a2]
    std::array<int32_t, kStageShifts> shifts{};
    uint32_t frames = 0;
    uint8_t lastGroup = 0;
};

struct Speaker {
    uint8_t device = 0;
    uint32_t serial = 0;
    uint8_t role = 0;    // 0 = no role, 1..17
    uint8_t model = 0;   // model code
    bool present = true; // false: listed but switched off, answers nothing
    bool master = false; // identity master flag
    uint16_t info = 0;   // identity word 3, passed through
    std::array<uint16_t, kWords> words{};    // 14-bit values as they travel
    std::array<uint16_t, kBandWords> bands{};
    std::array<uint8_t, kNameBytes> names{};
    CoefficientStore coefficients;
    RunMode mode = RunMode::kNormal;
    Firmware firmware;
    UploadFault uploadFault = UploadFault::kNone;
    uint32_t faultBlock = 0;
    UploadProgress upload;
    // What the speaker holds after a parameter reset (the configured words).
    std::array<uint16_t, kWords> factoryWords{};

    // A word as the host reads it: signed 14-bit.
    int Word(int index) const;
    // Identity word 4: role, model and master flag.
    uint16_t IdentityBits() const;
    // Whether the network's mute mask mutes this speaker.
    bool Muted() const;
    // The name of user preset k (0..14) as stored: up to 15 characters.
    std::string PresetName(int k) const;
};

struct Network {
    std::string name;
    std::vector<Speaker> speakers;  // ordered by device id
    int hostIdSetting = -1;         // -1: the first id no speaker uses
    bool listController = false;    // the network table also lists the host
    uint32_t hostSerial = 0;        // from the last connect request
    // Per preset 1..32 (index 0..31), the words of each speaker in order.
    std::array<std::vector<std::array<uint16_t, kWords>>, kPresets> presets;

    Speaker* Find(int device);
    const Speaker* Find(int device) const;
    // The device id the host is given in the connect reply.
    uint8_t HostId() const;
    // Every preset holds the current words; the words become the factory words.
    void ResetPresets();
};

// Whether a network can be served: 1 to 18 speakers with distinct device ids
// 0..17, one of them 0 (it answers the connect request), and a host id that
// no speaker uses. False with a message otherwise.
bool Validate(const Network& net, std::string& error);

// The equaliser bands every speaker starts with, as band words.
std::array<uint16_t, kBandWords> DefaultBands();

// Band words of one band from its settings: frequency in Hz, width (octaves
// or damping) and level (dB) in hundredths, as a speaker keeps them.
std::array<uint16_t, 6> BandWords(int type, int frequency, int width100, int slope, int level100);

// The 14-bit form of a value; the signed reading of a 14-bit value.
inline uint16_t To14(int32_t v) { return static_cast<uint16_t>(v & 0x3FFF); }
inline int From14(uint16_t v) { return (v & 0x2000) ? static_cast<int>(v) - 0x4000 : static_cast<int>(v); }

}  // namespace nym::sim

#endif  // NYM_SIM_NETWORK_H
