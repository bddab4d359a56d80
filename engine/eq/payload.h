// Payloads of the two coefficient messages, the bytes after the group byte
// (each byte below 0x80). They read the stored table: build it first.
#ifndef NYM_ENGINE_EQ_PAYLOAD_H
#define NYM_ENGINE_EQ_PAYLOAD_H

#include <cstddef>
#include <cstdint>

#include "engine/eq/speaker_eq.h"

namespace nym::eq {

// Group 4 / 6: the whole table, or one band.
inline constexpr uint8_t kTableGroup = 4;
inline constexpr uint8_t kBandGroup = 6;
// Band number, six words (2 bytes each), 15 fixed values and 3 shifts (4 each).
inline constexpr std::size_t kBandPayloadBytes = 1 + 6 * 2 + 15 * 4 + 3 * 4;  // 85
// The count 30, 60 fixed values and 3 shifts (4 bytes each).
inline constexpr std::size_t kTablePayloadBytes = 1 + 60 * 4 + 3 * 4;  // 253

// One band (stage-2 words, its fixed values of stages 0..2, the three stage
// shifts). Returns kBandPayloadBytes, or 0 with nothing written for a band >= 4.
std::size_t BuildBandPayload(const SpeakerEq& eq, uint16_t band, uint8_t* out);

// All 60 fixed values band-major, then stage, then coefficient, and the three
// shifts. Returns kTablePayloadBytes.
std::size_t BuildTablePayload(const SpeakerEq& eq, uint8_t* out);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_PAYLOAD_H
