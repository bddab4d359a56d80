// The preset-name table: 32 names shared by every engine instance of the
// process, the default names, and the name bytes sent to the master speaker.
#ifndef NYM_ENGINE_PRESET_NAMES_H
#define NYM_ENGINE_PRESET_NAMES_H

#include <cstdint>

namespace nym {

inline constexpr int kPresetCount = 32;
// Entries 0..14 are user presets; 15..31 are factory presets, whose names are
// always the defaults when read.
inline constexpr int kUserPresetCount = 15;
// Bytes of one entry: a name of at most 255 characters and its terminator.
inline constexpr int kPresetNameSize = 256;
// Bytes of a name on the wire (the characters after the "#n  " prefix).
inline constexpr int kPresetWireNameBytes = 15;
// Length of the "#n  " / "#nn " prefix every name carries.
inline constexpr int kPresetPrefixLength = 4;

// The process-wide table; every entry is empty ("") until it is filled from
// Preset.ini, from the defaults or from the speakers. One thread only.
using PresetNameTable = char[kPresetCount][kPresetNameSize];
PresetNameTable& PresetNames();

// Default name of entry index ("#4  User", "#21 BassMgt THXSim"), or nullptr
// for an index outside 0..31.
const char* DefaultPresetName(int index);

// Copies the 32 default names into the table.
void CopyDefaultPresetNames();

// The 15 bytes that name a preset on the wire: the characters of name after
// its four-character prefix, each masked to 7 bits, zero-filled after the end
// of the name. A name of four characters or fewer (or nullptr) gives zeros.
void PresetNameWireBytes(const char* name, uint8_t out[kPresetWireNameBytes]);

}  // namespace nym

#endif  // NYM_ENGINE_PRESET_NAMES_H
