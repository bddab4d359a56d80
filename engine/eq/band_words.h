// How a band travels: six 14-bit words (type, frequency mod 1000, frequency
// div 1000, width x 100, slope, level x 100), taken from stage 2.
#ifndef NYM_ENGINE_EQ_BAND_WORDS_H
#define NYM_ENGINE_EQ_BAND_WORDS_H

#include <cstdint>

#include "engine/eq/speaker_eq.h"

namespace nym::eq {

inline constexpr unsigned kWordsPerBand = 6;
inline constexpr unsigned kBandWords = kBands * kWordsPerBand;  // 24

// A word is held as the 16-bit two's complement of its value; only its low
// 14 bits travel, and a received word is read back as signed 14-bit.

// The band's six words (nothing written for a band >= 4). Values with two
// decimals travel exactly (0.29 as 29).
void EncodeBand(const SpeakerEq& eq, uint16_t band, uint16_t out[kWordsPerBand]);

// The 24 words of the four bands, band-major (the pre-fill of a band reply).
void EncodeBands(const SpeakerEq& eq, uint16_t out[kBandWords]);

// Decodes 24 words (each as signed 14-bit, whether or not it was
// sign-extended beyond bit 13) and applies each band through the band setters
// in the order type, frequency, width, slope, level, then clears every band's
// pending flag (the speaker holds these bands already).
void ApplyBands(SpeakerEq& eq, const uint16_t words[kBandWords]);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_BAND_WORDS_H
