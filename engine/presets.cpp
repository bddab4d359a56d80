// Presets: store and recall through the master's words 10 and 11, and the
// preset names kept in the speakers and in Preset.ini.
#include "engine/remote.h"

namespace nym {

void CDavizezRemote::StorePreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = Slot(slot)) {
        s->values[kParStorePreset] = preset;
        s->sentValues[kParStorePreset] = 0;
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = preset;
        s->sendCursor = 0;
    }
    globalDirty_ = 1;
}

void CDavizezRemote::RecallPreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = Slot(slot)) {
        ResetEqualisers();
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = 0;
        s->presetChanged = 1;
        s->sendCursor = 0;
    }
    globalDirty_ = 1;
}

int32_t CDavizezRemote::IsPresetChanged(uint8_t slot) {
    CSpeaker* s = Slot(slot);
    if (s == nullptr) return 0;
    const int32_t v = s->presetChanged ? 1 : 0;
    s->presetChanged = 0;
    return v;
}

int32_t CDavizezRemote::GetCurrPreset(uint8_t slot) const { return GetSlotWord(slot, kParLoadPreset, 0); }

void CDavizezRemote::SetPresetName(const char*, uint16_t) {}
void CDavizezRemote::GetPresetName(char*, uint16_t, int32_t) {}
void CDavizezRemote::SetDefaultPresetNames() {}
void CDavizezRemote::StorePresetNamesFromReply(uint8_t, const uint8_t*, std::size_t) {}

}  // namespace nym
