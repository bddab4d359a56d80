#include "engine/clock.h"

#include <poll.h>
#include <time.h>

namespace nym::clock {
namespace {

uint32_t RealNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

Source g_source = nullptr;

}  // namespace

uint32_t Now() { return g_source ? g_source() : RealNow(); }

void Wait(uint32_t ms) {
    const uint32_t end = Now() + ms;
    for (;;) {
        const int32_t left = static_cast<int32_t>(end - Now());
        if (left <= 0) return;
        // A signal or an early wake-up only shortens one sleep: the deadline
        // is checked again on the clock.
        if (g_source == nullptr) poll(nullptr, 0, left);
    }
}

bool IsReal() { return g_source == nullptr; }

void SetSource(Source source) { g_source = source; }

}  // namespace nym::clock
