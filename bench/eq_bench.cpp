// A speaker's equaliser from changed settings to what is sent and drawn:
// the twelve section designs, the fixed-point table and a 300-point curve.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/eq/payload.h"
#include "engine/eq/response.h"
#include "engine/eq/speaker_eq.h"

namespace {

using nym::eq::SpeakerEq;

// Every band with a real design (0 dB would be unity without any maths).
void Configure(SpeakerEq& eq) {
    eq.SetFilterType(0, nym::eq::kLowShelf);
    eq.SetFilterType(1, nym::eq::kParametric);
    eq.SetFilterType(2, nym::eq::kNotch);
    eq.SetFilterType(3, nym::eq::kHighShelf);
    eq.SetWidth(1, 0.7);
    eq.SetWidth(2, 2.0);
}

// Sets new levels, which marks all twelve sections dirty.
void Touch(SpeakerEq& eq, int64_t i) {
    const double step = (i & 1) ? 0.5 : -0.5;
    eq.SetLevel(0, 6.0 + step);
    eq.SetLevel(1, -4.0 + step);
    eq.SetLevel(2, 3.0 + step);
    eq.SetLevel(3, -9.0 + step);
}

struct Curve {
    double frequencies[300];
    Curve() {
        for (int i = 0; i < 300; ++i) {
            frequencies[i] =
                std::pow(10.0, std::log10(20.0) + i * (std::log10(20000.0) - std::log10(20.0)) / 299.0);
        }
    }
};

void BM_EqDesignTableAndCurve(benchmark::State& state) {
    SpeakerEq eq;
    Configure(eq);
    const Curve curve;
    double db[300];
    int64_t i = 0;
    for (auto _ : state) {
        Touch(eq, i++);
        benchmark::DoNotOptimize(eq.BuildFixedTable());
        nym::eq::ChainCurve(eq, nym::eq::kReportStage, curve.frequencies, db, 300);
        benchmark::DoNotOptimize(db);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqDesignTableAndCurve);

void BM_EqDesignTwelveSections(benchmark::State& state) {
    SpeakerEq eq;
    Configure(eq);
    int64_t i = 0;
    for (auto _ : state) {
        Touch(eq, i++);
        for (auto& s : eq.sections) benchmark::DoNotOptimize(s.Read());
    }
}
BENCHMARK(BM_EqDesignTwelveSections);

void BM_EqCurve300(benchmark::State& state) {
    SpeakerEq eq;
    Configure(eq);
    Touch(eq, 0);
    const Curve curve;
    double db[300];
    for (auto _ : state) {
        nym::eq::ChainCurve(eq, nym::eq::kReportStage, curve.frequencies, db, 300);
        benchmark::DoNotOptimize(db);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqCurve300);

void BM_EqTablePayload(benchmark::State& state) {
    SpeakerEq eq;
    Configure(eq);
    Touch(eq, 0);
    eq.BuildFixedTable();
    uint8_t out[nym::eq::kTablePayloadBytes];
    for (auto _ : state) {
        benchmark::DoNotOptimize(nym::eq::BuildTablePayload(eq, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqTablePayload);

}  // namespace

BENCHMARK_MAIN();
