#include "tests/support/sim_link.h"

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
    // A set message for a device no network has: every speaker ignores it.
    constexpr uint8_t kNobody = 0x7E;
    const int seq = ++barriers & 0x3FFF;
    CommSendCommand(h, 0, kNobody, 0, seq);
    const Bytes marker = SetFrame(kNobody, 0, seq);
    std::vector<Bytes> frames;
    bool arrived = false;
    // Generous: under a sanitizer the simulator's thread may be slow.
    Eventually(
        [&] {
            frames.clear();
            for (const auto& f : net->Sim().Received()) {
                if (f.bytes == marker) return arrived = true;
                if (command < 0 || (f.bytes.size() > 2 && f.bytes[2] == command)) frames.push_back(f.bytes);
            }
            return false;
        },
        10s);
    if (!arrived) ADD_FAILURE() << "the barrier frame never reached the simulator";
    net->Sim().ClearReceived();
    return frames;
}

std::vector<Bytes> SimLinkTest::FramesAfterTick(int command) {
    session.Tick();
    return FramesSoon(command);
}

}  // namespace nym::test
