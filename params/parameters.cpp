#include "params/parameters.h"

#include <cmath>
#include <cstdio>

#include "engine/include/nymcomm.h"
#include "params/units.h"

namespace nym::ctl {
namespace {

using G = int32_t (*)(int32_t, uint8_t);
using S = void (*)(int32_t, uint8_t, int32_t);

uint32_t U(int32_t word) { return static_cast<uint32_t>(word); }

// Limits the application gives its controls.
constexpr Parameter kTable[] = {
    // The whole network, set through the master.
    {"volume", Scope::kNetwork, Unit::kTenthDb, -100, 12, {},
     [](int32_t h, uint8_t) { return CommGetVolume(h); }, [](int32_t h, uint8_t, int32_t w) { CommSetVolume(h, U(w)); },
     "master volume"},
    {"setup", Scope::kNetwork, Unit::kChoice, 0, 0, kSetups, [](int32_t h, uint8_t) { return CommGetSetupType(h); },
     [](int32_t h, uint8_t, int32_t w) { CommSetSetupType(h, U(w)); }, "setup type"},
    {"sleep", Scope::kNetwork, Unit::kChoice, 0, 0, kSleepModes,
     [](int32_t h, uint8_t) { return CommGetSleepMode(h); },
     [](int32_t h, uint8_t, int32_t w) { CommSetSleepMode(h, U(w)); }, "sleep after"},
    {"standby", Scope::kNetwork, Unit::kChoice, 0, 0, kStandbyModes,
     [](int32_t h, uint8_t) { return CommGetStandbyMode(h); },
     [](int32_t h, uint8_t, int32_t w) { CommSetStandbyMode(h, U(w)); }, "standby after"},
    {"backlight", Scope::kNetwork, Unit::kChoice, 0, 0, kBacklights,
     [](int32_t h, uint8_t) { return CommGetBackLight(h); },
     [](int32_t h, uint8_t, int32_t w) { CommSetBackLight(h, U(w)); }, "display backlight"},
    {"word-sync", Scope::kNetwork, Unit::kOnOff, 0, 1, {}, [](int32_t h, uint8_t) { return CommGetWordSync(h, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetWordSync(h, static_cast<uint16_t>(w), 0); }, "BNC word clock sync"},
    {"sensitivity", Scope::kNetwork, Unit::kChoice, 0, 0, kSensitivities,
     [](int32_t h, uint8_t) { return CommGetAnalogGain(h, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetAnalogGain(h, U(w), 0); }, "analog input sensitivity"},
    {"bass-management", Scope::kNetwork, Unit::kNumber, 0, 4095, {},
     [](int32_t h, uint8_t) { return CommGetBassMgmtLvl(h, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetBassMgmtLvl(h, U(w), 0); }, "bass management bit fields"},
    {"level-source", Scope::kNetwork, Unit::kChoice, 0, 0, kLevelSources,
     [](int32_t h, uint8_t) { return CommGetStoredVolume(h, NYM_WORD_VOLUME_SELECTOR); },
     [](int32_t h, uint8_t, int32_t w) { CommSetStoredVolume(h, NYM_WORD_VOLUME_SELECTOR, U(w)); }, "what the fader drives"},
    {"ref1", Scope::kNetwork, Unit::kTenthDb, -100, 12, {}, [](int32_t h, uint8_t) { return CommGetStoredVolume(h, NYM_WORD_PRESET_VOLUME1); },
     [](int32_t h, uint8_t, int32_t w) { CommSetStoredVolume(h, NYM_WORD_PRESET_VOLUME1, U(w)); }, "reference level 1"},
    {"ref2", Scope::kNetwork, Unit::kTenthDb, -100, 12, {}, [](int32_t h, uint8_t) { return CommGetStoredVolume(h, NYM_WORD_PRESET_VOLUME2); },
     [](int32_t h, uint8_t, int32_t w) { CommSetStoredVolume(h, NYM_WORD_PRESET_VOLUME2, U(w)); }, "reference level 2"},
    {"ref3", Scope::kNetwork, Unit::kTenthDb, -100, 12, {}, [](int32_t h, uint8_t) { return CommGetStoredVolume(h, NYM_WORD_PRESET_VOLUME3); },
     [](int32_t h, uint8_t, int32_t w) { CommSetStoredVolume(h, NYM_WORD_PRESET_VOLUME3, U(w)); }, "reference level 3"},
    {"front-lock", Scope::kNetwork, Unit::kOnOff, 0, 1, {}, [](int32_t h, uint8_t) { return int32_t{CommGetFrontLock(h)}; },
     [](int32_t h, uint8_t, int32_t w) { CommSetFrontLock(h, static_cast<uint8_t>(w)); }, "front panel lock"},
    {"store-volume", Scope::kNetwork, Unit::kOnOff, 0, 1, {},
     [](int32_t h, uint8_t) { return int32_t{CommGetStoreMasterVol(h)}; },
     [](int32_t h, uint8_t, int32_t w) { CommSetStoreMasterVol(h, static_cast<uint8_t>(w)); },
     "store the master volume"},
    {"setup-in-preset", Scope::kNetwork, Unit::kOnOff, 0, 1, {},
     [](int32_t h, uint8_t) { return int32_t{CommGetSetupInPreset(h)}; },
     [](int32_t h, uint8_t, int32_t w) { CommSetSetupInPreset(h, static_cast<uint8_t>(w)); }, "presets hold the setup"},
    {"lock0", Scope::kNetwork, Unit::kNumber, 0, 0x3FFF, {}, [](int32_t h, uint8_t) { return CommGetLock(h, NYM_LOCK_PARAMETERS0, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetLock(h, static_cast<uint16_t>(w), NYM_LOCK_PARAMETERS0, 0); }, "parameter lock mask 0"},
    {"lock1", Scope::kNetwork, Unit::kNumber, 0, 0x3FFF, {}, [](int32_t h, uint8_t) { return CommGetLock(h, NYM_LOCK_PARAMETERS1, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetLock(h, static_cast<uint16_t>(w), NYM_LOCK_PARAMETERS1, 0); }, "parameter lock mask 1"},
    {"preset-lock", Scope::kNetwork, Unit::kNumber, 0, 0x3FFF, {}, [](int32_t h, uint8_t) { return CommGetLock(h, NYM_LOCK_PRESETS, 0); },
     [](int32_t h, uint8_t, int32_t w) { CommSetLock(h, static_cast<uint16_t>(w), NYM_LOCK_PRESETS, 0); },
     "preset lock mask (bit n locks preset n+1)"},
    // One speaker, named with --speaker.
    {"mute", Scope::kSpeaker, Unit::kOnOff, 0, 1, {}, [](int32_t h, uint8_t s) { return int32_t{CommGetMute(h, s)}; },
     [](int32_t h, uint8_t s, int32_t w) { CommSetMute(h, static_cast<uint8_t>(w), s); },
     "mute (every speaker of the same role)"},
    {"role", Scope::kSpeaker, Unit::kChoice, 0, 0, kRoles,
     [](int32_t h, uint8_t s) { return int32_t{CommGetSpeakerName(h, s)}; },
     [](int32_t h, uint8_t s, int32_t w) { CommSetSpeakerName(h, static_cast<uint8_t>(w), s); }, "monitor task"},
    {"delay", Scope::kSpeaker, Unit::kMetres, 0, 1.75, {}, G{CommGetDelayVal},
     [](int32_t h, uint8_t s, int32_t w) { CommSetDelayVal(h, U(w), s); }, "distance delay"},
    {"calibration", Scope::kSpeaker, Unit::kTenthDb, -6, 6, {}, G{CommGetCalibVal},
     [](int32_t h, uint8_t s, int32_t w) { CommSetCalibVal(h, U(w), s); }, "calibration level"},
    {"level", Scope::kSpeaker, Unit::kTenthDb, -100, 0, {}, G{CommGetRelativeVal},
     [](int32_t h, uint8_t s, int32_t w) { CommSetRelativeVal(h, U(w), s); }, "reference (relative) level"},
    {"treble", Scope::kSpeaker, Unit::kHalfDb, -6, 6, {}, G{CommGetEQHi},
     [](int32_t h, uint8_t s, int32_t w) { CommSetEQHi(h, U(w), s); }, "treble shelf"},
    {"bass", Scope::kSpeaker, Unit::kHalfDb, -6, 6, {}, G{CommGetEQLo},
     [](int32_t h, uint8_t s, int32_t w) { CommSetEQLo(h, U(w), s); }, "bass shelf"},
    {"position", Scope::kSpeaker, Unit::kChoice, 0, 0, kRoomPositions, G{CommGetPosition},
     [](int32_t h, uint8_t s, int32_t w) { CommSetPosition(h, U(w), s); }, "room position"},
    {"test-signal", Scope::kSpeaker, Unit::kChoice, 0, 0, kTestSignals, G{CommGetTestSignal},
     [](int32_t h, uint8_t s, int32_t w) { CommSetTestSignal(h, U(w), s); }, "test signal"},
    {"lfe-gain", Scope::kSpeaker, Unit::kTenthDb, -6, 8, {}, G{CommGetLFEGain},
     [](int32_t h, uint8_t s, int32_t w) { CommSetLFEGain(h, U(w), s); }, "LFE gain"},
    {"lfe-polarity", Scope::kSpeaker, Unit::kOnOff, 0, 1, {}, G{CommGetLFEPhase},
     [](int32_t h, uint8_t s, int32_t w) { CommSetLFEPhase(h, U(w), s); }, "LFE polarity inverted (180 deg)"},
    {"lfe-lowpass", Scope::kSpeaker, Unit::kOnOff, 0, 1, {}, G{CommGetLFELowPass},
     [](int32_t h, uint8_t s, int32_t w) { CommSetLFELowPass(h, U(w), s); }, "LFE low pass"},
    {"sub-phase", Scope::kSpeaker, Unit::kDegrees, 0, 180, {}, G{CommGetSubPhase},
     [](int32_t h, uint8_t s, int32_t w) { CommSetSubPhase(h, U(w), s); }, "subwoofer phase"},
};

int StepsPerDb(Unit unit) { return unit == Unit::kHalfDb ? kHalfDb : kTenthDb; }

std::string Printf(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

const std::span<const Parameter> kParameters{kTable};

const Parameter* FindParameter(std::string_view name) {
    for (const Parameter& p : kTable)
        if (name == p.name) return &p;
    return nullptr;
}

std::optional<int32_t> ParseValue(const Parameter& p, std::string_view text, std::string& why) {
    auto range = [&](const char* unit) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "a number from %g to %g%s", p.min, p.max, unit);
        why = buf;
        return std::nullopt;
    };
    switch (p.unit) {
    case Unit::kTenthDb:
    case Unit::kHalfDb: {
        const auto db = ParseNumber(text);
        if (!db || *db < p.min || *db > p.max) return range(" dB");
        return DbToWord(*db, StepsPerDb(p.unit));
    }
    case Unit::kMetres: {
        const auto m = ParseNumber(text);
        if (!m || *m < p.min || *m > p.max) return range(" m");
        return MetresToCentimetres(*m);
    }
    case Unit::kDegrees:
    case Unit::kNumber: {
        const auto v = ParseInteger(text);
        if (!v || *v < p.min || *v > p.max) {
            why = "a whole number from " + std::to_string(static_cast<int64_t>(p.min)) + " to " +
                  std::to_string(static_cast<int64_t>(p.max));
            return std::nullopt;
        }
        return static_cast<int32_t>(*v);
    }
    case Unit::kOnOff: {
        const auto on = ParseOnOff(text);
        if (!on) {
            why = "on or off";
            return std::nullopt;
        }
        return *on ? 1 : 0;
    }
    case Unit::kChoice: {
        const auto v = MatchChoice(p.choices, text);
        if (!v) {
            why = "one of";
            for (std::size_t i = 0; i < p.choices.size(); ++i)
                why += std::string(i == 0 ? " \"" : ", \"") + p.choices[i].label + "\"";
            return std::nullopt;
        }
        return *v;
    }
    }
    return std::nullopt;
}

std::string FormatValue(const Parameter& p, int32_t word, bool withUnit) {
    switch (p.unit) {
    case Unit::kTenthDb: return Printf(withUnit ? "%.1f dB" : "%.1f", WordToDb(word, kTenthDb));
    case Unit::kHalfDb: return Printf(withUnit ? "%.1f dB" : "%.1f", WordToDb(word, kHalfDb));
    case Unit::kMetres: return Printf(withUnit ? "%.2f m" : "%.2f", CentimetresToMetres(word));
    case Unit::kDegrees: return std::to_string(word) + (withUnit ? " deg" : "");
    case Unit::kOnOff: return word == 0 ? "off" : word == 1 ? "on" : std::to_string(word);
    case Unit::kChoice: {
        const char* label = ChoiceLabel(p.choices, word);
        return label != nullptr ? label : std::to_string(word);
    }
    case Unit::kNumber: return std::to_string(word);
    }
    return std::to_string(word);
}

}  // namespace nym::ctl
