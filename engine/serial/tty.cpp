#include "engine/serial/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace nym::serial::tty {
namespace {

// A descriptor whose device hung up or failed reports it only through poll:
// a read then simply returns 0, like an empty non-blocking read.
bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return errno != EINTR;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

int OpenExclusive(const char* path, bool& busy) {
    busy = false;
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        busy = errno == EBUSY;  // TIOCEXCL set by another holder
        return -1;
    }
    // The lock is what makes a second opener fail for everyone: TIOCEXCL
    // alone does not stop root, and a second open in this process gets its
    // own file description, so the lock refuses it as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        close(fd);
        return -1;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int Release(int fd) {
    ioctl(fd, TIOCNXCL);  // fails on a hung-up device; the close still counts
    return close(fd) == 0 ? 0 : errno;
}

bool ApplyLineSettings(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    // Binary bytes in both directions: no translation, echo, signals or
    // software flow control may touch them.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, B19200) != 0 || cfsetospeed(&t, B19200) != 0) return false;
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
    // tcsetattr succeeds when any part was taken; check the parts that matter.
    termios now{};
    if (tcgetattr(fd, &now) != 0) return false;
    return cfgetospeed(&now) == B19200 && (now.c_cflag & CSIZE) == CS8 &&
           (now.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0;
}

bool SetDtr(int fd, bool raised) {
    int bits = TIOCM_DTR;
    return ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

Io ReadSome(int fd, uint8_t* out, std::size_t capacity, std::size_t& got) {
    got = 0;
    const ssize_t n = read(fd, out, capacity);
    if (n > 0) {
        got = static_cast<std::size_t>(n);
        return Io::kDone;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Io::kGone;
    return HungUp(fd) ? Io::kGone : Io::kNothing;
}

Io WriteSome(int fd, const uint8_t* bytes, std::size_t count, std::size_t& written) {
    const ssize_t n = write(fd, bytes, count);
    if (n > 0) {
        written += static_cast<std::size_t>(n);
        return Io::kDone;
    }
    if (n == 0 || errno == EAGAIN || errno == EINTR) return Io::kNothing;
    return Io::kGone;
}

void WaitWritable(int fd, uint32_t ms) {
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(ms));
}

bool DrainOutput(int fd) {
    while (tcdrain(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool DiscardInput(int fd) { return tcflush(fd, TCIFLUSH) == 0; }


}  // namespace nym::serial::tty
