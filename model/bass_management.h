#pragma once
// The bass management word's bit fields: bits 0..3 preset or satellite
// high-pass filter, 4..6 second-order sub filter, 7..9 fourth-order sub
// filter, 10 and 11 two switches.
#include <cstdint>

struct BitField {
    int32_t shift;
    int32_t width;
    constexpr int32_t Get(int32_t word) const { return (word >> shift) & ((1 << width) - 1); }
    constexpr int32_t Set(int32_t word, int32_t value) const {
        const int32_t mask = ((1 << width) - 1) << shift;
        return (word & ~mask) | ((value << shift) & mask);
    }
};

inline constexpr BitField kBassPresetField{0, 4};
inline constexpr BitField kSub2ndOrderField{4, 3};
inline constexpr BitField kSub4thOrderField{7, 3};
inline constexpr BitField kBassSubBit{10, 1};
inline constexpr BitField kBassOnBit{11, 1};
