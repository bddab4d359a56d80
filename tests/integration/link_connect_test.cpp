// Connecting to simulated networks: the handshake, slot binding and the
// identity the engine reports afterwards.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "sim/config.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

// Get requests the simulator received, as (group, start, count).
struct Get {
    // One get request: the group comes from byte 4, the start from byte 5, and the count from
    // bytes 6 and 7 as two 7-bit halves, so 78 arrives as 0 and 78, and 150 as 1 and 22.
    int group, start, count;
    bool operator==(const Get&) const = default;
};
// Keeps the get requests in the order ReceivedFrames returns them, so tests can compare the whole
// handshake sequence.
std::vector<Get> GetsReceived(sim::Simulator& sim) {
    std::vector<Get> gets;
    for (const Bytes& f : ReceivedFrames(sim, 'G')) gets.push_back({f[4], f[5], f[6] * 128 + f[7]});
    return gets;
}

// Each test gets its own ports, temporary directory and engine session; SetUp points the engine's
// path at that directory before any connect.
class Connect : public ::testing::Test {
protected:
    void SetUp() override { CommSetPath(session.Handle(), dir.Path().c_str()); }
    IsolatedPorts ports;
    TempDir dir;
    EngineSession session;
};

// Every speaker of the network is bound to the slot of its device id and
// reports the identity the simulator holds.
void ExpectMirrors(int32_t h, const sim::Network& net) {
    // Checks the engine against the simulator's snapshot. It expects one slot per speaker and the
    // host id. For each speaker, the serial, role, model and master flag must sit at the slot of
    // its device id, and the serial must map back to that device id.
    EXPECT_EQ(CommGetSpeakerCount(h), static_cast<int32_t>(net.speakers.size()));
    EXPECT_EQ(CommGetMyDeviceId(h), net.HostId());
    for (const auto& s : net.speakers) {
        SCOPED_TRACE("device " + std::to_string(s.device));
        EXPECT_EQ(CommGetSpeakerSerialNo(h, s.device), static_cast<int32_t>(s.serial));
        EXPECT_EQ(CommGetSpeakerName(h, s.device), s.role);
        EXPECT_EQ(CommGetSpeakerType(h, s.device), s.model);
        EXPECT_EQ(CommSpeakerIsMaster(h, s.device), s.device == 0);
        EXPECT_EQ(CommGetSpeakerDevID(h, static_cast<int32_t>(s.serial)), s.device);
    }
    // Only the master's parameters are read while connecting.
    EXPECT_EQ(CommGetSpeakerSetupType(h, 0), net.speakers[0].Word(1));
    // The slot numbered with the speaker count must stay unbound.
    EXPECT_EQ(CommGetSpeakerSerialNo(h, static_cast<uint8_t>(net.speakers.size())), -1);
}

TEST_F(Connect, BindsEverySpeakerOfBuiltInNetworks) {
    // Each built-in network is exported on port 2 and gets a fresh session, so no state carries
    // over from the previous network.
    for (const char* name : {"stereo", "5.1", "full"}) {
        SCOPED_TRACE(name);
        SimHarness net(name);
        net.ExportAs(2);
        EngineSession s;
        CommSetPath(s.Handle(), dir.Path().c_str());
        ASSERT_TRUE(s.Connect(2));
        ExpectMirrors(s.Handle(), net.Sim().Snapshot());
        // The test expects run mode 3 after a connect, and CommGetSpeakerDevIDn for 3 to give -1
        // on stereo and 2 on the other two networks.
        EXPECT_EQ(CommGetRunMode(s.Handle()), 3);
        EXPECT_EQ(CommGetSpeakerDevIDn(s.Handle(), 3), name == std::string("stereo") ? -1 : 2);
    }
}

TEST_F(Connect, SingleSpeakerWithoutPresetNamesSkipsTheNameRequest) {
    auto net = SimHarness::FromText(
        "[network]\nword.1 = 2\n[speaker]\ndevice = 0\nserial = 1519011\nrole = 1\nmodel = 3\npreset-names = no\n");
    net->ExportAs(1);
    ASSERT_TRUE(session.Connect(1));
    ExpectMirrors(session.Handle(), net->Sim().Snapshot());
    // Serial 1519011 travels as 151 and 9011: the low word is above 8191.
    EXPECT_EQ(CommGetSpeakerSerialNo(session.Handle(), 0), 1519011);
    // With preset-names = no the handshake is four gets: 35 words of group 0, 78 of group 2, 18 of
    // group 3 and then word 9 of group 0 alone, with no group 7 request.
    const std::vector<Get> expected = {{0, 0, 35}, {2, 0, 78}, {3, 0, 18}, {0, 9, 1}};
    EXPECT_EQ(GetsReceived(net->Sim()), expected);
}

TEST_F(Connect, MasterWithPresetNamesIsAskedForThemAndTheyAreStored) {
    SimHarness net("5.1");
    net.ExportAs(1);
    ASSERT_TRUE(session.Connect(1));
    // With preset names, a 75-word get of group 7 comes between group 3 and word 9, and names are
    // read back by index into a 64-byte buffer.
    const std::vector<Get> expected = {{0, 0, 35}, {2, 0, 78}, {3, 0, 18}, {7, 0, 75}, {0, 9, 1}};
    EXPECT_EQ(GetsReceived(net.Sim()), expected);
    char name[64];
    CommGetPresetName(session.Handle(), name, 1, sizeof name);
    EXPECT_STREQ(name, "#2  Film");
    CommGetPresetName(session.Handle(), name, 2, sizeof name);
    EXPECT_STREQ(name, "#3  User");
}

TEST_F(Connect, SkipsAbsentSpeakersHighRolesAndTheHostItself) {
    auto net = SimHarness::FromText(
        "[network]\nlist-controller = yes\n"
        "[speaker]\ndevice = 0\nserial = 100001\nrole = 1\nmodel = 3\n"
        "[speaker]\ndevice = 1\nserial = 100002\nrole = 2\nmodel = 3\npresent = no\n"
        "[speaker]\ndevice = 2\nserial = 100003\nrole = 18\nmodel = 3\n"
        "[speaker]\ndevice = 3\nserial = 100004\nrole = 3\nmodel = 3\n");
    net->ExportAs(1);
    ASSERT_TRUE(session.Connect(1));
    const int32_t h = session.Handle();
    // Of four speakers only the master and device 3 count: device 1 is absent and device 2 has
    // role 18, so both slots read -1, as does the host's own slot.
    EXPECT_EQ(CommGetSpeakerCount(h), 2);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 1), -1);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 2), -1);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 3), 100004);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, CommGetMyDeviceId(h)), -1);
}

TEST_F(Connect, ControllerSerialsAreNotBound) {
    sim::Network net;
    std::string error;
    ASSERT_TRUE(sim::ParseNetwork("[speaker]\ndevice = 0\nserial = 100001\nrole = 1\nmodel = 3\n"
                                  "[speaker]\ndevice = 1\nserial = 100002\nrole = 2\nmodel = 3\n"
                                  "[speaker]\ndevice = 2\nserial = 100003\nrole = 3\nmodel = 3\n",
                                  "controllers", net, error));
    // The network is parsed as text under the name controllers, then the serials of devices 1 and
    // 2 are replaced. The engine binds neither, leaving the master as the only speaker.
    net.speakers[1].serial = 876532;
    net.speakers[2].serial = 235678;
    SimHarness sim(std::move(net));
    sim.ExportAs(1);
    ASSERT_TRUE(session.Connect(1));
    EXPECT_EQ(CommGetSpeakerCount(session.Handle()), 1);
    EXPECT_EQ(CommGetSpeakerSerialNo(session.Handle(), 1), -1);
    EXPECT_EQ(CommGetSpeakerSerialNo(session.Handle(), 2), -1);
}

TEST_F(Connect, SpeakersMutedBeforeConnectingStayMutedWhenAnotherIsMuted) {
    SimHarness net("5.1");
    // Every speaker starts with bit 3 set in word 9. After the host mutes slot 1, the master's
    // mask is 8 | 2 = 10, so the bit read while connecting is kept and speaker 3 stays muted.
    net.Sim().Change([](sim::Network& n) {
        for (auto& s : n.speakers) s.words[9] = 1 << 3;  // role 4, slot 3
    });
    net.ExportAs(1);
    ASSERT_TRUE(session.Connect(1));
    const int32_t h = session.Handle();
    EXPECT_TRUE(CommGetMute(h, 3));
    EXPECT_FALSE(CommGetMute(h, 1));
    CommSetMute(h, 1, 1);  // role 2
    ASSERT_TRUE(session.TickUntil([&] { return net.Sim().SpeakerAt(1)->Muted(); }));
    EXPECT_TRUE(net.Sim().SpeakerAt(3)->Muted());
    EXPECT_EQ(net.Sim().SpeakerAt(0)->Word(9), (1 << 3) | (1 << 1));
}

TEST_F(Connect, ProbeConnectFirstReportsEachPortAndFindsTheNetwork) {
    Pty silent;
    silent.ExportAs(1);
    SimHarness net("stereo");
    net.ExportAs(2);
    // The callback is a lambda without captures, so the ports it reports are gathered in a static
    // vector, cleared first.
    static std::vector<uint16_t> tried;
    tried.clear();
    uint16_t port = 99;
    // The silent port 1 is tried and reported first, then port 2 where the simulator answers;
    // port, preset to 99, receives the port found.
    ASSERT_TRUE(CommProbeConnectFirst(session.Handle(), &port, [](uint16_t p) { tried.push_back(p); }));
    EXPECT_EQ(port, 2);
    EXPECT_EQ(tried, (std::vector<uint16_t>{1, 2}));
    // The test then ticks until CommIsConnected reports the link up.
    EXPECT_TRUE(session.TickUntil([&] { return CommIsConnected(session.Handle()); }));
}

TEST_F(Connect, NoTokenMeansNoConnection) {
    Pty silent;
    silent.ExportAs(1);
    // A port that never answers and a port that was never exported both fail, and a failed probe
    // sets port to 0, even with no callback.
    EXPECT_FALSE(CommConnect(session.Handle(), 1));
    EXPECT_FALSE(CommConnect(session.Handle(), 9));  // no such port
    uint16_t port = 99;
    EXPECT_FALSE(CommProbeConnectFirst(session.Handle(), &port, nullptr));
    EXPECT_EQ(port, 0);
}

}  // namespace
}  // namespace nym::test
