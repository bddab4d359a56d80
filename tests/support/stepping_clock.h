// While a SteppingClock lives, the engine clock moves 1 ms per reading, so
// that the engine's busy waits and time-outs pass at once.
#ifndef NYM_TESTS_SUPPORT_STEPPING_CLOCK_H
#define NYM_TESTS_SUPPORT_STEPPING_CLOCK_H

#include <cstdint>

namespace nym::test {

class SteppingClock {
public:
    SteppingClock();
    // Starts at ms, e.g. just below the 32-bit wrap.
    explicit SteppingClock(uint32_t ms);
    ~SteppingClock();
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

    // The time the engine's next reading gives, without moving it.
    static uint32_t Peek();
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_STEPPING_CLOCK_H
