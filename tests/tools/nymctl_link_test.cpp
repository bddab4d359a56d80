// The nymctl program against nym-sim: listing, get and set with the exact
// frames on the wire, watch, the port search, and the one-line errors with
// their exit codes.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

using NymctlLink = NymctlOnSim;

TEST_F(NymctlLink, ListShowsTheSpeakersOfTheNetwork) {
    const Outcome o = nymctl.Run({"list"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "COM1: 6 speakers, setup 5.1 analog\n"
              "slot  role      model         serial  master\n"
              "   0  L Front   Oval10       2010001  yes\n"
              "   1  R Front   Oval10       2010002  no\n"
              "   2  Center    Oval10       2010003  no\n"
              "   3  (C) Sub   QR212 xLP    2010004  no\n"
              "   4  L Sur     Oval8        2010005  no\n"
              "   5  R Sur     Oval8        2010006  no\n");
}

struct SetCase {
    std::vector<std::string> set;  // after "set"
    const char* confirmed;         // what set prints
    Bytes frame;                   // the one frame on the wire
    int device;
    int index;
    int word;                      // the speaker's word afterwards
    std::vector<std::string> get;  // after "get"
    const char* got;
};

TEST_F(NymctlLink, SetSendsTheExactFrameAndGetReadsItBack) {
    const SetCase cases[] = {
        {{"volume", "-12.5"}, "volume           -12.5 dB applied\n",
         {0xF0, 0x00, 0x61, 0x00, 0x00, 0x00, 0x7D, 0x75, 0xF7}, 0, 0, 125, {"volume"}, "-12.5\n"},
        // Sleep shares word 8 with the backlight, which stays on.
        {{"sleep", "1h"}, "sleep            1h applied\n",
         {0xF0, 0x00, 0x61, 0x00, 0x08, 0x00, 0x50, 0x52, 0xF7}, 0, 8, 0x50, {"sleep"}, "1h\n"},
        {{"delay", "0.29", "--speaker", "4"}, "delay            0.29 m applied\n",
         {0xF0, 0x04, 0x61, 0x00, 0x12, 0x00, 0x1D, 0x23, 0xF7}, 4, 18, 29, {"delay", "--speaker", "4"}, "0.29\n"},
        {{"treble", "+3", "--speaker", "1"}, "treble           3.0 dB applied\n",
         {0xF0, 0x01, 0x61, 0x00, 0x1A, 0x7F, 0x7A, 0x18, 0xF7}, 1, 26, -6, {"treble", "--speaker", "1"}, "3.0\n"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.set[0]);
        SetFrames();
        std::vector<std::string> args{"set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        const Outcome set = nymctl.Run(args);
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out, c.confirmed);
        EXPECT_EQ(SetFrames(), std::vector<Bytes>{c.frame});
        EXPECT_EQ(net.Sim().SpeakerAt(c.device)->Word(c.index), c.word);

        args = {"get"};
        args.insert(args.end(), c.get.begin(), c.get.end());
        const Outcome get = nymctl.Run(args);
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.got);
        EXPECT_EQ(SetFrames(), std::vector<Bytes>{}) << "get changed something";
    }
}

// Values are shown only when the speaker answered: a lost reply or a
// speaker that stays in loader mode fails, naming the speaker.
TEST_F(NymctlLink, AReadWithoutAReplyFailsNamingTheSpeaker) {
    // The handshake's six requests get their replies; the next is lost.
    std::thread dropper([&] {
        if (net.Sim().WaitForReceived(6, 10s)) net.Sim().DropReplies(1);
    });
    net.Sim().ClearReceived();
    const Outcome dropped = nymctl.Run({"get", "delay", "--speaker", "1"});
    dropper.join();
    EXPECT_EQ(dropped.code, 4);
    EXPECT_EQ(dropped.out, "");
    EXPECT_EQ(dropped.err, "nymctl: no reply from slot 1 (R Front, serial 2010002) within 1000 ms\n");

    net.Sim().Change([](sim::Network& n) { n.Find(2)->mode = sim::RunMode::kLoader; });
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"get", "--speaker", "2"}, {"eq", "show", "--speaker", "2"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome loader = nymctl.Run(args);
        EXPECT_EQ(loader.code, 4);
        EXPECT_EQ(loader.out, "");
        EXPECT_EQ(loader.err, "nymctl: no reply from slot 2 (Center, serial 2010003) within 1000 ms\n");
    }
}

// A change is "applied" only when the speaker's reply shows it; otherwise it
// was only "sent", and that is a failure.
TEST_F(NymctlLink, ASetIsAppliedOnlyWhenTheSpeakerReportsIt) {
    net.Sim().Change([](sim::Network& n) { n.Find(2)->mode = sim::RunMode::kLoader; });
    SetFrames();
    const Outcome loader = nymctl.Run({"set", "delay", "0.5", "--speaker", "2"});
    EXPECT_EQ(loader.code, 4);
    EXPECT_EQ(loader.out, "delay            0.50 m sent\n");
    EXPECT_EQ(loader.err, "nymctl: no reply from slot 2 (Center, serial 2010003) within 1000 ms\n");
    EXPECT_EQ(SetFrames(), (std::vector<Bytes>{{0xF0, 0x02, 0x61, 0x00, 0x12, 0x00, 0x32, 0x3C, 0xF7}}));
    EXPECT_EQ(net.Sim().SpeakerAt(2)->Word(18), 0) << "a speaker in loader mode takes nothing";

    // The role travels in the identity, which a parameter reply leaves out.
    const Outcome role = nymctl.Run({"set", "role", "L Sur", "--speaker", "1"});
    EXPECT_EQ(role.code, 0) << role.err;
    EXPECT_EQ(role.out, "role             L Sur sent\n");

    // Roles 15 and up have no bit in the 14 bits of the mask on the wire.
    SimHarness full{"full"};
    ASSERT_TRUE(full.Started());
    nymctl.MapPort(2, full.DevicePath());
    const Outcome mute = nymctl.Run({"set", "mute", "on", "--speaker", "14", "--port", "2"});
    EXPECT_EQ(mute.code, 4);
    EXPECT_EQ(mute.out, "mute             on sent; the speaker reports off\n");
    EXPECT_EQ(mute.err, "nymctl: slot 14 (Custom2, serial " + std::to_string(full.Sim().SpeakerAt(14)->serial) +
                            ") did not take every change\n");
}

// Options may come before the verb as well as after it.
TEST_F(NymctlLink, OptionsMayComeBeforeTheVerb) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--port", "1", "get", "volume"}, 0, "-20.0\n", ""},
        {{"--port=1", "--timeout", "5000", "get", "volume"}, 0, "-20.0\n", ""},
        {{"--demo", "--speaker", "2", "get", "delay"}, 0, "0.00\n", ""},
        {{"--demo", "set", "delay", "0.5", "--speaker", "1"}, 0, "delay            0.50 m set (demo)\n", ""},
        {{"--speaker", "2", "list"}, 1, "", "nymctl: unknown option --speaker for this verb\n"},
        {{"--port", "1"}, 1, "", "nymctl: no verb after the options (nymctl help lists them)\n"},
        {{"--port", "1", "frobnicate"}, 1, "", "nymctl: unknown verb 'frobnicate' (nymctl help lists them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
    const Outcome list = nymctl.Run({"--port", "1", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, nymctl.Run({"list", "--port", "1"}).out);
}

// The network's mute mask lives in the master; muting one more speaker must
// not unmute the ones muted before.
TEST_F(NymctlLink, MutingASecondSpeakerKeepsTheFirstMuted) {
    ASSERT_EQ(nymctl.Run({"set", "mute", "on", "--speaker", "1"}).code, 0);  // role 2: bit 1
    SetFrames();
    const Outcome second = nymctl.Run({"set", "mute", "on", "--speaker", "2"});  // role 3: bit 2
    EXPECT_EQ(second.code, 0) << second.err;
    const std::vector<Bytes> expected = {{0xF0, 0x00, 0x61, 0x00, 0x09, 0x00, 0x06, 0x27, 0xF7}};
    EXPECT_EQ(SetFrames(), expected);
    EXPECT_EQ(net.Sim().SpeakerAt(0)->Word(9), 6);
    EXPECT_EQ(nymctl.Run({"get", "mute", "--speaker", "1"}).out, "on\n");
    EXPECT_EQ(nymctl.Run({"get", "mute", "--speaker", "3"}).out, "off\n");
}

// Changing a muted speaker's own setting must leave the network's mute mask
// as it was (the engine sends that speaker its own mute bit as word 9).
TEST_F(NymctlLink, ChangingAMutedSpeakerKeepsTheOthersMuted) {
    ASSERT_EQ(nymctl.Run({"set", "mute", "on", "--speaker", "4"}).code, 0);  // role 5: bit 4
    ASSERT_EQ(nymctl.Run({"set", "mute", "on", "--speaker", "1"}).code, 0);  // role 2: bit 1
    const Outcome o = nymctl.Run({"set", "delay", "0.5", "--speaker", "4"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(net.Sim().SpeakerAt(0)->Word(9), 0x12);
    EXPECT_EQ(net.Sim().SpeakerAt(4)->Word(18), 50);
    EXPECT_EQ(nymctl.Run({"get", "mute", "--speaker", "1"}).out, "on\n");
}

TEST_F(NymctlLink, WatchPrintsWhatASpeakerChangesAndEndsCleanlyOnCtrlC) {
    auto watch = nymctl.Start({"watch", "--poll", "0"});
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->WaitForOutput("watching COM1: 6 speakers (Ctrl-C ends)\n", 10s)) << watch->Out();
    ASSERT_TRUE(net.Sim().Knob(0, 0, 150));  // the master's volume knob: -20 dB to -15 dB
    EXPECT_TRUE(watch->WaitForOutput("  volume  -20.0 dB -> -15.0 dB\n", 5s)) << watch->Out();
    watch->Signal(SIGINT);
    const Outcome o = watch->Finish(5s);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, "");
}

TEST_F(NymctlLink, WatchReportsALostConnection) {
    auto watch = nymctl.Start({"watch", "--timeout", "300"});
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->WaitForOutput("watching", 10s)) << watch->Out();
    net.Sim().SetSilence(true);
    const Outcome o = watch->Finish(10s);
    EXPECT_EQ(o.code, 5);
    EXPECT_EQ(o.err, "nymctl: connection lost on COM1: no bus token for 300 ms\n");
}

TEST_F(NymctlLink, WatchNamesAnUnpluggedAdapter) {
    auto watch = nymctl.Start({"watch", "--timeout", "60000"});
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->WaitForOutput("watching", 10s)) << watch->Out();
    net.Sim().Vanish();
    const Outcome o = watch->Finish(10s);
    EXPECT_EQ(o.code, 5);
    EXPECT_EQ(o.err, "nymctl: connection lost on COM1: the adapter is gone (its device failed or was unplugged)\n");
}

TEST_F(NymctlLink, AFailedHandshakeNamesTheReplyItWaitedFor) {
    // The connect request and the group 0 request get their replies; the
    // reply to the next request, the network table, is lost.
    std::thread dropper([&] {
        if (net.Sim().WaitForReceived(2, 10s)) net.Sim().DropReplies(1);
    });
    net.Sim().ClearReceived();
    const Outcome o = nymctl.Run({"list", "--connect-timeout", "500"});
    dropper.join();
    EXPECT_EQ(o.code, 5);
    EXPECT_EQ(o.err,
              "nymctl: handshake failed on COM1: no reply within 500 ms while waiting for the network table (group 2) "
              "(step 7)\n");
}

TEST_F(NymctlLink, WatchPrintsWhatFrontPanelsChange) {
    // The fader drives reference level 1: a turned volume knob shows no new volume.
    net.Sim().Change([](sim::Network& n) {
        for (auto& s : n.speakers) s.words[3] = 1;
    });
    auto watch = nymctl.Start({"watch", "--poll", "0"});
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->WaitForOutput("watching", 10s)) << watch->Out();
    // The master's panel mutes the centre role (bit 2 of the mask).
    ASSERT_TRUE(net.Sim().Knob(0, 9, 0x0004));
    EXPECT_TRUE(watch->WaitForOutput("slot 2 Center: mute  off -> on\n", 5s)) << watch->Out();
    ASSERT_TRUE(net.Sim().Knob(1, 0, 300));
    EXPECT_TRUE(watch->WaitForOutput("volume reported; the level source is ref1, so volume stays ", 5s)) << watch->Out();
    // A delay set on the centre speaker's panel is reported to all speakers.
    ASSERT_TRUE(net.Sim().Knob(2, 18, 40));
    EXPECT_TRUE(watch->WaitForOutput("a speaker's front panel (sent to all, filed on slot 0): delay  ", 5s))
        << watch->Out();
    watch->Signal(SIGINT);
    EXPECT_EQ(watch->Finish(10s).code, 0);
}

TEST_F(NymctlLink, ABusyPortIsReportedAsBusyByEveryVerb) {
    const std::string device = net.DevicePath();
    // Another program holding the simulator's device, locked as the engine locks it.
    const int holder = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    const std::string busy = "nymctl: port busy: COM1 (" + device + ") is in use by another program\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"ports"}, "port count: 0 (ports in use by another program are not counted)\nCOM1  " + device + "  (busy)\n"},
        {{"probe"}, "COM1: busy\n"},
        {{"probe", "1"}, ""},
        {{"probe", "--port", "1"}, ""},
        {{"scan"}, "COM1: busy\n"},
        {{"list"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, 3);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, busy);
    }
    close(holder);
    // Free again, the port serves.
    const Outcome o = nymctl.Run({"probe", "--port", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "COM1: bus token seen\n");
}

TEST_F(NymctlLink, AKilledHostLeavesThePortFreeForTheNextUser) {
    constexpr uid_t kNobody = 65534;
    const std::string device = net.DevicePath();
    // Root opens an exclusive device anyway: the next user must be an
    // ordinary one, who may use the device and the data folder.
    Nymctl next(dir.Path());
    next.MapPort(1, device);
    if (getuid() == 0) {
        ASSERT_EQ(chmod(device.c_str(), 0666), 0);
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        next.AsUser(kNobody);
    }
    for (const int signal : {SIGKILL, SIGHUP}) {
        SCOPED_TRACE(signal);
        auto watch = nymctl.Start({"watch"});
        ASSERT_TRUE(watch);
        ASSERT_TRUE(watch->WaitForOutput("watching", 10s)) << watch->Out();
        watch->Signal(signal);
        watch->Finish(10s);
        ASSERT_TRUE(Eventually([&] { return !net.Sim().HostConnected(); }));
        const Outcome o = next.Run({"list"});
        if (o.code == 126) GTEST_SKIP() << "cannot switch to the user nobody, and root opens an exclusive device anyway";
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out.rfind("COM1: 6 speakers", 0), 0u) << o.out;
    }
}

TEST(NymctlHelp, NamesEveryOption) {
    TempDir dir;
    const Outcome o = Nymctl(dir.Path()).Run({"--help"});
    EXPECT_EQ(o.code, 0);
    for (const char* option : {"--port", "--speaker", "--connect-timeout", "--timeout", "--demo", "--duration", "--poll",
                               "--loader", "--broadcast", "--boot", "--latency", "--points", "--off", "--rate",
                               "--dry-run", "--accept-rest"})
        EXPECT_NE(o.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

TEST_F(NymctlLink, ScanListensOnEachPortUntilTheSpeakersAnswer) {
    Pty silent;
    ASSERT_TRUE(silent.ok());
    nymctl.MapPort(1, silent.DevicePath());
    nymctl.MapPort(2, net.DevicePath());
    const Outcome o = nymctl.Run({"scan"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "COM1: listening for the bus token\n"
              "COM2: listening for the bus token\n"
              "COM2: bus token seen, connecting\n"
              "COM2: connected, 6 speakers\n");
}

TEST_F(NymctlLink, PortsThatCannotServeGiveOneLineAndTheirCode) {
    Pty silent;
    ASSERT_TRUE(silent.ok());
    const std::string missing = dir.File("no-such-device");
    // Another program holding the simulator's device, locked as the engine locks it.
    const int holder = open(net.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    struct Case {
        int com;
        std::string device;
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {2, "", {"list", "--port", "2"}, 2,
         "nymctl: no such port: COM2 has no device (set NYM_COM2 or plug in an adapter)\n"},
        {2, missing, {"list", "--port", "2"}, 2, "nymctl: no such port: COM2 (" + missing + ") does not exist\n"},
        {1, net.DevicePath(), {"get", "volume"}, 3,
         "nymctl: port busy: COM1 (" + net.DevicePath() + ") is in use by another program\n"},
        {3, silent.DevicePath(), {"presets", "--port", "3"}, 4,
         "nymctl: no speakers found on COM3 (" + silent.DevicePath() +
             "): no bus token within 2 s (after an upload, 'nymctl runmode normal' brings speakers back from "
             "loader or test mode)\n"},
        {1, net.DevicePath(), {"list", "--port", "21"}, 1, "nymctl: --port must be a whole number from 1 to 20\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        nymctl.MapPort(c.com, c.device);
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
    close(holder);
}

// Mistakes are caught before any port is touched: COM1 has no device here,
// so a verb that went on to the port would fail with code 2 instead.
TEST_F(NymctlLink, MistakesAreRefusedBeforeThePortIsOpened) {
    nymctl.MapPort(1, "");
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"set", "volume", "20"}, "nymctl: volume: '20' is not a number from -100 to 12 dB\n"},
        {{"set", "delay", "0.3"}, "nymctl: delay belongs to one speaker: give --speaker SLOT\n"},
        {{"set", "loudness", "3"}, "nymctl: unknown parameter 'loudness' (nymctl get lists them)\n"},
        {{"set", "sleep", "4h"},
         "nymctl: sleep: '4h' is not one of \"Off\", \"1h\", \"1.5h\", \"2h\", \"2.5h\", \"3h\", \"5h\"\n"},
        {{"set", "volume"}, "nymctl: usage: nymctl set NAME VALUE [NAME VALUE...]\n"},
        {{"set", "mute", "on", "--speaker", "18"}, "nymctl: --speaker must be a whole number from 0 to 17\n"},
        {{"get", "treble"}, "nymctl: treble belongs to one speaker: give --speaker SLOT\n"},
        {{"list", "--speaker", "2"}, "nymctl: unknown option --speaker for this verb\n"},
        {{"list", "--port"}, "nymctl: option --port needs a value\n"},
        {{"frobnicate"}, "nymctl: unknown verb 'frobnicate' (nymctl help lists them)\n"},
        {{"preset", "frob"}, "nymctl: unknown verb 'preset frob' ('preset' takes recall, store, name)\n"},
        {{"preset"}, "nymctl: 'preset' needs one of: recall, store, name\n"},
        {{"eq", "frob"}, "nymctl: unknown verb 'eq frob' ('eq' takes show, set, send, refresh, curve, import)\n"},
        {{"preset", "name", "3", ""}, "nymctl: a preset name needs at least one character\n"},
        {{"preset", "name", "3", "   "}, "nymctl: a preset name needs a character other than a space\n"},
        {{"probe", "1", "--port", "1"}, "nymctl: give the port once: PORT or --port N\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, 1) << c.err;
        EXPECT_EQ(o.err, c.err);
    }
}

}  // namespace
}  // namespace nym::test
