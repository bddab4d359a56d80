// A fixture for engine tests against a simulated network: isolated ports,
// the network on COM1, a temporary folder for the preset file and an engine
// session. Tests connect when they need to (session.Connect(1)).
#ifndef NYM_TESTS_SUPPORT_SIM_LINK_H
#define NYM_TESTS_SUPPORT_SIM_LINK_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {

// The set frame of word index with value to device: what a push sends.
Bytes SetFrame(uint8_t device, uint8_t index, int value);

class SimLinkTest : public ::testing::Test {
protected:
    explicit SimLinkTest(std::unique_ptr<SimHarness> network);
    explicit SimLinkTest(const std::string& builtin = "5.1");

    // Everything the engine has sent so far, as the simulator received it
    // (only one command letter's frames, if given); the log is cleared.
    // A marker frame sent through the engine after them is the barrier:
    // once it has arrived, so has every byte before it.
    std::vector<Bytes> FramesSoon(int command = -1);
    // One engine tick, then FramesSoon.
    std::vector<Bytes> FramesAfterTick(int command = -1);

    IsolatedPorts ports;
    TempDir dir;
    std::unique_ptr<SimHarness> net;
    int barriers = 0;
    EngineSession session;
    const int32_t h = session.Handle();
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_SIM_LINK_H
