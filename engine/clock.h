// The engine clock: wall-clock milliseconds truncated to 32 bits. Deadlines
// are compared as signed differences so that the wrap every 49.7 days is
// harmless. Waits sleep until their deadline on this clock.
#ifndef NYM_ENGINE_CLOCK_H
#define NYM_ENGINE_CLOCK_H

#include <cstdint>

namespace nym::clock {

uint32_t Now();

// True when a is later than b (signed 32-bit difference).
inline bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// Returns once ms milliseconds have passed on this clock. With the real
// clock the thread sleeps for the time left; with a test source it keeps
// asking the source, which is what advances a test's time.
void Wait(uint32_t ms);

// True unless a test source drives the clock. Only then may a wait sleep on
// a descriptor: a test's time moves only when the clock is read.
bool IsReal();

// Test seam: replaces the time source (nullptr restores the real clock).
using Source = uint32_t (*)();
void SetSource(Source source);

}  // namespace nym::clock

#endif  // NYM_ENGINE_CLOCK_H
