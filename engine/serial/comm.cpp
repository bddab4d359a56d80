#include "engine/serial/comm.h"

#include <cstring>

#include "engine/clock.h"
#include "engine/serial/port_map.h"
#include "engine/serial/tty.h"

namespace nym::serial {
namespace {

// Process-wide: the count is made once and shared by every engine instance.
int32_t g_portCount = -1;

// Ports with a name; port 20 is counted but never named.
constexpr uint16_t kMaxNamedPort = 19;

int OpenPortDevice(uint16_t port, bool& busy) {
    busy = false;
    char path[kDevicePathCapacity];
    return DevicePath(port, path, sizeof path) ? tty::OpenExclusive(path, busy) : -1;
}

}  // namespace

CComm::~CComm() { Close(); }

bool CComm::Open(uint16_t port) {
    if (IsOpen()) Close();
    bool busy = false;
    const int fd = OpenPortDevice(port, busy);
    if (fd < 0) {
        lastError_ = 0xFFFFFFFFu;
        if (busy) errorState_ |= kLineErrPortBusy;
        return false;
    }
    fd_ = fd;
    isOpen_ = 1;
    deviceGone_ = 0;
    counters_ = ReadLineCounters(fd_);
    if (!Configure()) {
        Close();
        return false;
    }
    tty::SetDtr(fd_, true);  // fails where there are no modem lines (ptys)
    return true;
}

void CComm::Close() {
    if (!IsOpen()) return;
    // What was written still goes out (a run-mode message sent just before
    // closing must reach the speakers); only unread input is dropped.
    if (!deviceGone_) tty::DrainOutput(fd_);
    tty::DiscardInput(fd_);
    tty::SetDtr(fd_, false);
    DropReadAhead();
    const int err = tty::Release(fd_);
    if (err != 0) lastError_ = static_cast<uint32_t>(err);
    fd_ = -1;
    isOpen_ = 0;
    deviceGone_ = 0;
}

bool CComm::Configure() { return IsOpen() && tty::ApplyLineSettings(fd_); }

bool CComm::ReadByte(uint8_t& out) {
    if (!IsOpen()) return false;
    if (aheadPos_ == aheadLen_) {
        std::size_t got = 0;
        const tty::Io r = tty::ReadSome(fd_, ahead_, sizeof ahead_, got);
        aheadPos_ = 0;
        aheadLen_ = got <= sizeof ahead_ ? got : 0;
        if (r == tty::Io::kGone) NoteDeviceGone();
    }
    if (aheadPos_ < aheadLen_) {
        out = ahead_[aheadPos_++];
        return true;
    }
    CollectLineErrors();
    return false;
}

bool CComm::Write(const uint8_t* bytes, std::size_t count) {
    if (!IsOpen()) return false;
    if (!tty::DrainOutput(fd_)) {
        NoteDeviceGone();
        return false;
    }
    CollectLineErrors();
    // A device that stops taking bytes must not hold the engine forever.
    const uint32_t deadline = clock::Now() + kWriteTimeoutMs;
    std::size_t written = 0;
    while (written < count) {
        const tty::Io r = tty::WriteSome(fd_, bytes + written, count - written, written);
        if (r == tty::Io::kGone) {
            NoteDeviceGone();
            break;
        }
        if (written == count) break;
        const uint32_t now = clock::Now();
        if (!clock::After(deadline, now)) {
            errorState_ |= kLineErrTxFull;
            break;
        }
        if (r == tty::Io::kNothing && clock::IsReal()) tty::WaitWritable(fd_, deadline - now);
    }
    if (written < count) CollectLineErrors();
    return written == count;
}

void CComm::Flush() {
    if (!IsOpen()) return;
    if (!tty::DrainOutput(fd_) || !tty::DiscardInput(fd_)) NoteDeviceGone();
    DropReadAhead();
    CollectLineErrors();
}

void CComm::CollectLineErrors() {
    const LineCounters now = ReadLineCounters(fd_);
    errorState_ |= LineErrorMask(counters_, now);
    if (now.valid) counters_ = now;
}

int32_t CComm::CountPorts() {
    if (g_portCount < 0) {
        int32_t highest = 0;
        for (uint16_t port = 1; port <= kMaxPorts; ++port) {
            bool busy = false;
            const int fd = OpenPortDevice(port, busy);
            if (fd < 0) continue;
            tty::Release(fd);
            highest = port;
        }
        g_portCount = highest;
    }
    return g_portCount;
}

bool CComm::PortName(uint16_t port, char* buffer, int32_t size) {
    if (port < 1 || port > kMaxNamedPort) return false;
    char name[6] = {'C', 'O', 'M', 0, 0, 0};
    if (port < 10) {
        name[3] = static_cast<char>('0' + port);
    } else {
        name[3] = static_cast<char>('0' + port / 10);
        name[4] = static_cast<char>('0' + port % 10);
    }
    if (buffer != nullptr && size > 0) {
        std::size_t n = std::strlen(name);
        if (n > static_cast<std::size_t>(size) - 1) n = static_cast<std::size_t>(size) - 1;
        std::memcpy(buffer, name, n);
        buffer[n] = '\0';
    }
    return true;
}

void CComm::ResetPortCount() { g_portCount = -1; }

}  // namespace nym::serial
