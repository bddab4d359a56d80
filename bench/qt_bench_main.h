#pragma once
// The main of the benchmarks that need the application's layers: Google
// Benchmark inside a QApplication on the offscreen platform, with the thread
// state the program has (see app/vector_state.h).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/vector_state.h"

#define NYM_QT_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char** argv) {                                                                 \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                                 \
        nym::ClearUpperVectorState();                                                                 \
        benchmark::Initialize(&argc, argv);                                                           \
        benchmark::RunSpecifiedBenchmarks();                                                          \
        benchmark::Shutdown();                                                                        \
        return 0;                                                                                     \
    }
