// A snapshot of the 18-speaker network on a paced nym-sim line (19200 baud):
// saving it (connect, read every speaker's words and bands, capture, write
// the file) against one full read of the network (connect, every speaker's
// words and bands). The wire is the limit: the save should cost no more
// than the read it is made of.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/include/nymcomm.h"
#include "sim/builtin.h"
#include "sim/simulator.h"
#include "snapshot/capture.h"
#include "snapshot/snapshot.h"
#include "tools/nymctl/failure.h"
#include "tools/nymctl/network_read.h"
#include "tools/nymctl/session.h"

namespace {

// The paced full network as COM1, with a data folder of its own.
class PacedNetwork {
public:
    PacedNetwork() {
        nym::sim::Network net;
        nym::sim::BuiltinNetwork("full", net);
        sim_ = std::make_unique<nym::sim::Simulator>(net, nym::sim::Options{});
        started_ = sim_->Start();
        setenv("NYM_COM1", sim_->DevicePath().c_str(), 1);
        std::string folder = std::filesystem::temp_directory_path() / "nym-snapshot-bench-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr) folder_ = folder;
        setenv("NYM_DATA_DIR", folder_.c_str(), 1);
    }
    ~PacedNetwork() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    PacedNetwork(const PacedNetwork&) = delete;
    PacedNetwork& operator=(const PacedNetwork&) = delete;
    bool Started() const { return started_ && !folder_.empty(); }
    std::string File() const { return folder_ + "/network.json"; }

private:
    std::unique_ptr<nym::sim::Simulator> sim_;
    bool started_ = false;
    std::string folder_;
};

PacedNetwork& Network() {
    static PacedNetwork network;
    return network;
}

void BM_FullRead(benchmark::State& state) {
    if (!Network().Started()) return state.SkipWithError("nym-sim did not start");
    for (auto _ : state) {
        nym::ctl::Session session(nym::ctl::LinkOptions{});
        if (session.Connect() != nym::ctl::kOk) return state.SkipWithError("no connection");
        const int32_t h = session.handle();
        for (uint8_t slot = 0; slot < 18; ++slot) {
            if (CommGetSpeakerSerialNo(h, slot) < 0) continue;
            if (slot != 0 && session.AskSpeaker(slot) != nym::ctl::kOk) return state.SkipWithError("no reply");
            if (nym::snapshot::ReportsBands(h, slot)) CommRefreshSpeakerEQ(h, slot);
        }
        state.counters["speakers"] = CommGetSpeakerCount(h);
    }
}
BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SnapshotSave(benchmark::State& state) {
    if (!Network().Started()) return state.SkipWithError("nym-sim did not start");
    for (auto _ : state) {
        nym::ctl::Session session(nym::ctl::LinkOptions{});
        if (session.Connect() != nym::ctl::kOk) return state.SkipWithError("no connection");
        nym::snapshot::Snapshot s;
        if (nym::ctl::ReadNetwork(session, s) != nym::ctl::kOk) return state.SkipWithError("read failed");
        std::string why;
        if (!nym::snapshot::WriteFile(Network().File(), s, why)) return state.SkipWithError(why.c_str());
        state.counters["speakers"] = static_cast<double>(s.speakers.size());
    }
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
