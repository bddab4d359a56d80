#pragma once
// The coefficient frames the EQ tab's band values must produce: the engine's
// own design of the bands as they are sent, built independently of the tab.
#include <array>
#include <cstdint>

#include "engine/eq/speaker_eq.h"
#include "tabs/eq_band_values.h"
#include "tests/support/sim_harness.h"

namespace nym::test {

// The fixed table of the four bands, clamped as they go to the engine.
eq::SpeakerEq EqModelOf(const std::array<eq_tab::Band, eq_tab::kBands>& bands);
// The one-band frame (group 6) for `band` to `device`.
Bytes EqBandFrame(const eq::SpeakerEq& model, uint8_t device, uint16_t band);
// The whole-table frame (group 4) to `device`.
Bytes EqTableFrame(const eq::SpeakerEq& model, uint8_t device);
// Whether a coefficient frame (group 4 or 6) is the model's, for the device it names.
bool IsModelFrame(const Bytes& frame, const eq::SpeakerEq& model);
// Band word w (0..5) of a one-band frame: F0, device, 'a', 6, band, then pairs.
int EqBandWord(const Bytes& frame, int w);

}  // namespace nym::test
