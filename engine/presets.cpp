// Presets: store and recall through the master's words 10 and 11, and the
// preset names kept in the speakers and in Preset.ini.
#include "engine/frame.h"
#include "engine/preset_file.h"
#include "engine/preset_names.h"
#include "engine/remote.h"

namespace nym {

void CDavizezRemote::StorePreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = Slot(slot)) {
        s->values[kParStorePreset] = preset;
        s->sentValues[kParStorePreset] = 0;
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = preset;
        s->sendCursor = 0;
        MarkWritten(slot);
    } else {
        globalDirty_ = 1;
    }
}

void CDavizezRemote::RecallPreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = Slot(slot)) {
        ResetEqualisers();
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = 0;
        s->presetChanged = 1;
        s->sendCursor = 0;
        MarkWritten(slot);
    } else {
        globalDirty_ = 1;
    }
}

int32_t CDavizezRemote::IsPresetChanged(uint8_t slot) {
    CSpeaker* s = Slot(slot);
    if (s == nullptr) return 0;
    const int32_t v = s->presetChanged ? 1 : 0;
    s->presetChanged = 0;
    return v;
}

int32_t CDavizezRemote::GetCurrPreset(uint8_t slot) const { return GetSlotWord(slot, kParLoadPreset, 0); }

void CDavizezRemote::SetPresetName(const char* name, uint16_t index) {
    if (name == nullptr) return;
    PresetFile file(path_);
    file.SetName(name, index);
    // User names also live in the master, when it keeps names.
    const CSpeaker* master = speakerSlots_[0];
    if (index >= kUserPresetCount || master == nullptr || !master->Extended()) return;
    uint8_t wire[kPresetWireNameBytes];
    PresetNameWireBytes(PresetNames()[index], wire);
    const std::size_t n = frame::BuildPresetName(txBuffer_, static_cast<uint8_t>(index), wire);
    transport_.WriteRaw(txBuffer_, n);
}

void CDavizezRemote::GetPresetName(char* buffer, uint16_t index, int32_t size) {
    if (buffer == nullptr) return;
    PresetFile file(path_);
    file.GetName(buffer, index, size);
}

void CDavizezRemote::SetDefaultPresetNames() {
    PresetFile file(path_);
    file.SetDefaultNames();
}

void CDavizezRemote::StorePresetNamesFromReply(uint8_t start, const uint8_t* bytes, std::size_t n) {
    StorePresetNamesFromSpeaker(path_, start, bytes, n);
}

}  // namespace nym
