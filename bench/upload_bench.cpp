// A whole upload of a 16384-byte boot image against nym-sim with the line
// paced at 19200 baud and the default packet latency, next to its floor:
// per block the larger of its bytes on the line and the packet latency, plus
// the fixed waits of the upload. NYM_BENCH_QUICK=1 uploads two blocks only.
// cpu_share is the CPU time of the uploading thread over the wall time: the
// waits sleep, so it stays a few percent.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/include/nymcomm.h"
#include "sim/builtin.h"
#include "sim/simulator.h"

namespace {

constexpr double kLineBytesPerSecond = 1920.0;
constexpr double kBlockBytes = 66.0;
// Header pause, four registration rounds of 500 ms, the end phase's 500 ms,
// eight rounds of 500 ms and 1 ms, then the final 1000 ms.
constexpr double kFixedWaitsMs = 100 + 4 * 500 + 500 + 8 * 500 + 1 + 1000;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Upload(benchmark::State& state) {
    const bool quick = std::getenv("NYM_BENCH_QUICK") != nullptr;
    const std::size_t imageBytes = quick ? 132 : 16384;
    nym::sim::Network net;
    nym::sim::BuiltinNetwork("stereo", net);
    for (auto& s : net.speakers) s.mode = nym::sim::RunMode::kLoader;
    nym::sim::Simulator sim(net);  // paced
    std::string error;
    if (!sim.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    setenv("NYM_COM1", sim.DevicePath().c_str(), 1);
    char path[] = "/tmp/nym-upload-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::string file = {1, 1, 0, static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    for (std::size_t i = 0; i < imageBytes; ++i) file.push_back(static_cast<char>(i * 13));
    if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
        state.SkipWithError("cannot write the image");
        return;
    }
    close(fd);

    const int32_t h = CommCreate();
    const double latencyMs = CommGetPacketLatencyTime(h);
    int inUse = 0;
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const NymUploadResult* r = CommUploadFile(h, path, 0, 0, 0, 1, nullptr);
        cpu += ThreadCpuSeconds() - cpuStart;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        wall += took.count();
        state.SetIterationTime(took.count());
        for (inUse = 0; inUse < 18 && r[inUse].lastBlock >= 0 && r[inUse].status == 0; ++inUse) {
        }
    }
    const double blocks = static_cast<double>((imageBytes + 65) / 66);
    const double blockMs = (2 * kBlockBytes + 9) / kLineBytesPerSecond * 1000.0;
    state.counters["floor_ms"] = blocks * std::max(blockMs, latencyMs) + kFixedWaitsMs;
    state.counters["blocks"] = blocks;
    state.counters["speakers_ok"] = inUse;
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
    CommDestroy(h);
    unlink(path);
    sim.Stop();
    unsetenv("NYM_COM1");
}

}  // namespace

BENCHMARK(Upload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
