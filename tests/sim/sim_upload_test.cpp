// Firmware uploads as the speakers answer them: registration on the header,
// a status per block, checks of block numbers, sums, lengths and types, and
// the failures a speaker can be set up to show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/frame.h"
#include "tests/support/sim_harness.h"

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

[speaker]
device = 1
serial = 1300102
role = 2
model = 3
firmware.appl = 1.05
firmware.boot = 1.02
)";

constexpr uint32_t kApplRegion = 0x16000;
constexpr int kNone = -1;  // the speaker does not answer

Bytes Header(uint8_t type, uint32_t region, uint32_t length, uint8_t major = 1, uint8_t minor = 9) {
    uint8_t buf[frame::kMaxFrame];
    return Bytes(buf, buf + frame::BuildUploadHeader(buf, type, major, minor, region, length));
}

Bytes Block(uint8_t number, const Bytes& data) {
    uint8_t buf[frame::kMaxFrame];
    return Bytes(buf, buf + frame::BuildUploadBlock(buf, number, data.data(), data.size()));
}

Bytes Image(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

class SimUpload : public ::testing::Test {
protected:
    void SetUp() override {
        net_ = SimHarness::FromText(kPair);
        ASSERT_TRUE(net_->Started());
        host_ = net_->OpenHost();
        ASSERT_TRUE(host_->IsOpen());
        host_->Send({0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7});  // everyone into loader mode
        ASSERT_TRUE(net_->Sim().WaitUntil(
            [](const sim::Network& n, const sim::Counters&) { return n.speakers[1].mode == sim::RunMode::kLoader; }, 2s));
    }

    // Sends a frame; returns each speaker's status, kNone where no reply came.
    // The simulator's count of frames sent says how many replies to read.
    std::vector<int> Statuses(const Bytes& request) {
        sim::Simulator& sim = net_->Sim();
        const uint64_t before = sim.Stats().framesOut;
        sim.ClearReceived();
        host_->Send(request);
        EXPECT_TRUE(sim.WaitForReceived(1, 2s));
        const uint64_t replies = sim.Stats().framesOut - before;
        std::vector<int> out(2, kNone);
        for (uint64_t i = 0; i < replies; ++i) {
            const Bytes reply = host_->NextFrame(2s);
            EXPECT_EQ(reply.size(), 10u);
            if (reply.size() != 10u) continue;
            EXPECT_EQ(reply[2], 'e');
            const uint32_t serial = frame::Get28(reply.data() + 3);
            EXPECT_TRUE(serial == 1300101 || serial == 1300102) << serial;
            if (serial == 1300101 || serial == 1300102) out[serial - 1300101] = reply[7];
        }
        return out;
    }

    sim::Speaker Speaker(int device) { return *net_->Sim().SpeakerAt(device); }

    std::unique_ptr<SimHarness> net_;
    std::unique_ptr<HostLine> host_;
};

TEST_F(SimUpload, WholeImageIsTakenBlockByBlock) {
    const Bytes image = Image(132);
    host_->Send(Header(3, kApplRegion, 132));
    // The speakers register with their serial and status 0.
    EXPECT_EQ(host_->NextFrame(), (Bytes{0xF0, 0x02, 0x65, 0x00, 0x4F, 0x2D, 0x05, 0x00, 0x7A, 0xF7}));
    host_->NextFrame();
    EXPECT_EQ(Statuses(Block(0, Bytes(image.begin(), image.begin() + 66))), (std::vector<int>{0, 0}));
    EXPECT_FALSE(Speaker(0).upload.completed);
    EXPECT_EQ(Statuses(Block(1, Bytes(image.begin() + 66, image.end()))), (std::vector<int>{0, 0}));
    for (int d : {0, 1}) {
        const auto s = Speaker(d);
        EXPECT_TRUE(s.upload.completed);
        EXPECT_EQ(s.upload.image, image);
        EXPECT_EQ(s.firmware.appl, (sim::Version{1, 9}));
        EXPECT_EQ(s.firmware.boot, (sim::Version{1, 2}));
    }
    // A finished upload takes no more blocks.
    EXPECT_EQ(Statuses(Block(2, Bytes(10, 1))), (std::vector<int>{kNone, kNone}));
}

TEST_F(SimUpload, BlockNumbersWrapAfter127) {
    const Bytes image = Image(130);
    ASSERT_EQ(Statuses(Header(3, kApplRegion, 130)), (std::vector<int>{0, 0}));
    for (int i = 0; i < 130; ++i) {
        host_->Send(Block(static_cast<uint8_t>(i & 0x7F), Bytes{image[static_cast<std::size_t>(i)]}));
        host_->NextFrame();
        host_->NextFrame();
    }
    EXPECT_TRUE(Speaker(1).upload.completed);
    EXPECT_EQ(Speaker(1).upload.image, image);
}

TEST_F(SimUpload, FailuresAreReportedWithTheirStatus) {
    const Bytes image = Image(132);
    const Bytes first(image.begin(), image.begin() + 66), second(image.begin() + 66, image.end());
    Bytes badSum = Block(0, first);
    badSum[badSum.size() - 3] ^= 0x01;  // the block sum (the frame checksum is made good again below)
    badSum = Frame(0x7F, 'c', Bytes(badSum.begin() + 3, badSum.end() - 2));
    Bytes badNibble = Block(0, first);
    badNibble[6] = 0x1F;
    badNibble = Frame(0x7F, 'c', Bytes(badNibble.begin() + 3, badNibble.end() - 2));

    struct Case {
        const char* what;
        std::function<void(sim::Network&)> setup;
        std::vector<Bytes> frames;
        std::vector<std::vector<int>> statuses;  // per frame, per speaker
        sim::Version appl;                       // afterwards, on speaker 1
    };
    const auto keep = [](sim::Network&) {};
    const Case cases[] = {
        {"type for another model", keep, {Header(20, kApplRegion, 132), Block(0, first)},
         {{2, 2}, {kNone, kNone}}, {1, 5}},
        {"region that does not match the type", keep, {Header(3, 4096, 132)}, {{3, 3}}, {1, 5}},
        {"image longer than its region", keep, {Header(0, 4096, 5000)}, {{3, 3}}, {1, 5}},
        {"bad block sum", keep, {Header(3, kApplRegion, 132), badSum, Block(1, second)},
         {{0, 0}, {4, 4}, {kNone, kNone}}, {1, 5}},
        {"a nibble above 15", keep, {Header(3, kApplRegion, 132), badNibble}, {{0, 0}, {4, 4}}, {1, 5}},
        {"a block missing", keep, {Header(3, kApplRegion, 132), Block(1, first)}, {{0, 0}, {5, 5}}, {1, 5}},
        {"more bytes than announced", keep, {Header(3, kApplRegion, 60), Block(0, first)}, {{0, 0}, {3, 3}}, {1, 5}},
        {"speaker set up to fail the checksum of block 1",
         [](sim::Network& n) {
             n.speakers[1].uploadFault = sim::UploadFault::kChecksumAtBlock;
             n.speakers[1].faultBlock = 1;
         },
         {Header(3, kApplRegion, 132), Block(0, first), Block(1, second)},
         {{0, 0}, {0, 0}, {0, 4}}, {1, 5}},
        {"speaker set up to refuse the type",
         [](sim::Network& n) { n.speakers[1].uploadFault = sim::UploadFault::kWrongType; },
         {Header(3, kApplRegion, 132), Block(0, first), Block(1, second)},
         {{0, 2}, {0, kNone}, {0, kNone}}, {1, 5}},
        {"speaker set up not to answer",
         [](sim::Network& n) { n.speakers[1].uploadFault = sim::UploadFault::kNoReply; },
         {Header(3, kApplRegion, 132), Block(0, first), Block(1, second)},
         {{0, kNone}, {0, kNone}, {0, kNone}}, {1, 5}},
        {"flagged type applies as its plain type", keep, {Header(3 | 64, kApplRegion, 132), Block(0, first), Block(1, second)},
         {{0, 0}, {0, 0}, {0, 0}}, {1, 9}},
    };
    for (const auto& c : cases) {
        net_->Sim().Change([&](sim::Network& n) {
            for (auto& s : n.speakers) {
                s.uploadFault = sim::UploadFault::kNone;
                s.firmware.appl = {1, 5};
            }
            c.setup(n);
        });
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(Statuses(c.frames[i]), c.statuses[i]) << c.what << ", frame " << i;
        EXPECT_EQ(Speaker(1).firmware.appl, c.appl) << c.what;
    }
}

TEST_F(SimUpload, BootImageUpdatesTheBootVersionOnEverySpeaker) {
    ASSERT_EQ(Statuses(Header(1, 16384, 66, 2, 7)), (std::vector<int>{0, 0}));
    EXPECT_EQ(Statuses(Block(0, Image(66))), (std::vector<int>{0, 0}));
    EXPECT_EQ(Speaker(0).firmware.boot, (sim::Version{2, 7}));
    EXPECT_EQ(Speaker(0).firmware.appl, (sim::Version{1, 5}));
}

TEST_F(SimUpload, SpeakersInNormalModeIgnoreUploads) {
    host_->Send(Frame(0x7F, 'd', {3}));
    ASSERT_TRUE(net_->Sim().WaitUntil(
        [](const sim::Network& n, const sim::Counters&) { return n.speakers[1].mode == sim::RunMode::kNormal; }, 2s));
    EXPECT_EQ(Statuses(Header(3, kApplRegion, 132)), (std::vector<int>{kNone, kNone}));
}

}  // namespace
}  // namespace nym::test
