// Firmware against the simulator: version query and uploads, frame by frame.
// Every upload keeps its prescribed waits (about 7.5 s), so each test runs one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "tests/support/sim_link.h"

namespace nym::test {
namespace {

const char kPair[] = R"(
[speaker]
device = 0
serial = 1300101
role = 1
model = 3
firmware.appl = 1.05
firmware.boot = 1.02
firmware.fpga = 2.01

[speaker]
device = 1
serial = 1300102
role = 2
model = 3
firmware.appl = 1.04
)";

std::string Syx(uint8_t type, uint8_t major, uint8_t minor, const Bytes& payload) {
    std::string s = {static_cast<char>(type), static_cast<char>(major), static_cast<char>(minor),
                     static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    s.append(payload.begin(), payload.end());
    return s;
}

Bytes Image(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    if (n >= 2) out[0] = 0x12, out[1] = 0xAB;
    return out;
}

// Whether the simulator sees the host's port closed within a second.
bool PortClosed(sim::Simulator& sim) {
    return Eventually([&] { return !sim.HostConnected(); });
}

// Every speaker's run mode, in device order.
std::vector<sim::RunMode> Modes(const sim::Simulator& sim) {
    std::vector<sim::RunMode> modes;
    for (const auto& s : sim.Snapshot().speakers) modes.push_back(s.mode);
    return modes;
}

int RecordsInUse(const NymUploadResult* r) {
    int n = 0;
    while (n < 18 && r[n].lastBlock >= 0) ++n;
    return n;
}

class Firmware : public SimLinkTest {
protected:
    Firmware() : SimLinkTest(SimHarness::FromText(kPair)) {}
    void SetUp() override {
        ASSERT_TRUE(net->Started());
        CommSetPacketLatencyTime(h, 5);
    }
    void IntoLoaderMode() {
        net->Sim().Change([](sim::Network& n) {
            for (auto& s : n.speakers) s.mode = sim::RunMode::kLoader;
        });
    }
    const NymUploadResult* Upload(const std::string& file, uint8_t typeFlag = 0, NymProgressFn progress = nullptr) {
        return CommUploadFile(h, dir.File(file).c_str(), typeFlag, 0, 0, 1, progress);
    }
    // In loader mode, uploads a 10-block Nym15 image and asks for the abort
    // from the first progress callback.
    const NymUploadResult* UploadAbortedAtTheFirstCallback();
};

TEST_F(Firmware, BootImageOf129BlocksWrapsTheBlockNumberAndStaysInLoaderMode) {
    IntoLoaderMode();
    const Bytes image = Image(129 * 66);
    dir.Write("boot.syx", Syx(1, 1, 3, image));
    const NymUploadResult* r = Upload("boot.syx");
    ASSERT_EQ(RecordsInUse(r), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r[i].status, 0) << i;
        EXPECT_EQ(r[i].lastBlock, 129 & 0x7F) << i;
    }
    EXPECT_EQ(r[0].serial + r[1].serial, 1300101u + 1300102u);
    const std::vector<Bytes> blocks = ReceivedFrames(net->Sim(), 'c');
    ASSERT_EQ(blocks.size(), 129u);
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i][3], i & 0x7F) << i;
    // The first block: number 0, length field 2k+1 = 133, nibbles, sum.
    const Bytes& b0 = blocks[0];
    ASSERT_EQ(b0.size(), 66u * 2 + 9);
    EXPECT_EQ(Bytes(b0.begin(), b0.begin() + 10), (Bytes{0xF0, 0x7F, 0x63, 0x00, 0x01, 0x05, 0x01, 0x02, 0x0A, 0x0B}));
    uint32_t sum = 0;
    for (int i = 0; i < 66; ++i) sum += image[i];
    EXPECT_EQ(b0[b0.size() - 3], sum & 0x7F);
    EXPECT_TRUE(frame::Verify(b0.data(), b0.size()));
    EXPECT_EQ(net->Sim().SpeakerAt(1)->firmware.boot, (sim::Version{1, 3}));
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'd').empty());  // a boot image leaves the loader running
    EXPECT_EQ(CommGetRunMode(h), 1);
    EXPECT_TRUE(PortClosed(net->Sim()));
}

TEST_F(Firmware, FlaggedLogicImageOfTwoBlocksEndsInNormalMode) {
    IntoLoaderMode();
    dir.Write("fpga.syx", Syx(0, 2, 7, Image(132)));
    CommSetGlobalUploadTimeout(h, 20000);  // overwritten by the upload
    const NymUploadResult* r = Upload("fpga.syx", 1);
    EXPECT_EQ(CommGetGlobalUploadTimeout(h), 10000);
    ASSERT_EQ(RecordsInUse(r), 2);
    EXPECT_EQ(r[0].status, 0);
    const std::vector<Bytes> header = ReceivedFrames(net->Sim(), 'b');
    ASSERT_EQ(header.size(), 1u);
    // Type 0 | 64, version 2.7, region 4096 and length 132 in 21 bits.
    EXPECT_EQ(Bytes(header[0].begin(), header[0].end() - 2),
              (Bytes{0xF0, 0x7F, 0x62, 0x40, 0x02, 0x07, 0x00, 0x20, 0x00, 0x00, 0x01, 0x04}));
    const std::vector<Bytes> blocks = ReceivedFrames(net->Sim(), 'c');
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0][3], 0);
    EXPECT_EQ(blocks[1][3], 1);
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], (Bytes{0xF0, 0x7F, 0x64, 0x03, 0x6E, 0xF7}));
    EXPECT_EQ(CommGetRunMode(h), 3);
}

TEST_F(Firmware, AFailingSpeakerStopsTheStreamAndKeepsTheLoader) {
    net->Sim().Change([](sim::Network& n) {
        n.Find(1)->uploadFault = sim::UploadFault::kChecksumAtBlock;
        n.Find(1)->faultBlock = 1;
    });
    IntoLoaderMode();
    // The failure report must be in before the next block leaves, also on a
    // loaded machine: the default pause after a block, not the fixture's 5 ms.
    CommSetPacketLatencyTime(h, 100);
    dir.Write("appl.syx", Syx(3, 1, 6, Image(10 * 66)));
    const NymUploadResult* r = Upload("appl.syx");
    ASSERT_EQ(RecordsInUse(r), 2);
    const int failing = r[0].serial == 1300102u ? 0 : 1;
    EXPECT_EQ(r[failing].status, 4);
    // The other speaker took only the blocks before the stop: not updated.
    EXPECT_EQ(r[1 - failing].status, 5);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'c').size(), 2u);
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'd').empty());
    EXPECT_EQ(CommGetRunMode(h), 1);
}

TEST_F(Firmware, NobodyAnsweringTheHeaderAbortsBeforeTheFirstBlock) {
    // The speakers stay in normal mode: they ignore the header, though their
    // bus tokens keep coming.
    dir.Write("appl.syx", Syx(3, 1, 6, Image(200)));
    const NymUploadResult* r = Upload("appl.syx");
    EXPECT_EQ(RecordsInUse(r), 0);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'b').size(), 1u);
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'c').empty());
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'd').empty());
    EXPECT_EQ(CommGetRunMode(h), 1);
}

// Progress callbacks have no argument: the test reaches its objects here.
sim::Simulator* g_sim = nullptr;
int32_t g_handle = -1;
int g_calls = 0;

const NymUploadResult* Firmware::UploadAbortedAtTheFirstCallback() {
    IntoLoaderMode();
    dir.Write("appl.syx", Syx(3, 1, 6, Image(10 * 66)));
    g_handle = h;
    g_calls = 0;
    return Upload("appl.syx", 0, [] {
        if (++g_calls == 1) CommAbortUpload(g_handle);
    });
}

TEST_F(Firmware, AReplyFromAnUnregisteredSerialStopsTheStream) {
    IntoLoaderMode();
    dir.Write("appl.syx", Syx(3, 1, 6, Image(10 * 66)));
    g_sim = &net->Sim();
    g_calls = 0;
    const NymUploadResult* r = Upload("appl.syx", 0, [] {
        if (++g_calls == 2) g_sim->Change([](sim::Network& n) { n.Find(1)->serial = 1399999; });
    });
    ASSERT_EQ(RecordsInUse(r), 2);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'c').size(), 3u);
    EXPECT_EQ(g_calls, 3);
    // The end phase still ran and switched the speakers back.
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'd').size(), 1u);
}

TEST_F(Firmware, AnAbortFromTheProgressCallbackStillRunsTheEndPhase) {
    const NymUploadResult* r = UploadAbortedAtTheFirstCallback();
    ASSERT_EQ(RecordsInUse(r), 2);
    // Both answered block 0 with success, yet neither has the image.
    EXPECT_EQ(r[0].status, 5);
    EXPECT_EQ(r[1].status, 5);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'c').size(), 1u);
    EXPECT_EQ(g_calls, 1);
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0][3], 3);
}

TEST_F(Firmware, AStreamCutShortKeepsTheTypeDoesNotApplyAnswer) {
    // Device 1 is another model: the Nym15 image does not apply to it.
    net->Sim().Change([](sim::Network& n) { n.Find(1)->model = 4; });
    const NymUploadResult* r = UploadAbortedAtTheFirstCallback();
    ASSERT_EQ(RecordsInUse(r), 2);
    const int other = r[0].serial == 1300102u ? 0 : 1;
    EXPECT_EQ(r[other].status, 2);     // its own answer
    EXPECT_EQ(r[1 - other].status, 5);  // took block 0 only: not updated
}

TEST_F(Firmware, AVanishedPortEndsTheStreamAtOnceAndNoSpeakerCountsAsUpdated) {
    IntoLoaderMode();
    dir.Write("appl.syx", Syx(3, 1, 6, Image(10 * 66)));
    g_sim = &net->Sim();
    g_calls = 0;
    const NymUploadResult* r = Upload("appl.syx", 0, [] {
        if (++g_calls != 3) return;
        g_sim->Vanish();
        Eventually([] { return g_sim->Vanished(); });
    });
    ASSERT_EQ(RecordsInUse(r), 2);
    // The fourth block could not be written: no progress is reported for it.
    EXPECT_EQ(g_calls, 3);
    EXPECT_EQ(r[0].status, 5);
    EXPECT_EQ(r[1].status, 5);
    EXPECT_NE(CommGetComPortErrorState(h) & 0x8000, 0);
}

TEST_F(Firmware, RefusedFilesSendNothingAndLeaveNoPortOpen) {
    IntoLoaderMode();
    dir.Write("empty.syx", "");
    dir.Write("six.syx", std::string(6, '\x03'));
    dir.Write("seven.syx", Syx(3, 1, 0, {}));
    for (const std::string& path : {std::string(), dir.File("missing.syx"), dir.Path(), dir.File("empty.syx"),
                                    dir.File("six.syx"), dir.File("seven.syx")}) {
        SCOPED_TRACE(path);
        const NymUploadResult* r = CommUploadFile(h, path.c_str(), 0, 0, 0, 1, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(RecordsInUse(r), 0);
        EXPECT_TRUE(PortClosed(net->Sim()));
    }
    EXPECT_TRUE(net->Sim().Received().empty());
}

TEST_F(Firmware, AFileTheUploadRefusesSendsNotEvenTheLoaderModeMessage) {
    dir.Write("seven.syx", Syx(3, 1, 0, {}));
    // A payload one byte beyond the header's 21-bit length field.
    dir.Write("huge.syx", Syx(3, 1, 0, {}));
    ASSERT_EQ(0, ::truncate(dir.File("huge.syx").c_str(), 7 + (1 << 21)));
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.syx").c_str(), 0600));
    // Images one byte larger than the region of their type: the speakers
    // would refuse the header and stay in loader mode.
    dir.Write("fpga.syx", Syx(0, 1, 0, Image(4096 + 1)));
    dir.Write("test.syx", Syx(2, 1, 0, Image(40960 + 1)));
    dir.Write("appl.syx", Syx(3, 1, 0, Image(90112 + 1)));
    ASSERT_TRUE(session.Connect(1));
    net->Sim().ClearReceived();
    const std::vector<sim::RunMode> before = Modes(net->Sim());
    for (const char* name : {"huge.syx", "fifo.syx", "seven.syx", "fpga.syx", "test.syx", "appl.syx"}) {
        SCOPED_TRACE(name);
        const NymUploadResult* r = CommUploadFile(h, dir.File(name).c_str(), 0, 1, 1, 1, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(RecordsInUse(r), 0);
        // The link was not even dropped.
        EXPECT_EQ(CommGetRunMode(h), 3);
        EXPECT_TRUE(CommIsConnected(h));
    }
    EXPECT_TRUE(FramesSoon().empty());
    EXPECT_EQ(Modes(net->Sim()), before);
}

TEST_F(Firmware, NobodyRegisteringAfterTheLoaderModeMessageSwitchesTheSpeakersBack) {
    // The speakers take run modes but ignore every upload message.
    net->Sim().Change([](sim::Network& n) {
        for (auto& s : n.speakers) s.uploadFault = sim::UploadFault::kNoReply;
    });
    dir.Write("appl.syx", Syx(3, 1, 6, Image(200)));
    const NymUploadResult* r = CommUploadFile(h, dir.File("appl.syx").c_str(), 0, 1, 1, 1, nullptr);
    EXPECT_EQ(RecordsInUse(r), 0);
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'c').empty());
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], (Bytes{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}));
    EXPECT_EQ(modes[1], (Bytes{0xF0, 0x7F, 0x64, 0x03, 0x6E, 0xF7}));
    EXPECT_EQ(Modes(net->Sim()), std::vector<sim::RunMode>(2, sim::RunMode::kNormal));
    EXPECT_TRUE(PortClosed(net->Sim()));
}

TEST_F(Firmware, VersionQueryReadsTheFirstSpeakerAndRestoresTheRunMode) {
    ASSERT_TRUE(session.Connect(1));
    net->Sim().ClearReceived();
    uint32_t serial = 0, major = 0, minor = 0;
    uint8_t components[12] = {};
    ASSERT_TRUE(CommGetVersion(h, &serial, &major, &minor, components, 1, 1));
    EXPECT_TRUE(serial == 1300101u || serial == 1300102u);
    const auto s = net->Sim().SpeakerAt(serial == 1300101u ? 0 : 1);
    ASSERT_TRUE(s.has_value());
    // Fpga, boot, test and the application of the speaker's model.
    EXPECT_EQ(components[0], 0);
    EXPECT_EQ(components[1], s->firmware.fpga.major);
    EXPECT_EQ(components[9], 3);
    EXPECT_EQ(components[10], s->firmware.appl.major);
    EXPECT_EQ(components[11], s->firmware.appl.minor);
    EXPECT_EQ(CommGetRunMode(h), 3);
    const std::vector<Bytes> modes = ReceivedFrames(net->Sim(), 'd');
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], (Bytes{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}));
    // Back to normal mode on every speaker the broadcast reached.
    EXPECT_EQ(modes[1], (Bytes{0xF0, 0x7F, 0x64, 0x03, 0x6E, 0xF7}));
    EXPECT_FALSE(CommIsConnected(h));
}

TEST_F(Firmware, BusTokensAloneAreNoVersionReply) {
    // Already in loader mode as far as the engine knows: no switch goes out,
    // and the speakers, still running normally, answer nothing but tokens.
    CommSetRunMode(h, 1);
    const uint64_t tokensBefore = net->Sim().Stats().tokensSent;
    uint32_t serial = 7;
    uint8_t components[12] = {};
    EXPECT_FALSE(CommGetVersion(h, &serial, nullptr, nullptr, components, 1, 1));
    EXPECT_EQ(serial, 7u);
    EXPECT_GT(net->Sim().Stats().tokensSent, tokensBefore);  // there was traffic
}

// Each operation that takes the instance's port, on a running link.
struct PortTaker {
    const char* name;
    void (*run)(int32_t h);
};
const PortTaker kPortTakers[] = {
    {"CommGetVersion",
     [](int32_t h) {
         uint8_t c[12];
         CommGetVersion(h, nullptr, nullptr, nullptr, c, 1, 1);
     }},
    {"CommProbeCom", [](int32_t h) { CommProbeCom(h); }},
    {"CommProbeSpecificCom", [](int32_t h) { CommProbeSpecificCom(h, 1); }},
};

TEST_F(Firmware, VersionQueriesAndProbesEndARunningLinkAndConnectingAgainWorks) {
    int volume = 100;
    for (const PortTaker& op : kPortTakers) {
        SCOPED_TRACE(op.name);
        ++volume;  // a value the speakers do not hold yet
        ASSERT_TRUE(session.Connect(1));
        ASSERT_EQ(CommGetSpeakerSerialNo(h, 1), 1300102);
        op.run(h);
        // No link is claimed any more, and no speaker is bound.
        EXPECT_FALSE(CommIsConnected(h));
        EXPECT_EQ(CommGetSpeakerSerialNo(h, 1), -1);
        EXPECT_TRUE(PortClosed(net->Sim()));
        // Connecting again needs no CommDisconnect, and changes arrive.
        ASSERT_TRUE(session.Connect(1));
        net->Sim().ClearReceived();
        CommSetVolume(h, static_cast<uint32_t>(volume));
        EXPECT_EQ(FramesAfterTick('a'), std::vector<Bytes>{SetFrame(0, 0, volume)});
        CommDisconnect(h);
    }
}

TEST(FirmwareVersion, SilenceGivesFalseAndStillRestoresTheRunMode) {
    IsolatedPorts ports;
    Pty line;
    line.ExportAs(2);
    EngineSession session;
    uint32_t serial = 7, major = 7, minor = 7;
    uint8_t components[12] = {};
    EXPECT_FALSE(CommGetVersion(session.Handle(), &serial, &major, &minor, components, 2, 0));
    EXPECT_EQ(serial, 7u);
    // Loader mode to device 0, the request, then normal mode again (the
    // instance had never set a mode).
    const std::vector<uint8_t> expected = {0xF0, 0x00, 0x64, 0x01, 0x1B, 0xF7, 0xF0, 0x7F, 0x66, 0x6E, 0xF7,
                                           0xF0, 0x00, 0x64, 0x03, 0x1D, 0xF7};
    EXPECT_EQ(line.Receive(expected.size(), 1000), expected);
    EXPECT_EQ(CommGetRunMode(session.Handle()), -1);
}

}  // namespace
}  // namespace nym::test
