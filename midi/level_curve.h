// The master level's travel on a MIDI controller: a controller value 0..127
// and the level in tenths of a dB, both ways.
#ifndef NYM_MIDI_LEVEL_CURVE_H
#define NYM_MIDI_LEVEL_CURVE_H

#include <cstdint>

namespace nym::midi {

// The level's range in tenths of a dB (-100.0 to +12.0 dB). The controller's
// travel ends at 0 dB: boost is never reached by a fader.
constexpr int32_t kLevelFloor = -1000;
constexpr int32_t kLevelCeiling = 120;

// 127 is 0 dB; 64 to 127 cover -20 to 0 dB in even steps; 1 to 64 cover
// -60 to -20 dB in even steps; 0 is the floor.
int32_t ControllerToLevel(uint8_t value);

// The inverse: the controller value whose level is nearest to `tenths`.
// Above 0 dB is 127; below -60 dB and above the floor is 1; the floor is 0.
uint8_t LevelToController(int32_t tenths);

}  // namespace nym::midi

#endif  // NYM_MIDI_LEVEL_CURVE_H
