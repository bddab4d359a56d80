// The controller's waits for replies: after connecting it asks every speaker
// for its words and waits for each answer (at most 10 x 40 ms), taking the
// answer in, so that what the panel shows when the link is up is what the
// speakers hold.
#include <optional>
#include <string>

#include <QTest>

#include "support/controller_fixture.h"
#include "engine/speaker.h"

namespace nym::test {
namespace {

TEST_F(ControllerTest, AfterConnectingEverySpeakerRecordHoldsWhatItsSpeakerAnswered) {
    StartNetwork("5.1");
    // Words the handshake does not read: each speaker's own delay and position.
    net->Sim().Change([](sim::Network& n) {
        for (sim::Speaker& s : n.speakers) {
            s.words[kParDelay] = static_cast<uint16_t>(20 + 3 * s.device);
            s.words[kParPosition] = static_cast<uint16_t>(s.device % 6);
        }
    });
    Start();
    // Checked at the first moment the test gets the loop back after the
    // handshake: the reads after connecting have run, no later poll has.
    ASSERT_TRUE(WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() == 6; }, std::chrono::seconds(20)));
    for (int slot = 0; slot < kSpeakerSlots; ++slot) {
        const CSpeakerData& record = controller->Speaker(slot);
        if (!record.present) continue;
        SCOPED_TRACE(record.serialText);
        const int32_t serial = std::stoi(record.serialText);
        const std::optional<sim::Speaker> speaker = [&]() -> std::optional<sim::Speaker> {
            for (int device = 0; device < 18; ++device)
                if (auto s = net->Sim().SpeakerAt(device); s && static_cast<int32_t>(s->serial) == serial) return s;
            return std::nullopt;
        }();
        ASSERT_TRUE(speaker.has_value());
        EXPECT_EQ(record.delay, 20 + 3 * speaker->device);
        EXPECT_EQ(record.position, speaker->device % 6);
    }
}

}  // namespace
}  // namespace nym::test
