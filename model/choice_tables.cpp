#include "model/choice_tables.h"

#include <array>

namespace {

constexpr Choice kSetupTypes[] = {
    {"Empty", 0},         {"Custom", 1},         {"Stereo analog", 2},     {"Stereo digital", 3},
    {"Stereo 192kHz", 11}, {"5.1 analog", 4},     {"5.1 digital", 5},       {"5.1 192kHz", 12},
    {"5.1 dig/6-Master", 6}, {"6.1 analog", 9},   {"6.1 digital", 10},      {"6.1 192kHz", 14},
    {"5.3 analog", 7},    {"5.3 digital", 8},    {"5.3 192kHz", 13},       {"5.3 dig-option", 15}};
constexpr Choice kBacklight[] = {{"Off", 0}, {"On", 1}, {"Auto", 2}};
constexpr Choice kSleep[] = {{"Off", 1}, {"1h", 2}, {"1.5h", 3}, {"2h", 0}, {"2.5h", 4}, {"3h", 5}, {"5h", 6}};
constexpr Choice kStandby[] = {{"15min", 1}, {"30min", 0}, {"1h", 2}, {"1.5h", 3}, {"Off", 4}};
constexpr Choice kSensitivity[] = {{"Off", 0}, {"+9 dBu", 1}, {"+15 dBu", 2}, {"+21 dBu", 3}, {"+27 dBu", 4}};
constexpr Choice kWordSync[] = {{"Off", 0}, {"On", 1}};
constexpr Choice kSatellite[] = {{"Off", 0},    {"50 Hz", 1},  {"80 Hz", 2},  {"95 Hz", 3},
                                 {"110 Hz", 4}, {"115 Hz", 5}, {"120 Hz", 6}};
constexpr Choice kBassPreset[] = {{"Off", 0},
                                  {"X-Over 50 Hz", 1},
                                  {"X-Over 80 Hz", 2},
                                  {"X-Over 95 Hz", 3},
                                  {"X-Over 110 Hz", 4},
                                  {"X-Over 115 Hz", 5},
                                  {"X-Over 120 Hz", 6},
                                  {"Extension 50 Hz", 7},
                                  {"Extension 80 Hz", 8},
                                  {"THX Sim. 80 Hz", 9},
                                  {"Small Cons 120 Hz", 10}};
}  // namespace

std::span<const Choice> Choices(ChoiceList list) {
    switch (list) {
    case ChoiceList::kSetupType: return kSetupTypes;
    case ChoiceList::kBacklight: return kBacklight;
    case ChoiceList::kSleepMode: return kSleep;
    case ChoiceList::kStandbyMode: return kStandby;
    case ChoiceList::kSensitivity: return kSensitivity;
    case ChoiceList::kWordSync: return kWordSync;
    case ChoiceList::kSatelliteFilter: return kSatellite;
    case ChoiceList::kBassPreset: return kBassPreset;
    }
    return {};
}

int32_t ChoiceValue(ChoiceList list, int32_t index) {
    const auto choices = Choices(list);
    if (index < 0 || index >= static_cast<int32_t>(choices.size())) return -1;
    return choices[static_cast<std::size_t>(index)].value;
}

int32_t ChoiceIndex(ChoiceList list, int32_t value) {
    const auto choices = Choices(list);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value == value) return static_cast<int32_t>(i);
    return static_cast<int32_t>(choices.size());
}
