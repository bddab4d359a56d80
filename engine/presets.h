// Presets: store and recall through the words 10 and 11 of a record, and the
// preset names kept in the speakers and in Preset.ini in the instance's folder.
#ifndef NYM_ENGINE_PRESETS_H
#define NYM_ENGINE_PRESETS_H

#include <cstdint>

#include "engine/equalisers.h"
#include "engine/link.h"
#include "engine/parameters.h"
#include "engine/speaker_table.h"

namespace nym {

class Presets {
public:
    Presets(SpeakerTable& speakers, Parameters& parameters, Equalisers& equalisers, Link& link)
        : speakers_(speakers), parameters_(parameters), equalisers_(equalisers), link_(link) {}
    Presets(const Presets&) = delete;
    Presets& operator=(const Presets&) = delete;

    // The folder of Preset.ini, at most 499 characters.
    void SetPath(const char* folder);
    const char* Path() const { return path_; }

    void StorePreset(uint16_t preset, uint8_t slot);
    void RecallPreset(uint16_t preset, uint8_t slot);
    int32_t IsPresetChanged(uint8_t slot);
    int32_t GetCurrPreset(uint8_t slot) const;
    void SetPresetName(const char* name, uint16_t index);
    void GetPresetName(char* buffer, uint16_t index, int32_t size);
    void SetDefaultPresetNames();

private:
    SpeakerTable& speakers_;
    Parameters& parameters_;
    Equalisers& equalisers_;
    Link& link_;
    char path_[500] = {};
};

}  // namespace nym

#endif  // NYM_ENGINE_PRESETS_H
