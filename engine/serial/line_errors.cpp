#include "engine/serial/line_errors.h"

#include "engine/serial/comm.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace nym::serial {

LineCounters ReadLineCounters(int fd) {
    LineCounters c;
    serial_icounter_struct k{};
    if (ioctl(fd, TIOCGICOUNT, &k) != 0) return c;
    c.valid = true;
    c.frame = static_cast<uint32_t>(k.frame);
    c.overrun = static_cast<uint32_t>(k.overrun);
    c.parity = static_cast<uint32_t>(k.parity);
    c.brk = static_cast<uint32_t>(k.brk);
    c.bufOverrun = static_cast<uint32_t>(k.buf_overrun);
    return c;
}

uint32_t LineErrorMask(const LineCounters& before, const LineCounters& now) {
    if (!before.valid || !now.valid) return 0;
    uint32_t mask = 0;
    if (now.bufOverrun != before.bufOverrun) mask |= kLineErrRxOverflow;
    if (now.overrun != before.overrun) mask |= kLineErrOverrun;
    if (now.parity != before.parity) mask |= kLineErrParity;
    if (now.frame != before.frame) mask |= kLineErrFrame;
    if (now.brk != before.brk) mask |= kLineErrBreak;
    return mask;
}

}  // namespace nym::serial
