// Runs the real nymctl program as a child process, with COM ports mapped
// only to what a test names (every other NYM_COM<n> is set empty, so no
// adapter of the machine is ever seen) and its own data folder.
#ifndef NYM_TESTS_TOOLS_NYMCTL_RUNNER_H
#define NYM_TESTS_TOOLS_NYMCTL_RUNNER_H

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace nym::test {

struct Outcome {
    int code = -1;  // exit status; -1 when killed after the time-out
    std::string out;
    std::string err;
};

// A started nymctl: its output is collected while the test waits.
class RunningNymctl {
public:
    RunningNymctl(pid_t pid, int outFd, int errFd) : pid_(pid), outFd_(outFd), errFd_(errFd) {}
    ~RunningNymctl() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        CloseFds();
    }
    RunningNymctl(const RunningNymctl&) = delete;
    RunningNymctl& operator=(const RunningNymctl&) = delete;

    // Collects output until stdout holds text; false after timeout.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (out_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end || !Collect(20)) return out_.find(text) != std::string::npos;
        }
        return true;
    }

    void Signal(int signal) { kill(pid_, signal); }

    // Waits for the end (killing the program after timeout) and gives the outcome.
    Outcome Finish(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Collect(20) && std::chrono::steady_clock::now() < end) {
        }
        Outcome o;
        int status = 0;
        pid_t ended = 0;
        // The pipes close a moment before the process can be reaped.
        while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ended == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        } else {
            o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        pid_ = -1;
        while (Collect(0)) {
        }
        CloseFds();
        o.out = out_;
        o.err = err_;
        return o;
    }

    const std::string& Out() const { return out_; }

private:
    // Reads what is there within waitMs; false once both pipes are closed.
    bool Collect(int waitMs) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outFd_ < 0 && errFd_ < 0) return false;
        if (poll(fds, 2, waitMs) <= 0) return true;
        ReadInto(outFd_, fds[0].revents, out_);
        ReadInto(errFd_, fds[1].revents, err_);
        return outFd_ >= 0 || errFd_ >= 0;
    }
    static void ReadInto(int& fd, short revents, std::string& text) {
        if (fd < 0 || revents == 0) return;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else {
            close(fd);
            fd = -1;
        }
    }
    void CloseFds() {
        if (outFd_ >= 0) close(outFd_);
        if (errFd_ >= 0) close(errFd_);
        outFd_ = errFd_ = -1;
    }

    pid_t pid_;
    int outFd_;
    int errFd_;
    std::string out_;
    std::string err_;
};

class Nymctl {
public:
    // dataFolder: where the program keeps Preset.ini (NYM_DATA_DIR).
    explicit Nymctl(std::string dataFolder) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::size_t eq = entry.find('=');
            if (eq == std::string::npos || entry.rfind("NYM_COM", 0) == 0) continue;
            env_[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (int n = 1; n <= 20; ++n) env_["NYM_COM" + std::to_string(n)] = "";
        env_["NYM_DATA_DIR"] = std::move(dataFolder);
    }

    // COM port com is device.
    void MapPort(int com, const std::string& device) { env_["NYM_COM" + std::to_string(com)] = device; }
    // Runs the program as user (and group) id, as an ordinary user; only
    // root may switch. A failed switch ends the child with 126.
    void AsUser(uid_t id) { user_ = static_cast<int64_t>(id); }

    std::unique_ptr<RunningNymctl> Start(const std::vector<std::string>& args) const {
        std::vector<std::string> argText{NYMCTL_PROGRAM};
        argText.insert(argText.end(), args.begin(), args.end());
        std::vector<std::string> envText;
        for (const auto& [k, v] : env_) envText.push_back(k + "=" + v);
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (auto& a : argText) argv.push_back(a.data());
        for (auto& e : envText) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0) return nullptr;
        if (pipe2(err, O_CLOEXEC) != 0) return nullptr;
        const pid_t pid = fork();
        if (pid == 0) {  // only async-signal-safe calls until exec
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
            if (user_ >= 0) {
                const auto id = static_cast<uid_t>(user_);
                if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        return std::make_unique<RunningNymctl>(pid, out[0], err[0]);
    }

    Outcome Run(const std::vector<std::string>& args,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) const {
        auto running = Start(args);
        if (!running) return {};
        return running->Finish(timeout);
    }

private:
    std::map<std::string, std::string> env_;
    int64_t user_ = -1;
};

// nymctl against the simulated 5.1 network on COM1, with its own data folder.
class NymctlOnSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(net.Started());
        nymctl.MapPort(1, net.DevicePath());
    }
    // The set frames ('a') the speakers received since the last call.
    std::vector<Bytes> SetFrames() {
        std::vector<Bytes> frames = ReceivedFrames(net.Sim(), 'a');
        net.Sim().ClearReceived();
        return frames;
    }

    TempDir dir;
    SimHarness net{"5.1"};
    Nymctl nymctl{dir.Path()};
};

}  // namespace nym::test

#endif  // NYM_TESTS_TOOLS_NYMCTL_RUNNER_H
