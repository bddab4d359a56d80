// How long the window's event loop is held up: the whole application (main
// window, real editor and controller on their 20 ms timer) against nym-sim
// with the line paced at 19200 baud, while a probe timer asks for the loop
// every millisecond. For each scenario the longest gap between two probe
// wake-ups is printed: the longest the window could not paint or take input.
//
//     window_stall_bench [network]      (default "full": 18 speakers)
//
// Scenarios, as a user runs them: start and connect (with the time to
// "Online"), a 5 s drag of an EQ handle with its sends, reading the versions,
// and an upload to every speaker. Not a Google Benchmark program: the figures
// are wall-clock gaps. NYM_BENCH_QUICK shortens the drag and skips the upload.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "storage/messages.h"
#include "controller/nym_installer_dlg.h"
#include "app/nym_soft_gui_editor.h"
#include "tabs/interactive_graph.h"
#include "tabs/speaker_eq_tab.h"
#include "tabs/speaker_firmware_tab.h"
#include "bench/app_bench_support.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/tab_view.h"

namespace {

using nym::bench::PrintedMessages;
using nym::bench::Spin;

using Clock = std::chrono::steady_clock;

// Wakes every millisecond and keeps the longest gap between two wake-ups
// since the last Reset.
class StallProbe final : public QObject {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const Clock::time_point now = Clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        Reset();
        timer_.start(1);
    }
    void Reset() {
        last_ = Clock::now();
        longest_ = Clock::duration::zero();
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
    QTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
};

template <class T> T* Find(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

bool ClickTab(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<nym::toolkit::CTabButton*>())
        if (b->text() == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    return false;
}

// An application image (type 3) of `blocks` blocks of 66 bytes.
std::string Image(std::size_t blocks);

void Report(const char* scenario, double stallMs, const char* extra = "") {
    std::printf("%-28s longest stall %8.1f ms%s\n", scenario, stallMs, extra);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIsSet("NYM_BENCH_QUICK");
    const std::string network = argc > 1 && argv[1][0] != '-' ? argv[1] : "full";

    nym::test::IsolatedPorts ports;
    nym::test::TempDir dir;
    qputenv("NYM_DATA_DIR", QByteArray::fromStdString(dir.Path()));
    PrintedMessages messages;

    nym::sim::Options options;
    options.pacing = true;  // 1920 bytes a second, as the real line
    nym::test::SimHarness net(network, options);
    if (!net.Started()) return 1;
    net.ExportAs(1);
    int speakers = 0;
    for (int d = 0; d < 18; ++d) speakers += net.Sim().SpeakerAt(d).has_value() ? 1 : 0;

    StallProbe probe;
    const Clock::time_point start = Clock::now();
    auto owned = std::make_unique<nym::CQMXNymSoftGUIEditor>();
    nym::CQMXNymSoftGUIEditor* editor = owned.get();
    nym::MainWindow window(std::move(owned));
    window.show();
    CNymInstallerDlg& controller = *editor->Controller();
    const auto online = [&] {
        return controller.IsConnected() && !controller.IsConnecting() && controller.PresentSpeakers() == speakers;
    };
    if (!Spin(online, 60000)) {
        std::fprintf(stderr, "the network did not come online\n");
        return 1;
    }
    const double onlineSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    char onlineText[64];
    std::snprintf(onlineText, sizeof onlineText, ", Online after %.2f s (%d speakers)", onlineSeconds, speakers);
    Report("start and connect", probe.LongestMs(), onlineText);
    Spin([] { return false; }, 500);

    // The EQ tab of the first speaker, EQ on, band 2's handle dragged in
    // small steps every 16 ms, as a hand at 60 Hz.
    QWidget* root = window.FrameParent();
    // The first speaker button (tag 118) opens the speaker tabs.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->accessibleDescription() == QStringLiteral("tag 118") && w->isVisible()) {
            QTest::mouseClick(w, Qt::LeftButton);
            break;
        }
    if (!ClickTab(root, QStringLiteral("EQ"))) {
        std::fprintf(stderr, "no EQ tab\n");
        return 1;
    }
    auto* eq = Find<nym::SpeakerEQTab>(root);
    if (eq == nullptr || !Spin([&] { return eq->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the EQ tab did not show\n");
        return 1;
    }
    if (!eq->eqOnButton()->isOn()) QTest::mouseClick(eq->eqOnButton(), Qt::LeftButton);
    Spin([] { return false; }, 1500);
    probe.Reset();
    {
        auto* graph = eq->graph();
        const QPoint from = graph->handleCentre(1).toPoint();
        QTest::mousePress(graph, Qt::LeftButton, {}, from);
        QElapsedTimer drag;
        drag.start();
        const int dragMs = quick ? 500 : 5000;
        int step = 0;
        while (drag.elapsed() < dragMs) {
            ++step;
            const QPoint to = from + QPoint((step % 40) - 20, ((step / 3) % 30) - 15);
            QTest::mouseMove(graph, to);
            Spin([] { return false; }, 16);
        }
        QTest::mouseRelease(graph, Qt::LeftButton, {}, from);
        Spin([&] { return !eq->isDirty() && !eq->isSendQueued(); }, 20000);
    }
    Report("EQ drag with sends", probe.LongestMs());

    // The versions, from the firmware tab's "Read".
    if (!ClickTab(root, QStringLiteral("Firmware"))) {
        std::fprintf(stderr, "no Firmware tab\n");
        return 1;
    }
    auto* firmware = Find<nym::SpeakerFirmwareTab>(root);
    if (firmware == nullptr || !Spin([&] { return firmware->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the firmware tab did not show\n");
        return 1;
    }
    probe.Reset();
    QTest::mouseClick(firmware->readButton(), Qt::LeftButton);
    Spin([&] { return !firmware->versionReadPending(); }, 60000);
    Spin(online, 60000);
    Report("version query", probe.LongestMs());

    if (!quick) {
        const std::string path = dir.File("appl.syx");
        std::ofstream(path, std::ios::binary) << Image(40);
        firmware->setFile(path);
        probe.Reset();
        QTest::mouseClick(firmware->loadButton(), Qt::LeftButton);
        Spin([&] { return firmware->uploadFinished(); }, 600000);
        Report("upload", probe.LongestMs());
    }
    return 0;
}

namespace {

std::string Image(std::size_t blocks) {
    // Type, version 1.06, date 2026-12-01, then the payload.
    std::string out = {3, 1, 6, static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    for (std::size_t i = 0; i < blocks * 66; ++i) out.push_back(static_cast<char>(i * 7 + 3));
    return out;
}

}  // namespace
