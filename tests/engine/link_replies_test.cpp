// How the speakers' replies fold into the engine's records: the volume
// selector and preset volumes, replies covering part of a group, the
// preset-changed flag and the sticky local-change flag. Over an in-memory
// line, on the stepping clock.
#include <map>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/memory_link.h"

namespace nym::test {
namespace {

constexpr uint8_t kHost = 2;  // the stereo network's id for the host

using Words = std::map<int, int>;  // index -> value; absent indices are 0

Bytes Words14(uint8_t group, uint8_t start, const std::vector<int>& words) {
    Bytes p{group, start};
    for (int w : words) {
        p.push_back(static_cast<uint8_t>((w >> 7) & 0x7F));
        p.push_back(static_cast<uint8_t>(w & 0x7F));
    }
    return p;
}

class Replies : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(link.Connect()); }

    // Slot asks for its parameters; the speaker answers with words from
    // start on; one tick takes the answer in.
    void Answer(uint8_t slot, uint8_t start, const std::vector<int>& words) {
        CommResolveSpeakerLocal(link.h, slot);
        ASSERT_EQ(link.Take().size(), 1u) << "one get request";
        link.Deliver(Frame(kHost, '"', Words14(0, start, words)));
        ASSERT_TRUE(link.Tick());
    }
    // A whole group-0 answer: every index 0 except those given.
    void AnswerAll(uint8_t slot, const Words& set) {
        std::vector<int> words(35, 0);
        for (const auto& [i, v] : set) words[static_cast<std::size_t>(i)] = v;
        Answer(slot, 0, words);
    }

    MemoryLink link{"stereo"};
};

TEST_F(Replies, AParameterRequestAsksTheSlotForAllThirtyFiveWords) {
    CommResolveSpeakerLocal(link.h, 1);
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{{0xF0, 0x01, 0x47, 0x02, 0x00, 0x00, 0x00, 0x23, 0x21, 0xF7}}));
}

// The volume follows the reply unless the selector (word 3) picks a preset
// volume (words 4-6): then it is the picked preset volume, as the record
// held it before this reply.
TEST_F(Replies, TheVolumeSelectorPicksAPresetVolume) {
    struct Case {
        const char* name;
        Words before;  // the record's words after a first reply
        Words reply;
        int volume;
    };
    const Case cases[] = {
        {"no selector: the reply's volume", {{0, 5}, {4, 10}, {5, 20}, {6, 30}}, {{0, 7}, {4, 10}, {5, 20}, {6, 30}}, 7},
        {"selector 2 stays: a different volume is ignored",
         {{0, 20}, {3, 2}, {4, 10}, {5, 20}, {6, 30}},
         {{0, 99}, {3, 2}, {4, 10}, {5, 20}, {6, 30}},
         20},
        {"selector turns 3 with the volume unchanged: the old preset volume 3",
         {{0, 5}, {4, 10}, {5, 20}, {6, 30}},
         {{0, 30}, {3, 3}, {4, 10}, {5, 20}, {6, 44}},
         30},
        {"selector turns 3 with a new volume: the new preset volume 3",
         {{0, 5}, {4, 10}, {5, 20}, {6, 30}},
         {{0, 5}, {3, 3}, {4, 10}, {5, 20}, {6, 44}},
         44},
        {"selector turns 0: the reply's volume", {{0, 20}, {3, 2}, {5, 20}}, {{0, 8}, {5, 20}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAll(0, {});
        AnswerAll(0, c.before);
        AnswerAll(0, c.reply);
        EXPECT_EQ(CommGetVolume(link.h), c.volume);
        // A push walk of the master finds nothing to send: the record's
        // shadow agrees with what the speaker holds.
        CommSetStoredVolume(link.h, 4, static_cast<uint32_t>(CommGetStoredVolume(link.h, 4)));
        ASSERT_TRUE(link.Tick());
        EXPECT_TRUE(link.Take().empty()) << "a folded reply is not sent back";
    }
}

// Words outside a partial reply keep the record's values; words past the
// end of the group are dropped.
TEST_F(Replies, APartialReplyChangesOnlyTheWordsItCarries) {
    struct Case {
        uint8_t start;
        std::vector<int> words;
        Words changed;
    };
    const Case cases[] = {
        {30, {1, 2, 3, 4, 5}, {{30, 1}, {31, 2}, {32, 3}, {33, 4}, {34, 5}}},
        {18, {300}, {{18, 300}}},
        {33, {7, 8, 9, 10}, {{33, 7}, {34, 8}}},
        {35, {1, 2}, {}},
        {127, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        Words base;
        for (int j = 0; j < 35; ++j) base[j] = 100 + j;
        base[3] = 0;  // no volume selector
        base[7] = 0;  // a word the record does not keep
        AnswerAll(1, base);
        Answer(1, c.start, c.words);
        for (int j = 0; j < 35; ++j) {
            const auto it = c.changed.find(j);
            EXPECT_EQ(CommGetParameter(link.h, 1, static_cast<uint32_t>(j)), it != c.changed.end() ? it->second : base[j])
                << "word " << j;
        }
    }
}

TEST_F(Replies, AFrontPanelReportLandsInTheMasterWithNothingPending) {
    AnswerAll(0, {});
    link.Deliver(Frame(0x7F, 'a', Words14(0, 18, {250})));
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(CommGetDelayVal(link.h, 0), 250);
    // A values reply nobody asked for is dropped.
    link.Deliver(Frame(kHost, '"', Words14(0, 18, {111})));
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(CommGetDelayVal(link.h, 0), 250);
}

TEST_F(Replies, AGlobalWordFromAnotherSpeakerReachesTheMaster) {
    AnswerAll(0, {{1, 2}});
    AnswerAll(1, {{1, 2}});
    CommIsSpeakerGlobalDataNew(link.h);
    AnswerAll(1, {{1, 4}});
    EXPECT_EQ(CommGetSpeakerSetupType(link.h, 1), 4);
    EXPECT_EQ(CommGetSetupType(link.h), 4) << "the master's record";
    EXPECT_TRUE(CommIsSpeakerGlobalDataNew(link.h));
    EXPECT_FALSE(CommIsSpeakerGlobalDataNew(link.h)) << "read and cleared";
}

// The network flag tells of each change once: reading it lowers the
// speakers' latches too, and a reply that changes nothing neither raises it
// nor hides a change not yet read.
TEST_F(Replies, TheNetworkFlagIsRaisedOncePerChange) {
    const auto flag = [&] { return CommIsSpeakerGlobalDataNew(link.h); };
    AnswerAll(0, {{1, 2}});
    AnswerAll(1, {{1, 2}});
    flag();
    AnswerAll(0, {{1, 4}});
    EXPECT_TRUE(flag());
    EXPECT_FALSE(flag()) << "read and cleared";
    AnswerAll(0, {{1, 4}});
    EXPECT_FALSE(flag()) << "the same setup again";
    AnswerAll(1, {{1, 4}});
    EXPECT_TRUE(flag()) << "the other speaker's change";
    AnswerAll(0, {{1, 5}});
    AnswerAll(1, {{1, 4}});
    EXPECT_TRUE(flag()) << "another speaker's unchanged reply after a change";
    EXPECT_FALSE(flag());
}

// A speaker's network words reach the master's record even when the
// speaker's own record held them already: after a reset every speaker reports
// the factory level, which only the master's record has lost.
TEST_F(Replies, NetworkWordsReachTheMastersRecordWhenTheSpeakersOwnHeldThem) {
    AnswerAll(0, {{0, 200}});
    AnswerAll(1, {{0, 200}});
    CommSetVolume(link.h, 300);
    ASSERT_EQ(CommGetVolume(link.h), 300);
    CommIsSpeakerGlobalDataNew(link.h);
    AnswerAll(1, {{0, 200}});
    EXPECT_EQ(CommGetVolume(link.h), 200);
    EXPECT_TRUE(CommIsSpeakerGlobalDataNew(link.h));
}

TEST_F(Replies, ANewPresetNumberInAReplyRaisesPresetChangedOnce) {
    AnswerAll(0, {{10, 1}});
    CommIsPresetChanged(link.h, 0);
    AnswerAll(0, {{10, 3}});
    EXPECT_EQ(CommGetCurrPreset(link.h, 0), 3);
    EXPECT_EQ(CommIsPresetChanged(link.h, 0), 1);
    EXPECT_EQ(CommIsPresetChanged(link.h, 0), 0) << "read and cleared";
    AnswerAll(0, {{10, 3}});
    EXPECT_EQ(CommIsPresetChanged(link.h, 0), 0) << "the same preset again";
    AnswerAll(0, {{10, 4}});
    EXPECT_EQ(CommIsPresetChanged(link.h, 0), 1);
    EXPECT_EQ(CommIsPresetChanged(link.h, 1), 0) << "only the answering slot";
}

// Once a reply has changed a local word, every later reply of that slot
// reports local data again, until a push of the last word clears it.
TEST_F(Replies, TheLocalChangeFlagStaysUntilTheLastWordIsPushed) {
    AnswerAll(1, {});
    CommIsSpeakerLocalDataNew(link.h, 0);
    CommIsSpeakerLocalDataNew(link.h, 1);
    AnswerAll(1, {{18, 40}});
    EXPECT_TRUE(CommIsSpeakerLocalDataNew(link.h, 1));
    EXPECT_FALSE(CommIsSpeakerLocalDataNew(link.h, 1)) << "read and cleared";
    AnswerAll(1, {{18, 40}});
    EXPECT_TRUE(CommIsSpeakerLocalDataNew(link.h, 1)) << "raised again by an unchanged reply";
    EXPECT_FALSE(CommIsSpeakerLocalDataNew(link.h, 0)) << "only the answering slot";

    CommSetDelayVal(link.h, 41, 1);
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{Frame(1, 'a', {0, 18, 0, 41})}));
    AnswerAll(1, {{18, 41}});
    EXPECT_TRUE(CommIsSpeakerLocalDataNew(link.h, 1)) << "a push of word 18 leaves it";

    CommSetSubPhase(link.h, 1, 1);
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{Frame(1, 'a', {0, 34, 0, 1})}));
    AnswerAll(1, {{18, 41}, {34, 1}});
    EXPECT_FALSE(CommIsSpeakerLocalDataNew(link.h, 1)) << "a push of word 34 clears it";
}

}  // namespace
}  // namespace nym::test
