// A paced upload of a 16384-byte application image to the stereo network,
// once through the engine alone and once from the firmware tab (progress view
// repainting, events processed after every block), with the default packet
// latency. The tab's time should stay within 1.05 times the engine's.
// NYM_BENCH_QUICK=1 uploads two blocks only.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "storage/messages.h"
#include "bench/qt_bench_main.h"
#include "engine/include/nymcomm.h"
#include "sim/builtin.h"
#include "sim/simulator.h"
#include "tabs/speaker_firmware_tab.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"

namespace {

// Any question (none is expected) is answered No, so nothing waits on a box.
class AnswerNo final : public nym::Messages {
public:
    int Show(QWidget*, const QString&, const QString&, int, int, int) override { return nym::kAnswerNo; }
};

// A paced network in loader mode on COM 1 and the image file.
bool Prepare(nym::sim::Network& net, std::unique_ptr<nym::sim::Simulator>& sim, std::string& file,
             benchmark::State& state) {
    nym::sim::BuiltinNetwork("stereo", net);
    for (auto& s : net.speakers) s.mode = nym::sim::RunMode::kLoader;
    sim = std::make_unique<nym::sim::Simulator>(net);  // paced
    std::string error;
    if (!sim->Start(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    setenv("NYM_COM1", sim->DevicePath().c_str(), 1);
    const std::size_t imageBytes = std::getenv("NYM_BENCH_QUICK") != nullptr ? 132 : 16384;
    char path[] = "/tmp/nym-tab-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::string bytes = {3, 1, 7, static_cast<char>(2026 >> 8), static_cast<char>(2026 & 0xFF), 12, 1};
    for (std::size_t i = 0; i < imageBytes; ++i) bytes.push_back(static_cast<char>(i * 13));
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        state.SkipWithError("cannot write the image");
        return false;
    }
    close(fd);
    file = path;
    return true;
}

void EngineUpload(benchmark::State& state) {
    nym::sim::Network net;
    std::unique_ptr<nym::sim::Simulator> sim;
    std::string file;
    if (!Prepare(net, sim, file, state)) return;
    const int32_t h = CommCreate();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CommUploadFile(h, file.c_str(), 0, 0, 1, 1, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    CommDestroy(h);
    unlink(file.c_str());
}

void TabUpload(benchmark::State& state) {
    nym::sim::Network net;
    std::unique_ptr<nym::sim::Simulator> sim;
    std::string file;
    if (!Prepare(net, sim, file, state)) return;
    AnswerNo answers;
    nym::Messages* previous = nym::InstallMessages(&answers);
    const int32_t h = CommCreate();
    {
        QWidget window;
        window.resize(nym::SpeakerFirmwareTab::kWidth, nym::SpeakerFirmwareTab::kHeight);
        auto* tab = new nym::SpeakerFirmwareTab(
            &window, QRect(0, 0, nym::SpeakerFirmwareTab::kWidth, nym::SpeakerFirmwareTab::kHeight), nullptr);
        tab->setEngineHandle(h);
        tab->setPort(1);
        tab->setFile(file);
        tab->loaderModeOption()->setValue(0.0F);  // as the engine alone: the speakers wait in their loader
        window.show();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            tab->loadButton()->setValue(1.0F);  // "Load" pressed
            tab->valueChanged(tab->loadButton());
            tab->loadButton()->setValue(0.0F);
            tab->tick();  // the whole upload runs inside this tick
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    CommDestroy(h);
    nym::InstallMessages(previous);
    unlink(file.c_str());
}

}  // namespace

BENCHMARK(EngineUpload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TabUpload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

NYM_QT_BENCHMARK_MAIN()
