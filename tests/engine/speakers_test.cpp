// The speaker model without a line: demo setups fill the records, and the
// parameter getters and setters work on them.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"

namespace {

// Each test gets its own handle h from CommCreate, and TearDown destroys it, so no demo setup
// carries over from one test to the next.
class Demo : public ::testing::Test {
protected:
    void TearDown() override { CommDestroy(h); }
    int32_t h = CommCreate();
};

// One row per demo setup: the enable and kind passed to CommSelectDemoSetup, the expected speaker
// count, the master's slot, the setup type, and the model expected in each slot. Entries past
// count stay zero and are not checked.
struct DemoCase {
    uint32_t enable, kind;
    int count;
    int master;
    int setup;
    int models[9];
};

TEST_F(Demo, SetupsFollowTheirKindTable) {
    // For example, the kind 2 row expects nine speakers with the master in slot 2 and setup type
    // 7. Enable 0 with kind 3 gives only two speakers, both of the kind 3 table's first model.
    const DemoCase cases[] = {
        {1, 2, 9, 2, 7, {20, 20, 20, 32, 21, 21, 21, 32, 32}},
        {1, 3, 9, 2, 7, {25, 25, 25, 34, 24, 24, 24, 23, 23}},
        {1, 4, 6, 2, 7, {30, 30, 30, 32, 31, 31}},
        {1, 1, 6, 0, 4, {3, 3, 3, 5, 4, 4}},
        {0, 3, 2, 0, 2, {25, 25}},
    };
    for (const DemoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "enable " << c.enable << " kind " << c.kind);
        // Each case uses a fresh handle, so the count it reads cannot include slots bound by an
        // earlier case.
        const int32_t d = CommCreate();
        CommSelectDemoSetup(d, c.enable, c.kind);
        EXPECT_EQ(CommGetSpeakerCount(d), c.count);
        EXPECT_EQ(CommGetSetupType(d), c.setup);
        for (int i = 0; i < c.count; ++i) {
            const uint8_t s = static_cast<uint8_t>(i);
            EXPECT_EQ(CommGetSpeakerName(d, s), i + 1);
            // Names run 1..count and serials are 999000 plus the slot, so slot 8 has serial
            // 999008.
            EXPECT_EQ(CommGetSpeakerSerialNo(d, s), 999000 + i);
            EXPECT_EQ(CommGetSpeakerType(d, s), c.models[i]);
            EXPECT_EQ(CommSpeakerIsMaster(d, s), i == c.master);
        }
        // The slot just past the count has no serial and reads -1.
        EXPECT_EQ(CommGetSpeakerSerialNo(d, static_cast<uint8_t>(c.count)), -1);
        CommDestroy(d);
    }
}

TEST_F(Demo, RepeatedSetupsStayWithinTheRecords) {
    // Selecting the same setup ten times must not push the count past the 18 records. The lookup
    // with 9 still gives 8, and serial 999004 maps back to slot 4.
    for (int i = 0; i < 10; ++i) CommSelectDemoSetup(h, 1, 2);
    EXPECT_LE(CommGetSpeakerCount(h), 18);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 8), 999008);
    EXPECT_EQ(CommGetSpeakerDevIDn(h, 9), 8);
    EXPECT_EQ(CommGetSpeakerDevID(h, 999004), 4);
}

// Each demo replaces the one before: the count and the bound slots are its own.
TEST_F(Demo, ASetupCountsOnlyItsOwnSpeakers) {
    const struct {
        uint32_t enable, kind;
        int count;
    } steps[] = {{1, 1, 6}, {1, 1, 6}, {1, 2, 9}, {0, 1, 2}, {1, 4, 6}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "enable " << step.enable << " kind " << step.kind);
        CommSelectDemoSetup(h, step.enable, step.kind);
        EXPECT_EQ(CommGetSpeakerCount(h), step.count);
        // Slots below the count have a serial and every slot at or above it reads -1. For example,
        // going from the nine-speaker kind 2 setup to enable 0 must empty slots 2..8 again.
        for (uint8_t s = 0; s < 18; ++s) EXPECT_EQ(CommGetSpeakerSerialNo(h, s) != -1, s < step.count) << "slot " << int(s);
    }
}

TEST_F(Demo, EmptySlotsGiveTheirDefaults) {
    CommSelectDemoSetup(h, 0, 1);  // slots 0 and 1
    // Slot 5 is unbound here, and 18 and 200 lie past the records. All three give the same
    // defaults: -1 for delay and parameter, 0.1 and 0.5 for the LFE gain and high EQ float forms,
    // and 0 or false for the rest.
    for (uint8_t s : {uint8_t{5}, uint8_t{18}, uint8_t{200}}) {
        EXPECT_EQ(CommGetDelayVal(h, s), -1);
        EXPECT_EQ(CommGetTestSignal(h, s), 0);
        EXPECT_EQ(CommGetBassMgmtLvl(h, s), 0);
        EXPECT_EQ(CommGetLock(h, 0, s), 0);
        EXPECT_FALSE(CommGetMute(h, s));
        EXPECT_EQ(CommGetSpeakerName(h, s), 0);
        EXPECT_EQ(CommGetParameter(h, s, 3), -1);
        EXPECT_NEAR(CommGetLFEGainFloat(h, s), 0.1f, 1e-6);
        EXPECT_NEAR(CommGetEQHiFloat(h, s), 0.5f, 1e-6);
        EXPECT_EQ(CommGetCurrPreset(h, s), 0);
        EXPECT_EQ(CommIsPresetChanged(h, s), 0);
        EXPECT_FALSE(CommSetBqLevel(h, 3.0, 0, s));
        EXPECT_EQ(CommGetBqFilterType(h, 0, s), 0);
    }
    CommSetDelayVal(h, 40, 5);  // ignored
    EXPECT_EQ(CommGetDelayVal(h, 5), -1);
}

TEST_F(Demo, FloatFormsRoundAsStated) {
    CommSelectDemoSetup(h, 1, 1);
    // The volume is held as negated tenths: -12.5 is stored as 125, and -0.04 rounds to 0.
    CommSetVolumeFloat(h, -12.5f, 0);
    EXPECT_EQ(CommGetVolume(h), 125);
    EXPECT_FLOAT_EQ(CommGetVolumeFloat(h, 0), -12.5f);
    CommSetVolumeFloat(h, -0.04f, 0);
    EXPECT_EQ(CommGetVolume(h), 0);
    // A high EQ of 3.0 is stored as -6 and reads back as 3.0 through the float getter.
    CommSetEQHiFloat(h, 3.0f, 2);
    EXPECT_EQ(CommGetEQHi(h, 2), -6);
    EXPECT_EQ(CommGetEQ(h, 4, 2), -6);  // the same word, 26
    EXPECT_FLOAT_EQ(CommGetEQHiFloat(h, 2), 3.0f);
    CommSetCalibValFloat(h, 1.25f, 3);
    EXPECT_EQ(CommGetCalibVal(h, 3), -12);  // floor(-12.5 + 0.5)
    // Stored volume 4 uses the same tenths rule as the live volume: -20.0 is stored as 200.
    CommSetStoredVolumeFloat(h, 4, -20.0f, 0);
    EXPECT_EQ(CommGetStoredVolume(h, 4), 200);
    EXPECT_FLOAT_EQ(CommGetStoredVolumeFloat(h, 4, 0), -20.0f);
}

TEST_F(Demo, BitFieldsLocksAndStoredVolumesKeepTheirNeighbours) {
    CommSelectDemoSetup(h, 1, 1);
    CommSetSleepMode(h, 5);
    CommSetStandbyMode(h, 9);  // 9 & 7 = 1
    CommSetBackLight(h, 3);
    CommSetFrontLock(h, 1);
    CommSetStoreMasterVol(h, 1);
    CommSetStoreMasterVol(h, 0);
    EXPECT_EQ(CommGetSleepMode(h), 5);
    EXPECT_EQ(CommGetStandbyMode(h), 1);
    EXPECT_EQ(CommGetBackLight(h), 3);
    EXPECT_TRUE(CommGetFrontLock(h));
    EXPECT_FALSE(CommGetStoreMasterVol(h));
    EXPECT_FALSE(CommGetSetupInPreset(h));
    // Lock 1 keeps only 14 bits, so 0x7FFF reads back as 0x3FFF. Writing lock 2 leaves lock 1 as
    // it was, and lock 0 reads 0.
    CommSetLock(h, 0x7FFF, 1, 0);
    CommSetLock(h, 0x0123, 2, 0);
    CommSetLock(h, 0x0456, 9, 0);  // no such lock
    EXPECT_EQ(CommGetLock(h, 1, 0), 0x3FFF);
    EXPECT_EQ(CommGetLock(h, 2, 0), 0x0123);
    EXPECT_EQ(CommGetLock(h, 0, 0), 0);
    EXPECT_EQ(CommGetLock(h, 9, 0), 0);
    CommSetStoredVolume(h, 7, 99);  // nothing stored
    EXPECT_EQ(CommGetStoredVolume(h, 7), 0);
    EXPECT_EQ(CommGetVolume(h), 0);
}

TEST_F(Demo, MuteFollowsRolesAndTheGlobalMask) {
    CommSelectDemoSetup(h, 1, 1);  // roles 1..6 in slots 0..5
    CommSetSpeakerName(h, 5, 2);   // slot 2 now shares role 5 with slot 4
    // Muting slot 4 also makes slot 2 read muted, because both now carry role 5. The mask still
    // holds bit 4 alone.
    CommSetMute(h, 1, 4);
    EXPECT_TRUE(CommGetMute(h, 4));
    EXPECT_TRUE(CommGetMute(h, 2));
    EXPECT_FALSE(CommGetMute(h, 3));
    EXPECT_EQ(CommGetGlobalMute(h), 1 << 4);
    // Setting the mask directly replaces the earlier state: slot 0 becomes muted and slot 4 no
    // longer is.
    CommSetGlobalMute(h, (1 << 0) | (1 << 2));
    EXPECT_TRUE(CommGetMute(h, 0));
    EXPECT_FALSE(CommGetMute(h, 4));
    EXPECT_EQ(CommGetGlobalMute(h), (1 << 0) | (1 << 2));
}

TEST_F(Demo, PresetsAndTheChangedFlag) {
    CommSelectDemoSetup(h, 1, 1);
    CommRecallPreset(h, 7, 0);
    EXPECT_EQ(CommGetCurrPreset(h, 0), 7);
    // Reading the changed flag clears it, so a second read right after gives 0.
    EXPECT_EQ(CommIsPresetChanged(h, 0), 1);
    EXPECT_EQ(CommIsPresetChanged(h, 0), 0);
    // Storing a preset also makes it the current one.
    CommStorePreset(h, 3, 0);
    EXPECT_EQ(CommGetCurrPreset(h, 0), 3);
}

TEST_F(Demo, EqualiserBandsOfADemoSpeaker) {
    CommSelectDemoSetup(h, 1, 1);
    double c[5] = {9, 9, 9, 9, 9};
    // On a fresh demo speaker, band 0 has the pass-through coefficients: 1 first and 0 for the
    // other four.
    CommGetCoeffs(h, c, 0, 0);
    EXPECT_DOUBLE_EQ(c[0], 1.0);
    for (int i = 1; i < 5; ++i) EXPECT_DOUBLE_EQ(c[i], 0.0);
    EXPECT_TRUE(CommSetBqLevel(h, 6.0, 1, 0));
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 1, 0), 6.0);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 1, 0), 500.0);
    // Only bands 0..3 exist, so band 4 is refused.
    EXPECT_FALSE(CommSetBqLevel(h, 6.0, 4, 0));
    EXPECT_TRUE(CommSetBqRate(h, 1, 0));
    // The setter returns false, yet the getter afterwards reads the new frequency of 20000.
    EXPECT_FALSE(CommSetBqCFreq(h, 20000.0, 2, 0));
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 2, 0), 20000.0);
    // A recall puts the bands back to their defaults.
    CommRecallPreset(h, 1, 0);
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 1, 0), 0.0);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 2, 0), 2000.0);
}

}  // namespace
