// The receive path of one engine tick: Feed, Parse and NextMessage over a
// full 4096-byte read of bus traffic, and the same pass with nothing pending.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/frame.h"
#include "engine/parser.h"

namespace {

constexpr std::size_t kRead = 4096;
constexpr double kLineRate = 1920.0;  // bytes per second at 19200 baud, 10 bits a byte

// A values frame of 35 words to the host (device 5), as written by a speaker.
std::vector<uint8_t> ValuesFrame(uint8_t seed) {
    std::vector<uint8_t> f(nym::frame::kMaxFrame);
    std::size_t k = 3;
    f[k++] = 0;  // group
    f[k++] = 0;  // start
    for (int i = 0; i < 35; ++i) k += nym::frame::Put14(&f[k], (seed * 131 + i * 57) % 8192 - 4096);
    f[k] = nym::frame::kEnd;
    f.resize(nym::frame::Complete(f.data(), 0x05, nym::frame::kCmdValues, f.size()));
    return f;
}

// Tokens, values frames, set messages from speakers and a little noise,
// ending in noise so that one pass leaves nothing behind.
struct Traffic {
    std::vector<uint8_t> bytes;
    std::size_t messages = 0;
};

Traffic BusTraffic() {
    Traffic t;
    auto add = [&t](std::initializer_list<uint8_t> b) { t.bytes.insert(t.bytes.end(), b); };
    for (uint8_t unit = 0;; ++unit) {
        const std::vector<uint8_t> values = ValuesFrame(unit);
        uint8_t set[16];
        const std::size_t setLength = nym::frame::BuildSet(set, 0x05, 0, unit % 35, unit * 3);
        if (t.bytes.size() + 6 * 3 + values.size() + setLength + 2 + 8 > kRead) break;
        for (uint8_t d = 1; d <= 4; ++d) add({0xFE, 0x00, d});
        t.bytes.insert(t.bytes.end(), values.begin(), values.end());
        add({0xFE, 0x00, 0x05, 0xFE, 0x00, 0x06});
        t.bytes.insert(t.bytes.end(), set, set + setLength);
        add({0x33, 0x80});  // a stray data byte and an ignored status byte
        t.messages += 2;
    }
    t.bytes.resize(kRead, 0x11);
    return t;
}

void BM_ParseBusTraffic(benchmark::State& state) {
    const Traffic traffic = BusTraffic();
    auto parser = std::make_unique<nym::CDavizezData>();
    parser->SetStep(nym::CDavizezData::kStepDone);
    uint8_t out[nym::kMessageBuffer];
    std::size_t taken = 0;
    for (auto _ : state) {
        parser->Feed(traffic.bytes.data(), traffic.bytes.size());
        parser->Parse();
        while (parser->NextMessage(out) != 0) {
            benchmark::DoNotOptimize(out);
            ++taken;
        }
        parser->ClearTokenPending();
    }
    if (taken != traffic.messages * state.iterations() || parser->Pending() != 0) {
        state.SkipWithError("traffic not parsed as built");
    }
    const double bytes = static_cast<double>(state.iterations()) * kRead;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["messages"] = static_cast<double>(traffic.messages);
    state.counters["x_line_rate"] = benchmark::Counter(bytes / kLineRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseBusTraffic);

void BM_ParseNothingPending(benchmark::State& state) {
    auto parser = std::make_unique<nym::CDavizezData>();
    parser->SetStep(nym::CDavizezData::kStepDone);
    uint8_t out[nym::kMessageBuffer];
    uint8_t none = 0;
    for (auto _ : state) {
        parser->Feed(&none, 0);
        parser->Parse();
        benchmark::DoNotOptimize(parser->NextMessage(out));
    }
}
BENCHMARK(BM_ParseNothingPending);

}  // namespace

BENCHMARK_MAIN();
