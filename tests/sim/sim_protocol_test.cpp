// The speakers' side of the protocol, driven through the simulator's real
// pseudo-terminal with hand-built host frames; replies are checked byte for byte.
#include <gtest/gtest.h>

#include <memory>

#include "engine/frame.h"
#include "tests/support/sim_harness.h"

namespace nym::test {
namespace {

// Two speakers; the host gets device id 2.
const char kPair[] = R"(
[network]
name = test pair
word.0 = 150
word.1 = 2
preset.2 = Mixing

[speaker]
device = 0
serial = 1300101
role = 1
model = 3
firmware.appl = 1.05
firmware.test = 1.00
firmware.boot = 1.02
firmware.fpga = 2.01

[speaker]
device = 1
serial = 1300102
role = 2
model = 3
word.18 = 25
band.1 = 2 1000 0.5 9 -3.5
firmware.appl = 1.07
firmware.test = 1.01
firmware.boot = 1.03
firmware.fpga = 2.02
)";

constexpr uint8_t kHostId = 2;

Bytes Get(uint8_t device, uint8_t group, uint8_t start, int count, uint8_t from = kHostId) {
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = frame::BuildGet(buf, device, from, group, start, count);
    return Bytes(buf, buf + n);
}

Bytes Set(uint8_t device, uint8_t group, uint8_t index, int value) {
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = frame::BuildSet(buf, device, group, index, value);
    return Bytes(buf, buf + n);
}

Bytes System(uint8_t slot, uint8_t what, uint8_t value) {
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = frame::BuildSystem(buf, slot, what, value);
    return Bytes(buf, buf + n);
}

class SimProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        net_ = SimHarness::FromText(kPair);
        ASSERT_TRUE(net_->Started());
        host_ = net_->OpenHost();
        ASSERT_TRUE(host_->IsOpen());
    }

    // Sends a frame and returns the first frame that comes back.
    Bytes Ask(const Bytes& request) {
        host_->Send(request);
        return host_->NextFrame();
    }

    // Sends frames that get no answer and waits until the speakers took them.
    void Tell(std::initializer_list<Bytes> frames) {
        sim().ClearReceived();
        for (const auto& f : frames) host_->Send(f);
        ASSERT_TRUE(sim().WaitForReceived(frames.size(), 2s));
    }

    sim::Simulator& sim() { return net_->Sim(); }
    sim::Speaker Speaker(int device) { return *sim().SpeakerAt(device); }

    std::unique_ptr<SimHarness> net_;
    std::unique_ptr<HostLine> host_;
};

TEST_F(SimProtocol, MasterAnswersTheConnectRequestWithTheHostsDeviceId) {
    // Host serial 235678.
    const Bytes request = {0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0B, 0xF7};
    EXPECT_EQ(Ask(request), (Bytes{0xF0, 0x02, 0x52, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0C, 0xF7}));
    EXPECT_EQ(sim().Snapshot().hostSerial, 235678u);

    // Only device 0 takes connect requests.
    host_->Send(Frame(0x01, 'Q', {0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00}));
    EXPECT_TRUE(host_->NextFrame(150ms).empty());
}

TEST_F(SimProtocol, GetRequestsAreAnsweredFromEachSpeakersState) {
    struct Case {
        const char* what;
        Bytes request;
        Bytes reply;
    };
    const Case cases[] = {
        {"words 0-3 of the master", Get(0, 0, 0, 4),
         {0xF0, 0x02, 0x22, 0x00, 0x00, 0x01, 0x16, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x54, 0xF7}},
        {"a count past word 34 is cut at 34", Get(1, 0, 30, 10),
         {0xF0, 0x02, 0x22, 0x00, 0x1E, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5D, 0xF7}},
        {"master identity and network table", Get(0, 2, 0, 10),
         {0xF0, 0x02, 0x22, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x65, 0x00, 0x00,
          0x43, 0x01, 0x00, 0x01, 0x01, 0x02, 0x00, 0x66, 0x00, 0x00, 0x00, 0x01, 0x2E, 0xF7}},
        {"another speaker lists nobody", Get(1, 2, 4, 2), {0xF0, 0x02, 0x22, 0x02, 0x04, 0x03, 0x02, 0x00, 0x00, 0x62, 0xF7}},
        {"network list: role, model, present", Get(0, 3, 0, 2),
         {0xF0, 0x02, 0x22, 0x03, 0x00, 0x43, 0x02, 0x00, 0x00, 0x1D, 0xF7}},
        {"band words of band 1", Get(1, 5, 6, 6),
         {0xF0, 0x02, 0x22, 0x05, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x32, 0x00, 0x09, 0x7D, 0x22, 0x47, 0xF7}},
        {"preset name 2 as raw characters", Get(0, 7, 5, 15),
         {0xF0, 0x02, 0x22, 0x07, 0x05, 0x4D, 0x69, 0x78, 0x69, 0x6E, 0x67, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xF7}},
        {"the reply goes to the requester", Get(0, 0, 9, 1, 9), {0xF0, 0x09, 0x22, 0x00, 0x09, 0x00, 0x00, 0x5B, 0xF7}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.request), c.reply) << c.what;
}

TEST_F(SimProtocol, RequestsOutsideAnySpeakersStateAreIgnored) {
    const Bytes ignored[] = {
        Get(0, 1, 0, 1),             // no group 1
        Get(0, 4, 0, 1),             // coefficients cannot be read
        Get(0, 9, 0, 1),             // no group 9
        Get(0, 0, 35, 1),            // past word 34
        Get(0, 2, 78, 1),            // past the identity words
        Get(0, 7, 75, 1),            // past the 15 user preset names
        Get(0, 0, 0, 0),             // no words wanted
        Get(0, 0, 0, -5),            // a negative count
        Get(5, 0, 0, 1),             // no speaker 5
        Get(0x7F, 0, 0, 1),          // a get request is never broadcast
        Get(0, 0, 0, 1, 0x7F),       // no requester
        Frame(0, 'G', {2, 0, 0}),    // too short
        Set(0, 0, 35, 1),            // no word 35
        Set(0, 5, 24, 1),            // no band word 24
        Set(0, 2, 1, 1),             // identity cannot be set
        Set(4, 0, 0, 1),             // no speaker 4
        Frame(0, 'a', {0, 0, 1}),    // value cut short
        Frame(0, 'a', {6, 4}),       // band coefficients of the wrong form
        Frame(0, 'd', {4}),          // no run mode 4
        Frame(0, 'S', {0, 'T', 18}), // role out of range
        Frame(0, 'S', {0, 'U', 9}),  // unknown reset kind
        Frame(0, 'S', {0, 'X', 1}),  // unknown system message
        Frame(0, 'Z', {}),           // unknown command
    };
    const auto before = Speaker(0);
    sim().ClearReceived();
    for (const auto& f : ignored) host_->Send(f);
    const Bytes good = Get(0, 0, 9, 1);
    EXPECT_EQ(Ask(good), (Bytes{0xF0, 0x02, 0x22, 0x00, 0x09, 0x00, 0x00, 0x62, 0xF7}));
    const auto received = sim().Received();
    ASSERT_EQ(received.size(), std::size(ignored) + 1);
    for (std::size_t i = 0; i < std::size(ignored); ++i) {
        EXPECT_TRUE(received[i].good) << i;
        EXPECT_FALSE(received[i].handled) << i << ": " << received[i].note;
    }
    EXPECT_EQ(Speaker(0).words, before.words);
    EXPECT_EQ(Speaker(0).role, before.role);
}

TEST_F(SimProtocol, SetsChangeOneSpeakerOrTheWholeNetwork) {
    Tell({Set(1, 0, 18, 40),       // a speaker's own word
          Set(1, 0, 0, 300),       // the volume is the network's
          Set(0x7F, 0, 29, 3),     // a broadcast reaches everyone
          Set(0, 0, 26, -6),       // negative values keep their 14 bits
          Set(1, 5, 7, 250)});     // a band word
    EXPECT_EQ(Speaker(0).Word(18), 0);
    EXPECT_EQ(Speaker(1).Word(18), 40);
    EXPECT_EQ(Speaker(0).Word(0), 300);
    EXPECT_EQ(Speaker(1).Word(0), 300);
    EXPECT_EQ(Speaker(0).Word(29), 3);
    EXPECT_EQ(Speaker(1).Word(29), 3);
    EXPECT_EQ(Speaker(0).words[26], 0x3FFA);
    EXPECT_EQ(Speaker(1).bands[7], 250);
    // What was set is what a get reads back.
    EXPECT_EQ(Ask(Get(1, 0, 18, 1)), (Bytes{0xF0, 0x02, 0x22, 0x00, 0x12, 0x00, 0x28, 0x73, 0xF7}));
}

TEST_F(SimProtocol, MuteMaskMutesSpeakersByRole) {
    Tell({Set(0, 0, 9, 0x0002)});  // bit 1: role 2
    EXPECT_FALSE(Speaker(0).Muted());
    EXPECT_TRUE(Speaker(1).Muted());
    EXPECT_EQ(Ask(Get(1, 0, 9, 1)), (Bytes{0xF0, 0x02, 0x22, 0x00, 0x09, 0x00, 0x02, 0x64, 0xF7}));
    Tell({Set(0, 0, 9, 0x0001)});
    EXPECT_TRUE(Speaker(0).Muted());
    EXPECT_FALSE(Speaker(1).Muted());
}

TEST_F(SimProtocol, PresetNamesAreKeptAndReadBack) {
    const uint8_t name[15] = {'V', 'o', 'c', 'a', 'l', 's'};
    uint8_t buf[frame::kMaxFrame];
    const std::size_t n = frame::BuildPresetName(buf, 2, name);  // preset 3, start 10
    Tell({Bytes(buf, buf + n)});
    EXPECT_EQ(Speaker(0).PresetName(2), "Vocals");
    EXPECT_EQ(Speaker(0).PresetName(1), "Mixing");
    EXPECT_EQ(Speaker(1).PresetName(2), "");  // only the addressed speaker
    EXPECT_EQ(Ask(Get(0, 7, 10, 15)), (Bytes{0xF0, 0x02, 0x22, 0x07, 0x0A, 0x56, 0x6F, 0x63, 0x61, 0x6C, 0x73, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xF7}));
}

TEST_F(SimProtocol, RecallLoadsWhatWasStored) {
    Tell({Set(1, 0, 18, 40), Set(0, 0, 0, 300), Set(0, 0, 11, 3)});  // store preset 3
    EXPECT_EQ(Speaker(0).Word(10), 3);  // storing makes it the current preset
    Tell({Set(1, 0, 18, 7), Set(0, 0, 0, 100), Set(1, 5, 0, 6), Set(0, 0, 10, 3)});  // recall preset 3
    EXPECT_EQ(Speaker(1).Word(18), 40);
    EXPECT_EQ(Speaker(0).Word(0), 100) << "the volume is stored only when word 8 bit 9 says so";
    EXPECT_EQ(Speaker(1).Word(10), 3);
    EXPECT_EQ(Speaker(1).bands, sim::DefaultBands()) << "a recall drops the host's equaliser";

    Tell({Set(0, 0, 8, 64 | 0x200), Set(0, 0, 0, 250), Set(0, 0, 11, 4), Set(0, 0, 0, 500), Set(0, 0, 10, 4)});
    EXPECT_EQ(Speaker(0).Word(0), 250);
    EXPECT_EQ(Speaker(1).Word(0), 250);

    Tell({Set(0, 0, 10, 33)});  // no preset 33: the word changes, nothing is loaded
    EXPECT_EQ(Speaker(0).Word(10), 33);
    EXPECT_EQ(Speaker(0).Word(0), 250);
}

TEST_F(SimProtocol, CoefficientFramesAreKept) {
    // Group 6: band 2, six band words, 15 fixed values, 3 shifts.
    Bytes band = {2};
    for (int w : {1, 250, 1, 70, 9, -450}) band.insert(band.end(), {uint8_t((w >> 7) & 0x7F), uint8_t(w & 0x7F)});
    for (int i = 0; i < 15; ++i) {
        // 4194304 (1.0 x 0.5) and -2097152 (-0.25) as four 7-bit bytes.
        const Bytes v = i % 2 ? Bytes{0x7F, 0x00, 0x00, 0x00} : Bytes{0x02, 0x00, 0x00, 0x00};
        band.insert(band.end(), v.begin(), v.end());
    }
    band.insert(band.end(), {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3});
    uint8_t buf[frame::kMaxFrame];
    std::size_t n = frame::BuildCoefficients(buf, 1, 6, band.data(), band.size());
    ASSERT_EQ(n, 91u);
    Tell({Bytes(buf, buf + n)});
    auto s = Speaker(1);
    EXPECT_EQ(s.coefficients.frames, 1u);
    EXPECT_EQ(s.coefficients.lastGroup, 6);
    EXPECT_EQ(s.coefficients.values[30], 4194304);
    EXPECT_EQ(s.coefficients.values[31], -2097152);
    EXPECT_EQ(s.coefficients.values[44], 4194304);
    EXPECT_EQ(s.coefficients.values[29], 0) << "band 1 is untouched";
    EXPECT_EQ(s.coefficients.shifts, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(s.bands.begin() + 12, s.bands.begin() + 18),
              (std::vector<int>{1, 250, 1, 70, 9, 0x4000 - 450}));

    // Group 4: marker 30, 60 fixed values, 3 shifts.
    Bytes table = {30};
    for (int i = 0; i < 63; ++i) table.insert(table.end(), {0x00, 0x00, 0x00, uint8_t(i)});
    n = frame::BuildCoefficients(buf, 1, 4, table.data(), table.size());
    ASSERT_EQ(n, 259u);
    Tell({Bytes(buf, buf + n)});
    s = Speaker(1);
    EXPECT_EQ(s.coefficients.frames, 2u);
    EXPECT_EQ(s.coefficients.lastGroup, 4);
    EXPECT_EQ(s.coefficients.values[0], 0);
    EXPECT_EQ(s.coefficients.values[59], 59);
    EXPECT_EQ(s.coefficients.shifts, (std::array<int32_t, 3>{60, 61, 62}));
}

TEST_F(SimProtocol, SystemMessagesRenameRolesAndReset) {
    Tell({System(1, 'T', 5)});
    EXPECT_EQ(Speaker(1).role, 5);
    EXPECT_EQ(Ask(Get(1, 2, 4, 1)), (Bytes{0xF0, 0x02, 0x22, 0x02, 0x04, 0x03, 0x05, 0x59, 0xF7}));

    struct Case {
        uint8_t kind;
        bool wordsBack, bandsBack, namesCleared;
    };
    for (const Case c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, true, true, true}}) {
        Tell({Set(1, 0, 18, 99), Set(1, 5, 0, 6), Set(0, 0, 28, 1), System(0, 'U', c.kind)});
        const auto s = Speaker(1);
        EXPECT_EQ(s.Word(18), c.wordsBack ? 25 : 99) << int(c.kind);
        EXPECT_EQ(s.bands[0], c.bandsBack ? 3 : 6) << int(c.kind);
        EXPECT_EQ(Speaker(0).Word(28), c.bandsBack || c.wordsBack ? 0 : 1) << int(c.kind);
        EXPECT_EQ(Speaker(0).PresetName(1), c.namesCleared ? "" : "Mixing") << int(c.kind);
    }
    // A reset addressed to one slot leaves the others alone.
    Tell({Set(0x7F, 0, 18, 77), System(1, 'U', 1)});
    EXPECT_EQ(Speaker(1).Word(18), 25);
    EXPECT_EQ(Speaker(0).Word(18), 77);
}

TEST_F(SimProtocol, LoaderModeAnswersVersionRequestsOnly) {
    Tell({Bytes{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}});  // run mode 1 to all
    EXPECT_EQ(Speaker(0).mode, sim::RunMode::kLoader);
    EXPECT_EQ(Speaker(1).mode, sim::RunMode::kLoader);
    host_->Send(Get(0, 0, 0, 1));
    host_->Send(Bytes{0xF0, 0x7F, 0x66, 0x6E, 0xF7});  // version request
    // Serial, model, role, four (type, major, minor): fpga, boot, test, application.
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x02, 0x67, 0x00, 0x4F, 0x2D, 0x05, 0x03, 0x01, 0x04, 0x00, 0x02, 0x01,
                                         0x01, 0x01, 0x02, 0x02, 0x01, 0x00, 0x03, 0x01, 0x05, 0x09, 0xF7}));
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x02, 0x67, 0x00, 0x4F, 0x2D, 0x06, 0x03, 0x02, 0x04, 0x00, 0x02, 0x02,
                                         0x01, 0x01, 0x03, 0x02, 0x01, 0x01, 0x03, 0x01, 0x07, 0x08, 0xF7}));
    // With the master in loader mode the network sends no tokens.
    SkipSentTokens(sim(), *host_);
    EXPECT_EQ(host_->NextToken(100ms), -1);

    Tell({Frame(0x7F, 'd', {3})});
    EXPECT_NE(host_->NextToken(), -1);
    host_->Send(Bytes{0xF0, 0x7F, 0x66, 0x6E, 0xF7});
    EXPECT_EQ(Ask(Get(0, 0, 9, 1)), (Bytes{0xF0, 0x02, 0x22, 0x00, 0x09, 0x00, 0x00, 0x62, 0xF7}))
        << "in normal mode version requests go unanswered";
}

TEST_F(SimProtocol, RunModeToOneDeviceReachesOnlyThatSpeaker) {
    Tell({Frame(0x01, 'd', {1})});
    EXPECT_EQ(Speaker(0).mode, sim::RunMode::kNormal);
    EXPECT_EQ(Speaker(1).mode, sim::RunMode::kLoader);
    host_->Send(Bytes{0xF0, 0x7F, 0x66, 0x6E, 0xF7});
    const Bytes reply = host_->NextFrame();
    ASSERT_GE(reply.size(), 7u);
    EXPECT_EQ(frame::Get28(reply.data() + 3), 1300102u);
    EXPECT_TRUE(host_->NextFrame(150ms).empty());
}

TEST_F(SimProtocol, FramesWithABadChecksumAreDropped) {
    host_->Send({0xF0, 0x00, 0x51, 0x00, 0x0E, 0x31, 0x1E, 0x00, 0x00, 0x0C, 0xF7});  // checksum off by one
    host_->Send({0xF0, 0x00, 0x47, 0x02, 0x00, 0x00, 0x00});                            // cut short by the next frame
    host_->Send(Get(0, 0, 9, 1));
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x02, 0x22, 0x00, 0x09, 0x00, 0x00, 0x62, 0xF7}));
    const auto stats = sim().Stats();
    EXPECT_EQ(stats.badFrames, 2u);
    EXPECT_EQ(stats.framesIn, 1u);
    EXPECT_EQ(sim().Snapshot().hostSerial, 0u);
}

TEST_F(SimProtocol, TokensForTheHostAndItsAnswers) {
    const int t1 = host_->NextToken();
    const int t2 = host_->NextToken();
    ASSERT_GE(t1, 0);
    EXPECT_EQ(t2, (t1 + 1) & 0x7F);
    sim().SetSilence(true);  // hold the token byte still while answering
    const uint8_t last = sim().Stats().tokensSent & 0x7F;
    host_->Send({0xFE, kHostId, last, 0xFE, kHostId, uint8_t((last + 1) & 0x7F), 0x12, 0x34});
    ASSERT_TRUE(sim().WaitUntil([](const sim::Network&, const sim::Counters& c) { return c.tokenAnswers == 2; }, 2s));
    const auto stats = sim().Stats();
    EXPECT_EQ(stats.lastAnswerId, kHostId);
    EXPECT_EQ(stats.tokenAnswersMismatched, 1u);
    EXPECT_EQ(stats.strayBytes, 2u);
}

}  // namespace
}  // namespace nym::test
