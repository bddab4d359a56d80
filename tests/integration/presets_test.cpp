// Presets and system commands on the wire, against the simulator, with the
// names kept in a real Preset.ini.
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

std::string Line(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

class Presets : public SimLinkTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Connect(1));
        net->Sim().ClearReceived();
    }
};

TEST_F(Presets, StoreSendsOnlyTheStoreWordAndRecallTheLoadWord) {
    CommStorePreset(h, 4, 0);
    EXPECT_EQ(FramesAfterTick(), std::vector<Bytes>{SetFrame(0, 11, 4)});
    EXPECT_EQ(CommGetCurrPreset(h, 0), 4);
    CommRecallPreset(h, 6, 0);
    EXPECT_EQ(FramesAfterTick(), std::vector<Bytes>{SetFrame(0, 10, 6)});
    EXPECT_EQ(CommIsPresetChanged(h, 0), 1);
    EXPECT_EQ(net->Sim().SpeakerAt(0)->Word(10), 6);
    CommStorePreset(h, 0, 0);
    CommRecallPreset(h, 0, 0);
    EXPECT_TRUE(FramesAfterTick().empty());
}

TEST_F(Presets, ARecallLoadsWhatWasStored) {
    CommSetDelayVal(h, 40, 2);
    FramesAfterTick();
    CommStorePreset(h, 3, 0);
    FramesAfterTick();
    CommSetDelayVal(h, 5, 2);
    FramesAfterTick();
    ASSERT_EQ(net->Sim().SpeakerAt(2)->Word(18), 5);
    CommRecallPreset(h, 3, 0);
    FramesAfterTick();
    EXPECT_EQ(net->Sim().SpeakerAt(2)->Word(18), 40);
    CommResolveSpeakerLocal(h, 2);
    EXPECT_TRUE(session.TickUntil([&] { return CommGetDelayVal(h, 2) == 40; }));
}

TEST_F(Presets, AUserNameGoesToTheFileAndTheMaster) {
    CommSetPresetName(h, "#2  Piano", 1);
    const std::vector<Bytes> sent = FramesAfterTick();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes expected = {0xF0, 0x00, 0x61, 0x07, 0x05, 'P', 'i', 'a', 'n', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].end() - 2), expected);
    EXPECT_TRUE(frame::Verify(sent[0].data(), sent[0].size()));
    EXPECT_EQ(net->Sim().SpeakerAt(0)->PresetName(1), "Piano");
    const std::string file = dir.Read("Preset.ini");
    EXPECT_EQ(Line(file, 1), "#2  Piano");
    EXPECT_EQ(Line(file, 0), "#1  Mixing");  // read from the speakers when connecting
    char name[64];
    CommGetPresetName(h, name, 1, sizeof name);
    EXPECT_STREQ(name, "#2  Piano");
}

TEST_F(Presets, AFactoryNameIsWrittenButNotSentAndReadsAsTheDefault) {
    CommSetPresetName(h, "#21 Mine", 20);
    EXPECT_TRUE(FramesAfterTick().empty());
    EXPECT_EQ(Line(dir.Read("Preset.ini"), 20), "#21 Mine");
    char name[64];
    CommGetPresetName(h, name, 20, sizeof name);
    EXPECT_STREQ(name, "#21 BassMgt THXSim");
    CommGetPresetName(h, name, 20, 4);
    EXPECT_STREQ(name, "#21");
}

TEST_F(Presets, FullResetRestoresDefaultNamesAndBands) {
    CommSetPresetName(h, "#3  Drums", 2);
    ASSERT_TRUE(CommSetBqLevel(h, 5.0, 1, 3));
    FramesAfterTick();
    CommResetSpeakers(h, 3, 0);
    uint8_t buf[frame::kMaxFrame];
    const Bytes reset(buf, buf + frame::BuildSystem(buf, 0, 'U', 3));
    EXPECT_EQ(FramesAfterTick(), std::vector<Bytes>{reset});
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 1, 3), 0.0);
    char name[64];
    CommGetPresetName(h, name, 2, sizeof name);
    EXPECT_STREQ(name, "#3  User");
    EXPECT_EQ(Line(dir.Read("Preset.ini"), 0), "#1  User");
}

TEST_F(Presets, ARoleChangeGoesToTheSpeaker) {
    CommSetSpeakerName(h, 9, 2);
    EXPECT_EQ(FramesAfterTick(), (std::vector<Bytes>{{0xF0, 0x00, 0x53, 0x02, 0x54, 0x09, 0x04, 0xF7}}));
    EXPECT_EQ(CommGetSpeakerName(h, 2), 9);
    EXPECT_EQ(net->Sim().SpeakerAt(2)->role, 9);
}

}  // namespace
}  // namespace nym::test
