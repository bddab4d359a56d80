// CSpeaker: the engine's record of one speaker: identity, the 49-word
// parameter block with its shadow of what the speaker holds, change latches
// and the equaliser. CRoute records are carried but never used.
#ifndef NYM_ENGINE_SPEAKER_H
#define NYM_ENGINE_SPEAKER_H

#include <cstddef>
#include <cstdint>

#include "engine/eq/speaker_eq.h"

namespace nym {

inline constexpr std::size_t kSpeakers = 18;
inline constexpr std::size_t kParamWords = 35;   // indices 0..34 travel in group 0
inline constexpr std::size_t kParamBlock = 49;   // indices 35..48 are read-only extras

// Parameter indices named where the engine gives them meaning.
enum ParamIndex : uint8_t {
    kParVolume = 0,
    kParSetup = 1,
    kParBassMgmt = 2,
    kParVolumeSelector = 3,
    kParPresetVol1 = 4,
    kParMulti = 8,
    kParMute = 9,
    kParLoadPreset = 10,
    kParStorePreset = 11,
    kParWordClock = 12,
    kParAnalogGain = 13,
    kParPresetLock = 14,
    kParParamLock0 = 15,
    kParParamLock1 = 16,
    kParTestSound = 17,
    kParDelay = 18,
    kParCalib = 19,
    kParRelative = 20,
    kParEqType0 = 22,
    kParEqLo = 23,
    kParEqHi = 26,
    kParBqRemote = 28,
    kParPosition = 29,
    kParSubMulti = 30,
    kParLfeLowPass = 31,
    kParLfePhase = 32,
    kParLfeGain = 33,
    kParSubPhase = 34,
};

// Bit 1 of word 30: the speaker keeps preset names and per-band equalisers.
inline constexpr uint16_t kSubMultiExtended = 0x0002;

// Serials of controllers, never bound as speakers.
inline constexpr uint32_t kControllerSerialA = 235678;
inline constexpr uint32_t kControllerSerialB = 876532;
inline bool IsControllerSerial(uint32_t s) { return s == kControllerSerialA || s == kControllerSerialB; }

class CRoute {
public:
    CRoute() = default;
    virtual ~CRoute() = default;

    uint8_t a[5] = {};
    uint8_t b[7] = {};
};

class CSpeaker {
public:
    CSpeaker() = default;
    virtual ~CSpeaker() = default;

    uint8_t Role() const { return identityBits & 0x7F; }
    uint8_t Model() const { return (identityBits >> 7) & 0x3F; }
    bool IsMaster() const { return (identityBits & 0x2000) != 0; }
    void SetRole(uint8_t role) { identityBits = static_cast<uint16_t>((identityBits & ~0x7Fu) | (role & 0x7Fu)); }
    void SetModel(uint8_t model) {
        identityBits = static_cast<uint16_t>((identityBits & ~0x1F80u) | ((model & 0x3Fu) << 7));
    }
    void SetMaster() { identityBits |= 0x2000; }
    void SetMuteBit(uint16_t bit, bool on) {
        values[kParMute] = static_cast<uint16_t>(on ? (values[kParMute] | bit) : (values[kParMute] & ~bit));
    }
    bool Extended() const { return (values[kParSubMulti] & kSubMultiExtended) != 0; }

    uint8_t presetChanged = 0;
    eq::SpeakerEq eq;
    uint32_t serialNo = 0;
    uint16_t identityInfo = 0;
    uint16_t identityBits = 0;
    int16_t listCount = 0;
    uint8_t present = 0;
    int8_t deviceId = -1;
    uint16_t sentValues[kParamBlock] = {};
    uint16_t values[kParamBlock] = {};
    uint32_t sendCursor = 0;
    uint8_t globalChanged = 0;
    uint8_t localChanged = 0;
    CRoute routes[kSpeakers];
    int32_t rawValues[kParamBlock] = {};
    // Parameter replies this record took from its speaker (wraps), also those
    // that changed nothing: how a caller tells a reply from none.
    uint32_t parameterReplies = 0;
};

}  // namespace nym

#endif  // NYM_ENGINE_SPEAKER_H
