// nym-sim: how fast the speakers answer and the host reader splits traffic
// (in process), a get round trip through the pseudo-terminal without pacing,
// and the byte rate of the paced line (meant to be 1920 bytes per second).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "engine/frame.h"
#include "sim/builtin.h"
#include "sim/host_reader.h"
#include "sim/responder.h"
#include "sim/simulator.h"

namespace {

using nym::sim::Bytes;

Bytes Get(uint8_t device, uint8_t from, uint8_t group, uint8_t start, int count) {
    uint8_t buf[nym::frame::kMaxFrame];
    return Bytes(buf, buf + nym::frame::BuildGet(buf, device, from, group, start, count));
}

void BM_RespondToGet(benchmark::State& state) {
    nym::sim::Network net;
    nym::sim::BuiltinNetwork("full", net);
    const Bytes get = Get(0, 18, static_cast<uint8_t>(state.range(0)), 0, 78);
    std::vector<Bytes> replies;
    for (auto _ : state) {
        replies.clear();
        nym::sim::Respond(net, get.data(), get.size(), replies);
        benchmark::DoNotOptimize(replies.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RespondToGet)->Arg(0)->Arg(2)->ArgName("group");

void BM_HostReader(benchmark::State& state) {
    // A mix of host traffic: gets, sets, token answers.
    Bytes traffic;
    while (traffic.size() < 4096) {
        const Bytes get = Get(1, 2, 0, 0, 35);
        traffic.insert(traffic.end(), get.begin(), get.end());
        traffic.insert(traffic.end(), {0xFE, 0x02, 0x11});
        uint8_t buf[nym::frame::kMaxFrame];
        traffic.insert(traffic.end(), buf, buf + nym::frame::BuildSet(buf, 0, 0, 0, 300));
    }
    nym::sim::HostReader reader;
    nym::sim::HostEvent ev;
    for (auto _ : state) {
        int events = 0;
        for (uint8_t b : traffic) events += reader.Feed(b, ev);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(traffic.size()));
}
BENCHMARK(BM_HostReader);

int OpenRaw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Reads until a whole frame of n bytes that ends in 0xF7 has arrived after
// the tokens; false after a second.
bool ReadReply(int fd, std::size_t n) {
    std::vector<uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 10);
        uint8_t buf[512];
        const ssize_t k = read(fd, buf, sizeof buf);
        if (k > 0) got.insert(got.end(), buf, buf + k);
        for (std::size_t i = 0; i + n <= got.size(); ++i)
            if (got[i] == 0xF0 && got[i + n - 1] == 0xF7) return true;
    }
    return false;
}

void Serve(benchmark::State& state, bool pacing) {
    nym::sim::Network net;
    nym::sim::BuiltinNetwork("stereo", net);
    nym::sim::Options options;
    options.pacing = pacing;
    nym::sim::Simulator sim(net, options);
    sim.Start();
    sim.SetSilence(true);
    const int fd = OpenRaw(sim.DevicePath());
    while (!sim.HostConnected()) usleep(1000);
    const Bytes identity = Get(0, 2, 2, 0, 78);  // a 163-byte reply
    for (auto _ : state) {
        if (write(fd, identity.data(), identity.size()) < 0 || !ReadReply(fd, 163)) state.SkipWithError("no reply");
    }
    state.SetBytesProcessed(state.iterations() * 163);
    close(fd);
}

void BM_RoundTripUnpaced(benchmark::State& state) { Serve(state, false); }
BENCHMARK(BM_RoundTripUnpaced)->UseRealTime();

void BM_PacedLine(benchmark::State& state) { Serve(state, true); }
BENCHMARK(BM_PacedLine)->UseRealTime()->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
