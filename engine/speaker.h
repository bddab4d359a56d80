// CSpeaker: the engine's record of one speaker: identity, the 49-word
// parameter block with its shadow of what the speaker holds, change latches
// and the equaliser. CRoute records are carried but never used.
#ifndef NYM_ENGINE_SPEAKER_H
#define NYM_ENGINE_SPEAKER_H

#include <cstddef>
#include <cstdint>

#include "engine/eq/speaker_eq.h"
#include "engine/include/nymcomm.h"

namespace nym {

inline constexpr std::size_t kSpeakers = 18;
inline constexpr std::size_t kParamWords = 35;   // indices 0..34 travel in group 0
inline constexpr std::size_t kParamBlock = 49;   // indices 35..48 are read-only extras

// Parameter indices named where the engine gives them meaning, by the
// public header's word names.
enum ParamIndex : uint8_t {
    kParVolume = NYM_WORD_VOLUME,
    kParSetup = NYM_WORD_SETUP,
    kParBassMgmt = NYM_WORD_BASS_MANAGEMENT,
    kParVolumeSelector = NYM_WORD_VOLUME_SELECTOR,
    kParPresetVol1 = NYM_WORD_PRESET_VOLUME1,
    kParMulti = NYM_WORD_MODES,
    kParMute = NYM_WORD_MUTE,
    kParLoadPreset = NYM_WORD_CURRENT_PRESET,
    kParStorePreset = NYM_WORD_STORE_PRESET,
    kParWordClock = NYM_WORD_WORD_CLOCK,
    kParAnalogGain = NYM_WORD_ANALOG_GAIN,
    kParPresetLock = NYM_WORD_PRESET_LOCK,
    kParParamLock0 = NYM_WORD_PARAMETER_LOCK0,
    kParParamLock1 = NYM_WORD_PARAMETER_LOCK1,
    kParTestSound = NYM_WORD_TEST_SIGNAL,
    kParDelay = NYM_WORD_DELAY,
    kParCalib = NYM_WORD_CALIBRATION,
    kParRelative = NYM_WORD_RELATIVE,
    kParEqType0 = NYM_WORD_EQ0,
    kParEqLo = NYM_WORD_BASS,
    kParEqHi = NYM_WORD_TREBLE,
    kParBqRemote = NYM_WORD_HOST_EQ,
    kParPosition = NYM_WORD_POSITION,
    kParSubMulti = NYM_WORD_SUB_FLAGS,
    kParLfeLowPass = NYM_WORD_LFE_LOW_PASS,
    kParLfePhase = NYM_WORD_LFE_PHASE,
    kParLfeGain = NYM_WORD_LFE_GAIN,
    kParSubPhase = NYM_WORD_SUB_PHASE,
};

// Bit 1 of word 30: the speaker keeps preset names and per-band equalisers.
inline constexpr uint16_t kSubMultiExtended = NYM_SUB_FLAG_EXTENDED;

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
