// The exported interface: the instance table, construction defaults, the
// configuration setters and the fixed result of every function for a handle
// that names no instance.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "engine/instance_table.h"
#include "engine/version.h"

namespace {

// Fixture for tests that use the shared instance table: TearDown calls CommDestroy on every handle
// from 0 to 254, so each test starts with an empty table and its first CommCreate returns 0, which
// several tests assert.
class InstanceTable : public ::testing::Test {
protected:
    void TearDown() override {
        // Slots that were never created are destroyed too; the bad-handle test expects CommDestroy
        // on a free slot to change nothing, so this sweep needs no record of which handles a test
        // created.
        for (int32_t h = 0; h < 255; ++h) CommDestroy(h);
    }
};

// The engine states the project version as major.minor with the minor in two
// digits: 1.67 for 1.67.0, 1.05 for 1.5.0.
TEST(EngineVersion, IsTheProjectVersionsMajorAndTwoDigitMinor) {
    int major = -1;
    int minor = -1;
    // sscanf returns the number of converted fields, so 2 means both numbers were read; the
    // trailing dot in the format is matched only as text and is not counted, so "1.67.0" gives
    // major 1 and minor 67.
    ASSERT_EQ(std::sscanf(NYM_CONTROL_VERSION, "%d.%d.", &major, &minor), 2) << NYM_CONTROL_VERSION;
    char text[16];
    // %02d pads the minor to two digits, so 1.5.0 becomes the text "1.05"; a minor of 100 or more
    // would print three digits, e.g. "1.123".
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    // EXPECT_EQ compares floats exactly, so CommGetDLLVersion must give the very float that strtof
    // gives for the text, e.g. 1.05f for "1.05".
    EXPECT_EQ(CommGetDLLVersion(), std::strtof(text, nullptr)) << text;
}

TEST_F(InstanceTable, TakesLowestFreeSlotAndReports255WhenFull) {
    // An empty table hands out handles in order, so these 255 calls fill slots 0 to 254.
    for (int32_t i = 0; i < 255; ++i) ASSERT_EQ(CommCreate(), i);
    // With every slot taken CommCreate gives 255, the first value that is not a valid handle.
    EXPECT_EQ(CommCreate(), 255);
    CommDestroy(0);
    CommDestroy(7);
    // Slot 7 was freed last but 0 comes back first, which shows the lowest free slot is taken
    // rather than the most recently freed one.
    EXPECT_EQ(CommCreate(), 0);
    EXPECT_EQ(CommCreate(), 7);
    // Both freed slots have been reused, so the table is full again.
    EXPECT_EQ(CommCreate(), 255);
}

TEST_F(InstanceTable, FreshInstanceHasConstructionDefaults) {
    const int32_t h = CommCreate();
    // Holds only because TearDown emptied the table after the previous test.
    ASSERT_EQ(h, 0);
    EXPECT_EQ(CommGetMyDeviceId(h), -1);
    EXPECT_EQ(CommGetMySerial(h), 235678);
    EXPECT_EQ(CommGetRunMode(h), -1);
    EXPECT_EQ(CommGetGlobalTimeout(h), 8000);
    EXPECT_EQ(CommGetPacketLatencyTime(h), 100);
    EXPECT_EQ(CommGetGlobalUploadTimeout(h), 10000);
    EXPECT_EQ(CommGetSpeakerCount(h), 0);
    EXPECT_FALSE(CommIsConnected(h));
    // The default port starts at 1, and a fresh instance refuses to change it to 3.
    EXPECT_EQ(CommGetDefaultPort(h), 1);
    EXPECT_FALSE(CommSetDefaultPort(h, 3));
    // No link yet: the tick does nothing and reports "not running".
    EXPECT_FALSE(CommOnTimer(h));
}

TEST_F(InstanceTable, ConfigurationSettersAreReadBack) {
    const int32_t h = CommCreate();
    CommSetGlobalTimeout(h, 1234);
    CommSetPacketLatencyTime(h, 7);
    CommSetGlobalUploadTimeout(h, 20000);
    CommSetMySerial(h, 1519011);
    EXPECT_EQ(CommGetGlobalTimeout(h), 1234);
    EXPECT_EQ(CommGetPacketLatencyTime(h), 7);
    EXPECT_EQ(CommGetGlobalUploadTimeout(h), 20000);
    EXPECT_EQ(CommGetMySerial(h), 1519011);
    // Instances are independent.
    const int32_t other = CommCreate();
    // A second instance still has the construction defaults 8000 and 235678, so the setters above
    // changed only the first instance.
    EXPECT_EQ(CommGetGlobalTimeout(other), 8000);
    EXPECT_EQ(CommGetMySerial(other), 235678);
}

TEST_F(InstanceTable, PathKeepsAtMost499Characters) {
    const int32_t h = CommCreate();
    // 600 characters, well past the limit, so any truncation shows.
    const std::string longFolder(600, 'f');
    CommSetPath(h, longFolder.c_str());
    // Find gives the internal instance for the handle, so the stored path is read directly; only
    // its first 499 characters are kept.
    EXPECT_EQ(std::string(nym::instances::Find(h)->Path()), longFolder.substr(0, 499));
    // A null path is ignored: the stored path keeps its 499 characters.
    CommSetPath(h, nullptr);
    EXPECT_EQ(std::strlen(nym::instances::Find(h)->Path()), 499u);
    // A shorter path replaces the stored one completely, with nothing of the longer path left
    // after it.
    CommSetPath(h, "short/");
    EXPECT_STREQ(nym::instances::Find(h)->Path(), "short/");
}

TEST_F(InstanceTable, PortNameWritesOnlyWithinTheBuffer) {
    const int32_t h = CommCreate();
    char buf[8];
    // Filling with 'x' makes every byte the call writes visible, including a missing terminator.
    std::memset(buf, 'x', sizeof buf);
    // "COM19" is five characters, so with the terminator it fits in the eight bytes.
    EXPECT_TRUE(CommGetPortName(h, 19, buf, sizeof buf));
    EXPECT_STREQ(buf, "COM19");
    std::memset(buf, 'x', sizeof buf);
    // A size of 3 leaves room for two characters and the terminator, so "COM12" is cut to "CO" and
    // the call still reports success.
    EXPECT_TRUE(CommGetPortName(h, 12, buf, 3));
    EXPECT_STREQ(buf, "CO");
    std::memset(buf, 'x', sizeof buf);
    // Sizes of zero or below are refused, and so are port numbers 20 and 0, while 19 was accepted
    // above.
    EXPECT_FALSE(CommGetPortName(h, 3, buf, 0));
    EXPECT_FALSE(CommGetPortName(h, 3, buf, -5));
    EXPECT_FALSE(CommGetPortName(h, 20, buf, sizeof buf));
    EXPECT_FALSE(CommGetPortName(h, 0, buf, sizeof buf));
    // None of the refused calls wrote the first byte, which still holds the fill.
    EXPECT_EQ(buf[0], 'x');
}

// Every function, called with a handle that names no instance, gives its
// fixed result. Each row calls one function and compares with that result.
struct Row {
    // Must be the exact exported function name, since the set of names is compared with the
    // declarations found in the public header.
    const char* name;
    // Runs the function with the given handle and reports whether it gave its fixed result for a
    // handle that names no instance.
    std::function<bool(int32_t)> givesInvalidResult;
};

// Wraps a call returning R so that the row passes when the result equals expected. R is named
// explicitly at each use, because template deduction does not convert a function pointer or lambda
// to std::function; the expected value is converted to R, so -1 becomes int8_t -1.
template <class R>
std::function<bool(int32_t)> Gives(R expected, std::function<R(int32_t)> call) {
    return [=](int32_t h) { return call(h) == expected; };
}
// For functions without a result the row passes whenever the call returns; whether the call
// touched another instance is checked afterwards through the live instance.
std::function<bool(int32_t)> Void(std::function<void(int32_t)> call) {
    return [=](int32_t h) { call(h); return true; };
}
// Float results are compared with an absolute tolerance of 1e-6, so a getter returning 0.1f passes
// against 0.1f while one returning 0.0f fails.
std::function<bool(int32_t)> GivesF(float expected, std::function<float(int32_t)> call) {
    return [=](int32_t h) { return std::fabs(call(h) - expected) < 1e-6f; };
}

// Builds one row for each exported function that takes a handle. The other arguments only make the
// calls possible; each row's expected value is that function's own fixed result for a bad handle,
// which differs among functions: 0, -1, false, 3, nullptr, and 0.1 or 0.5 for some float getters.
std::vector<Row> AllFunctions() {
    // Static so that captureless lambdas can use the buffers and they outlive this function, since
    // the rows run after AllFunctions has returned.
    static char text[256];
    // Filled with 9 so that any write by CommGetCoeffs shows; being static, such a write would
    // also stay visible for later handles.
    static double coeffs[5] = {9, 9, 9, 9, 9};
    static uint8_t comps[12];
    // A null pointer, captured by value and passed as CommProbeConnectFirst's port argument.
    uint16_t* port = nullptr;
    return {
        {"CommDestroy", Void([](int32_t h) { CommDestroy(h); })},
        {"CommSetPath", Void([](int32_t h) { CommSetPath(h, "x/"); })},
        {"CommSetMySerial", Void([](int32_t h) { CommSetMySerial(h, 5); })},
        {"CommGetMySerial", Gives<int32_t>(0, CommGetMySerial)},
        {"CommGetMyDeviceId", Gives<int8_t>(-1, CommGetMyDeviceId)},
        {"CommSetGlobalTimeout", Void([](int32_t h) { CommSetGlobalTimeout(h, 1); })},
        {"CommGetGlobalTimeout", Gives<int32_t>(0, CommGetGlobalTimeout)},
        {"CommSetConnectTimeout", Void([](int32_t h) { CommSetConnectTimeout(h, 1); })},
        {"CommSetProbeDelayTime", Void([](int32_t h) { CommSetProbeDelayTime(h, 1); })},
        {"CommResetTimeout", Void(CommResetTimeout)},
        {"CommSetPacketLatencyTime", Void([](int32_t h) { CommSetPacketLatencyTime(h, 1); })},
        {"CommGetPacketLatencyTime", Gives<int32_t>(0, CommGetPacketLatencyTime)},
        {"CommSetGlobalUploadTimeout", Void([](int32_t h) { CommSetGlobalUploadTimeout(h, 1); })},
        {"CommGetGlobalUploadTimeout", Gives<int32_t>(0, CommGetGlobalUploadTimeout)},
        {"CommGetNumberOfPorts", Gives<int32_t>(0, CommGetNumberOfPorts)},
        {"CommGetPortName", Gives<bool>(false, [](int32_t h) { return CommGetPortName(h, 1, text, 8); })},
        {"CommGetComPortErrorState", Gives<int32_t>(0, CommGetComPortErrorState)},
        {"CommClearComPortErrorState", Void(CommClearComPortErrorState)},
        {"CommGetDefaultPort", Gives<int32_t>(0, CommGetDefaultPort)},
        {"CommSetDefaultPort", Gives<bool>(false, [](int32_t h) { return CommSetDefaultPort(h, 1); })},
        {"CommProbeCom", Gives<int32_t>(0, CommProbeCom)},
        {"CommProbeSpecificCom", Gives<bool>(false, [](int32_t h) { return CommProbeSpecificCom(h, 1); })},
        {"CommConnect", Gives<bool>(false, [](int32_t h) { return CommConnect(h, 1); })},
        {"CommProbeConnectFirst", Gives<bool>(false, [port](int32_t h) { return CommProbeConnectFirst(h, port, nullptr); })},
        {"CommInitConnect", Gives<bool>(false, [](int32_t h) { return CommInitConnect(h, 1, 2); })},
        {"CommGetConnectState", Gives<bool>(false, [](int32_t h) { return CommGetConnectState(h, nullptr, nullptr, nullptr); })},
        {"CommOnTimer", Gives<bool>(false, CommOnTimer)},
        {"CommIsConnected", Gives<bool>(false, CommIsConnected)},
        {"CommDisconnect", Void(CommDisconnect)},
        {"CommSetRunMode", Void([](int32_t h) { CommSetRunMode(h, 3); })},
        {"CommGetRunMode", Gives<int8_t>(-1, CommGetRunMode)},
        {"CommResolveSpeakerLocal", Void([](int32_t h) { CommResolveSpeakerLocal(h, 0); })},
        {"CommRefreshSpeakerEQ", Void([](int32_t h) { CommRefreshSpeakerEQ(h, 0); })},
        {"CommSendCommand", Void([](int32_t h) { CommSendCommand(h, 0, 0, 0, 0); })},
        {"CommResetSpeakers", Void([](int32_t h) { CommResetSpeakers(h, 3, 0); })},
        {"CommSetSpeakerName", Void([](int32_t h) { CommSetSpeakerName(h, 1, 0); })},
        {"CommSelectDemoSetup", Void([](int32_t h) { CommSelectDemoSetup(h, 1, 1); })},
        {"CommGetSpeakerCount", Gives<int32_t>(0, CommGetSpeakerCount)},
        {"CommIsSpeakerGlobalDataNew", Gives<bool>(false, CommIsSpeakerGlobalDataNew)},
        {"CommIsSpeakerLocalDataNew", Gives<bool>(false, [](int32_t h) { return CommIsSpeakerLocalDataNew(h, 0); })},
        {"CommSetSpeakerLocalDataNew", Void([](int32_t h) { CommSetSpeakerLocalDataNew(h, 0); })},
        {"CommGetFileInfo", Gives<bool>(false, [](int32_t h) { uint32_t n = 0; return CommGetFileInfo(h, "x", text, &n); })},
        {"CommUploadFile", Gives<const NymUploadResult*>(nullptr, [](int32_t h) { return CommUploadFile(h, "x", 0, 0, 0, 1, nullptr); })},
        {"CommAbortUpload", Void(CommAbortUpload)},
        {"CommGetVersion", Gives<bool>(false, [](int32_t h) { uint32_t a, b, c; return CommGetVersion(h, &a, &b, &c, comps, 1, 1); })},
        {"CommGetSpeakerDevIDn", Gives<int8_t>(-1, [](int32_t h) { return CommGetSpeakerDevIDn(h, 1); })},
        {"CommGetSpeakerDevID", Gives<int8_t>(-1, [](int32_t h) { return CommGetSpeakerDevID(h, 999000); })},
        {"CommGetSpeakerSetupType", Gives<int32_t>(0, [](int32_t h) { return CommGetSpeakerSetupType(h, 0); })},
        {"CommGetSpeakerType", Gives<uint8_t>(0, [](int32_t h) { return CommGetSpeakerType(h, 0); })},
        {"CommGetSpeakerName", Gives<uint8_t>(0, [](int32_t h) { return CommGetSpeakerName(h, 0); })},
        {"CommGetSpeakerSerialNo", Gives<int32_t>(-1, [](int32_t h) { return CommGetSpeakerSerialNo(h, 0); })},
        {"CommSpeakerIsMaster", Gives<bool>(false, [](int32_t h) { return CommSpeakerIsMaster(h, 0); })},
        {"CommSetSetupType", Void([](int32_t h) { CommSetSetupType(h, 1); })},
        {"CommGetSetupType", Gives<int32_t>(-1, CommGetSetupType)},
        {"CommGetFrontLock", Gives<bool>(false, CommGetFrontLock)},
        {"CommGetStoreMasterVol", Gives<bool>(false, CommGetStoreMasterVol)},
        {"CommGetSetupInPreset", Gives<bool>(false, CommGetSetupInPreset)},
        {"CommSetFrontLock", Void([](int32_t h) { CommSetFrontLock(h, 1); })},
        {"CommSetStoreMasterVol", Void([](int32_t h) { CommSetStoreMasterVol(h, 1); })},
        {"CommSetSetupInPreset", Void([](int32_t h) { CommSetSetupInPreset(h, 1); })},
        {"CommGetBackLight", Gives<int32_t>(0, CommGetBackLight)},
        {"CommGetSleepMode", Gives<int32_t>(0, CommGetSleepMode)},
        {"CommGetStandbyMode", Gives<int32_t>(0, CommGetStandbyMode)},
        {"CommSetBackLight", Void([](int32_t h) { CommSetBackLight(h, 1); })},
        {"CommSetSleepMode", Void([](int32_t h) { CommSetSleepMode(h, 1); })},
        {"CommSetStandbyMode", Void([](int32_t h) { CommSetStandbyMode(h, 1); })},
        {"CommGetVolume", Gives<int32_t>(0, CommGetVolume)},
        {"CommSetVolume", Void([](int32_t h) { CommSetVolume(h, 1); })},
        {"CommGetStoredVolume", Gives<int32_t>(0, [](int32_t h) { return CommGetStoredVolume(h, 4); })},
        {"CommSetStoredVolume", Void([](int32_t h) { CommSetStoredVolume(h, 4, 1); })},
        {"CommGetGlobalMute", Gives<int32_t>(0, CommGetGlobalMute)},
        {"CommSetGlobalMute", Void([](int32_t h) { CommSetGlobalMute(h, 1); })},
        {"CommSetVolumeFloat", Void([](int32_t h) { CommSetVolumeFloat(h, -3.0f, 0); })},
        {"CommGetVolumeFloat", GivesF(0.0f, [](int32_t h) { return CommGetVolumeFloat(h, 0); })},
        {"CommSetStoredVolumeFloat", Void([](int32_t h) { CommSetStoredVolumeFloat(h, 4, -3.0f, 0); })},
        {"CommGetStoredVolumeFloat", GivesF(0.0f, [](int32_t h) { return CommGetStoredVolumeFloat(h, 4, 0); })},
        {"CommSetSubPhase", Void([](int32_t h) { CommSetSubPhase(h, 1, 0); })},
        {"CommGetSubPhase", Gives<int32_t>(-1, [](int32_t h) { return CommGetSubPhase(h, 0); })},
        {"CommSetLFEGain", Void([](int32_t h) { CommSetLFEGain(h, 1, 0); })},
        {"CommGetLFEGain", Gives<int32_t>(-1, [](int32_t h) { return CommGetLFEGain(h, 0); })},
        {"CommSetLFELowPass", Void([](int32_t h) { CommSetLFELowPass(h, 1, 0); })},
        {"CommGetLFELowPass", Gives<int32_t>(-1, [](int32_t h) { return CommGetLFELowPass(h, 0); })},
        {"CommSetLFEPhase", Void([](int32_t h) { CommSetLFEPhase(h, 1, 0); })},
        {"CommGetLFEPhase", Gives<int32_t>(-1, [](int32_t h) { return CommGetLFEPhase(h, 0); })},
        {"CommSetAnalogGain", Void([](int32_t h) { CommSetAnalogGain(h, 1, 0); })},
        {"CommGetAnalogGain", Gives<int32_t>(-1, [](int32_t h) { return CommGetAnalogGain(h, 0); })},
        {"CommSetTestSignal", Void([](int32_t h) { CommSetTestSignal(h, 1, 0); })},
        {"CommGetTestSignal", Gives<int32_t>(0, [](int32_t h) { return CommGetTestSignal(h, 0); })},
        {"CommSetEQHi", Void([](int32_t h) { CommSetEQHi(h, 1, 0); })},
        {"CommGetEQHi", Gives<int32_t>(-1, [](int32_t h) { return CommGetEQHi(h, 0); })},
        {"CommSetEQLo", Void([](int32_t h) { CommSetEQLo(h, 1, 0); })},
        {"CommGetEQLo", Gives<int32_t>(-1, [](int32_t h) { return CommGetEQLo(h, 0); })},
        {"CommSetPosition", Void([](int32_t h) { CommSetPosition(h, 1, 0); })},
        {"CommGetPosition", Gives<int32_t>(-1, [](int32_t h) { return CommGetPosition(h, 0); })},
        {"CommSetRelativeVal", Void([](int32_t h) { CommSetRelativeVal(h, 1, 0); })},
        {"CommGetRelativeVal", Gives<int32_t>(-1, [](int32_t h) { return CommGetRelativeVal(h, 0); })},
        {"CommSetCalibVal", Void([](int32_t h) { CommSetCalibVal(h, 1, 0); })},
        {"CommGetCalibVal", Gives<int32_t>(-1, [](int32_t h) { return CommGetCalibVal(h, 0); })},
        {"CommSetDelayVal", Void([](int32_t h) { CommSetDelayVal(h, 1, 0); })},
        {"CommGetDelayVal", Gives<int32_t>(-1, [](int32_t h) { return CommGetDelayVal(h, 0); })},
        {"CommSetBassMgmtLvl", Void([](int32_t h) { CommSetBassMgmtLvl(h, 1, 0); })},
        {"CommGetBassMgmtLvl", Gives<int32_t>(0, [](int32_t h) { return CommGetBassMgmtLvl(h, 0); })},
        {"CommSetWordSync", Void([](int32_t h) { CommSetWordSync(h, 1, 0); })},
        {"CommGetWordSync", Gives<int32_t>(0, [](int32_t h) { return CommGetWordSync(h, 0); })},
        {"CommSetLFEGainFloat", Void([](int32_t h) { CommSetLFEGainFloat(h, 1.0f, 0); })},
        {"CommGetLFEGainFloat", GivesF(0.1f, [](int32_t h) { return CommGetLFEGainFloat(h, 0); })},
        {"CommSetEQHiFloat", Void([](int32_t h) { CommSetEQHiFloat(h, 1.0f, 0); })},
        {"CommGetEQHiFloat", GivesF(0.5f, [](int32_t h) { return CommGetEQHiFloat(h, 0); })},
        {"CommSetEQLoFloat", Void([](int32_t h) { CommSetEQLoFloat(h, 1.0f, 0); })},
        {"CommGetEQLoFloat", GivesF(0.5f, [](int32_t h) { return CommGetEQLoFloat(h, 0); })},
        {"CommSetRelativeValFloat", Void([](int32_t h) { CommSetRelativeValFloat(h, 1.0f, 0); })},
        {"CommGetRelativeValFloat", GivesF(0.1f, [](int32_t h) { return CommGetRelativeValFloat(h, 0); })},
        {"CommSetCalibValFloat", Void([](int32_t h) { CommSetCalibValFloat(h, 1.0f, 0); })},
        {"CommGetCalibValFloat", GivesF(0.1f, [](int32_t h) { return CommGetCalibValFloat(h, 0); })},
        {"CommSetEQ", Void([](int32_t h) { CommSetEQ(h, 1, 1, 0); })},
        {"CommGetEQ", Gives<int32_t>(-1, [](int32_t h) { return CommGetEQ(h, 1, 0); })},
        {"CommGetGlobalEq", Gives<int32_t>(-1, [](int32_t h) { return CommGetGlobalEq(h, 0); })},
        {"CommGetParameter", Gives<int32_t>(-1, [](int32_t h) { return CommGetParameter(h, 0, 3); })},
        {"CommSetMute", Void([](int32_t h) { CommSetMute(h, 1, 0); })},
        {"CommGetMute", Gives<bool>(false, [](int32_t h) { return CommGetMute(h, 0); })},
        {"CommSetLock", Void([](int32_t h) { CommSetLock(h, 1, 0, 0); })},
        {"CommGetLock", Gives<int32_t>(0, [](int32_t h) { return CommGetLock(h, 0, 0); })},
        {"CommStorePreset", Void([](int32_t h) { CommStorePreset(h, 1, 0); })},
        {"CommRecallPreset", Void([](int32_t h) { CommRecallPreset(h, 1, 0); })},
        {"CommIsPresetChanged", Gives<int32_t>(0, [](int32_t h) { return CommIsPresetChanged(h, 0); })},
        {"CommGetCurrPreset", Gives<int32_t>(0, [](int32_t h) { return CommGetCurrPreset(h, 0); })},
        {"CommSetPresetName", Void([](int32_t h) { CommSetPresetName(h, "#1  X", 0); })},
        {"CommGetPresetName", Void([](int32_t h) { CommGetPresetName(h, text, 0, 8); })},
        {"CommSetDefaultPresetNames", Void(CommSetDefaultPresetNames)},
        {"CommSaveBackup", Gives<uint32_t>(3, [](int32_t h) { return CommSaveBackup(h, 0, 0); })},
        {"CommRecallBackup", Gives<uint32_t>(3, [](int32_t h) { return CommRecallBackup(h, 0); })},
        {"CommReadBackupNote", Gives<bool>(false, [](int32_t h) { return CommReadBackupNote(h, 0, 0, 0); })},
        {"CommSetBqRate", Gives<bool>(false, [](int32_t h) { return CommSetBqRate(h, 1, 0); })},
        {"CommSetBqLevel", Gives<bool>(false, [](int32_t h) { return CommSetBqLevel(h, 1.0, 0, 0); })},
        {"CommSetBqWidth", Gives<bool>(false, [](int32_t h) { return CommSetBqWidth(h, 1.0, 0, 0); })},
        {"CommSetBqCFreq", Gives<bool>(false, [](int32_t h) { return CommSetBqCFreq(h, 100.0, 0, 0); })},
        {"CommSetBqSlope", Gives<bool>(false, [](int32_t h) { return CommSetBqSlope(h, 6, 0, 0); })},
        {"CommSetBqFilterType", Gives<bool>(false, [](int32_t h) { return CommSetBqFilterType(h, 1, 0, 0); })},
        {"CommGetBqLevel", Gives<double>(0.0, [](int32_t h) { return CommGetBqLevel(h, 0, 0); })},
        {"CommGetBqWidth", Gives<double>(0.0, [](int32_t h) { return CommGetBqWidth(h, 0, 0); })},
        {"CommGetBqCFreq", Gives<double>(0.0, [](int32_t h) { return CommGetBqCFreq(h, 0, 0); })},
        {"CommGetBqSlope", Gives<int32_t>(0, [](int32_t h) { return CommGetBqSlope(h, 0, 0); })},
        {"CommGetBqFilterType", Gives<int32_t>(0, [](int32_t h) { return CommGetBqFilterType(h, 0, 0); })},
        {"CommForceBqUpdate", Void([](int32_t h) { CommForceBqUpdate(h, 0); })},
        {"CommSendBqUpdate", Void([](int32_t h) { CommSendBqUpdate(h, 0, 1); })},
        {"CommGetCoeffs", Gives<bool>(true, [](int32_t h) {
             // CommGetCoeffs gives no result that is checked, so the row passes only if the first
             // and the fifth entries of coeffs still hold 9.
             CommGetCoeffs(h, coeffs, 0, 0);
             return coeffs[0] == 9 && coeffs[4] == 9;  // nothing written
         })},
    };
}

// The function names declared in the public header.
std::set<std::string> ExportedNames() {
    // NYM_SOURCE_DIR is a path given at compile time; if the header cannot be opened the text is
    // empty, no names are found and the coverage comparison fails rather than passing with nothing
    // to compare.
    std::ifstream in(std::string(NYM_SOURCE_DIR) + "/engine/include/nymcomm.h");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches NYM_API, then any run without ';' or '(', then a word starting with Comm directly
    // followed by '('. Excluding ';' keeps a match inside one declaration, and excluding '(' makes
    // the captured name the one before the first parenthesis, e.g. "NYM_API bool CommIsConnected("
    // captures CommIsConnected.
    const std::regex decl(R"(NYM_API[^;(]*\b(Comm\w+)\()");
    // A set, so a name declared twice counts once and the comparison ignores order.
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), decl); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST_F(InstanceTable, EveryFunctionGivesItsInvalidResultForABadHandle) {
    // A live instance in slot 0 must not be touched through other handles.
    const int32_t live = CommCreate();
    ASSERT_EQ(live, 0);
    // The timeout is changed from its default 8000 so that a write through a bad handle that lands
    // on slot 0 shows in the final checks.
    CommSetGlobalTimeout(live, 4321);
    // With slot 0 live this takes slot 1, which is then freed so that it serves as a handle that
    // once named an instance.
    const int32_t destroyed = CommCreate();
    CommDestroy(destroyed);

    // Built once and reused for every bad handle below.
    const std::vector<Row> rows = AllFunctions();
    // The table covers every exported function that takes a handle.
    std::set<std::string> covered;
    for (const Row& row : rows) covered.insert(row.name);
    std::set<std::string> exported = ExportedNames();
    // CommCreate and CommGetDLLVersion take no handle, so they have no row.
    exported.erase("CommCreate");
    exported.erase("CommGetDLLVersion");
    // Comparing whole sets fails both for an exported function without a row and for a row naming
    // a function the header no longer declares.
    EXPECT_EQ(covered, exported);
    // A negative handle, the full-table value 255, two values past it and the freed slot; for each
    // handle the rows run in table order, so CommDestroy and the setters run before many of the
    // getters.
    for (int32_t handle : {-1, 255, 256, 300, destroyed}) {
        for (const Row& row : rows) {
            EXPECT_TRUE(row.givesInvalidResult(handle)) << row.name << " with handle " << handle;
        }
    }
    // The live instance kept its timeout and has no speakers, so no bad handle reached it.
    EXPECT_EQ(CommGetGlobalTimeout(live), 4321);
    EXPECT_EQ(CommGetSpeakerCount(live), 0);
    // The next CommCreate returns the freed slot, so no row created an instance there and slot 0
    // is still taken.
    EXPECT_EQ(CommCreate(), destroyed);  // the destroyed slot stayed empty
}

TEST_F(InstanceTable, BackupsGiveFixedResults) {
    const int32_t h = CommCreate();
    // With a valid handle CommSaveBackup gives 3, the same as for a bad handle, while
    // CommRecallBackup gives 1 instead of the bad-handle 3, and CommReadBackupNote is false either
    // way.
    EXPECT_EQ(CommSaveBackup(h, 1, 2), 3u);
    EXPECT_EQ(CommRecallBackup(h, 1), 1u);
    EXPECT_FALSE(CommReadBackupNote(h, 1, 2, 3));
}

}  // namespace
