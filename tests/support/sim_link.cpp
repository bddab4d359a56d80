#include "tests/support/sim_link.h"

#include <thread>

#include "engine/frame.h"
#include "engine/include/nymcomm.h"

namespace nym::test {

Bytes SetFrame(uint8_t device, uint8_t index, int value) {
    uint8_t buf[frame::kMaxFrame];
    return Bytes(buf, buf + frame::BuildSet(buf, device, 0, index, value));
}

SimLinkTest::SimLinkTest(std::unique_ptr<SimHarness> network) : net(std::move(network)) {
    net->ExportAs(1);
    CommSetPath(h, dir.Path().c_str());
}

SimLinkTest::SimLinkTest(const std::string& builtin) : SimLinkTest(std::make_unique<SimHarness>(builtin)) {}

std::vector<Bytes> SimLinkTest::FramesSoon(int command) {
    std::this_thread::sleep_for(100ms);
    std::vector<Bytes> frames = ReceivedFrames(net->Sim(), command);
    net->Sim().ClearReceived();
    return frames;
}

std::vector<Bytes> SimLinkTest::FramesAfterTick(int command) {
    session.Tick();
    return FramesSoon(command);
}

}  // namespace nym::test
