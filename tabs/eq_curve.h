#pragma once
// The EQ graph's response curve: the product of the speaker's band sections
// as the engine designed them, evaluated in double precision by the
// engine's own response function (through the SpeakerLink), so the plot and
// the maths agree.
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/speaker_link.h"

namespace nym::eq_tab {

inline constexpr std::size_t kCurvePoints = 300;
inline constexpr double kCurveLowHz = 20.0;
inline constexpr double kCurveHighHz = 20000.0;
// The band coefficients the engine reports are those of the 96 kHz stage.
inline constexpr double kCurveSampleRate = 96000.0;

// 300 frequencies log-spaced from 20 Hz to 20000 Hz, both ends included.
const std::array<double, kCurvePoints>& CurveFrequencies();

// The level in dB of the first `sections` bands (1 for a subwoofer, else 4)
// of `slot` at each of the n frequencies.
void ComputeResponse(const SpeakerLink& link, uint8_t slot, int sections, const double* frequencies, double* db,
                     std::size_t n);
// The same for the instance `handle` (which stays its owner's).
void ComputeResponse(int32_t handle, uint8_t slot, int sections, const double* frequencies, double* db, std::size_t n);

// The 300-point curve as (Hz, dB) pairs, in the float form the graph takes.
void ComputeCurve(const SpeakerLink& link, uint8_t slot, int sections, std::array<float, 2 * kCurvePoints>& pairs);
void ComputeCurve(int32_t handle, uint8_t slot, int sections, std::array<float, 2 * kCurvePoints>& pairs);

}  // namespace nym::eq_tab
