// The panel's list-to-value tables: every entry's value leads back to the
// same entry, and indices outside a list give no value.
#include <gtest/gtest.h>

#include "model/choice_tables.h"

namespace nym::test {
namespace {

constexpr ChoiceList kLists[] = {ChoiceList::kSetupType,   ChoiceList::kBacklight, ChoiceList::kSleepMode,
                                 ChoiceList::kStandbyMode, ChoiceList::kSensitivity, ChoiceList::kWordSync,
                                 ChoiceList::kSatelliteFilter, ChoiceList::kBassPreset};

TEST(ChoiceTables, ChoosingAnEntryAndReadingItsValueBackShowsTheSameEntry) {
    for (const ChoiceList list : kLists) {
        const auto size = static_cast<int32_t>(Choices(list).size());
        for (int32_t i = 0; i < size; ++i) EXPECT_EQ(ChoiceIndex(list, ChoiceValue(list, i)), i) << static_cast<int>(list);
        EXPECT_EQ(ChoiceValue(list, size), -1);
        EXPECT_EQ(ChoiceValue(list, -1), -1);
    }
}

TEST(ChoiceTables, ValuesThatDifferFromTheIndex) {
    EXPECT_EQ(ChoiceValue(ChoiceList::kSetupType, 4), 11);  // "Stereo 192kHz"
    EXPECT_EQ(ChoiceValue(ChoiceList::kSetupType, 15), 15);
    EXPECT_EQ(ChoiceValue(ChoiceList::kSleepMode, 3), 0);  // "2h"
    EXPECT_EQ(ChoiceValue(ChoiceList::kSleepMode, 0), 1);  // "Off"
    EXPECT_EQ(ChoiceValue(ChoiceList::kStandbyMode, 1), 0);  // "30min"
    EXPECT_EQ(ChoiceIndex(ChoiceList::kSetupType, 16), 16);  // not in the list
    EXPECT_EQ(ChoiceIndex(ChoiceList::kSleepMode, 7), 7);
}

}  // namespace
}  // namespace nym::test
