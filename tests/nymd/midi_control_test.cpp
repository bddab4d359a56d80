// MIDI control of the service against nym-sim: bytes as a controller sends
// them go in, set frames come out on the wire, the level comes back as the
// level's controller.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "midi/level_curve.h"
#include "nymd/midi_control.h"
#include "tests/support/sim_harness.h"
#include "tests/support/sim_link.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

constexpr char kMapping[] =
    "level          cc   1 7\n"
    "level-down     note 1 62\n"
    "mute-all       cc   1 20\n"
    "reference-2    note 1 66\n"
    "recall-preset  program 1\n";

bool Until(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int argc = 1;
char name[] = "midi_control_test";
char* argv[] = {name, nullptr};

class MidiControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
        setenv("NYM_DATA_DIR", dir.File("data").c_str(), 1);
        net.ExportAs(8);
        midi::Mapping mapping;
        std::vector<midi::MappingError> errors;
        ASSERT_TRUE(mapping.Read(kMapping, errors));
        service = std::make_unique<daemon::Service>(8);
        control = new daemon::MidiControl(*service, mapping, [this](const std::array<uint8_t, 3>& b) { sent.push_back(b); });
        service->Start();
        ASSERT_TRUE(Until([&] { return service->State().online; }));
        net.Sim().ClearReceived();
        sent.clear();
    }

    void Feed(const std::vector<uint8_t>& bytes) { control->Feed(bytes.data(), bytes.size()); }

    std::vector<Bytes> SetFrames(std::size_t count) {
        std::vector<Bytes> frames;
        Until([&] { return (frames = ReceivedFrames(net.Sim(), 'a')).size() >= count; });
        return frames;
    }

    TempDir dir;
    SimHarness net{"5.1"};
    std::unique_ptr<daemon::Service> service;
    daemon::MidiControl* control = nullptr;  // owned by the service
    std::vector<std::array<uint8_t, 3>> sent;
};

TEST_F(MidiControlTest, AFloodOfFaderMovesSendsOnlyTheLastLevelAndItComesBack) {
    std::vector<uint8_t> sweep;
    for (int i = 0; i < 1000; ++i) {
        sweep.insert(sweep.end(), {0xB0, 7, static_cast<uint8_t>(i % 128)});
    }
    sweep.insert(sweep.end(), {0xB0, 7, 100});
    Feed(sweep);
    const int32_t volume = -midi::ControllerToLevel(100);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 0, volume)});
    EXPECT_TRUE(Until([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, (std::vector<std::array<uint8_t, 3>>{{0xB0, 7, 100}}));
    EXPECT_EQ(control->Dropped(), 0u);
}

TEST_F(MidiControlTest, ButtonsAndProgramChangesBecomeTheirFrames) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<Bytes> frames;
    };
    const int32_t barrier = -midi::ControllerToLevel(10);
    const std::vector<Case> cases = {
        // Unbound messages do nothing: only the level after them goes out.
        {{0x90, 61, 100, 0xB0, 8, 5, 0x91, 62, 100, 0xB0, 7, 10}, {SetFrame(0, 0, barrier)}},
        {{0x90, 62, 100}, {SetFrame(0, 0, barrier + 10)}},               // level down one dB
        {{0xB0, 20, 127, 0xB0, 20, 0}, {SetFrame(0, 9, 0x3F)}},          // mute all, pressed and released
        {{0xC0, 2}, {SetFrame(0, 10, 3)}},                               // program 2 is preset 3
        {{0x90, 66, 90}, {SetFrame(0, 0, 300), SetFrame(0, 3, 2)}},      // reference level 2 (-30 dB)
    };
    for (const Case& c : cases) {
        net.Sim().ClearReceived();
        Feed(c.bytes);
        EXPECT_EQ(SetFrames(c.frames.size()), c.frames);
    }
}

TEST_F(MidiControlTest, ALevelChangedOnAFrontPanelMovesTheControllersFader) {
    ASSERT_TRUE(net.Sim().Knob(0, 0, 300));
    EXPECT_TRUE(Until([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, (std::vector<std::array<uint8_t, 3>>{{0xB0, 7, midi::LevelToController(-300)}}));
}

}  // namespace
}  // namespace nym::test
