// No input from the line may crash the simulator or reach outside a
// speaker's state: random bytes through the real line, and random frames
// with good checksums straight into the speakers (run under the sanitizers).
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/frame.h"
#include "sim/builtin.h"
#include "sim/decode.h"
#include "sim/host_reader.h"
#include "sim/responder.h"
#include "tests/support/sim_harness.h"

namespace nym::test {
namespace {

TEST(SimGarbage, RandomFramesWithGoodChecksumsKeepTheStateInBounds) {
    sim::Network net;
    ASSERT_TRUE(sim::BuiltinNetwork("5.1", net));
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const uint8_t commands[] = {'Q', 'G', 'a', 'd', 'f', 'b', 'c', 'S', 'R', '"', 'g', 'e', 'Z'};
    const uint8_t devices[] = {0, 1, 3, 5, 6, 17, 18, 0x7F};
    const std::size_t kSetLengths[] = {4, 17, 86, 254};  // a word, a preset name, a band, a table
    std::vector<sim::Bytes> replies;
    std::map<uint8_t, int> handled;
    for (int i = 0; i < 20000; ++i) {
        const uint8_t command = commands[pick(std::size(commands))];
        // Half of the frames have the length their command expects, with
        // fields around their valid ranges; the rest are any length.
        std::size_t length = static_cast<std::size_t>(pick(4) == 0 ? pick(300) : pick(12));
        if (pick(2)) {
            switch (command) {
            case 'Q': length = 6; break;
            case 'G': length = 5; break;
            case 'a': length = kSetLengths[pick(4)]; break;
            case 'd': length = 1; break;
            case 'f': length = 0; break;
            case 'b': length = 9; break;
            case 'S': length = 3; break;
            default: break;
            }
        }
        sim::Bytes payload(length);
        for (auto& b : payload) b = static_cast<uint8_t>(pick(2) ? pick(40) : pick(128));
        if (command == 'S' && length == 3 && pick(2)) payload[1] = pick(2) ? 'T' : 'U';
        const sim::Bytes f = sim::MakeFrame(devices[pick(std::size(devices))], command, payload);
        replies.clear();
        handled[f[2]] += sim::Respond(net, f.data(), f.size(), replies).handled;
        for (const auto& r : replies) ASSERT_TRUE(frame::Verify(r.data(), r.size()));
        sim::DescribeFrame(f.data(), f.size());
        if (i % 50 == 0) {  // keep some speakers in each mode
            const sim::Bytes mode = sim::MakeFrame(0x7F, 'd', {static_cast<uint8_t>(1 + pick(3))});
            sim::Respond(net, mode.data(), mode.size(), replies);
        }
    }
    for (uint8_t c : {'Q', 'G', 'a', 'd', 'f', 'b', 'S'}) EXPECT_GT(handled[c], 0) << c << ": the garbage reached no speaker";
    ASSERT_EQ(net.speakers.size(), 6u);
    for (std::size_t i = 0; i < net.speakers.size(); ++i) {
        const auto& s = net.speakers[i];
        EXPECT_EQ(s.device, i);
        EXPECT_LT(s.role, 18);
        for (uint16_t w : s.words) EXPECT_LE(w, 0x3FFF);
        for (uint16_t w : s.bands) EXPECT_LE(w, 0x3FFF);
        for (uint8_t c : s.names) EXPECT_LE(c, 0x7F);
        EXPECT_LE(s.upload.received, s.upload.length);
    }
}

TEST(SimGarbage, ReaderSurvivesEveryByteSequence) {
    sim::HostReader reader;
    std::mt19937 rng(11);
    sim::HostEvent ev;
    std::size_t longest = 0;
    for (int i = 0; i < 200000; ++i) {
        // Mostly data bytes so that long frames build up, now and then a status byte.
        const uint8_t b = rng() % 64 == 0 ? static_cast<uint8_t>(0x80 | (rng() & 0x7F)) : static_cast<uint8_t>(rng() & 0x7F);
        if (reader.Feed(b, ev)) longest = std::max(longest, ev.bytes.size());
    }
    EXPECT_LE(longest, frame::kMaxFrame);
    // After any garbage an end byte and a whole frame are read as they are.
    reader.Feed(0xF7, ev);
    const sim::Bytes good = {0xF0, 0x7F, 0x66, 0x6E, 0xF7};
    bool got = false;
    for (uint8_t b : good) got = reader.Feed(b, ev);
    ASSERT_TRUE(got);
    EXPECT_EQ(ev.kind, sim::HostEvent::Kind::kFrame);
    EXPECT_EQ(ev.bytes, good);
}

TEST(SimGarbage, RandomBytesOnTheLine) {
    SimHarness net("5.1");
    const auto host = net.OpenHost();
    std::mt19937 rng(3);
    Bytes junk(20000);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    junk.push_back(0xF7);
    host->Send(junk);
    host->Send(Frame(0x7F, 'd', {3}));  // whatever the junk switched, back to normal
    host->Drain();
    host->Send(Frame(0, 'G', {6, 2, 1, 0, 2}));
    // Serial 2010001 as high and low words: 201, 1.
    const Bytes expected = {0xF0, 0x06, 0x22, 0x02, 0x01, 0x01, 0x49, 0x00, 0x01, 0x29, 0xF7};
    Bytes reply;
    do {  // replies to frames the junk happened to hold may come first
        reply = host->NextFrame();
    } while (!reply.empty() && reply != expected);
    EXPECT_EQ(reply, expected);
    EXPECT_TRUE(net.Sim().Running());
    EXPECT_GT(net.Sim().Stats().badFrames, 0u);
}

}  // namespace
}  // namespace nym::test
