// Fader to wire: the whole application (main window, real editor and
// controller on their 20 ms timer) against nym-sim's 5.1 network with the
// line paced at 19200 baud. The master fader (tag 1) is dragged with real
// mouse events; each move is timed from the event until nym-sim has taken
// the volume set frame off the line. Prints every move, the median and the
// maximum, and in which timer tick after the move each frame left.
//
//     fader_latency_bench [moves]        (default 30; 3 with NYM_BENCH_QUICK set)
//
// Not a Google Benchmark program: each sample waits on the timer and the
// line, so the figures are wall-clock latencies, not CPU costs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QTimer>

#include "app/main_window.h"
#include "storage/messages.h"
#include "controller/nym_installer_dlg.h"
#include "app/nym_soft_gui_editor.h"
#include "model/panel_tags.h"
#include "engine/speaker.h"
#include "bench/app_bench_support.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "widgets/toolkit/slider.h"

namespace {

using nym::bench::PrintedMessages;
using nym::bench::Spin;

using Clock = std::chrono::steady_clock;

void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// When each tick of timer 1 begins: the timer's own event, seen before the
// timer hands it to the window.
class TickStarts final : public QObject {
public:
    std::vector<Clock::time_point> at;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) at.push_back(Clock::now());
        return false;
    }
};

// The application, timing every event it delivers, so that whatever holds
// the loop up between two ticks is named.
class TimingApplication final : public QApplication {
public:
    using QApplication::QApplication;
    struct Slow {
        double ms;
        int type;
        const char* receiver;
    };
    std::vector<Slow> slow;  // events that took over 5 ms while recording
    bool recording = false;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording || depth_ > 0) return QApplication::notify(receiver, event);
        const int type = event->type();
        // The receiver may be gone afterwards; its class name is static.
        const char* name = receiver->metaObject()->className();
        ++depth_;
        const Clock::time_point start = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        --depth_;
        if (took > 5.0) slow.push_back({took, type, name});
        return result;
    }

private:
    int depth_ = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
Clock::duration Since(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    // A count as the first argument; a quick smoke run (NYM_BENCH_QUICK) makes
    // three moves, and other arguments (a benchmark runner's) are ignored.
    int moves = qEnvironmentVariableIsSet("NYM_BENCH_QUICK") ? 3 : 30;
    if (argc > 1 && std::atoi(argv[1]) > 0) moves = std::atoi(argv[1]);

    nym::test::IsolatedPorts ports;
    nym::test::TempDir dir;
    qputenv("NYM_DATA_DIR", QByteArray::fromStdString(dir.Path()));
    PrintedMessages messages;

    // The line as nym-sim serves it by default: paced at 1920 bytes/s.
    nym::sim::Options options;
    options.pacing = true;
    nym::test::SimHarness net("5.1", options);
    if (!net.Started()) return 1;
    net.ExportAs(1);

    TickStarts tickStarts;
    const std::vector<Clock::time_point>& ticks = tickStarts.at;

    auto owned = std::make_unique<nym::CQMXNymSoftGUIEditor>();
    nym::CQMXNymSoftGUIEditor* editor = owned.get();
    nym::MainWindow window(std::move(owned));
    window.show();
    CNymInstallerDlg& controller = *editor->Controller();
    if (!Spin([&] { return controller.IsConnected() && controller.PresentSpeakers() > 0; }, 30000)) {
        std::fprintf(stderr, "the network did not connect\n");
        return 1;
    }

    window.Timer()->installEventFilter(&tickStarts);
    // And when each ends: this slot runs after the window's own.
    std::vector<Clock::time_point> tickEnds;
    QObject::connect(window.Timer(), &QTimer::timeout, window.Timer(), [&] { tickEnds.push_back(Clock::now()); });

    nym::toolkit::CSlider* fader = nullptr;
    const QString description = QStringLiteral("tag %1").arg(tag::kFader);
    for (auto* s : window.findChildren<nym::toolkit::CSlider*>())
        if (s->accessibleDescription() == description && s->isVisible()) fader = s;
    if (fader == nullptr || !fader->isEnabled()) {
        std::fprintf(stderr, "no enabled master fader\n");
        return 1;
    }
    // Let the start-up reads settle before timing.
    Spin([] { return false; }, 500);

    // Grab the handle in the middle of the travel and hold it.
    const QPointF grip(fader->width() / 2.0, fader->height() / 2.0);
    SendMouse(fader, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    Spin([] { return false; }, 200);

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pause(30, 69);  // two periods of the timer: any phase
    struct Move {
        Clock::time_point moved;    // just before the event was sent
        double receivedSeconds;     // nym-sim's own time stamp of the frame, since its start
        Clock::time_point woke;     // when a thread waiting on nym-sim saw the word change
        std::size_t ticksBefore;
    };
    std::vector<Move> done;
    app.recording = true;
    int frameBytes = 0;
    for (int m = 0; m < moves; ++m) {
        // nym-sim keeps a speaker's words by the engine's indices.
        const uint16_t before = net.Sim().SpeakerAt(0)->words[nym::kParVolume];
        std::atomic<bool> seen{false};
        Clock::time_point woke{};
        std::thread watch([&] {
            const bool changed = net.Sim().WaitUntil(
                [&](const nym::sim::Network& n, const nym::sim::Counters&) {
                    const nym::sim::Speaker* master = n.Find(0);
                    return master != nullptr && master->words[nym::kParVolume] != before;
                },
                std::chrono::seconds(3));
            if (changed) woke = Clock::now();
            seen = true;
        });
        net.Sim().ClearReceived();
        // The move comes at a random moment of the timer's period, as a
        // hand's would: from a precise one-shot timer of its own.
        const QPointF to = grip + QPointF(0, (m % 2 == 0) ? -6.0 : 0.0);
        std::size_t ticksBefore = 0;
        Clock::time_point moved{};
        QTimer::singleShot(pause(rng), Qt::PreciseTimer, fader, [&] {
            ticksBefore = ticks.size();
            moved = Clock::now();
            SendMouse(fader, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        });
        Spin([&] { return seen.load(); }, 3000);
        watch.join();
        double received = -1.0;
        for (const nym::sim::ReceivedFrame& f : net.Sim().Received()) {
            // Start, device 0, 'a', group 0, word 0: the volume set frame.
            const bool volume = f.bytes.size() > 4 && f.bytes[1] == 0 && f.bytes[2] == 'a' && f.bytes[3] == 0 &&
                                f.bytes[4] == nym::kParVolume;
            if (f.good && volume) {
                received = f.seconds;
                frameBytes = static_cast<int>(f.bytes.size());
            }
        }
        if (woke == Clock::time_point{} || received < 0) {
            std::fprintf(stderr, "move %d: no volume frame arrived\n", m);
            return 1;
        }
        done.push_back({moved, received, woke, ticksBefore});
    }
    SendMouse(fader, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    app.recording = false;

    // nym-sim stamps a frame in seconds since its own start. That start is
    // found from the moves themselves: a waiting thread wakes at or after
    // the stamp, so the smallest (woke - stamp) is the start plus the
    // shortest wake-up, which is microseconds.
    Clock::duration offset = Clock::duration::max();
    for (const Move& d : done) {
        offset = std::min(offset, d.woke.time_since_epoch() - Since(d.receivedSeconds));
    }
    std::vector<double> latency;
    std::vector<double> wake;
    long fewestTicks = 1000;
    long mostTicks = 0;
    for (std::size_t m = 0; m < done.size(); ++m) {
        const Move& d = done[m];
        const Clock::time_point arrived{offset + Since(d.receivedSeconds)};
        // The engine writes only inside a tick: the frame left in the last
        // tick that began before it arrived.
        long during = 0;
        for (std::size_t t = d.ticksBefore; t < ticks.size(); ++t) during += ticks[t] <= arrived ? 1 : 0;
        // The longest period of the timer from the one the move fell in to
        // the one that sent: a late tick shows here (something held the
        // loop up, or the machine was busy).
        double gap = 0.0;
        const std::size_t last = std::min(ticks.size(), d.ticksBefore + static_cast<std::size_t>(during));
        for (std::size_t t = std::max<std::size_t>(d.ticksBefore, 1); t < last; ++t)
            gap = std::max(gap, Ms(ticks[t] - ticks[t - 1]));
        fewestTicks = std::min(fewestTicks, during);
        mostTicks = std::max(mostTicks, during);
        latency.push_back(Ms(arrived - d.moved));
        wake.push_back(Ms(d.woke - arrived));
        std::printf("move %2zu: %6.2f ms to the frame, sent in tick %ld after the move (longest tick period %.1f ms), "
                    "watcher woke %.3f ms later\n",
                    m, latency.back(), during, gap, wake.back());
    }

    // How long the ticks themselves took while the moves ran.
    double longestTick = 0.0;
    int slowTicks = 0;
    const std::size_t firstTick = done.front().ticksBefore;
    for (std::size_t t = firstTick; t < std::min(ticks.size(), tickEnds.size()); ++t) {
        const double took = Ms(tickEnds[t] - ticks[t]);
        longestTick = std::max(longestTick, took);
        slowTicks += took > 5.0 ? 1 : 0;
    }

    const double lineMs = 1000.0 * frameBytes / options.bytesPerSecond;
    std::printf("\nmoves %zu  median %.2f ms  90%% %.2f ms  max %.2f ms  min %.2f ms\n", latency.size(),
                Percentile(latency, 0.5), Percentile(latency, 0.9), *std::max_element(latency.begin(), latency.end()),
                *std::min_element(latency.begin(), latency.end()));
    std::printf("the frame left in tick %ld to %ld after the move\n", fewestTicks, mostTicks);
    std::printf("ticks during the moves: longest %.2f ms, %d over 5 ms\n", longestTick, slowTicks);
    const QMetaEnum eventTypes = QMetaEnum::fromType<QEvent::Type>();
    for (const TimingApplication::Slow& e : app.slow)
        std::printf("  slow event: %s to %s, %.2f ms\n", eventTypes.valueToKey(e.type), e.receiver, e.ms);
    std::printf("set frame %d bytes: %.2f ms on a 19200 baud line (not in the figures above: the pseudo-terminal "
                "carries the host's bytes at once)\n",
                frameBytes, lineMs);
    std::printf("bound: one tick + the frame on the line = %.2f ms\n", nym::MainWindow::kTimerPeriodMs + lineMs);
    return 0;
}
