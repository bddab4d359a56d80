// The serial transport's share of one engine tick, on a real pseudo-terminal:
// ReadAvailable with a full 4096-byte read pending and with nothing pending,
// and one frame written (drain first, then write) and taken by the far end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/frame.h"
#include "engine/transport.h"

namespace {

// A raw pty named as COM 1; the master end plays the speakers.
struct Line {
    int master = -1;
    int device = -1;
    Line() {
        termios raw{};
        cfmakeraw(&raw);
        char name[128] = {};
        if (openpty(&master, &device, name, &raw, nullptr) != 0) return;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        setenv("NYM_COM1", name, 1);
    }
    ~Line() {
        unsetenv("NYM_COM1");
        close(master);
        close(device);
    }
    void SendAll(const uint8_t* p, std::size_t n) const {
        while (n > 0) {
            const ssize_t w = write(master, p, n);
            if (w > 0) {
                p += w;
                n -= static_cast<std::size_t>(w);
            } else {
                pollfd q{master, POLLOUT, 0};
                poll(&q, 1, 100);
            }
        }
    }
    void Take(std::size_t n) const {
        uint8_t buf[4096];
        while (n > 0) {
            pollfd q{master, POLLIN, 0};
            if (poll(&q, 1, 1000) <= 0) return;
            const ssize_t r = read(master, buf, n < sizeof buf ? n : sizeof buf);
            if (r <= 0) return;
            n -= static_cast<std::size_t>(r);
        }
    }
};

void BM_ReadAvailableFull(benchmark::State& state) {
    Line line;
    nym::CDavizezBaseCom base;
    if (line.master < 0 || !base.Port().Open(1)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::vector<uint8_t> traffic(nym::CDavizezBaseCom::kReadCapacity);
    for (std::size_t i = 0; i < traffic.size(); ++i) traffic[i] = static_cast<uint8_t>(i * 13);
    std::vector<uint8_t> rx(nym::CDavizezBaseCom::kReadCapacity);
    int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        line.SendAll(traffic.data(), traffic.size());
        state.ResumeTiming();
        bytes += base.ReadAvailable(rx.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadAvailableFull);

void BM_ReadAvailableIdle(benchmark::State& state) {
    Line line;
    nym::CDavizezBaseCom base;
    if (line.master < 0 || !base.Port().Open(1)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::vector<uint8_t> rx(nym::CDavizezBaseCom::kReadCapacity);
    for (auto _ : state) benchmark::DoNotOptimize(base.ReadAvailable(rx.data()));
}
BENCHMARK(BM_ReadAvailableIdle);

void BM_SendConnectFrame(benchmark::State& state) {
    Line line;
    nym::CDavizezCom com;
    com.SetSerial(235678);
    if (line.master < 0 || !com.OpenPort(1, false)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    uint8_t frame[nym::frame::kMaxFrame];
    const std::size_t n = nym::frame::BuildConnectRequest(frame, com.Serial7());
    for (auto _ : state) {
        com.WriteRaw(frame, n);
        line.Take(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_SendConnectFrame);

}  // namespace

BENCHMARK_MAIN();
