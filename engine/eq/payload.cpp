#include "engine/eq/payload.h"

#include "engine/eq/band_words.h"
#include "engine/eq/fixed_point.h"
#include "engine/frame.h"

namespace nym::eq {

namespace {

// The count byte that opens the whole-table payload.
constexpr uint8_t kTableCount = 30;

std::size_t PutShifts(const SpeakerEq& eq, uint8_t* out) {
    std::size_t k = 0;
    for (int32_t shift : eq.stageShift) k += PutFixed(out + k, shift);
    return k;
}

}  // namespace

std::size_t BuildBandPayload(const SpeakerEq& eq, uint16_t band, uint8_t* out) {
    if (band >= kBands) return 0;
    uint16_t words[kWordsPerBand];
    EncodeBand(eq, band, words);
    std::size_t k = 0;
    out[k++] = static_cast<uint8_t>(band);
    for (uint16_t w : words) k += frame::Put14(out + k, w);
    for (const auto& stage : eq.fixedCoefficients[band]) {
        for (int32_t v : stage) k += PutFixed(out + k, v);
    }
    k += PutShifts(eq, out + k);
    return k;
}

std::size_t BuildTablePayload(const SpeakerEq& eq, uint8_t* out) {
    std::size_t k = 0;
    out[k++] = kTableCount;
    for (const auto& band : eq.fixedCoefficients) {
        for (const auto& stage : band) {
            for (int32_t v : stage) k += PutFixed(out + k, v);
        }
    }
    k += PutShifts(eq, out + k);
    return k;
}

}  // namespace nym::eq
