#include <gtest/gtest.h>

#include <vector>

#include "midi/coalescer.h"

namespace nym::midi {
namespace {

std::vector<Event> TakeAll(Coalescer& c) {
    std::vector<Event> out;
    Event e;
    while (c.Take(e)) out.push_back(e);
    return out;
}

TEST(MidiCoalescer, AFloodOfLevelsKeepsTheLastOneInTheFirstOnesPlace) {
    Coalescer c;
    c.Push({Action::kMuteAll, 0});
    for (int i = 0; i < 1000; ++i) c.Push({Action::kLevel, -(i % 1000)});
    c.Push({Action::kRecallPreset, 4});
    c.Push({Action::kLevel, -42});
    EXPECT_EQ(c.Waiting(), 3u);
    EXPECT_EQ(TakeAll(c), (std::vector<Event>{{Action::kMuteAll, 0}, {Action::kLevel, -42}, {Action::kRecallPreset, 4}}));
    // Once taken, a new level waits behind what came before it.
    c.Push({Action::kClearSolos, 0});
    c.Push({Action::kLevel, -7});
    EXPECT_EQ(TakeAll(c), (std::vector<Event>{{Action::kClearSolos, 0}, {Action::kLevel, -7}}));
}

TEST(MidiCoalescer, DropsButtonsBeyondItsCapacityYetAlwaysTakesTheLevel) {
    Coalescer c;
    for (std::size_t i = 0; i < Coalescer::kCapacity + 5; ++i) c.Push({Action::kRecallPreset, static_cast<int32_t>(i + 1)});
    EXPECT_EQ(c.Waiting(), Coalescer::kCapacity);
    EXPECT_EQ(c.Dropped(), 5u);
    c.Push({Action::kLevel, -300});
    c.Push({Action::kLevel, -310});
    const std::vector<Event> taken = TakeAll(c);
    ASSERT_EQ(taken.size(), Coalescer::kCapacity + 1);
    EXPECT_EQ(taken.front(), (Event{Action::kRecallPreset, 1}));
    EXPECT_EQ(taken[Coalescer::kCapacity - 1], (Event{Action::kRecallPreset, static_cast<int32_t>(Coalescer::kCapacity)}));
    EXPECT_EQ(taken.back(), (Event{Action::kLevel, -310}));
    // The ring wraps: it keeps working after many rounds.
    for (int round = 0; round < 40; ++round) {
        c.Push({Action::kMuteAll, round});
        c.Push({Action::kLevel, round});
        EXPECT_EQ(TakeAll(c), (std::vector<Event>{{Action::kMuteAll, round}, {Action::kLevel, round}}));
    }
    EXPECT_EQ(c.Dropped(), 5u);
}

}  // namespace
}  // namespace nym::midi
