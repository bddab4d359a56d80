// How values sit in parameter words: the bit fields of the master's word 8,
// the dB steps of the level words and the range of the EQ words.
#ifndef NYM_ENGINE_PARAMETER_WORDS_H
#define NYM_ENGINE_PARAMETER_WORDS_H

#include <cstdint>

namespace nym {

// A bit field of the master's word 8 (kParMulti).
struct MultiField {
    uint16_t mask;
    uint8_t shift;
};
inline constexpr MultiField kStandbyField{0x0007, 0};
inline constexpr MultiField kSleepField{0x0038, 3};
inline constexpr MultiField kBacklightField{0x00C0, 6};
inline constexpr MultiField kSetupInPresetFlag{0x0100, 8};
inline constexpr MultiField kStoreMasterVolFlag{0x0200, 9};
inline constexpr MultiField kFrontLockFlag{0x0400, 10};

// Level words count attenuation in fixed steps: word = -dB * perDb, and
// back dB = -word * dbPer (both factors given, so that neither is a division).
struct DbStep {
    double perDb;
    double dbPer;
};
inline constexpr DbStep kTenthDb{10, 0.1};  // volumes, LFE gain, relative and calibration
inline constexpr DbStep kHalfDb{2, 0.5};    // the high and low tone words

// The word for db, rounded half up.
uint32_t DbToWord(float db, DbStep step);
float WordToDb(int32_t word, DbStep step);

// The EQ words: band 0..kEqBands-1 is word kParEqType0 + band.
inline constexpr uint32_t kEqBands = 5;

}  // namespace nym

#endif  // NYM_ENGINE_PARAMETER_WORDS_H
