// Time from CommConnect returning to CommIsConnected against nym-sim with the
// line paced at 19200 baud, for two network sizes and two tick periods, next
// to the floor that the same exchanges need on the line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/include/nymcomm.h"
#include "engine/engine_instance.h"
#include "sim/builtin.h"
#include "sim/simulator.h"

namespace {

constexpr double kLineBytesPerSecond = 1920.0;
constexpr int kPort = 1;

// Bytes of one exchange of the handshake: the host's request and the reply.
constexpr int kGetBytes = 10;
int ValuesReplyBytes(int words) { return 7 + 2 * words; }

// The handshake's exchanges on the line: connect request (11) and reply (11),
// then group 0 (35 words), group 2 (78), group 3 (18), group 7 (75 name
// bytes) when the master keeps preset names, and the mute word.
double FloorSeconds(bool presetNames) {
    int bytes = 11 + 11;
    bytes += kGetBytes + ValuesReplyBytes(35);
    bytes += kGetBytes + ValuesReplyBytes(78);
    bytes += kGetBytes + ValuesReplyBytes(18);
    if (presetNames) bytes += kGetBytes + 7 + 75;
    bytes += kGetBytes + ValuesReplyBytes(1);
    return bytes / kLineBytesPerSecond;
}

void Connect(benchmark::State& state, const char* network) {
    const auto tick = std::chrono::milliseconds(state.range(0));
    nym::sim::Network net;
    if (!nym::sim::BuiltinNetwork(network, net)) {
        state.SkipWithError("no such network");
        return;
    }
    nym::sim::Simulator sim(net);  // paced at 1920 bytes per second
    std::string error;
    if (!sim.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    setenv("NYM_COM1", sim.DevicePath().c_str(), 1);
    char folder[] = "/tmp/nym-connect-bench-XXXXXX";
    const std::string path = std::string(mkdtemp(folder)) + "/";
    for (auto _ : state) {
        const int32_t h = CommCreate();
        CommSetPath(h, path.c_str());  // preset names read while connecting go here
        CommSetConnectTimeout(h, 10000);
        if (!CommConnect(h, kPort)) {
            state.SkipWithError("no bus token");
            CommDestroy(h);
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        while (!CommIsConnected(h)) {
            if (!CommOnTimer(h)) break;
            std::this_thread::sleep_for(tick);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (!CommIsConnected(h)) state.SkipWithError("handshake failed");
        CommDestroy(h);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the line settle
    }
    const double floor = FloorSeconds(true);
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["speakers"] = static_cast<double>(net.speakers.size());
    sim.Stop();
    unsetenv("NYM_COM1");
    std::remove((path + "Preset.ini").c_str());
    rmdir(folder);
}

void InstanceSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(nym::EngineInstance));
    state.counters["instance_bytes"] = static_cast<double>(sizeof(nym::EngineInstance));
}

}  // namespace

BENCHMARK_CAPTURE(Connect, six_speakers, "5.1")->Arg(20)->Arg(5)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Connect, eighteen_speakers, "full")->Arg(20)->Arg(5)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(InstanceSize)->Iterations(1);

BENCHMARK_MAIN();
