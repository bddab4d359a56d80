// Time to "Online": the whole application (main window, real editor and
// controller on their 20 ms timer) started against nym-sim with the line
// paced at 19200 baud, timed from the window being shown until the status
// line says "Online" (every speaker read), for the 5.1 network (6 speakers)
// and the full one (18). Also when the handshake ended (the controller
// counts itself connected) and the longest gap of a 5 ms probe timer, that
// is the longest the window's event loop stood still meanwhile.
//
//     online_bench [runs]        (default 3; 1 with NYM_BENCH_QUICK set)
//
// Not a Google Benchmark program: the figures are wall-clock times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "app/main_window.h"
#include "storage/messages.h"
#include "controller/nym_installer_dlg.h"
#include "app/nym_soft_gui_editor.h"
#include "bench/app_bench_support.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using nym::bench::PrintedMessages;
using nym::bench::Spin;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Run {
    double handshakeMs = -1;
    double onlineMs = -1;
    double longestStallMs = 0;
};

// The status line: the label the panel tags 106, as the panel tests find it.
QLabel* StatusLabel(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->accessibleDescription() == QStringLiteral("tag 106") && label->isVisible()) return label;
    return nullptr;
}

bool OneRun(const char* network, std::size_t speakers, Run& out) {
    nym::test::IsolatedPorts ports;
    nym::test::TempDir dir;
    qputenv("NYM_DATA_DIR", QByteArray::fromStdString(dir.Path()));
    nym::sim::Options options;
    options.pacing = true;  // 1920 bytes per second, as nym-sim serves by default
    nym::test::SimHarness net(network, options);
    if (!net.Started()) return false;
    net.ExportAs(1);

    auto owned = std::make_unique<nym::CQMXNymSoftGUIEditor>();
    nym::CQMXNymSoftGUIEditor* editor = owned.get();
    nym::MainWindow window(std::move(owned));

    Clock::time_point last = Clock::now();
    double longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    CNymInstallerDlg& controller = *editor->Controller();
    const Clock::time_point start = Clock::now();
    // The probe also notes the handshake's end: it runs inside the controller's waits too.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, Ms(now - last));
        last = now;
        if (out.handshakeMs < 0 && controller.IsConnected()) out.handshakeMs = Ms(now - start);
    });

    window.show();
    last = Clock::now();
    probe.start(5);
    const bool online = Spin(
        [&] {
            const QLabel* status = StatusLabel(window);
            return status != nullptr && status->text().contains(QStringLiteral("Online on")) &&
                   static_cast<std::size_t>(controller.PresentSpeakers()) == speakers;
        },
        30000);
    out.onlineMs = Ms(Clock::now() - start);
    probe.stop();
    out.longestStallMs = longest;
    qunsetenv("NYM_DATA_DIR");
    return online;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = qEnvironmentVariableIsSet("NYM_BENCH_QUICK") ? 1 : 3;
    if (argc > 1 && std::atoi(argv[1]) > 0) runs = std::atoi(argv[1]);
    PrintedMessages messages;

    struct Network {
        const char* name;
        std::size_t speakers;
    };
    for (const Network n : {Network{"5.1", 6}, Network{"full", 18}}) {
        std::vector<double> online;
        for (int r = 0; r < runs; ++r) {
            Run run;
            if (!OneRun(n.name, n.speakers, run)) {
                std::fprintf(stderr, "%s: not online within 30 s\n", n.name);
                return 1;
            }
            online.push_back(run.onlineMs);
            std::printf("%-4s %2zu speakers: handshake %6.0f ms, online %6.0f ms, longest stall %5.0f ms\n", n.name,
                        n.speakers, run.handshakeMs, run.onlineMs, run.longestStallMs);
        }
        std::sort(online.begin(), online.end());
        std::printf("%-4s %2zu speakers: median time to online %.0f ms over %d runs\n", n.name, n.speakers,
                    online[online.size() / 2], runs);
    }
    return 0;
}
