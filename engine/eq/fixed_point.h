// The 24-bit fixed-point form of the coefficients (Q23) and its 28-bit wire
// form, and the per-band scaling of the coefficient table.
#ifndef NYM_ENGINE_EQ_FIXED_POINT_H
#define NYM_ENGINE_EQ_FIXED_POINT_H

#include <cstddef>
#include <cstdint>

#include "engine/eq/coefficients.h"

namespace nym::eq {

inline constexpr int32_t kQ23Min = -8388608;
inline constexpr int32_t kQ23Max = 8388607;

// x x 2^23, clamped to kQ23Min..kQ23Max and truncated toward zero; NaN gives 0.
int32_t Q23(double x);

// Four 7-bit bytes: bits 27-21, 20-14, 13-7, 6-0 of v's 28-bit two's
// complement. Returns 4.
std::size_t PutFixed(uint8_t* out, int32_t v);

// One band's entry of the coefficient table: b0, b1, b2 halved until the
// largest is below 2, then times 0.5; a1 and a2 halved. Writes the five Q23
// values and returns the number of halvings (at most 1024 for finite input;
// non-finite input cannot keep the loop going).
int32_t ScaleBand(const Coefficients& c, int32_t out[5]);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_FIXED_POINT_H
