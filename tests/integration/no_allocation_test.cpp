// After CommCreate the engine allocates nothing: a whole session of connect,
// changes, replies, equaliser sending and disconnect is run with every
// allocation of this thread counted. malloc and its relatives are replaced
// for the process (glibc lets a program interpose them), so allocations made
// inside the C library on the engine's behalf are counted too.
#include <atomic>
#include <cstddef>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define NYM_COUNTS_ALLOCATIONS 0  // the sanitizer owns malloc
#else
#define NYM_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};

class Counting {
public:
    Counting() { t_counting = true; }
    ~Counting() { t_counting = false; }
};
}  // namespace

#if NYM_COUNTS_ALLOCATIONS
namespace {
void Count() {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    Count();
    *out = __libc_memalign(alignment, n);
    return *out != nullptr ? 0 : 12;
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace nym::test {
namespace {

TEST(NoAllocation, TheCounterSeesAnAllocation) {
    if (!NYM_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    g_allocations = 0;
    {
        Counting counting;
        void* volatile p = std::malloc(16);
        std::free(p);
        int* volatile q = new int(3);  // held in a volatile, so the optimiser cannot drop the pair
        delete q;
    }
    EXPECT_EQ(g_allocations.load(), 2);
}

TEST(NoAllocation, AWholeSessionAllocatesNothingAfterCreate) {
    if (!NYM_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizer";
    IsolatedPorts ports;
    TempDir dir;
    SimHarness net("5.1");
    net.ExportAs(1);
    EngineSession session;  // CommCreate happens here, before counting
    const int32_t h = session.Handle();
    const std::string folder = dir.Path();

    g_allocations = 0;
    bool connected = false;
    int32_t volume = 0;
    {
        Counting counting;
        CommSetPath(h, folder.c_str());
        connected = session.Connect(1);
        CommSetVolume(h, 150);
        CommSetDelayVal(h, 12, 2);
        CommSetMute(h, 1, 3);
        CommRecallPreset(h, 2, 0);
        CommSetBqLevel(h, 4.5, 1, 2);
        CommSetBqCFreq(h, 900.0, 1, 2);
        session.TickFor(std::chrono::milliseconds(100));
        CommSendBqUpdate(h, 2, 1);
        for (uint8_t s = 0; s < 6; ++s) CommResolveSpeakerLocal(h, s);
        session.TickFor(std::chrono::milliseconds(200));
        t_counting = false;  // the simulator's own work is not the engine's
        net.Sim().Knob(0, 0, 222);
        t_counting = true;
        session.TickFor(std::chrono::milliseconds(100));
        volume = CommGetVolume(h);
        char name[64];
        CommGetPresetName(h, name, 1, sizeof name);
        CommSetPresetName(h, "#2  Evening", 1);
        double coeffs[5];
        CommGetCoeffs(h, coeffs, 1, 2);
        CommDisconnect(h);
    }
    EXPECT_TRUE(connected);
    EXPECT_EQ(volume, 222);  // the session really ran: a report came back
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace nym::test
