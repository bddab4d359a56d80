#include "tests/support/stepping_clock.h"

#include "engine/clock.h"

namespace nym::test {
namespace {
uint32_t g_ms = 0;
uint32_t Step() { return g_ms++; }
}  // namespace

SteppingClock::SteppingClock() { clock::SetSource(&Step); }
SteppingClock::SteppingClock(uint32_t ms) : SteppingClock() { g_ms = ms; }
SteppingClock::~SteppingClock() { clock::SetSource(nullptr); }
uint32_t SteppingClock::Peek() { return g_ms; }

}  // namespace nym::test
