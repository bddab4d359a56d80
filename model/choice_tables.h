#pragma once
// The list-to-value tables of the main panel's parameter boxes, with their
// reverse lookups: choosing an entry and reading the value back shows the
// same entry.
#include <cstdint>
#include <span>

struct Choice {
    const char* label;
    int32_t value;
};

enum class ChoiceList { kSetupType, kBacklight, kSleepMode, kStandbyMode, kSensitivity, kWordSync, kSatelliteFilter, kBassPreset };

std::span<const Choice> Choices(ChoiceList list);
// The value of entry `index`, or -1 when the index is outside the list.
int32_t ChoiceValue(ChoiceList list, int32_t index);
// The entry that carries `value`, or the list's size when none does.
int32_t ChoiceIndex(ChoiceList list, int32_t value);
