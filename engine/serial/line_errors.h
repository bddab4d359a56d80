// The line-error mask (bits in comm.h) is made from the driver's error counters
// (TIOCGICOUNT). The counters only grow, so any change since the last look
// means new errors of that kind. Drivers without counters (pseudo-terminals)
// never report a line error.
#ifndef NYM_ENGINE_SERIAL_LINE_ERRORS_H
#define NYM_ENGINE_SERIAL_LINE_ERRORS_H

#include <cstdint>

namespace nym::serial {

struct LineCounters {
    bool valid = false;  // false: the driver keeps no counters
    uint32_t frame = 0;
    uint32_t overrun = 0;
    uint32_t parity = 0;
    uint32_t brk = 0;
    uint32_t bufOverrun = 0;
};

// Reads the driver's counters of fd; valid stays false where it has none.
LineCounters ReadLineCounters(int fd);

// The mask of the kinds whose counters changed from before to now; 0 unless
// both readings are valid.
uint32_t LineErrorMask(const LineCounters& before, const LineCounters& now);

}  // namespace nym::serial

#endif  // NYM_ENGINE_SERIAL_LINE_ERRORS_H
