// Presets: store and recall through the master's words 10 and 11, and the
// preset names kept in the speakers and in Preset.ini.
#include <cstddef>
#include <cstring>

#include "engine/frame.h"
#include "engine/preset_file.h"
#include "engine/preset_names.h"
#include "engine/presets.h"

namespace nym {

void Presets::SetPath(const char* folder) {
    if (folder == nullptr) return;
    std::size_t n = 0;
    while (n < sizeof(path_) - 1 && folder[n] != '\0') ++n;
    std::memcpy(path_, folder, n);
    path_[n] = '\0';
}

void Presets::StorePreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = speakers_.Slot(slot)) {
        s->values[kParStorePreset] = preset;
        s->sentValues[kParStorePreset] = 0;
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = preset;
        s->sendCursor = 0;
        parameters_.MarkWritten(slot);
    } else {
        parameters_.MarkNetwork();
    }
}

void Presets::RecallPreset(uint16_t preset, uint8_t slot) {
    if (CSpeaker* s = speakers_.Slot(slot)) {
        equalisers_.ResetAll();
        s->values[kParLoadPreset] = preset;
        s->sentValues[kParLoadPreset] = 0;
        s->presetChanged = 1;
        s->sendCursor = 0;
        parameters_.MarkWritten(slot);
    } else {
        parameters_.MarkNetwork();
    }
}

int32_t Presets::IsPresetChanged(uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) return 0;
    const int32_t v = s->presetChanged ? 1 : 0;
    s->presetChanged = 0;
    return v;
}

int32_t Presets::GetCurrPreset(uint8_t slot) const { return parameters_.GetSlotWord(slot, kParLoadPreset, 0); }

void Presets::SetPresetName(const char* name, uint16_t index) {
    if (name == nullptr) return;
    PresetFile file(path_);
    file.SetName(name, index);
    // User names also live in the master, when it keeps names.
    const CSpeaker* master = speakers_.Slot(0);
    if (index >= kUserPresetCount || master == nullptr || !master->Extended()) return;
    uint8_t wire[kPresetWireNameBytes];
    PresetNameWireBytes(PresetNames()[index], wire);
    link_.SendTx(frame::BuildPresetName(link_.TxBuffer(), static_cast<uint8_t>(index), wire));
}

void Presets::GetPresetName(char* buffer, uint16_t index, int32_t size) {
    if (buffer == nullptr) return;
    PresetFile file(path_);
    file.GetName(buffer, index, size);
}

void Presets::SetDefaultPresetNames() {
    PresetFile file(path_);
    file.SetDefaultNames();
}

}  // namespace nym
