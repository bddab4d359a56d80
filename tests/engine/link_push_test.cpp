// The push walk: what one tick sends after setters changed the records, in
// which order, and what it leaves out. Over an in-memory line.
#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/memory_link.h"

namespace nym::test {
namespace {

Bytes Set(uint8_t device, uint8_t index, uint8_t high, uint8_t low) { return Frame(device, 'a', {0, index, high, low}); }

TEST(PushWalk, TheMasterThenTheMuteMaskThenEachSlotInIndexOrder) {
    MemoryLink link("stereo");
    ASSERT_TRUE(link.Connect());
    const int32_t h = link.h;
    CommSetDelayVal(h, 300, 1);
    CommSetLFEGain(h, static_cast<uint32_t>(-3), 1);
    CommSetEQHi(h, 5, 1);
    CommSetCalibVal(h, 9, 1);
    CommSetCalibVal(h, 0, 1);  // back to what the speaker holds: not sent
    CommSetPosition(h, 2, 0);
    CommSetSetupType(h, 4);
    CommSetVolume(h, 150);
    CommSetMute(h, 1, 1);
    ASSERT_TRUE(link.Tick());
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{
                               Set(0, 0, 0x01, 0x16),  // volume 150
                               Set(0, 1, 0x00, 0x04),  // setup type
                               Set(0, 29, 0x00, 0x02),  // the master's walk takes its local word too
                               Set(0, 9, 0x00, 0x02),   // mute mask: the right front's bit
                               Set(1, 18, 0x02, 0x2C),  // 300
                               Set(1, 26, 0x00, 0x05),
                               Set(1, 33, 0x7F, 0x7D),  // -3 in 14 bits
                           }));
    ASSERT_TRUE(link.Tick());
    EXPECT_TRUE(link.Take().empty()) << "each change goes out once";
}

// The setters of network words that take a slot write that slot's record,
// so that record is the one the next tick pushes.
TEST(PushWalk, ANetworkWordSetThroughAnotherSlotGoesToThatSpeakerOnTheNextTick) {
    MemoryLink link("stereo");
    ASSERT_TRUE(link.Connect());
    const int32_t h = link.h;
    struct Case {
        const char* what;
        void (*set)(int32_t handle);
        Bytes frame;
    };
    const Case cases[] = {
        {"analog gain", [](int32_t handle) { CommSetAnalogGain(handle, 3, 1); }, Set(1, 13, 0x00, 0x03)},
        {"bass management", [](int32_t handle) { CommSetBassMgmtLvl(handle, 4, 1); }, Set(1, 2, 0x00, 0x04)},
        {"word clock", [](int32_t handle) { CommSetWordSync(handle, 2, 1); }, Set(1, 12, 0x00, 0x02)},
        {"lock", [](int32_t handle) { CommSetLock(handle, 0x7FFF, 1, 1); }, Set(1, 16, 0x7F, 0x7F)},
        {"store preset", [](int32_t handle) { CommStorePreset(handle, 5, 1); }, Set(1, 11, 0x00, 0x05)},
        {"recall preset", [](int32_t handle) { CommRecallPreset(handle, 6, 1); }, Set(1, 10, 0x00, 0x06)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(h);
        ASSERT_TRUE(link.Tick());
        EXPECT_EQ(link.Take(), std::vector<Bytes>{c.frame});
    }
}

}  // namespace
}  // namespace nym::test
