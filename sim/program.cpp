#include "sim/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/version.h"
#include "sim/builtin.h"
#include "sim/config.h"
#include "sim/control.h"

namespace nym::sim {
namespace {

const char kUsage[] =
    "usage: nym-sim [options]\n"
    "  --network NAME      built-in network: stereo (default), 5.1, 5.3, full\n"
    "  --config FILE       network from a file (see sim/networks/)\n"
    "  --com N             print the line to export as NYM_COM<N> (default 1)\n"
    "  --no-pacing         send as fast as possible instead of at 19200 baud\n"
    "  --baud N            line speed for pacing (default 19200)\n"
    "  --token-period MS   bus token period (default 40)\n"
    "  --trace FILE        write every frame, decoded, to FILE\n"
    "  --trace-tokens      trace tokens and token answers too\n"
    "  --seed N            seed for checksum corruption and noise (default 1)\n"
    "  --control FIFO      read commands from FIFO too (created if missing)\n"
    "  --list              list the built-in networks\n"
    "  --help              this text\n"
    "  --version           print the version\n"
    "Commands on standard input (when it is not a terminal, or nym-sim runs in\n"
    "the foreground) and on the control FIFO: type help.\n";

void Put(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

bool Number(const std::string& s, long lo, long hi, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// The write end of the stop pipe, for the signal handler.
std::atomic<int> g_stopWrite{-1};

void OnStopSignal(int) {
    const char b = 's';
    [[maybe_unused]] const ssize_t n = write(g_stopWrite.load(), &b, 1);
}

// A source of command lines: standard input or the control FIFO.
struct Channel {
    int fd = -1;
    bool terminal = false;  // a terminal: read only in the foreground
    std::string pending;

    // Whether reading now is safe: a background job that reads its
    // controlling terminal is stopped (SIGTTIN). A terminal that is not ours
    // to control (tcgetpgrp fails) never stops us.
    bool Readable() const {
        if (fd < 0) return false;
        if (!terminal) return true;
        const pid_t foreground = tcgetpgrp(fd);
        return foreground < 0 || foreground == getpgrp();
    }
};

// Reads what is there and runs each whole line; false when the channel ended.
bool Drain(Channel& c, Simulator& sim, int out, bool& quit) {
    char buf[512];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EIO;  // EIO: moved to the background
    if (n == 0) return false;
    c.pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t eol; !quit && (eol = c.pending.find('\n')) != std::string::npos;) {
        const std::string line = c.pending.substr(0, eol);
        c.pending.erase(0, eol + 1);
        Put(out, RunCommand(sim, line, quit));
    }
    if (c.pending.size() > 4096) c.pending.clear();  // no line is that long
    return true;
}

// Opens (creating if missing) the control FIFO for reading. It is opened
// read-write, so that it never reads as ended when a writer closes.
int OpenControl(const std::string& path, std::string& error) {
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        error = path + ": cannot create: " + std::strerror(errno);
        return -1;
    }
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open: " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        close(fd);
        error = path + ": not a FIFO";
        return -1;
    }
    return fd;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, ProgramOptions& out, std::string& error) {
    ProgramOptions o;
    bool sawNetwork = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        auto number = [&](long lo, long hi, long& v) {
            std::string s;
            if (!value(s)) return false;
            if (!Number(s, lo, hi, v)) {
                error = a + ": '" + s + "' is not a number in " + std::to_string(lo) + ".." + std::to_string(hi);
                return false;
            }
            return true;
        };
        long n = 0;
        if (a == "--network") {
            if (!value(o.network)) return false;
            sawNetwork = true;
        } else if (a == "--config") {
            if (!value(o.configPath)) return false;
        } else if (a == "--control") {
            if (!value(o.controlPath)) return false;
        } else if (a == "--com") {
            if (!number(1, 20, n)) return false;
            o.com = static_cast<int>(n);
        } else if (a == "--no-pacing") {
            o.sim.pacing = false;
        } else if (a == "--baud") {
            if (!number(300, 1000000, n)) return false;
            o.sim.bytesPerSecond = static_cast<uint32_t>(n / 10);
        } else if (a == "--token-period") {
            if (!number(1, 60000, n)) return false;
            o.sim.tokenPeriodMs = static_cast<uint32_t>(n);
        } else if (a == "--trace") {
            if (!value(o.sim.tracePath)) return false;
        } else if (a == "--trace-tokens") {
            o.sim.traceTokens = true;
        } else if (a == "--seed") {
            if (!number(0, 0x7FFFFFFF, n)) return false;
            o.sim.seed = static_cast<uint32_t>(n);
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (sawNetwork && !o.configPath.empty()) {
        error = "--network and --config exclude each other";
        return false;
    }
    if (o.configPath.empty() && BuiltinText(o.network).empty()) {
        error = "no built-in network '" + o.network + "' (try --list)";
        return false;
    }
    out = std::move(o);
    return true;
}

bool BuildNetwork(const ProgramOptions& options, Network& out, std::string& error) {
    if (!options.configPath.empty()) return LoadNetworkFile(options.configPath, out, error);
    if (BuiltinNetwork(options.network, out)) return true;
    error = "no built-in network '" + options.network + "'";
    return false;
}

int Serve(const ProgramOptions& options, int in, int out, int err, int stopFd) {
    if (options.help) {
        Put(out, kUsage);
        return 0;
    }
    if (options.version) {
        Put(out, std::string("nym-sim ") + NYM_CONTROL_VERSION + "\n");
        return 0;
    }
    if (options.list) {
        for (const auto& name : BuiltinNames()) {
            Network net;
            BuiltinNetwork(name, net);
            Put(out, name + ": " + std::to_string(net.speakers.size()) + " speakers, host device id " +
                         std::to_string(net.HostId()) + "\n");
        }
        return 0;
    }
    Network net;
    std::string error;
    if (!BuildNetwork(options, net, error)) {
        Put(err, "nym-sim: " + error + "\n");
        return 1;
    }
    Channel control;
    if (!options.controlPath.empty()) {
        control.fd = OpenControl(options.controlPath, error);
        if (control.fd < 0) {
            Put(err, "nym-sim: " + error + "\n");
            return 1;
        }
    }
    const std::string summary = "network \"" + net.name + "\": " + std::to_string(net.speakers.size()) +
                                " speakers, host device id " + std::to_string(net.HostId());
    Simulator sim(std::move(net), options.sim);
    if (!sim.Start(&error)) {
        Put(err, "nym-sim: " + error + "\n");
        return 1;
    }
    const std::string path = sim.DevicePath();
    Put(out, path + "\nNYM_COM" + std::to_string(options.com) + "=" + path + "\n");
    Put(err, "nym-sim: " + summary + ", " +
                 (options.sim.pacing ? "output paced at " + std::to_string(options.sim.bytesPerSecond * 10) + " baud"
                                     : std::string("no pacing")) +
                 "; type help for commands\n");

    Channel input;
    input.fd = in;
    input.terminal = in >= 0 && isatty(in);
    bool quit = false;
    while (!quit) {
        const bool inputNow = input.Readable();
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {inputNow ? input.fd : -1, POLLIN, 0}, {control.fd, POLLIN, 0}};
        // A terminal is looked at again now and then: fg brings it back.
        if (poll(fds, 3, input.terminal && !inputNow ? 250 : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            char b;
            [[maybe_unused]] const ssize_t n = read(stopFd, &b, 1);
            break;
        }
        // No more commands on standard input: serve until a signal.
        if (fds[1].revents && !Drain(input, sim, out, quit)) input.fd = -1;
        if (!quit && fds[2].revents) Drain(control, sim, out, quit);
    }
    if (control.fd >= 0) close(control.fd);
    sim.Stop();
    Put(err, "nym-sim: stopped\n");
    return 0;
}

int Main(int argc, char** argv, int in, int out, int err) {
    ProgramOptions options;
    std::string error;
    if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        Put(err, "nym-sim: " + error + "\n" + kUsage);
        return 2;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Put(err, "nym-sim: cannot create a pipe\n");
        return 1;
    }
    g_stopWrite = pipeFds[1];
    struct sigaction stop {}, oldInt {}, oldTerm {}, oldPipe {}, oldTtin {}, ignore {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &stop, &oldInt);
    sigaction(SIGTERM, &stop, &oldTerm);
    sigaction(SIGPIPE, &ignore, &oldPipe);
    // Sent to the background between the look and the read, the read fails
    // (EIO) instead of stopping the whole network.
    sigaction(SIGTTIN, &ignore, &oldTtin);
    const int status = Serve(options, in, out, err, pipeFds[0]);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    sigaction(SIGTTIN, &oldTtin, nullptr);
    g_stopWrite = -1;
    close(pipeFds[0]);
    close(pipeFds[1]);
    return status;
}

}  // namespace nym::sim
