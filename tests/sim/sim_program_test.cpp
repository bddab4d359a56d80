// The nym-sim program: its options, the control channel, the lines it
// prints, and a clean end on "quit" and on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>

#include "engine/frame.h"
#include "sim/control.h"
#include "engine/version.h"
#include "sim/program.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

TEST(SimOptions, ParsesEveryOption) {
    sim::ProgramOptions o;
    std::string error;
    ASSERT_TRUE(sim::ParseArguments({"--network", "5.3", "--com", "7", "--no-pacing", "--baud", "9600", "--token-period",
                                     "25", "--trace", "t.log", "--trace-tokens", "--seed", "9"},
                                    o, error))
        << error;
    EXPECT_EQ(o.network, "5.3");
    EXPECT_EQ(o.com, 7);
    EXPECT_FALSE(o.sim.pacing);
    EXPECT_EQ(o.sim.bytesPerSecond, 960u);
    EXPECT_EQ(o.sim.tokenPeriodMs, 25u);
    EXPECT_EQ(o.sim.tracePath, "t.log");
    EXPECT_TRUE(o.sim.traceTokens);
    EXPECT_EQ(o.sim.seed, 9u);

    ASSERT_TRUE(sim::ParseArguments({}, o, error));
    EXPECT_EQ(o.network, "stereo");
    EXPECT_EQ(o.com, 1);
    EXPECT_TRUE(o.sim.pacing);
    EXPECT_EQ(o.sim.bytesPerSecond, 1920u);
}

TEST(SimOptions, RefusesBadOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--colour"}, "unknown option --colour"},
        {{"--com"}, "--com needs a value"},
        {{"--com", "21"}, "--com: '21' is not a number in 1..20"},
        {{"--com", "3x"}, "--com: '3x' is not a number in 1..20"},
        {{"--token-period", "0"}, "--token-period: '0' is not a number in 1..60000"},
        {{"--network", "7.1"}, "no built-in network '7.1' (try --list)"},
        {{"--network", "5.1", "--config", "a.conf"}, "--network and --config exclude each other"},
    };
    for (const auto& c : cases) {
        sim::ProgramOptions o;
        o.com = 42;
        std::string error;
        EXPECT_FALSE(sim::ParseArguments(c.args, o, error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(o.com, 42) << "options stay untouched";
    }
}

TEST(SimControl, CommandsActOnTheRunningSimulator) {
    SimHarness net("stereo");
    const auto host = net.OpenHost();
    bool quit = false;
    auto run = [&](const std::string& line) { return sim::RunCommand(net.Sim(), line, quit); };

    EXPECT_EQ(run("knob 1 18 33"), "ok\n");
    EXPECT_EQ(host->NextFrame(), Frame(0x7F, 'a', {0, 18, 0, 33}));
    EXPECT_EQ(net.Sim().SpeakerAt(1)->Word(18), 33);
    EXPECT_EQ(run("words 1").rfind("0:200 1:2 2:0 ", 0), 0u);
    EXPECT_NE(run("words 1").find(" 18:33 "), std::string::npos);
    EXPECT_NE(run("show").find("device 1 serial 1300102 role 2 model 3 normal\n"), std::string::npos);

    EXPECT_EQ(run("drop 1"), "ok\n");
    host->Send(Frame(0, 'G', {2, 0, 0, 0, 1}));
    EXPECT_TRUE(host->NextFrame(100ms).empty());
    EXPECT_EQ(run("corrupt 1"), "ok\n");
    host->Send(Frame(0, 'G', {2, 0, 0, 0, 1}));
    const Bytes corrupted = host->NextFrame();
    ASSERT_EQ(corrupted.size(), 9u);
    EXPECT_FALSE(frame::Verify(corrupted.data(), corrupted.size())) << "the reply's checksum is wrong";
    EXPECT_EQ(run("corrupt 0"), "ok\n");
    EXPECT_EQ(run("silence on"), "ok\n");
    SkipSentTokens(net.Sim(), *host);
    EXPECT_EQ(host->NextToken(100ms), -1);
    EXPECT_EQ(run("silence off"), "ok\n");
    EXPECT_NE(host->NextToken(), -1);
    EXPECT_EQ(run("tokens 50"), "ok\n");
    EXPECT_EQ(run("pacing on"), "ok\n");
    EXPECT_EQ(run("noise 5"), "ok\n");
    EXPECT_NE(run("stats").find("noise bytes 5\n"), std::string::npos);

    const std::pair<const char*, const char*> refused[] = {
        {"knob 9 0 1", "error: speaker 9 cannot change a value now (missing, switched off or not in normal mode)\n"},
        {"knob 1 35 0", "error: usage: knob DEVICE(0..126) INDEX(0..34) VALUE(-8192..16383)\n"},
        {"knob 1", "error: usage: knob DEVICE(0..126) INDEX(0..34) VALUE(-8192..16383)\n"},
        {"corrupt 2", "error: usage: corrupt RATE(0..1)\n"},
        {"corrupt", "error: usage: corrupt RATE(0..1)\n"},
        {"silence maybe", "error: usage: silence on|off\n"},
        {"tokens 0", "error: usage: tokens MS(1..60000)\n"},
        {"noise 0", "error: usage: noise N(1..65536)\n"},
        {"words 9", "error: no speaker 9\n"},
        {"vanish now", "error: usage: vanish\n"},
        {"bogus", "error: unknown command 'bogus' (try help)\n"},
        {"", ""},
    };
    for (const auto& [line, answer] : refused) EXPECT_EQ(run(line), answer) << line;
    EXPECT_FALSE(quit);
    EXPECT_EQ(run("quit"), "bye\n");
    EXPECT_TRUE(quit);
}

// Runs Main on a thread with pipes for its standard streams.
class SimProgram : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args) {
        ASSERT_EQ(pipe(in_), 0);
        ASSERT_EQ(pipe(out_), 0);
        ASSERT_EQ(pipe(err_), 0);
        args.insert(args.begin(), "nym-sim");
        args_ = std::move(args);
        status_ = std::async(std::launch::async, [this] {
            std::vector<char*> argv;
            for (auto& a : args_) argv.push_back(a.data());
            return sim::Main(static_cast<int>(argv.size()), argv.data(), in_[0], out_[1], err_[1]);
        });
    }
    void TearDown() override {
        if (status_.valid()) {
            Say("quit\n");
            status_.wait_for(5s);
        }
        for (int* p : {in_, out_, err_})
            for (int i : {0, 1})
                if (p[i] >= 0) close(p[i]);
    }
    void Say(const std::string& s) { ASSERT_EQ(write(in_[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // The next line written to fd, or "" after two seconds.
    static std::string Line(int fd) {
        std::string line;
        char c;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0 || read(fd, &c, 1) != 1) return line;
            if (c == '\n') return line;
            line.push_back(c);
        }
    }
    int Finish() {
        EXPECT_EQ(status_.wait_for(5s), std::future_status::ready);
        return status_.get();
    }

    int in_[2] = {-1, -1}, out_[2] = {-1, -1}, err_[2] = {-1, -1};
    std::vector<std::string> args_;
    std::future<int> status_;
};

TEST_F(SimProgram, PrintsTheDeviceAndTheLineToExportAndEndsOnSigterm) {
    Start({"--network", "5.1", "--com", "7", "--no-pacing"});
    const std::string path = Line(out_[0]);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(Line(out_[0]), "NYM_COM7=" + path);
    EXPECT_EQ(Line(err_[0]), "nym-sim: network \"5.1\": 6 speakers, host device id 6, no pacing; type help for commands");
    HostLine host(path);
    EXPECT_NE(host.NextToken(), -1);
    Say("knob 0 0 150\n");
    EXPECT_EQ(Line(out_[0]), "ok");
    EXPECT_EQ(host.NextFrame(), Frame(0x7F, 'a', {0, 0, 0x01, 0x16}));
    kill(getpid(), SIGTERM);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Line(err_[0]), "nym-sim: stopped");
}

TEST_F(SimProgram, EndsOnQuitAndKeepsServingWhenInputEnds) {
    Start({"--no-pacing"});
    const std::string path = Line(out_[0]);
    Line(out_[0]);
    Say("show\n");
    EXPECT_EQ(Line(out_[0]), "network \"stereo\", host device id 2");
    close(in_[1]);
    in_[1] = -1;
    HostLine host(path);
    EXPECT_NE(host.NextToken(), -1) << "no more commands, still serving";
    kill(getpid(), SIGINT);
    EXPECT_EQ(Finish(), 0);
}

TEST_F(SimProgram, ReportsBadArgumentsAndBadNetworks) {
    Start({"--com", "0"});
    EXPECT_EQ(Finish(), 2);
    EXPECT_EQ(Line(err_[0]), "nym-sim: --com: '0' is not a number in 1..20");
    EXPECT_EQ(Line(err_[0]), "usage: nym-sim [options]");
}

TEST_F(SimProgram, ReportsAMissingNetworkFile) {
    Start({"--config", "no-such-dir/none.conf"});
    EXPECT_EQ(Finish(), 1);
    EXPECT_EQ(Line(err_[0]).rfind("nym-sim: no-such-dir/none.conf: cannot be read", 0), 0u);
}

TEST_F(SimProgram, TakesCommandsFromAControlFifoAcrossWriters) {
    TempDir dir;
    const std::string fifo = dir.File("knobs");
    Start({"--no-pacing", "--control", fifo});
    const std::string path = Line(out_[0]);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    Line(out_[0]);
    HostLine host(path);
    ASSERT_NE(host.NextToken(), -1);  // the simulator has seen the host
    // Each script opens the FIFO, writes a command and closes it again.
    for (const char* command : {"knob 0 0 150\n", "show\n"}) {
        const int w = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(w, 0) << std::strerror(errno);
        ASSERT_EQ(write(w, command, std::strlen(command)), static_cast<ssize_t>(std::strlen(command)));
        close(w);
    }
    EXPECT_EQ(Line(out_[0]), "ok");
    EXPECT_EQ(host.NextFrame(), Frame(0x7F, 'a', {0, 0, 0x01, 0x16}));
    EXPECT_EQ(Line(out_[0]), "network \"stereo\", host device id 2");
    kill(getpid(), SIGTERM);
    EXPECT_EQ(Finish(), 0);
}

TEST_F(SimProgram, RefusesAControlPathThatIsNoFifo) {
    TempDir dir;
    dir.Write("plain", "");
    Start({"--control", dir.File("plain")});
    EXPECT_EQ(Finish(), 1);
    EXPECT_EQ(Line(err_[0]), "nym-sim: " + dir.File("plain") + ": not a FIFO");
}

// The state letter of a process in /proc ('T' when stopped), or '?'.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// nym-sim started with "&" from an interactive shell: a job in the
// background of the terminal that is its standard input.
TEST(SimProgramJob, ServesInTheBackgroundOfItsTerminal) {
    int terminal = -1;
    int session = -1;
    ASSERT_EQ(openpty(&terminal, &session, nullptr, nullptr, nullptr), 0);
    int out[2];
    int pids[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(pids), 0);
    const pid_t leader = fork();
    if (leader == 0) {  // the shell: leads the session, owns the terminal's foreground
        setsid();
        if (ioctl(session, TIOCSCTTY, 0) != 0) _exit(3);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);  // its own group, not the foreground one
            dup2(session, STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            execl(NYM_SIM_PROGRAM, NYM_SIM_PROGRAM, "--no-pacing", static_cast<char*>(nullptr));
            _exit(127);
        }
        [[maybe_unused]] const ssize_t n = write(pids[1], &job, sizeof job);
        int status = 0;
        waitpid(job, &status, 0);
        _exit(0);
    }
    close(out[1]);
    close(session);
    pid_t job = -1;
    ASSERT_EQ(read(pids[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
    std::string path;
    for (char c; read(out[0], &c, 1) == 1 && c != '\n';) path.push_back(c);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    // Someone types at the shell's prompt: input is waiting on the terminal.
    ASSERT_EQ(write(terminal, "ls\n", 3), 3);
    std::this_thread::sleep_for(300ms);
    EXPECT_NE(ProcessState(job), 'T');
    {
        HostLine host(path);
        EXPECT_NE(host.NextToken(), -1) << "a stopped network sends no bus token";
    }
    kill(job, SIGKILL);
    int status = 0;
    waitpid(leader, &status, 0);
    for (int fd : {terminal, out[0], pids[0], pids[1]}) close(fd);
}

TEST_F(SimProgram, ListsTheBuiltinNetworks) {
    Start({"--list"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Line(out_[0]), "stereo: 2 speakers, host device id 2");
    EXPECT_EQ(Line(out_[0]), "5.1: 6 speakers, host device id 6");
    EXPECT_EQ(Line(out_[0]), "5.3: 7 speakers, host device id 7");
    EXPECT_EQ(Line(out_[0]), "full: 18 speakers, host device id 18");
}

TEST_F(SimProgram, PrintsItsVersion) {
    Start({"--version"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Line(out_[0]), std::string("nym-sim ") + NYM_CONTROL_VERSION);
}

}  // namespace
}  // namespace nym::test
