// The line-error mask from the driver's counters: each kind of error maps to
// its own bit, and drivers without counters report none.
#include <gtest/gtest.h>

#include "engine/serial/comm.h"
#include "engine/serial/line_errors.h"

namespace nym::serial {
namespace {

// Builds counters marked valid. A default-constructed LineCounters stands for a driver without
// counters in the second test.
LineCounters Counters(uint32_t frame, uint32_t overrun, uint32_t parity, uint32_t brk, uint32_t bufOverrun) {
    LineCounters c;
    c.valid = true;
    c.frame = frame;
    c.overrun = overrun;
    c.parity = parity;
    c.brk = brk;
    c.bufOverrun = bufOverrun;
    return c;
}

TEST(LineErrorsTest, EachChangedCounterSetsItsOwnBit) {
    const LineCounters before = Counters(10, 20, 30, 40, 50);
    const struct {
        LineCounters now;
        uint32_t mask;
    } cases[] = {
        {Counters(10, 20, 30, 40, 50), 0},
        {Counters(11, 20, 30, 40, 50), kLineErrFrame},
        {Counters(10, 25, 30, 40, 50), kLineErrOverrun},
        {Counters(10, 20, 31, 40, 50), kLineErrParity},
        {Counters(10, 20, 30, 41, 50), kLineErrBreak},
        {Counters(10, 20, 30, 40, 51), kLineErrRxOverflow},
        {Counters(12, 21, 30, 40, 52), kLineErrFrame | kLineErrOverrun | kLineErrRxOverflow},
    };
    // Each case changes one or more counters from before. brk maps to kLineErrBreak and bufOverrun
    // to kLineErrRxOverflow. A change of 5 sets the same bit as a change of 1.
    for (const auto& c : cases) EXPECT_EQ(LineErrorMask(before, c.now), c.mask);
}

TEST(LineErrorsTest, CounterWrapStillCountsAndMissingCountersReportNothing) {
    // A counter going from 0xFFFFFFFF to 0 still counts as a change, so the check is for a
    // difference, not for an increase.
    EXPECT_EQ(LineErrorMask(Counters(0xFFFFFFFFu, 0, 0, 0, 0), Counters(0, 0, 0, 0, 0)), kLineErrFrame);
    LineCounters none;
    // If either side lacks valid counters, the mask is 0, whatever the other side holds.
    EXPECT_EQ(LineErrorMask(none, Counters(1, 1, 1, 1, 1)), 0u);
    EXPECT_EQ(LineErrorMask(Counters(0, 0, 0, 0, 0), none), 0u);
}

}  // namespace
}  // namespace nym::serial
