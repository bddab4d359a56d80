// The traffic trace: frames of both directions decoded into device, command,
// group, index and values, with timestamps, in a file that users can read.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/builtin.h"
#include "sim/decode.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

std::string Describe(const Bytes& f) { return sim::DescribeFrame(f.data(), f.size()); }

TEST(SimDecode, EveryMessageIsDecoded) {
    Bytes band = {0xF0, 0x01, 0x61, 0x06, 0x02};
    for (int w : {1, 250, 1, 70, 9, 0}) band.insert(band.end(), {uint8_t(w >> 7), uint8_t(w & 0x7F)});
    for (int i = 0; i < 18; ++i) band.insert(band.end(), {0x7F, 0x00, 0x00, 0x00});
    band.insert(band.end(), {0x00, 0xF7});
    Bytes table = {0xF0, 0x01, 0x61, 0x04, 0x1E};
    for (int i = 0; i < 63; ++i) table.insert(table.end(), {0x00, 0x00, 0x00, uint8_t(i)});
    table.insert(table.end(), {0x00, 0xF7});

    const std::pair<Bytes, std::string> cases[] = {
        {{0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7}, "connect request dev=0 serial=235678"},
        {{0xF0, 0x02, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0C, 0xF7}, "connect reply dev=2 serial=235678"},
        {{0xF0, 0x00, 0x47, 0x05, 0x00, 0x00, 0x00, 0x23, 0x1B, 0xF7}, "get dev=0 from=5 group=0 start=0 count=35"},
        {{0xF0, 0x02, 0x22, 0x00, 0x1E, 0x00, 0x02, 0x7F, 0x7F, 0x57, 0xF7}, "values dev=2 group=0 start=30 [30:2 31:-1]"},
        {{0xF0, 0x02, 0x22, 0x07, 0x05, 0x4D, 0x69, 0x78, 0x00, 0x19, 0xF7}, "values dev=2 group=7 start=5 names=\"Mix\\x00\""},
        {{0xF0, 0x05, 0x61, 0x00, 0x0A, 0x00, 0x64, 0x03, 0xF7}, "set dev=5 group=0 index=10 value=100"},
        {{0xF0, 0x00, 0x61, 0x07, 0x05, 0x41, 0x42, 0x19, 0xF7}, "set dev=0 group=7 start=5 name=\"AB\""},
        {band,
         "set dev=1 group=6 band=2 words=[0:1 1:250 2:1 3:70 4:9 5:0] coefficients=[-2097152 -2097152 -2097152 "
         "-2097152 -2097152 -2097152 -2097152 -2097152 -2097152 -2097152 -2097152 -2097152 -2097152 -2097152 "
         "-2097152] shifts=[-2097152 -2097152 -2097152]"},
        {{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}, "run mode dev=all mode=1 (loader)"},
        {{0xF0, 0x7F, 0x66, 0x6E, 0xF7}, "version request dev=all"},
        {{0xF0, 0x02, 0x67, 0x00, 0x4F, 0x2D, 0x05, 0x03, 0x01, 0x04, 0x00, 0x02, 0x01, 0x01, 0x01, 0x02, 0x02, 0x01,
          0x00, 0x03, 0x01, 0x05, 0x09, 0xF7},
         "version reply dev=2 serial=1300101 model=3 role=1 components=[0:2.01 1:1.02 2:1.00 3:1.05]"},
        {{0xF0, 0x7F, 0x62, 0x03, 0x01, 0x09, 0x05, 0x40, 0x00, 0x00, 0x01, 0x04, 0x34, 0xF7},
         "upload header dev=all type=3 version=1.09 region=90112 length=132"},
        {{0xF0, 0x7F, 0x63, 0x00, 0x00, 0x05, 0x01, 0x02, 0x0A, 0x0B, 0x3D, 0x63, 0xF7},
         "upload block dev=all block=0 length=5 nibbles=4 sum=61"},
        {{0xF0, 0x02, 0x65, 0x00, 0x4F, 0x2D, 0x06, 0x04, 0x01, 0xF7},
         "upload reply dev=2 serial=1300102 status=4 (checksum error)"},
        {{0xF0, 0x00, 0x53, 0x01, 0x54, 0x05, 0x7B, 0xF7}, "system dev=0 slot=1 role=5"},
        {{0xF0, 0x00, 0x53, 0x00, 0x55, 0x03, 0x7D, 0xF7}, "system dev=0 slot=0 reset kind=3"},
        {{0xF0, 0x00, 0x5A, 0x2F, 0xF7}, "command 0x5A dev=0 bytes=0"},
        {{0xF0, 0x00, 0x47, 0x01, 0x02, 0x3B, 0xF7}, "get dev=0 (unexpected length)"},
        {{0xF0, 0x00, 0x61, 0x3B, 0xF7}, "set dev=0 (truncated)"},
        {{0xF0, 0x00, 0xF7}, "not a frame"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Describe(bytes), text);
    EXPECT_EQ(Describe(table).rfind("set dev=1 group=4 marker=30 coefficients=[0 1 2 ", 0), 0u) << Describe(table);
    EXPECT_NE(Describe(table).find(" 59] shifts=[60 61 62]"), std::string::npos) << Describe(table);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The line of the trace that contains what, without its timestamp; "" if none.
std::string Find(const std::vector<std::string>& lines, const std::string& what) {
    for (const auto& l : lines)
        if (l.find(what) != std::string::npos) return l.substr(11);
    return "";
}

TEST(SimTrace, WritesEveryFrameOfBothDirectionsDecoded) {
    TempDir dir;
    sim::Options options = SimHarness::FastOptions();
    options.tracePath = dir.File("trace.log");
    {
        SimHarness net("stereo", options);
        const auto host = net.OpenHost();
        host->Send({0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7});
        host->NextFrame();
        host->Send({0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0D, 0xF7});
        host->Send(Frame(5, 'G', {2, 0, 0, 0, 1}));
        net.Sim().DropReplies(1);
        host->Send(Frame(0, 'G', {2, 0, 0, 0, 1}));
        host->Send(Frame(0, 'G', {2, 0, 0, 0, 1}));
        host->NextFrame();
    }
    const auto lines = Lines(dir.Read("trace.log"));
    ASSERT_FALSE(lines.empty());
    // Seconds since the start, to the millisecond: the first frame comes
    // within moments (how many milliseconds depends on the machine's load).
    EXPECT_EQ(lines[0].substr(0, 7), "     0.") << lines[0];
    EXPECT_EQ(lines[0][10], ' ') << lines[0];
    EXPECT_EQ(Find(lines, "connect request"),
              "host>sim F0 00 51 00 0E 31 1E 00 00 0B F7 | connect request dev=0 serial=235678");
    EXPECT_EQ(Find(lines, "connect reply"), "sim>host F0 02 52 00 0E 31 1E 00 00 0C F7 | connect reply dev=2 serial=235678");
    EXPECT_EQ(Find(lines, "dropped"), "host>sim F0 00 51 00 0E 31 1E 00 00 0D F7 | dropped: bad checksum");
    EXPECT_EQ(Find(lines, "ignored"),
              "host>sim F0 05 47 02 00 00 00 01 3B F7 | get dev=5 from=2 group=0 start=0 count=1 -> ignored: no speaker 5");
    EXPECT_EQ(Find(lines, "not sent"),
              "sim      F0 02 22 00 00 01 48 22 F7 | values dev=2 group=0 start=0 [0:200] -> not sent (drop fault)");
    EXPECT_EQ(Find(lines, "sim>host F0 02 22"), "sim>host F0 02 22 00 00 01 48 22 F7 | values dev=2 group=0 start=0 [0:200]");
    EXPECT_EQ(Find(lines, "| token"), "") << "tokens are traced only when asked for";
    // Timestamps never go backwards.
    double last = 0;
    for (const auto& l : lines) {
        const double t = std::stod(l.substr(0, 10));
        EXPECT_GE(t, last) << l;
        last = t;
    }
}

TEST(SimTrace, TokensAndAnswersWhenAskedFor) {
    TempDir dir;
    sim::Options options = SimHarness::FastOptions();
    options.tracePath = dir.File("trace.log");
    options.traceTokens = true;
    {
        SimHarness net("stereo", options);
        const auto host = net.OpenHost();
        const int t = host->NextToken();
        host->Send({0xFE, 0x02, static_cast<uint8_t>(t)});
        EXPECT_TRUE(net.Sim().WaitUntil([](const sim::Network&, const sim::Counters& c) { return c.tokenAnswers == 1; }, 2s));
    }
    const auto lines = Lines(dir.Read("trace.log"));
    EXPECT_EQ(Find(lines, "| token").rfind("sim>host FE 00 ", 0), 0u);
    EXPECT_EQ(Find(lines, "token answer").rfind("host>sim FE 02 ", 0), 0u);
}

TEST(SimTrace, UnwritableTraceStopsTheStart) {
    TempDir dir;
    sim::Options options = SimHarness::FastOptions();
    options.tracePath = dir.File("missing/trace.log");
    sim::Network net;
    ASSERT_TRUE(sim::BuiltinNetwork("stereo", net));
    sim::Simulator s(net, options);
    std::string error;
    EXPECT_FALSE(s.Start(&error));
    EXPECT_EQ(error.rfind("cannot write the trace file " + dir.File("missing/trace.log") + ": ", 0), 0u) << error;
}

}  // namespace
}  // namespace nym::test
