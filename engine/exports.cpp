// The exported C interface, forwarding only: each function checks its handle
// and calls one operation, mostly of the same name, of the part of the
// instance that does the work; the word-8
// fields and the per-speaker words are picked by their constant. The float
// forms convert with the dB steps of the parameter code and forward to the
// word form. An invalid handle gives the fixed result passed as the second
// argument of Call, with no side effect.
#include "engine/include/nymcomm.h"
#include "engine/instance_table.h"
#include "engine/parameter_words.h"
#include "engine/version.h"

namespace {

using nym::EngineInstance;

template <class R, class F>
R Call(int32_t h, R invalid, F&& f) {
    EngineInstance* r = nym::instances::Find(h);
    return r != nullptr ? static_cast<R>(f(*r)) : invalid;
}

template <class F>
void Call(int32_t h, F&& f) {
    if (EngineInstance* r = nym::instances::Find(h)) f(*r);
}

using nym::DbToWord;
using nym::kHalfDb;
using nym::kTenthDb;
using nym::WordToDb;

}  // namespace

// ---- Lifecycle and identity
NYM_API int32_t CommCreate(void) { return nym::instances::Create(); }
NYM_API void CommDestroy(int32_t h) { nym::instances::Destroy(h); }
NYM_API float CommGetDLLVersion(void) { return NYM_ENGINE_VERSION; }
NYM_API void CommSetPath(int32_t h, const char* f) { Call(h, [&](auto& r) { r.GetPresets().SetPath(f); }); }
NYM_API void CommSetMySerial(int32_t h, int32_t s) { Call(h, [&](auto& r) { r.GetLink().SetMySerial(s); }); }
NYM_API int32_t CommGetMySerial(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetLink().GetMySerial(); }); }
NYM_API int8_t CommGetMyDeviceId(int32_t h) { return Call<int8_t>(h, -1, [](auto& r) { return r.GetLink().GetMyDeviceId(); }); }

// ---- Timing configuration
NYM_API void CommSetGlobalTimeout(int32_t h, uint32_t ms) { Call(h, [&](auto& r) { r.GetLink().SetGlobalTimeout(ms); }); }
NYM_API int32_t CommGetGlobalTimeout(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetLink().GetGlobalTimeout(); }); }
NYM_API void CommSetConnectTimeout(int32_t h, uint32_t ms) { Call(h, [&](auto& r) { r.GetLink().SetConnectTimeout(ms); }); }
NYM_API void CommSetProbeDelayTime(int32_t h, uint32_t ms) { Call(h, [&](auto& r) { r.GetLink().SetProbeDelayTime(ms); }); }
NYM_API void CommResetTimeout(int32_t h) { Call(h, [](auto& r) { r.GetLink().ResetTimeout(); }); }
NYM_API void CommSetPacketLatencyTime(int32_t h, uint32_t ms) { Call(h, [&](auto& r) { r.GetFirmware().SetPacketLatencyTime(ms); }); }
NYM_API int32_t CommGetPacketLatencyTime(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetFirmware().GetPacketLatencyTime(); }); }
NYM_API void CommSetGlobalUploadTimeout(int32_t h, uint32_t ms) { Call(h, [&](auto& r) { r.GetFirmware().SetGlobalUploadTimeout(ms); }); }
NYM_API int32_t CommGetGlobalUploadTimeout(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetFirmware().GetGlobalUploadTimeout(); }); }

// ---- Serial ports
NYM_API int32_t CommGetNumberOfPorts(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetLink().GetNumberOfPorts(); }); }
NYM_API bool CommGetPortName(int32_t h, uint16_t port, char* b, int32_t n) { return Call(h, false, [&](auto& r) { return r.GetLink().GetPortName(port, b, n); }); }
NYM_API int32_t CommGetComPortErrorState(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetLink().GetComPortErrorState(); }); }
NYM_API void CommClearComPortErrorState(int32_t h) { Call(h, [](auto& r) { r.GetLink().ClearComPortErrorState(); }); }
NYM_API int32_t CommGetDefaultPort(int32_t h) { return Call(h, 0, [](auto&) { return 1; }); }
NYM_API bool CommSetDefaultPort(int32_t h, uint16_t) { return Call(h, false, [](auto&) { return false; }); }
NYM_API int32_t CommProbeCom(int32_t h) { return Call(h, 0, [](auto& r) { return r.ProbeCom(); }); }
NYM_API bool CommProbeSpecificCom(int32_t h, uint16_t port) { return Call(h, false, [&](auto& r) { return r.ProbeSpecificCom(port); }); }

// ---- Connection, polling and commands
NYM_API bool CommConnect(int32_t h, uint16_t port) { return Call(h, false, [&](auto& r) { return r.Connect(port); }); }
NYM_API bool CommProbeConnectFirst(int32_t h, uint16_t* port, NymPortFn fn) { return Call(h, false, [&](auto& r) { return r.ProbeConnectFirst(port, fn); }); }
NYM_API bool CommInitConnect(int32_t h, uint16_t port, uint32_t mode) { return Call(h, false, [&](auto& r) { return r.InitConnect(port, mode); }); }
NYM_API bool CommGetConnectState(int32_t h, uint16_t* port, uint32_t* state, uint32_t* step) { return Call(h, false, [&](auto& r) { return r.GetConnectState(port, state, step); }); }
NYM_API bool CommOnTimer(int32_t h) { return Call(h, false, [](auto& r) { return r.Tick(); }); }
NYM_API bool CommIsConnected(int32_t h) { return Call(h, false, [](auto& r) { return r.GetLink().IsConnected(); }); }
NYM_API void CommDisconnect(int32_t h) { Call(h, [](auto& r) { r.Disconnect(); }); }
NYM_API void CommSetRunMode(int32_t h, uint8_t mode) { Call(h, [&](auto& r) { r.SetRunMode(mode); }); }
NYM_API int8_t CommGetRunMode(int32_t h) { return Call<int8_t>(h, -1, [](auto& r) { return r.GetLink().GetRunMode(); }); }
NYM_API void CommResolveSpeakerLocal(int32_t h, uint8_t s) { Call(h, [&](auto& r) { r.ResolveSpeakerLocal(s); }); }
NYM_API void CommRefreshSpeakerEQ(int32_t h, uint8_t s) { Call(h, [&](auto& r) { r.GetEqualisers().RefreshSpeakerEQ(s); }); }
NYM_API void CommSendCommand(int32_t h, uint8_t g, uint8_t d, uint8_t i, int32_t v) { Call(h, [&](auto& r) { r.GetLink().SendSet(g, d, i, v); }); }
NYM_API void CommResetSpeakers(int32_t h, int32_t kind, uint8_t s) { Call(h, [&](auto& r) { r.ResetSpeakers(kind, s); }); }
NYM_API void CommSetSpeakerName(int32_t h, uint8_t role, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetSpeakerName(role, s); }); }
NYM_API void CommSelectDemoSetup(int32_t h, uint32_t on, uint32_t kind) { Call(h, [&](auto& r) { r.GetSpeakers().SelectDemoSetup(on, kind); }); }
NYM_API int32_t CommGetSpeakerCount(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetSpeakers().GetSpeakerCount(); }); }
NYM_API bool CommIsSpeakerGlobalDataNew(int32_t h) { return Call(h, false, [](auto& r) { return r.GetSpeakers().IsSpeakerGlobalDataNew(); }); }
NYM_API bool CommIsSpeakerLocalDataNew(int32_t h, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetSpeakers().IsSpeakerLocalDataNew(s); }); }
NYM_API void CommSetSpeakerLocalDataNew(int32_t h, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetSpeakerLocalDataNew(s); }); }

// ---- Firmware
NYM_API bool CommGetFileInfo(int32_t h, const char* f, char* text, uint32_t* len) { return Call(h, false, [&](auto& r) { return r.GetFirmware().GetFileInfo(f, text, len); }); }
NYM_API const NymUploadResult* CommUploadFile(int32_t h, const char* f, uint8_t typeFlag, uint8_t loader, uint8_t broadcast, uint32_t port, NymProgressFn progress) {
    return Call<const NymUploadResult*>(h, nullptr, [&](auto& r) { return r.GetFirmware().UploadFile(f, typeFlag, loader, broadcast, port, progress); });
}
NYM_API void CommAbortUpload(int32_t h) { Call(h, [](auto& r) { r.GetFirmware().AbortUpload(); }); }
NYM_API bool CommGetVersion(int32_t h, uint32_t* serial, uint32_t* major, uint32_t* minor, uint8_t c[12], uint32_t port, uint8_t broadcast) {
    return Call(h, false, [&](auto& r) { return r.GetFirmware().GetVersion(serial, major, minor, c, port, broadcast); });
}

// ---- Speaker identity
NYM_API int8_t CommGetSpeakerDevIDn(int32_t h, uint8_t role) { return Call<int8_t>(h, -1, [&](auto& r) { return r.GetSpeakers().GetSpeakerDevIDn(role); }); }
NYM_API int8_t CommGetSpeakerDevID(int32_t h, int32_t serial) { return Call<int8_t>(h, -1, [&](auto& r) { return r.GetSpeakers().GetSpeakerDevID(serial); }); }
NYM_API int32_t CommGetSpeakerSetupType(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetSpeakers().GetSpeakerSetupType(s); }); }
NYM_API uint8_t CommGetSpeakerType(int32_t h, uint8_t s) { return Call<uint8_t>(h, 0, [&](auto& r) { return r.GetSpeakers().GetSpeakerType(s); }); }
NYM_API uint8_t CommGetSpeakerName(int32_t h, uint8_t s) { return Call<uint8_t>(h, 0, [&](auto& r) { return r.GetSpeakers().GetSpeakerName(s); }); }
NYM_API int32_t CommGetSpeakerSerialNo(int32_t h, uint8_t s) { return Call(h, -1, [&](auto& r) { return r.GetSpeakers().GetSpeakerSerialNo(s); }); }
NYM_API bool CommSpeakerIsMaster(int32_t h, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetSpeakers().SpeakerIsMaster(s); }); }
NYM_API void CommSetSetupType(int32_t h, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetSetupType(v); }); }
NYM_API int32_t CommGetSetupType(int32_t h) { return Call(h, -1, [](auto& r) { return r.GetParameters().GetSetupType(); }); }

// ---- Global parameters: word 8 bit fields
NYM_API bool CommGetFrontLock(int32_t h) { return Call(h, false, [](auto& r) { return r.GetParameters().GetMultiField(nym::kFrontLockFlag); }); }
NYM_API bool CommGetStoreMasterVol(int32_t h) { return Call(h, false, [](auto& r) { return r.GetParameters().GetMultiField(nym::kStoreMasterVolFlag); }); }
NYM_API bool CommGetSetupInPreset(int32_t h) { return Call(h, false, [](auto& r) { return r.GetParameters().GetMultiField(nym::kSetupInPresetFlag); }); }
NYM_API void CommSetFrontLock(int32_t h, uint8_t on) { Call(h, [&](auto& r) { r.GetParameters().SetMultiFlag(nym::kFrontLockFlag, on); }); }
NYM_API void CommSetStoreMasterVol(int32_t h, uint8_t on) { Call(h, [&](auto& r) { r.GetParameters().SetMultiFlag(nym::kStoreMasterVolFlag, on); }); }
NYM_API void CommSetSetupInPreset(int32_t h, uint8_t on) { Call(h, [&](auto& r) { r.GetParameters().SetMultiFlag(nym::kSetupInPresetFlag, on); }); }
NYM_API int32_t CommGetBackLight(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetParameters().GetMultiField(nym::kBacklightField); }); }
NYM_API int32_t CommGetSleepMode(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetParameters().GetMultiField(nym::kSleepField); }); }
NYM_API int32_t CommGetStandbyMode(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetParameters().GetMultiField(nym::kStandbyField); }); }
NYM_API void CommSetBackLight(int32_t h, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetMultiField(nym::kBacklightField, v); }); }
NYM_API void CommSetSleepMode(int32_t h, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetMultiField(nym::kSleepField, v); }); }
NYM_API void CommSetStandbyMode(int32_t h, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetMultiField(nym::kStandbyField, v); }); }

// ---- Global parameters: volume and mute
NYM_API int32_t CommGetVolume(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetParameters().GetVolume(); }); }
NYM_API void CommSetVolume(int32_t h, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetVolume(v); }); }
NYM_API int32_t CommGetStoredVolume(int32_t h, int32_t w) { return Call(h, 0, [&](auto& r) { return r.GetParameters().GetStoredVolume(w); }); }
NYM_API void CommSetStoredVolume(int32_t h, int32_t w, uint32_t v) { Call(h, [&](auto& r) { r.GetParameters().SetStoredVolume(w, v); }); }
NYM_API int32_t CommGetGlobalMute(int32_t h) { return Call(h, 0, [](auto& r) { return r.GetParameters().GetGlobalMute(); }); }
NYM_API void CommSetGlobalMute(int32_t h, int32_t mask) { Call(h, [&](auto& r) { r.GetParameters().SetGlobalMute(mask); }); }
NYM_API void CommSetVolumeFloat(int32_t h, float db, uint8_t) { CommSetVolume(h, DbToWord(db, kTenthDb)); }
NYM_API float CommGetVolumeFloat(int32_t h, uint8_t) { return WordToDb(CommGetVolume(h), kTenthDb); }
NYM_API void CommSetStoredVolumeFloat(int32_t h, int32_t w, float db, uint8_t) { CommSetStoredVolume(h, w, DbToWord(db, kTenthDb)); }
NYM_API float CommGetStoredVolumeFloat(int32_t h, int32_t w, uint8_t) { return WordToDb(CommGetStoredVolume(h, w), kTenthDb); }

// ---- Per-speaker parameters: (index, sets globalDirty, globalDirty also for an empty slot)
#define NYM_SLOT_WORD(Name, index, global, whenEmpty, fallback)                                         \
    NYM_API void CommSet##Name(int32_t h, uint32_t v, uint8_t s) {                                       \
        Call(h, [&](auto& r) { r.GetParameters().SetSlotWord(s, index, v, global, whenEmpty); });                        \
    }                                                                                                     \
    NYM_API int32_t CommGet##Name(int32_t h, uint8_t s) {                                                \
        return Call(h, -1, [&](auto& r) { return r.GetParameters().GetSlotWord(s, index, fallback); });                  \
    }
NYM_SLOT_WORD(SubPhase, nym::kParSubPhase, false, false, -1)
NYM_SLOT_WORD(LFEGain, nym::kParLfeGain, false, false, -1)
NYM_SLOT_WORD(LFELowPass, nym::kParLfeLowPass, false, false, -1)
NYM_SLOT_WORD(LFEPhase, nym::kParLfePhase, false, false, -1)
NYM_SLOT_WORD(AnalogGain, nym::kParAnalogGain, true, false, -1)
NYM_SLOT_WORD(EQHi, nym::kParEqHi, false, false, -1)
NYM_SLOT_WORD(EQLo, nym::kParEqLo, false, false, -1)
NYM_SLOT_WORD(Position, nym::kParPosition, false, false, -1)
NYM_SLOT_WORD(RelativeVal, nym::kParRelative, false, false, -1)
NYM_SLOT_WORD(CalibVal, nym::kParCalib, false, false, -1)
NYM_SLOT_WORD(DelayVal, nym::kParDelay, false, false, -1)
#undef NYM_SLOT_WORD
// Getters whose invalid-handle and empty-slot result is 0.
NYM_API void CommSetTestSignal(int32_t h, uint32_t v, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetSlotWord(s, nym::kParTestSound, v, false, false); }); }
NYM_API int32_t CommGetTestSignal(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetParameters().GetSlotWord(s, nym::kParTestSound, 0); }); }
NYM_API void CommSetBassMgmtLvl(int32_t h, uint32_t v, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetSlotWord(s, nym::kParBassMgmt, v, true, false); }); }
NYM_API int32_t CommGetBassMgmtLvl(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetParameters().GetSlotWord(s, nym::kParBassMgmt, 0); }); }
NYM_API void CommSetWordSync(int32_t h, uint16_t v, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetSlotWord(s, nym::kParWordClock, v, true, true); }); }
NYM_API int32_t CommGetWordSync(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetParameters().GetSlotWord(s, nym::kParWordClock, 0); }); }

// Float forms per speaker.
NYM_API void CommSetLFEGainFloat(int32_t h, float db, uint8_t s) { CommSetLFEGain(h, DbToWord(db, kTenthDb), s); }
NYM_API float CommGetLFEGainFloat(int32_t h, uint8_t s) { return WordToDb(CommGetLFEGain(h, s), kTenthDb); }
NYM_API void CommSetEQHiFloat(int32_t h, float db, uint8_t s) { CommSetEQHi(h, DbToWord(db, kHalfDb), s); }
NYM_API float CommGetEQHiFloat(int32_t h, uint8_t s) { return WordToDb(CommGetEQHi(h, s), kHalfDb); }
NYM_API void CommSetEQLoFloat(int32_t h, float db, uint8_t s) { CommSetEQLo(h, DbToWord(db, kHalfDb), s); }
NYM_API float CommGetEQLoFloat(int32_t h, uint8_t s) { return WordToDb(CommGetEQLo(h, s), kHalfDb); }
NYM_API void CommSetRelativeValFloat(int32_t h, float db, uint8_t s) { CommSetRelativeVal(h, DbToWord(db, kTenthDb), s); }
NYM_API float CommGetRelativeValFloat(int32_t h, uint8_t s) { return WordToDb(CommGetRelativeVal(h, s), kTenthDb); }
NYM_API void CommSetCalibValFloat(int32_t h, float db, uint8_t s) { CommSetCalibVal(h, DbToWord(db, kTenthDb), s); }
NYM_API float CommGetCalibValFloat(int32_t h, uint8_t s) { return WordToDb(CommGetCalibVal(h, s), kTenthDb); }

// ---- Others
NYM_API void CommSetEQ(int32_t h, uint32_t band, uint32_t v, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetEQ(band, v, s); }); }
NYM_API int32_t CommGetEQ(int32_t h, uint32_t band, uint8_t s) { return Call(h, -1, [&](auto& r) { return r.GetParameters().GetEQ(band, s); }); }
NYM_API int32_t CommGetGlobalEq(int32_t h, uint8_t s) { return Call(h, -1, [&](auto& r) { return r.GetParameters().GetSlotWord(s, nym::kParBqRemote, -1); }); }
NYM_API int32_t CommGetParameter(int32_t h, uint8_t s, uint32_t i) { return Call(h, -1, [&](auto& r) { return r.GetParameters().GetParameter(s, i); }); }
NYM_API void CommSetMute(int32_t h, uint8_t on, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetMute(on, s); }); }
NYM_API bool CommGetMute(int32_t h, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetParameters().GetMute(s); }); }
NYM_API void CommSetLock(int32_t h, uint16_t v, int32_t sel, uint8_t s) { Call(h, [&](auto& r) { r.GetParameters().SetLock(v, sel, s); }); }
NYM_API int32_t CommGetLock(int32_t h, int32_t sel, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetParameters().GetLock(sel, s); }); }

// ---- Presets
NYM_API void CommStorePreset(int32_t h, uint16_t p, uint8_t s) { Call(h, [&](auto& r) { r.GetPresets().StorePreset(p, s); }); }
NYM_API void CommRecallPreset(int32_t h, uint16_t p, uint8_t s) { Call(h, [&](auto& r) { r.GetPresets().RecallPreset(p, s); }); }
NYM_API int32_t CommIsPresetChanged(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetPresets().IsPresetChanged(s); }); }
NYM_API int32_t CommGetCurrPreset(int32_t h, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetPresets().GetCurrPreset(s); }); }
NYM_API void CommSetPresetName(int32_t h, const char* name, uint16_t i) { Call(h, [&](auto& r) { r.GetPresets().SetPresetName(name, i); }); }
NYM_API void CommGetPresetName(int32_t h, char* b, uint16_t i, int32_t n) { Call(h, [&](auto& r) { r.GetPresets().GetPresetName(b, i, n); }); }
NYM_API void CommSetDefaultPresetNames(int32_t h) { Call(h, [](auto& r) { r.GetPresets().SetDefaultPresetNames(); }); }

// ---- Backups: reserved, fixed results
NYM_API uint32_t CommSaveBackup(int32_t, uint32_t, uint32_t) { return 3; }
NYM_API uint32_t CommRecallBackup(int32_t h, uint32_t) { return Call<uint32_t>(h, 3, [](auto&) { return 1; }); }
NYM_API bool CommReadBackupNote(int32_t, uint32_t, uint32_t, uint32_t) { return false; }

// ---- Equaliser bands
NYM_API bool CommSetBqRate(int32_t h, uint16_t rate, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqRate(rate, s); }); }
NYM_API bool CommSetBqLevel(int32_t h, double v, uint16_t b, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqLevel(v, b, s); }); }
NYM_API bool CommSetBqWidth(int32_t h, double v, uint16_t b, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqWidth(v, b, s); }); }
NYM_API bool CommSetBqCFreq(int32_t h, double v, uint16_t b, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqCFreq(v, b, s); }); }
NYM_API bool CommSetBqSlope(int32_t h, uint16_t v, uint16_t b, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqSlope(v, b, s); }); }
NYM_API bool CommSetBqFilterType(int32_t h, uint32_t v, uint16_t b, uint8_t s) { return Call(h, false, [&](auto& r) { return r.GetEqualisers().SetBqFilterType(v, b, s); }); }
NYM_API double CommGetBqLevel(int32_t h, uint16_t b, uint8_t s) { return Call(h, 0.0, [&](auto& r) { return r.GetEqualisers().GetBqLevel(b, s); }); }
NYM_API double CommGetBqWidth(int32_t h, uint16_t b, uint8_t s) { return Call(h, 0.0, [&](auto& r) { return r.GetEqualisers().GetBqWidth(b, s); }); }
NYM_API double CommGetBqCFreq(int32_t h, uint16_t b, uint8_t s) { return Call(h, 0.0, [&](auto& r) { return r.GetEqualisers().GetBqCFreq(b, s); }); }
NYM_API int32_t CommGetBqSlope(int32_t h, uint16_t b, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetEqualisers().GetBqSlope(b, s); }); }
NYM_API int32_t CommGetBqFilterType(int32_t h, uint16_t b, uint8_t s) { return Call(h, 0, [&](auto& r) { return r.GetEqualisers().GetBqFilterType(b, s); }); }
NYM_API void CommForceBqUpdate(int32_t h, uint8_t s) { Call(h, [&](auto& r) { r.GetEqualisers().ForceBqUpdate(s); }); }
NYM_API void CommSendBqUpdate(int32_t h, uint8_t s, int32_t on) { Call(h, [&](auto& r) { r.GetEqualisers().SendBqUpdate(s, on); }); }
NYM_API void CommGetCoeffs(int32_t h, double c[5], uint16_t b, uint8_t s) { Call(h, [&](auto& r) { r.GetEqualisers().GetCoeffs(c, b, s); }); }
