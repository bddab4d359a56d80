// Changes in both directions on a connected link: setters become set frames on
// the next tick, and what the speakers report lands in the records.
#include <vector>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

// Every test starts connected on port 1, with the simulator's record of received frames cleared so
// that only frames sent after connecting are compared.
class Changes : public SimLinkTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Connect(1));
        net->Sim().ClearReceived();
    }
};

// 3.0 dB lands in word 26 (0x1A) of speaker 3 as -6, whose 14-bit two's complement 0x3FFA goes out
// as the bytes 0x7F and 0x7A.
TEST_F(Changes, TrebleOfThreeDecibelsTravelsAsTheBytesOfMinusSix) {
    CommSetEQHiFloat(h, 3.0f, 3);
    const std::vector<Bytes> expected = {{0xF0, 0x03, 0x61, 0x00, 0x1A, 0x7F, 0x7A, 0x16, 0xF7}};
    EXPECT_EQ(FramesAfterTick('a'), expected);
    EXPECT_EQ(net->Sim().SpeakerAt(3)->Word(26), -6);
}

// The expected frames are sorted by word (0, 2, 5, 8, 12, 16), not by the order of the calls.
// Standby mode and backlight share word 8, so they go out as one frame holding 3 | 2 << 6 = 131.
TEST_F(Changes, GlobalSettersSendChangedWordsOfTheMasterInAscendingOrder) {
    CommSetWordSync(h, 2, 0);         // 12
    CommSetVolume(h, 125);            // 0
    CommSetLock(h, 0x7FFF, 1, 0);     // 16, masked to 14 bits
    CommSetStandbyMode(h, 3);         // 8
    CommSetBackLight(h, 2);           // 8 again
    CommSetStoredVolume(h, 5, 310);   // 5
    CommSetBassMgmtLvl(h, 4, 0);      // 2
    const uint16_t multi = static_cast<uint16_t>(CommGetStandbyMode(h) | (CommGetBackLight(h) << 6));
    EXPECT_EQ(multi, 3 | (2 << 6));
    const std::vector<Bytes> expected = {SetFrame(0, 0, 125), SetFrame(0, 2, 4), SetFrame(0, 5, 310), SetFrame(0, 8, 3 | 0x80),
                                         SetFrame(0, 12, 2), SetFrame(0, 16, 0x3FFF)};
    EXPECT_EQ(FramesAfterTick('a'), expected);
    EXPECT_EQ(net->Sim().SpeakerAt(4)->Word(0), 125);  // a network word reaches everyone
    // A second tick sends nothing, since every changed word went out on the first.
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{});
}

// Frames come sorted by device, then by word: device 2 word 20, device 3 word 34, then device 4
// words 18, 24 and 29.
TEST_F(Changes, LocalSettersSendOnlyTheirSpeakersChangedWords) {
    CommSetDelayVal(h, 40, 4);
    CommSetPosition(h, 2, 4);
    CommSetRelativeValFloat(h, -1.5f, 2);
    CommSetSubPhase(h, 1, 3);
    CommSetEQ(h, 2, 7, 4);  // word 24
    const std::vector<Bytes> expected = {SetFrame(2, 20, 15), SetFrame(3, 34, 1), SetFrame(4, 18, 40), SetFrame(4, 24, 7), SetFrame(4, 29, 2)};
    EXPECT_EQ(FramesAfterTick('a'), expected);
}

// A setter that ends at the value already held leaves no change to send. This holds both after a
// round trip (+40 then back) and when volume is set to itself.
TEST_F(Changes, AValueSetBackBeforeTheTickSendsNothing) {
    const int32_t before = CommGetDelayVal(h, 0);
    CommSetDelayVal(h, before + 40, 0);
    CommSetDelayVal(h, before, 0);
    CommSetVolume(h, CommGetVolume(h));
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{});
}

// Each call sets the bit of its slot in one mask, so both go out together in word 9 of device 0 as
// 16 | 2 = 18, and the simulator applies it to speaker 4.
TEST_F(Changes, MuteGoesOutAsTheWholeMaskToDeviceZero) {
    CommSetMute(h, 1, 4);  // role 5
    CommSetMute(h, 1, 1);  // role 2
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{SetFrame(0, 9, (1 << 4) | (1 << 1))});
    EXPECT_TRUE(net->Sim().SpeakerAt(4)->Muted());
    EXPECT_TRUE(CommGetMute(h, 4));
    EXPECT_FALSE(CommGetMute(h, 3));
    EXPECT_EQ(CommGetGlobalMute(h), (1 << 4) | (1 << 1));
}

// A value that comes in from a speaker, here word 18 of speaker 2, changes the record without
// being sent back. The new-data flag reads true once and is cleared by that read.
TEST_F(Changes, RepliesAreNeverEchoed) {
    net->Sim().Change([](sim::Network& n) { n.Find(2)->words[18] = 77; });
    CommResolveSpeakerLocal(h, 2);
    ASSERT_TRUE(session.TickUntil([&] { return CommGetDelayVal(h, 2) == 77; }));
    EXPECT_TRUE(CommIsSpeakerLocalDataNew(h, 2));
    EXPECT_FALSE(CommIsSpeakerLocalDataNew(h, 2));
    net->Sim().ClearReceived();
    session.TickFor(100ms);
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{});
}

// A front-panel change arrives unasked and reaches the master's volume; as with replies, the
// global flag reads true once and nothing is sent back.
TEST_F(Changes, AFrontPanelChangeReachesTheMasterRecord) {
    ASSERT_TRUE(net->Sim().Knob(3, 0, 333));
    ASSERT_TRUE(session.TickUntil([&] { return CommGetVolume(h) == 333; }));
    EXPECT_TRUE(CommIsSpeakerGlobalDataNew(h));
    EXPECT_FALSE(CommIsSpeakerGlobalDataNew(h));
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{});
}

TEST_F(Changes, AReplyFromAnotherSpeakerUpdatesTheMastersGlobalWords) {
    // Only speaker 2 holds the new word clock setting.
    net->Sim().Change([](sim::Network& n) { n.Find(2)->words[12] = 3; });
    // Called for its side effect: it clears any earlier flag, so the check below sees only the
    // flag raised by speaker 2's reply.
    CommIsSpeakerGlobalDataNew(h);
    CommResolveSpeakerLocal(h, 2);
    ASSERT_TRUE(session.TickUntil([&] { return CommGetWordSync(h, 0) == 3; }));
    EXPECT_TRUE(CommIsSpeakerGlobalDataNew(h));
}

// Bits 0 and 5 of the mask map to slots 0 and 5, so after the report slot 0 reads muted too and
// slots 1 to 4 stay unmuted.
TEST_F(Changes, AMuteMaskFromTheSpeakersSpreadsToEveryRecord) {
    ASSERT_TRUE(net->Sim().Knob(0, 9, (1 << 0) | (1 << 5)));  // roles 1 and 6
    ASSERT_TRUE(session.TickUntil([&] { return CommGetMute(h, 5); }));
    EXPECT_TRUE(CommGetMute(h, 0));
    for (uint8_t s = 1; s < 5; ++s) EXPECT_FALSE(CommGetMute(h, s)) << "slot " << int(s);
}

TEST_F(Changes, HostMutesSurviveALaterFrontPanelReport) {
    CommSetMute(h, 1, 3);  // role 4, not the master's
    // Flushes the mute frame, so the front-panel report below comes after the host's mask was
    // sent.
    FramesAfterTick('a');
    ASSERT_TRUE(net->Sim().Knob(0, 0, 200));
    ASSERT_TRUE(session.TickUntil([&] { return CommGetVolume(h) == 200; }));
    // The later report changes only the volume; the mask still holds the host's bit 3 alone.
    EXPECT_TRUE(CommGetMute(h, 3));
    EXPECT_EQ(CommGetGlobalMute(h), 1 << 3);
}

TEST_F(Changes, ChangingAMutedSpeakersOwnSettingSendsNoMuteWord) {
    CommSetMute(h, 1, 3);
    CommSetMute(h, 1, 4);
    FramesAfterTick('a');
    CommResolveSpeakerLocal(h, 3);  // its reply carries the network's mask
    ASSERT_TRUE(session.TickUntil([&] { return CommIsSpeakerLocalDataNew(h, 3); }));
    // Speaker 3's reply has updated its record with the network's mask, yet this local change
    // sends only word 18, not word 9, and speaker 4 stays muted.
    CommSetDelayVal(h, 17, 3);
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{SetFrame(3, 18, 17)});
    EXPECT_TRUE(net->Sim().SpeakerAt(4)->Muted());
}

TEST_F(Changes, AFrontPanelReportLeavesAnOutstandingRequestOutstanding) {
    net->Sim().Change([](sim::Network& n) { n.Find(3)->words[18] = 55; });
    // The report reaches the line first, then the reply to the request.
    ASSERT_TRUE(net->Sim().Knob(1, 0, 210));
    CommResolveSpeakerLocal(h, 3);
    // Had the report taken the request's place, the reply would be dropped.
    EXPECT_TRUE(session.TickUntil([&] { return CommGetDelayVal(h, 3) == 55; }));
    // Both the report and the reply reach the records: the volume of 210 and the delay of 55.
    EXPECT_EQ(CommGetVolume(h), 210);
}

TEST_F(Changes, ExtraParametersReadZeroAfterAReply) {
    CommResolveSpeakerLocal(h, 1);
    // Parameter 1 reading 4 is the sign that the reply has landed; parameters 35 to 48 then read
    // 0, while 49 lies past the end and reads -1.
    ASSERT_TRUE(session.TickUntil([&] { return CommGetParameter(h, 1, 1) == 4; }));
    for (uint32_t i = 35; i < 49; ++i) EXPECT_EQ(CommGetParameter(h, 1, i), 0) << i;
    EXPECT_EQ(CommGetParameter(h, 1, 49), -1);
}

TEST_F(Changes, WordEightFieldsSitAtTheirBitsAndAnyNonZeroSetsAFlag) {
    const int before = net->Sim().SpeakerAt(0)->Word(8);
    CommSetSleepMode(h, 5);        // bits 3..5
    CommSetBackLight(h, 7);        // bits 6..7: cut to 3
    CommSetSetupInPreset(h, 2);    // bit 8
    CommSetStoreMasterVol(h, 0);   // bit 9
    CommSetFrontLock(h, 0x80);     // bit 10
    // before & ~0x07F8 clears bits 3 to 10, and each setter then adds its field: 5 << 3 = 40,
    // backlight 7 cut to 3 gives 3 << 6 = 192, the preset flag gives 0x100, store-volume 0 leaves
    // bit 9 clear, and front lock 0x80 sets 0x400.
    const int expected = (before & ~0x07F8) | (5 << 3) | (3 << 6) | 0x0100 | 0x0400;
    // If word 8 already held these bits no frame would be sent, so the test needs a real change.
    ASSERT_NE(expected, before);
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{SetFrame(0, 8, expected)});
    EXPECT_EQ(CommGetBackLight(h), 3);
    EXPECT_TRUE(CommGetSetupInPreset(h));
    EXPECT_FALSE(CommGetStoreMasterVol(h));
}

// Bands sit from word 22 on (band 2 at 24, band 4 at 26), so band 5 would be word 27; its setter
// sends nothing and its getter returns -1.
TEST_F(Changes, AnEqBandPastTheLastWritesNoWord) {
    CommSetEQ(h, 5, 7, 4);  // word 27 if it were a band
    CommSetEQ(h, 4, 7, 4);  // word 26
    EXPECT_EQ(CommGetEQ(h, 5, 4), -1);
    EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{SetFrame(4, 26, 7)});
}

}  // namespace
}  // namespace nym::test
