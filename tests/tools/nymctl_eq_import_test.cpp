// nymctl eq import against nym-sim: a REW filter file written as the bands of
// one speaker, frame by frame as eq set writes them, and read back; a file
// that is refused, or only shown, sends nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

using NymctlEqImport = NymctlOnSim;

// As REW exports it, with an all-pass that no band can take.
const char* const kRoom =
    "Filter Settings file\r\n"
    "\r\n"
    "Room EQ V5.31.3\r\n"
    "Equaliser: Generic\r\n"
    "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\r\n"
    "Filter  2: ON  HPQ      Fc   30.0 Hz  Q  0.500\r\n"
    "Filter  3: ON  LS       Fc   80.0 Hz  Gain  -3.0 dB  Q  0.80\r\n"
    "Filter  4: ON  None\r\n"
    "Filter  5: ON  AP       Fc    900 Hz  Q  0.707\r\n";

const char* const kPlan =
    "band 1: Parametric     63 Hz   -5.00 dB  0.36 oct     from filter 1 (PK)\n"
    "band 2: High Pass      30 Hz    0.00 dB  damping 2.00 from filter 2 (HPQ)\n"
    "band 3: Low Shelf      80 Hz   -3.00 dB  slope 9      from filter 3 (LS)\n"
    "band 4: Band Off\n"
    "largest difference from the file's curve: 0.05 dB at 55 Hz (20 Hz to 20 kHz at 96 kHz)\n";

const char* const kRefusal = ": filter 5 (line 9): AP (all-pass) only turns the phase; no band type does\n";

std::vector<Bytes> GroupSixFrames(const std::vector<Bytes>& frames) {
    std::vector<Bytes> six;
    for (const Bytes& f : frames)
        if (f.size() > 3 && f[3] == 0x06) six.push_back(f);
    return six;
}

TEST_F(NymctlEqImport, WritesTheBandsAsEqSetDoesAndReadsThemBack) {
    dir.Write("room.txt", kRoom);
    SetFrames();
    const Outcome o = nymctl.Run({"eq", "import", dir.File("room.txt"), "--speaker", "1", "--accept-rest"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "nymctl: " + dir.File("room.txt") + kRefusal);
    EXPECT_EQ(o.out, std::string(kPlan) +
                         "slot 1 reads back:\n"
                         "band  type         freq Hz   gain dB  width\n"
                         "   1  Parametric        63     -5.00  0.36 oct\n"
                         "   2  High Pass         30      0.00  damping 2.00\n"
                         "   3  Low Shelf         80     -3.00  slope 9\n"
                         "   4  Band Off       10000      0.00  1.00 oct\n");
    const std::vector<Bytes> frames = SetFrames();
    ASSERT_EQ(frames.size(), 5u);
    // Each band's frame starts with group 6, the band and its six words.
    const Bytes heads[4] = {
        {0xF0, 0x01, 0x61, 0x06, 0x00, 0x00, 0x01, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x24, 0x00, 0x09, 0x7C, 0x0C},
        {0xF0, 0x01, 0x61, 0x06, 0x01, 0x00, 0x06, 0x00, 0x1E, 0x00, 0x00, 0x01, 0x48, 0x00, 0x09, 0x00, 0x00},
        {0xF0, 0x01, 0x61, 0x06, 0x02, 0x00, 0x03, 0x00, 0x50, 0x00, 0x00, 0x00, 0x64, 0x00, 0x09, 0x7D, 0x54},
        {0xF0, 0x01, 0x61, 0x06, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x64, 0x00, 0x09, 0x00, 0x00},
    };
    for (std::size_t b = 0; b < 4; ++b) {
        ASSERT_EQ(frames[b].size(), 91u);
        EXPECT_EQ(Bytes(frames[b].begin(), frames[b].begin() + 17), heads[b]) << "band " << b + 1;
    }
    EXPECT_EQ(frames[4], (Bytes{0xF0, 0x01, 0x61, 0x00, 0x1C, 0x00, 0x01, 0x16, 0xF7}));
    const uint16_t words[24] = {1, 63, 0, 36, 9, 0x3FFF & -500, 6, 30, 0, 200, 9, 0,
                                3, 80, 0, 100, 9, 0x3FFF & -300, 0, 0, 10, 100, 9, 0};
    const auto speaker = net.Sim().SpeakerAt(1);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(speaker->bands[static_cast<std::size_t>(i)], words[i]) << "word " << i;

    // The same bands set one by one with eq set on a fresh network: the
    // same frames, coefficients included.
    SimHarness other("5.1");
    ASSERT_TRUE(other.Started());
    Nymctl byHand(dir.Path());
    byHand.MapPort(1, other.DevicePath());
    const std::vector<std::vector<std::string>> sets = {
        {"1", "type", "Parametric", "freq", "63", "gain", "-5", "width", "0.36"},
        {"2", "type", "High Pass", "freq", "30", "gain", "0", "width", "2"},
        {"3", "type", "Low Shelf", "freq", "80", "gain", "-3", "slope", "9"},
        {"4", "type", "Band Off"},
    };
    other.Sim().ClearReceived();
    for (std::vector<std::string> args : sets) {
        args.insert(args.begin(), {"eq", "set"});
        args.insert(args.end(), {"--speaker", "1"});
        const Outcome set = byHand.Run(args);
        ASSERT_EQ(set.code, 0) << set.err;
    }
    EXPECT_EQ(GroupSixFrames(ReceivedFrames(other.Sim(), 'a')), GroupSixFrames(frames));
}

TEST_F(NymctlEqImport, ARefusedOrShownImportSendsNothing) {
    dir.Write("room.txt", kRoom);
    dir.Write("broken.txt", "Filter Settings file\nFilter 1: ON PK Fc 63 Hz Gain -5 dB\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    };
    const std::string room = dir.File("room.txt");
    const std::string broken = dir.File("broken.txt");
    const Case cases[] = {
        {{"eq", "import", room, "--speaker", "1"}, 7, "",
         "nymctl: " + room + kRefusal + "nymctl: " + room + ": nothing imported (--accept-rest imports the filters that fit)\n"},
        {{"eq", "import", room, "--speaker", "1", "--accept-rest", "--dry-run"}, 0, kPlan, "nymctl: " + room + kRefusal},
        {{"eq", "import", broken, "--speaker", "1"}, 7, "",
         "nymctl: " + broken + ": line 2: no Q\nnymctl: " + broken + ": nothing imported\n"},
        {{"eq", "import", dir.File("none.txt"), "--speaker", "1"}, 2, "",
         "nymctl: " + dir.File("none.txt") + ": cannot be read\n"},
        {{"eq", "import", room}, 1, "", "nymctl: give --speaker SLOT (nymctl list shows the slots)\n"},
        {{"eq", "import", "--speaker", "1"}, 1, "", "nymctl: usage: nymctl eq import FILE\n"},
    };
    net.Sim().ClearReceived();
    for (const Case& c : cases) {
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, c.code) << c.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
    EXPECT_TRUE(ReceivedFrames(net.Sim()).empty());
    const auto speaker = net.Sim().SpeakerAt(1);
    EXPECT_EQ(speaker->bands[0], 3) << "band 1 is still the default low shelf";
}

}  // namespace
}  // namespace nym::test
