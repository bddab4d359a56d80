#pragma once
// The panel state that mirrors the speakers' global settings. The controller
// keeps two: what the user wants and what was last sent; a tick sends the
// fields that differ, and engine reports are written into both.
#include <array>
#include <cstdint>

struct PanelState {
    int32_t variant = 0;         // sample rate: 0 analog, 1 digital, 2 192 kHz
    int32_t layoutKind = 0;      // 0 empty, 1 custom, 2 5.1, 3 stereo, 4 5.3, 5 6.1
    int32_t levelSource = 0;     // stored volume 3: 0 the volume, 1..3 reference level 1..3
    int32_t volume = 0;
    std::array<int32_t, 3> referenceLevel{};  // stored volumes 4, 5, 6
    int32_t standbyMode = 0;
    int32_t sleepMode = 0;
    int32_t backlight = 0;
    int8_t setupInPreset = 0;
    int8_t storeMasterVolume = 0;
    int32_t bassManagement = 0;  // bit fields, see bass_management.h
    int16_t currentPreset = 0;
    int16_t presetToStore = 0;   // 0 = none
    int16_t wordSync = 0;
    int32_t analogGain = 0;
    std::array<int16_t, 3> lockMask{};  // lock masks 0, 1, 2
    int16_t setupType = 0;

    bool operator==(const PanelState&) const = default;
};

// Layout kind and sample-rate variant of a setup type; types outside 0..15
// give kind 0, variant 0.
struct SetupLayout {
    int32_t layoutKind;
    int32_t variant;
};
SetupLayout LayoutOfSetupType(int32_t setupType);

inline constexpr int32_t kLayoutEmpty = 0;
inline constexpr int32_t kLayout51 = 2;
inline constexpr int32_t kLayoutStereo = 3;

// Volume word <-> master fader position 0..1: v = 1000 - 1120 p, truncated.
int32_t VolumeOfFader(float position);
float FaderOfVolume(int32_t volume);
