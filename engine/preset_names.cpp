#include "engine/preset_names.h"

#include <cstring>

namespace nym {

namespace {

PresetNameTable gTable = {};

constexpr const char* kDefaults[kPresetCount] = {
    "#1  User",           "#2  User",           "#3  User",           "#4  User",
    "#5  User",           "#6  User",           "#7  User",           "#8  User",
    "#9  User",           "#10 User",           "#11 User",           "#12 User",
    "#13 User",           "#14 User",           "#15 User",           "#16 Neutral",
    "#17 BassMgt 50Hz",   "#18 BassMgt 80Hz",   "#19 BassMgt Ext.50", "#20 BassMgt Ext.80",
    "#21 BassMgt THXSim", "#22 BassMgt SC120",  "#23 Cinema Flat",    "#24 Cine X-curve1",
    "#25 Cine X-curve2",  "#26 Cinema X-50Hz",  "#27 Cinema X-80Hz",  "#28 Cine  X-SC120",
    "#29 Cinema 80Hz",    "#30 Cinema SC120",   "#31 OB Van SC120",   "#32 Neutral",
};

}  // namespace

PresetNameTable& PresetNames() { return gTable; }

const char* DefaultPresetName(int index) {
    if (index < 0 || index >= kPresetCount) return nullptr;
    return kDefaults[index];
}

void CopyDefaultPresetNames() {
    for (int k = 0; k < kPresetCount; ++k) {
        // Every default is far shorter than an entry.
        std::strcpy(gTable[k], kDefaults[k]);
    }
}

void PresetNameWireBytes(const char* name, uint8_t out[kPresetWireNameBytes]) {
    std::memset(out, 0, kPresetWireNameBytes);
    if (name == nullptr) return;
    // Step over the prefix without reading past a shorter name's terminator.
    for (int i = 0; i < kPresetPrefixLength; ++i) {
        if (name[i] == '\0') return;
    }
    const char* rest = name + kPresetPrefixLength;
    for (int i = 0; i < kPresetWireNameBytes && rest[i] != '\0'; ++i) {
        out[i] = static_cast<uint8_t>(rest[i]) & 0x7F;
    }
}

}  // namespace nym
