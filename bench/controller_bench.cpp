// Cost of one engine-controller tick against nym-sim with 18 speakers: with
// nothing to do, and with a full read of the global data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QColor>
#include <QElapsedTimer>

#include "bench/qt_bench_main.h"
#include "controller/com_port_dialog_interface.h"
#include "controller/ctrl_set_interface.h"
#include "controller/nym_installer_dlg.h"
#include "sim/builtin.h"
#include "sim/simulator.h"

namespace {

// A panel that shows nothing: the cost measured is the controller's own.
class QuietDialog final : public CQMXComPortDlgInterface {
public:
    void show() override {}
    void hide() override {}
    void setScanPort(int32_t) override {}
    void setNotFoundMode(bool) override {}
    void setSearchOutcome(const SearchOutcome&) override {}
    void setSelectedPort(int32_t) override {}
    int32_t getSelectedPort() const override { return 1; }
    int32_t takeAction() override { return 0; }
};

class QuietPanel final : public CQMXCtrlSetInterface {
public:
    void tick() override {}
    void displayUpdate(int32_t, float) override {}
    void setControlEnabled(int32_t, bool) override {}
    void setControlText(int32_t, const QString&) override {}
    QString controlText(int32_t) const override { return {}; }
    void setButtonLines(int32_t, const QString&, const QString&) override {}
    void setSelectionColour(int32_t, const QColor&) override {}
    bool isParamBoxOpen() const override { return false; }
    void setEngineHandle(int32_t) override {}
    void setPresetList(const std::vector<PresetEntry>&) override {}
    void selectPreset(int32_t) override {}
    int32_t selectedPresetNumber() const override { return 0; }
    void moveMarkedSpeakers(int, EqLinks&) override {}
    void showSpeaker(CSpeakerData*) override {}
    void setSpeakerButtons(const std::vector<int32_t>&, int32_t) override {}
    CQMXComPortDlgInterface& comPortDialog() override { return dialog; }
    CQMXSoftwareDlgInterface* softwareDialog() override { return nullptr; }
    QWidget* ownerWindow() const override { return nullptr; }
    QuietDialog dialog;
};

struct Connected {
    std::unique_ptr<nym::sim::Simulator> sim;
    QuietPanel panel;
    std::unique_ptr<CNymInstallerDlg> controller;
};

Connected& Network() {
    static Connected* c = [] {
        auto* n = new Connected;
        nym::sim::Network net;
        nym::sim::BuiltinNetwork("full", net);
        nym::sim::Options options;
        options.pacing = false;
        options.tokenPeriodMs = 10;
        n->sim = std::make_unique<nym::sim::Simulator>(net, options);
        if (!n->sim->Start()) std::abort();
        ::setenv("NYM_COM1", n->sim->DevicePath().c_str(), 1);
        const std::string folder = (std::filesystem::temp_directory_path() / "nym-controller-bench/").string();
        std::filesystem::create_directories(folder);
        ::setenv("NYM_DATA_DIR", folder.c_str(), 1);
        n->controller = std::make_unique<CNymInstallerDlg>(n->panel, nullptr);
        QElapsedTimer waited;
        waited.start();
        while (!(n->controller->IsConnected() && n->controller->PresentSpeakers() == 18) && waited.elapsed() < 60000) {
            n->controller->Tick();
            QCoreApplication::processEvents();
        }
        if (n->controller->PresentSpeakers() != 18) std::abort();
        return n;
    }();
    return *c;
}

void BM_TickNothingToDo(benchmark::State& state) {
    CNymInstallerDlg& controller = *Network().controller;
    for (auto _ : state) controller.Tick();
}
BENCHMARK(BM_TickNothingToDo)->Unit(benchmark::kMicrosecond);

void BM_TickWithGlobalDataRead(benchmark::State& state) {
    CNymInstallerDlg& controller = *Network().controller;
    for (auto _ : state) {
        controller.Tick();
        controller.ReadGlobalData();
    }
}
BENCHMARK(BM_TickWithGlobalDataRead)->Unit(benchmark::kMicrosecond);

}  // namespace

NYM_QT_BENCHMARK_MAIN()
