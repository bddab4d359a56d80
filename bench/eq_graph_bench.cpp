// Cost of one step of dragging an EQ handle: the mouse move on the graph, the
// tab's band update with the engine's new design, CommGetCoeffs for four
// sections, the 300-point curve and a full repaint offscreen. And the curve
// computation alone. Against nym-sim, so the engine holds a real speaker.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "bench/qt_bench_main.h"
#include "model/speaker_data.h"
#include "engine/include/nymcomm.h"
#include "sim/builtin.h"
#include "sim/simulator.h"
#include "tabs/eq_curve.h"
#include "tabs/interactive_graph.h"
#include "tabs/speaker_eq_tab.h"

namespace {

struct Engine {
    std::unique_ptr<nym::sim::Simulator> sim;
    int32_t handle = -1;
};

Engine& Connected() {
    static Engine* e = [] {
        auto* n = new Engine;
        nym::sim::Network net;
        nym::sim::BuiltinNetwork("stereo", net);
        nym::sim::Options options;
        options.pacing = false;
        options.tokenPeriodMs = 10;
        n->sim = std::make_unique<nym::sim::Simulator>(net, options);
        if (!n->sim->Start()) std::abort();
        ::setenv("NYM_COM1", n->sim->DevicePath().c_str(), 1);
        n->handle = CommCreate();
        if (!CommConnect(n->handle, 1)) std::abort();
        // Four bands that all need designing.
        for (uint16_t b = 0; b < 4; ++b) {
            CommSetBqFilterType(n->handle, 1, b, 0);
            CommSetBqCFreq(n->handle, 100.0 * (b + 1) * (b + 1), b, 0);
            CommSetBqLevel(n->handle, 3.0 - b, b, 0);
        }
        return n;
    }();
    return *e;
}

void BM_CurveAlone(benchmark::State& state) {
    const Engine& e = Connected();
    std::array<float, 2 * nym::eq_tab::kCurvePoints> curve{};
    double level = 1.0;
    for (auto _ : state) {
        // A changed band, so each round designs a section as a drag does.
        level = -level;
        CommSetBqLevel(e.handle, level, 2, 0);
        nym::eq_tab::ComputeCurve(e.handle, 0, 4, curve);
        benchmark::DoNotOptimize(curve.data());
    }
}
BENCHMARK(BM_CurveAlone)->Unit(benchmark::kMicrosecond);

// Counts the paint events a widget receives, so the benchmark knows it painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        return false;
    }

private:
    int& count_;
};

void BM_DragStep(benchmark::State& state) {
    const Engine& e = Connected();
    CSpeakerData speaker;
    speaker.index = 0;
    speaker.present = true;
    speaker.modelType = 20;
    speaker.bqMode = 1;
    speaker.previousBqMode = 1;
    nym::SpeakerEQTab tab(nullptr, QRect(0, 0, nym::SpeakerEQTab::kWidth, nym::SpeakerEQTab::kHeight));
    tab.setEngineHandle(e.handle);
    tab.setShown(true);
    tab.setSpeaker(&speaker);
    nym::CQMXInteractiveGraph* graph = tab.graph();
    const QPointF start = graph->handleCentre(2);
    QMouseEvent press(QEvent::MouseButtonPress, start, graph->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(graph, &press);
    tab.show();
    for (int i = 0; i < 10 && !tab.windowHandle()->isExposed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!graph->isVisible() || !tab.windowHandle()->isExposed()) std::abort();
    int paints = 0;
    PaintCounter counter(paints);
    graph->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        const QPointF at = start + QPointF((step % 40) - 20, ((step * 3) % 30) - 15);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, graph->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &move);
        graph->repaint();  // painted at once into the window's backing store (QT_SCALE_FACTOR=2: a high-density screen)
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, graph->mapToGlobal(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(graph, &release);
    if (paints < static_cast<int>(state.iterations())) state.SkipWithError("the graph did not paint on every step");
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

NYM_QT_BENCHMARK_MAIN()
