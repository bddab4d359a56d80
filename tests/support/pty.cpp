#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/serial/comm.h"
#include "engine/serial/port_map.h"

namespace nym::test {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Pty::Pty() {
    termios raw{};
    cfmakeraw(&raw);
    char name[128] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty() {
    for (const std::string& var : exported_) {
        const char* v = getenv(var.c_str());
        if (v != nullptr && path_ == v) unsetenv(var.c_str());
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void Pty::ExportAs(int com) {
    const std::string var = "NYM_COM" + std::to_string(com);
    setenv(var.c_str(), path_.c_str(), 1);
    exported_.push_back(var);
}

bool Pty::Send(std::span<const uint8_t> bytes, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{master_, POLLOUT, 0};
        if (MsLeft(end) == 0) return false;
        poll(&p, 1, MsLeft(end));
    }
    return true;
}

bool Pty::Send(std::initializer_list<uint8_t> bytes, int timeoutMs) {
    return Send(std::span<const uint8_t>(bytes.begin(), bytes.size()), timeoutMs);
}

std::vector<uint8_t> Pty::Receive(std::size_t count, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> got;
    uint8_t buf[4096];
    while (got.size() < count) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, MsLeft(end)) <= 0) break;
        const std::size_t want = count - got.size() < sizeof buf ? count - got.size() : sizeof buf;
        const ssize_t n = read(master_, buf, want);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            break;  // EIO: the device side is closed and everything was read
        }
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

std::vector<uint8_t> Pty::ReceiveAllSent(int timeoutMs) {
    // Status bytes the bus never uses, so no real output ends like this.
    static constexpr uint8_t kMarker[] = {0xF4, 0xF5, 0xF9, 0xFD, 0xF4, 0xF5, 0xF9, 0xFD};
    constexpr std::size_t kLen = sizeof kMarker;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> got;
    auto arrived = [&] { return got.size() >= kLen && std::equal(kMarker, kMarker + kLen, got.end() - kLen); };
    // The output may be full (a stalled write): write the marker without
    // blocking and keep reading until it fits.
    const int flags = fcntl(slave_, F_GETFL);
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    std::size_t written = 0;
    uint8_t buf[4096];
    while (!arrived() && MsLeft(end) > 0) {
        if (written < kLen) {
            const ssize_t n = write(slave_, kMarker + written, kLen - written);
            if (n > 0) written += static_cast<std::size_t>(n);
        }
        pollfd p{master_, POLLIN, 0};
        poll(&p, 1, written < kLen ? 1 : MsLeft(end));
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            got.insert(got.end(), buf, buf + n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    fcntl(slave_, F_SETFL, flags);
    if (!arrived()) {
        ADD_FAILURE() << "the marker written after the output never arrived";
        return got;
    }
    got.resize(got.size() - kLen);
    return got;
}

std::size_t Pty::Pending() const {
    int n = 0;
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
}

bool Pty::WaitPending(std::size_t count, int timeoutMs) const {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Pending() < count) {
        if (Clock::now() >= end) return false;
        usleep(200);
    }
    return true;
}

void Pty::CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

IsolatedPorts::IsolatedPorts() {
    for (int com = 1; com <= serial::kMaxPorts; ++com) {
        const std::string var = "NYM_COM" + std::to_string(com);
        const char* v = getenv(var.c_str());
        saved_.emplace_back(var, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(var.c_str());
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "nym-ports-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    folderText_ = folder_.string();
    serial::SetAdapterFolder(folderText_.c_str());
    serial::CComm::ResetPortCount();
}

IsolatedPorts::~IsolatedPorts() {
    serial::CComm::ResetPortCount();
    serial::SetAdapterFolder(nullptr);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    for (const auto& [var, value] : saved_) {
        if (value) {
            setenv(var.c_str(), value->c_str(), 1);
        } else {
            unsetenv(var.c_str());
        }
    }
}

}  // namespace nym::test
