// The engine clock: wall-clock milliseconds truncated to 32 bits. Deadlines
// are compared as signed differences so that the wrap every 49.7 days is
// harmless. Every engine wait is a busy loop on this clock.
#ifndef NYM_ENGINE_CLOCK_H
#define NYM_ENGINE_CLOCK_H

#include <cstdint>

namespace nym::clock {

uint32_t Now();

// True when a is later than b (signed 32-bit difference).
inline bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// Busy-waits until ms milliseconds have passed.
void Wait(uint32_t ms);

// Test seam: replaces the time source (nullptr restores the real clock).
using Source = uint32_t (*)();
void SetSource(Source source);

}  // namespace nym::clock

#endif  // NYM_ENGINE_CLOCK_H
