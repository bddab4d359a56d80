#include "tests/support/sim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/builtin.h"
#include "sim/config.h"
#include "sim/responder.h"

namespace nym::test {

sim::Options SimHarness::FastOptions() {
    sim::Options o;
    o.pacing = false;
    o.tokenPeriodMs = 10;
    return o;
}

namespace {
sim::Network Builtin(const std::string& name) {
    sim::Network net;
    if (!sim::BuiltinNetwork(name, net)) ADD_FAILURE() << "no built-in network " << name;
    return net;
}
}  // namespace

SimHarness::SimHarness(const std::string& builtin, sim::Options options) : SimHarness(Builtin(builtin), std::move(options)) {}

SimHarness::SimHarness(sim::Network network, sim::Options options)
    : sim_(std::make_unique<sim::Simulator>(std::move(network), std::move(options))) {
    std::string error;
    started_ = sim_->Start(&error);
    if (!started_) ADD_FAILURE() << "the simulator did not start: " << error;
}

std::unique_ptr<SimHarness> SimHarness::FromText(const std::string& description, sim::Options options) {
    sim::Network net;
    std::string error;
    if (!sim::ParseNetwork(description, "test network", net, error)) ADD_FAILURE() << error;
    return std::make_unique<SimHarness>(std::move(net), std::move(options));
}

SimHarness::~SimHarness() {
    sim_->Stop();
    for (int com : exported_) unsetenv(("NYM_COM" + std::to_string(com)).c_str());
}

std::unique_ptr<HostLine> SimHarness::OpenHost() {
    auto host = std::make_unique<HostLine>(DevicePath());
    if (!Eventually([&] { return sim_->HostConnected(); })) ADD_FAILURE() << "the simulator does not see the host";
    return host;
}

void SimHarness::ExportAs(int com) {
    setenv(("NYM_COM" + std::to_string(com)).c_str(), DevicePath().c_str(), 1);
    exported_.push_back(com);
}

HostLine::HostLine(const std::string& device) {
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        ADD_FAILURE() << "cannot open " << device;
        return;
    }
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd_, TCSANOW, &t);
}

HostLine::~HostLine() { Close(); }

void HostLine::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void HostLine::Send(const Bytes& bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) {
                ADD_FAILURE() << "the line does not take more bytes";
                return;
            }
        }
    }
}

void HostLine::SendFrame(uint8_t device, uint8_t command, const Bytes& payload) { Send(Frame(device, command, payload)); }

bool HostLine::Fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (fd_ < 0 || left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    uint8_t buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
        buffer_.insert(buffer_.end(), buf, buf + n);
        for (ssize_t i = 0; i < n; ++i) {
            const uint8_t b = buf[i];
            if (b == 0xFE) {
                tokenScan_ = 1;
            } else if (tokenScan_ == 1 && b == 0x00) {
                tokenScan_ = 2;
            } else {
                if (tokenScan_ == 2 && b < 0x80) lastTokenSeen_ = b;
                tokenScan_ = 0;
            }
        }
        return true;
    }
    if (p.revents & (POLLHUP | POLLERR)) {
        hungUp_ = true;
        return false;
    }
    return true;
}

Bytes HostLine::NextFrame(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool restart = true;
        while (restart) {
            restart = false;
            // Skip to a frame start; keep a started frame until its end arrives.
            std::size_t start = 0;
            while (start < buffer_.size() && buffer_[start] != 0xF0) ++start;
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
            for (std::size_t i = 1; i < buffer_.size(); ++i) {
                if (buffer_[i] == 0xF7) {
                    Bytes frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(i + 1));
                    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(i + 1));
                    return frame;
                }
                if (buffer_[i] & 0x80) {  // a frame cut short: drop it
                    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(i));
                    restart = true;
                    break;
                }
            }
        }
        if (!Fill(deadline)) return {};
    }
}

int HostLine::NextToken(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t i = 0; i + 2 < buffer_.size(); ++i) {
            if (buffer_[i] == 0xFE && buffer_[i + 1] == 0x00 && buffer_[i + 2] < 0x80) {
                const int t = buffer_[i + 2];
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(i + 3));
                return t;
            }
        }
        if (!Fill(deadline)) return -1;
    }
}

Bytes HostLine::ReadFor(std::chrono::milliseconds window) {
    const auto deadline = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < deadline) Fill(deadline);
    Bytes out;
    out.swap(buffer_);
    return out;
}

Bytes HostLine::ReadCount(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (buffer_.size() < count && Fill(deadline)) {
    }
    const std::size_t n = std::min(count, buffer_.size());
    Bytes out(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

bool HostLine::SkipThroughToken(int t, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (lastTokenSeen_ != t && Fill(deadline)) {
    }
    buffer_.clear();
    return lastTokenSeen_ == t;
}

void HostLine::Drain() {
    while (Fill(std::chrono::steady_clock::now() + 2ms)) {
    }
    buffer_.clear();
}

bool HostLine::PeerAlive() {
    if (hungUp_ || fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, 0);
    return !(p.revents & (POLLHUP | POLLERR));
}

Bytes Frame(uint8_t device, uint8_t command, const Bytes& payload) { return sim::MakeFrame(device, command, payload); }

void SkipSentTokens(sim::Simulator& sim, HostLine& host) {
    const uint64_t sent = sim.Stats().tokensSent;
    if (sent > 0 && !host.SkipThroughToken(static_cast<int>(sent & 0x7F)))
        ADD_FAILURE() << "token " << (sent & 0x7F) << " never arrived";
}

void QuietLine(sim::Simulator& sim, HostLine& host) {
    sim.SetSilence(true);
    SkipSentTokens(sim, host);
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(2000);
    }
    return true;
}

std::vector<Bytes> ReceivedFrames(const sim::Simulator& sim, int command) {
    std::vector<Bytes> frames;
    for (const auto& f : sim.Received()) {
        if (command < 0 || (f.bytes.size() > 2 && f.bytes[2] == command)) frames.push_back(f.bytes);
    }
    return frames;
}

}  // namespace nym::test
