// An engine instance whose link runs over an in-memory port on the stepping
// clock, with a nym-sim network answering in this thread: no terminal, no
// sleeps, the same bytes every run. The test decides when the network
// answers (Serve) and when the engine ticks.
//
//     MemoryLink link("stereo");
//     ASSERT_TRUE(link.Connect());
//     CommSetVolume(link.h, 40);
//     link.Tick();
//     EXPECT_EQ(link.Take(), (std::vector<Bytes>{Frame(0, 'a', {0, 0, 0, 40})}));
#ifndef NYM_TESTS_SUPPORT_MEMORY_LINK_H
#define NYM_TESTS_SUPPORT_MEMORY_LINK_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/memory_port.h"
#include "sim/host_reader.h"
#include "sim/network.h"
#include "tests/support/engine_session.h"
#include "tests/support/sim_harness.h"
#include "tests/support/stepping_clock.h"
#include "tests/support/temp_dir.h"

namespace nym::test {

class MemoryLink {
public:
    // A built-in network ("stereo", "5.1", ...); the clock starts at startMs.
    explicit MemoryLink(const std::string& builtin = "stereo", uint32_t startMs = 0);
    ~MemoryLink();
    MemoryLink(const MemoryLink&) = delete;
    MemoryLink& operator=(const MemoryLink&) = delete;

    // Speakers to host.
    void Deliver(const Bytes& bytes);
    void Token(uint8_t t = 0x01) { Deliver({0xFE, 0x00, t}); }
    // Host to speakers: what the engine wrote since the last look, as frames
    // and token answers (only one command letter's frames, if given).
    std::vector<Bytes> Take(int command = -1);
    // Hands every frame the engine wrote to the network and delivers its
    // answers; returns what the engine wrote, as Take does.
    std::vector<Bytes> Serve();
    // One CommOnTimer; its result.
    bool Tick();
    // CommConnect on COM1 (a token is waiting), then serve and tick until
    // the link is up; the bytes written on the way are dropped.
    bool Connect();

    TempDir dir;  // for the preset file
    EngineSession session;
    const int32_t h = session.Handle();
    serial::MemoryPort port;
    sim::Network net;

private:
    SteppingClock clock_;
    sim::HostReader reader_;
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_MEMORY_LINK_H
