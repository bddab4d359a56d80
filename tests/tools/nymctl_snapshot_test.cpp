// nymctl snapshot against nym-sim: save, a change, diff, a restore that
// writes exactly the one word that differs, diff again; speakers missing,
// extra or of another model; an adapter that vanishes mid-restore and a
// second restore that finishes; broken files.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

using NymctlSnapshot = NymctlOnSim;

// A set frame for word 18 (delay) of device with the value 0.
Bytes DelayZero(uint8_t device) {
    const uint8_t check = static_cast<uint8_t>(((0xF0 ^ device ^ 0x61 ^ 0x12) + 9) & 0x7F);
    return {0xF0, device, 0x61, 0x00, 0x12, 0x00, 0x00, check, 0xF7};
}

TEST_F(NymctlSnapshot, SaveChangeDiffRestoreDiffAgain) {
    const std::string file = dir.File("studio.json");
    const Outcome save = nymctl.Run({"snapshot", "save", file});
    ASSERT_EQ(save.code, 0) << save.err;
    EXPECT_EQ(save.out, "saved 6 speakers to " + file + "\n");

    ASSERT_TRUE(net.Sim().Knob(1, 18, 50));  // someone sets a delay at the speaker
    const Outcome diff = nymctl.Run({"snapshot", "diff", file});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(diff.out, "serial 2010002 (slot 1, R Front, Oval10): delay: 0.00 m -> 0.50 m\n");

    SetFrames();
    const Outcome restore = nymctl.Run({"snapshot", "restore", file});
    EXPECT_EQ(restore.code, 0) << restore.err;
    EXPECT_EQ(restore.out,
              "serial 2010002 (slot 1, R Front, Oval10): delay: 0.50 m -> 0.00 m: written\n"
              "read back: the network matches the snapshot\n");
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{DelayZero(1)});
    EXPECT_EQ(DelayZero(1), (Bytes{0xF0, 0x01, 0x61, 0x00, 0x12, 0x00, 0x00, 0x0B, 0xF7}));
    EXPECT_EQ(net.Sim().SpeakerAt(1)->Word(18), 0);

    const Outcome again = nymctl.Run({"snapshot", "diff", file});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "");
    const Outcome nothing = nymctl.Run({"snapshot", "restore", file});
    EXPECT_EQ(nothing.code, 0) << nothing.err;
    EXPECT_EQ(nothing.out, "the network matches the snapshot\n");
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});
}

// Speakers are matched by serial: one that is gone, one that is new and one
// that is now another model are named, and nothing is written to them.
TEST_F(NymctlSnapshot, ARestoreSkipsMissingExtraAndOtherModelSpeakers) {
    const std::string file = dir.File("studio.json");
    ASSERT_EQ(nymctl.Run({"snapshot", "save", file}).code, 0);
    net.Sim().Change([](sim::Network& n) {
        n.Find(4)->serial = 7777777;  // the L Sur was exchanged
        n.Find(5)->model = 20;        // the R Sur reports another model
    });
    for (int device : {2, 4, 5}) ASSERT_TRUE(net.Sim().Knob(device, 18, 50));
    SetFrames();
    const Outcome restore = nymctl.Run({"snapshot", "restore", file});
    EXPECT_EQ(restore.code, 4);
    EXPECT_EQ(restore.out,
              "serial 7777777 (slot 4, L Sur, Oval8): not in the snapshot; left alone\n"
              "serial 2010006 (slot 5, R Sur, Oval10): the snapshot has a Oval8 under this serial; skipped\n"
              "serial 2010005 (slot 4, L Sur, Oval8): not in the network; skipped\n"
              "serial 2010003 (slot 2, Center, Oval10): delay: 0.50 m -> 0.00 m: written\n"
              "read back: still different:\n"
              "serial 7777777 (slot 4, L Sur, Oval8): only in the network\n"
              "serial 2010006 (slot 5, R Sur, Oval10): a Oval8 in " + file + "\n"
              "serial 2010005 (slot 4, L Sur, Oval8): only in " + file + "\n");
    EXPECT_EQ(restore.err, "nymctl: the network does not match " + file + ": 3 differences remain\n");
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{DelayZero(2)});
    EXPECT_EQ(net.Sim().SpeakerAt(4)->Word(18), 50);
    EXPECT_EQ(net.Sim().SpeakerAt(5)->Word(18), 50);
}

// The adapter vanishes after the first word reached its speaker: the restore
// says for every change whether it was written, and a second restore on the
// network as it was left writes exactly the rest.
TEST_F(NymctlSnapshot, ARestoreCutShortSaysWhatWasWrittenAndASecondOneFinishes) {
    sim::Options paced = SimHarness::FastOptions();
    paced.pacing = true;  // at line speed, so that the restore is still running when the adapter goes
    SimHarness line{"5.1", paced};
    ASSERT_TRUE(line.Started());
    nymctl.MapPort(1, line.DevicePath());
    const std::string file = dir.File("studio.json");
    ASSERT_EQ(nymctl.Run({"snapshot", "save", file}).code, 0);
    for (int device = 1; device <= 5; ++device) ASSERT_TRUE(line.Sim().Knob(device, 18, 50));

    auto running = nymctl.Start({"snapshot", "restore", file});
    ASSERT_TRUE(running);
    const bool firstTaken = line.Sim().WaitUntil(
        [](const sim::Network& n, const sim::Counters&) { return n.Find(1)->Word(18) == 0; }, 20s);
    line.Sim().Vanish();
    const Outcome cut = running->Finish(60s);
    ASSERT_TRUE(firstTaken);
    EXPECT_EQ(cut.code, 5);
    EXPECT_EQ(cut.err, "nymctl: connection lost on COM1: the adapter is gone (its device failed or was unplugged)\n");
    const sim::Network left = line.Sim().Snapshot();
    std::vector<uint8_t> stillDifferent;
    int written = 0;
    for (int device = 1; device <= 5; ++device) {
        SCOPED_TRACE(device);
        const std::string change = ": delay: 0.50 m -> 0.00 m: ";
        const std::size_t at = cut.out.find("(slot " + std::to_string(device) + ",");
        ASSERT_NE(at, std::string::npos) << cut.out;
        const std::string status = cut.out.substr(cut.out.find(change, at) + change.size(),
                                                  cut.out.find('\n', at) - cut.out.find(change, at) - change.size());
        const bool taken = left.Find(device)->Word(18) == 0;
        if (status == "written") {
            EXPECT_TRUE(taken);
            ++written;
        } else if (status == "not written") {
            EXPECT_FALSE(taken);
        } else {
            EXPECT_EQ(status, "sent, not read back");
        }
        if (!taken) stillDifferent.push_back(static_cast<uint8_t>(device));
    }
    EXPECT_NE(cut.out.find("restore stopped: " + std::to_string(written) + " of 5 changes written"), std::string::npos)
        << cut.out;
    ASSERT_FALSE(stillDifferent.empty()) << "the adapter went after the last word: " << cut.out;

    SimHarness again{left};
    ASSERT_TRUE(again.Started());
    nymctl.MapPort(1, again.DevicePath());
    const Outcome finish = nymctl.Run({"snapshot", "restore", file});
    EXPECT_EQ(finish.code, 0) << finish.out << finish.err;
    std::vector<Bytes> expected;
    for (uint8_t device : stillDifferent) expected.push_back(DelayZero(device));
    EXPECT_EQ(ReceivedFrames(again.Sim(), 'a'), expected);
    for (int device = 1; device <= 5; ++device) EXPECT_EQ(again.Sim().SpeakerAt(device)->Word(18), 0);
}

TEST_F(NymctlSnapshot, BrokenFilesAreNamedWithTheirFault) {
    const std::string good = dir.File("good.json");
    ASSERT_EQ(nymctl.Run({"snapshot", "save", good}).code, 0);
    std::string text = dir.Read("good.json");
    const std::string word = "\"word\": 200";  // the volume
    ASSERT_NE(text.find(word), std::string::npos);
    dir.Write("word.json", text.replace(text.find(word), word.size(), "\"word\": \"200\""));
    dir.Write("text.json", "volume = -20\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"snapshot", "show", dir.File("none.json")}, 2, dir.File("none.json") + ": No such file or directory"},
        {{"snapshot", "show", dir.File("text.json")}, 8,
         dir.File("text.json") + ": document: not JSON: parse error at line 1, column 1: syntax error while parsing "
                                 "value - invalid literal; last read: 'v'"},
        {{"snapshot", "restore", dir.File("word.json")}, 8, dir.File("word.json") + ": network.volume.word: not a number"},
        // A broken second file is trouble, not a difference.
        {{"snapshot", "diff", good, dir.File("word.json")}, 8, dir.File("word.json") + ": network.volume.word: not a number"},
        {{"snapshot", "diff"}, 1, "usage: nymctl snapshot diff FILE [FILE2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "nymctl: " + c.err + "\n");
    }
    const Outcome same = nymctl.Run({"snapshot", "diff", good, good});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
    const Outcome show = nymctl.Run({"snapshot", "show", good});
    EXPECT_EQ(show.code, 0);
    EXPECT_NE(show.out.find("\nspeaker 2010004: slot 3, (C) Sub, QR212 xLP\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\n  volume           -20.0 dB\n"), std::string::npos) << show.out;
}

}  // namespace
}  // namespace nym::test
