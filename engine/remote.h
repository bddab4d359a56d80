// CDavizezRemote: one engine instance, everything needed to talk to one
// speaker network, held in fixed-size fields. The exported Comm functions
// check the handle and forward to the operation of the same name.
#ifndef NYM_ENGINE_REMOTE_H
#define NYM_ENGINE_REMOTE_H

#include <cstddef>
#include <cstdint>

#include "engine/firmware_file.h"
#include "engine/include/nymcomm.h"
#include "engine/message_queue.h"
#include "engine/parser.h"
#include "engine/speaker.h"
#include "engine/transport.h"

namespace nym {

// States of the non-blocking port search.
enum ConnectState : uint32_t {
    kStateIdle = 1,
    kStateListening = 2,
    kStateScanning = 3,
    kStateHandshake = 4,
    kStateConnected = 5,
    kStateNoSpeakers = 6,
    kStateHandshakeFailed = 7,
    kStateLost = 8,
};

inline constexpr uint8_t kRunLoader = 1;
inline constexpr uint8_t kRunTest = 2;
inline constexpr uint8_t kRunNormal = 3;
inline constexpr uint8_t kNoSpeaker = 255;

struct VersionRecord {
    uint8_t serial7[4];
    uint8_t major;
    uint8_t minor;
    uint8_t count;
    uint8_t components[12];
};
static_assert(sizeof(VersionRecord) == 19);
static_assert(sizeof(NymUploadResult) == 12);

class CDavizezRemote {
public:
    CDavizezRemote();
    virtual ~CDavizezRemote() = default;
    CDavizezRemote(const CDavizezRemote&) = delete;
    CDavizezRemote& operator=(const CDavizezRemote&) = delete;

    // --- configuration (remote.cpp)
    void SetPath(const char* folder);
    const char* Path() const { return path_; }
    void SetMySerial(int32_t serial);
    int32_t GetMySerial() const { return static_cast<int32_t>(mySerial_); }
    int8_t GetMyDeviceId() const { return static_cast<int8_t>(myDeviceId_); }
    void SetGlobalTimeout(uint32_t ms) { globalTimeout_ = ms; }
    int32_t GetGlobalTimeout() const { return static_cast<int32_t>(globalTimeout_); }
    void SetConnectTimeout(uint32_t ms) { connectTimeout_ = ms; }
    void SetProbeDelayTime(uint32_t ms) { transport_.Base().SetProbeDelay(ms); }
    void ResetTimeout();
    void SetPacketLatencyTime(uint32_t ms) { packetLatency_ = ms; }
    int32_t GetPacketLatencyTime() const { return static_cast<int32_t>(packetLatency_); }
    void SetGlobalUploadTimeout(uint32_t ms) { globalUploadTimeout_ = ms; }
    int32_t GetGlobalUploadTimeout() const { return static_cast<int32_t>(globalUploadTimeout_); }
    void ResetLinkState();

    // --- serial ports (remote.cpp)
    int32_t GetNumberOfPorts();
    bool GetPortName(uint16_t port, char* buffer, int32_t size);
    int32_t GetComPortErrorState();
    void ClearComPortErrorState();
    int32_t ProbeCom();
    bool ProbeSpecificCom(uint16_t port);
    // Test seam: the link talks through port instead (null: the serial port).
    void UsePort(serial::Port* port) { transport_.Base().UsePort(port); }
    serial::Port& LinkPort() { return transport_.Port(); }

    // --- connection and polling (link.cpp)
    bool Connect(uint16_t port);
    bool ProbeConnectFirst(uint16_t* port, NymPortFn portFn);
    bool InitConnect(uint16_t port, uint32_t mode);
    bool GetConnectState(uint16_t* port, uint32_t* state, uint32_t* step);
    bool Tick();
    bool IsConnected() const { return parser_.LinkEstablished(); }
    void Disconnect();
    void SetRunMode(uint8_t mode);
    int8_t GetRunMode() const { return static_cast<int8_t>(runMode_); }
    void ResolveSpeakerLocal(uint8_t slot);
    void SendCommand(uint8_t group, uint8_t device, uint8_t index, int32_t value);
    void SendGet(uint8_t slot, uint8_t start, uint8_t group, int32_t count);
    void SendSet(uint8_t group, uint8_t device, uint8_t index, int32_t value);

    // --- speaker model (speakers.cpp)
    int32_t GetSpeakerCount() const { return static_cast<int32_t>(speakerCount_); }
    bool IsSpeakerGlobalDataNew();
    bool IsSpeakerLocalDataNew(uint8_t slot);
    void SetSpeakerLocalDataNew(uint8_t slot);
    void SelectDemoSetup(uint32_t enable, uint32_t kind);
    int8_t GetSpeakerDevIDn(uint8_t role) const;
    int8_t GetSpeakerDevID(int32_t serial) const;
    int32_t GetSpeakerSetupType(uint8_t slot) const;
    uint8_t GetSpeakerType(uint8_t slot) const;
    uint8_t GetSpeakerName(uint8_t slot) const;
    int32_t GetSpeakerSerialNo(uint8_t slot) const;
    bool SpeakerIsMaster(uint8_t slot) const;
    bool HandleReply();
    void BuildSlots();
    // The record bound to a slot, or null for a bad or empty slot.
    CSpeaker* Slot(uint8_t slot) { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }
    const CSpeaker* Slot(uint8_t slot) const { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }

    // --- parameters (parameters.cpp)
    void SetVolume(uint32_t v);
    int32_t GetVolume() const;
    void SetSetupType(uint32_t v);
    int32_t GetSetupType() const;
    void SetStoredVolume(int32_t which, uint32_t v);
    int32_t GetStoredVolume(int32_t which) const;
    void SetMultiBits(uint16_t mask, uint16_t bits);
    int32_t GetMultiBits(uint16_t mask, int shift) const;
    void SetSlotWord(uint8_t slot, uint8_t index, uint32_t v, bool global, bool globalWhenEmpty);
    int32_t GetSlotWord(uint8_t slot, uint8_t index, int32_t fallback) const;
    void SetLock(uint16_t value, int32_t selector, uint8_t slot);
    int32_t GetLock(int32_t selector, uint8_t slot) const;
    int32_t GetParameter(uint8_t slot, uint32_t index) const;
    void SetMute(uint8_t on, uint8_t slot);
    bool GetMute(uint8_t slot);
    void SetGlobalMute(int32_t mask);
    int32_t GetGlobalMute() const;
    void SetSpeakerName(uint8_t role, uint8_t slot);
    void ResetSpeakers(int32_t kind, uint8_t slot);
    void PushChanges(uint8_t slot);
    void SendMuteMask();
    void ApplyMuteMask(uint16_t mask);

    // --- presets (presets.cpp)
    void StorePreset(uint16_t preset, uint8_t slot);
    void RecallPreset(uint16_t preset, uint8_t slot);
    int32_t IsPresetChanged(uint8_t slot);
    int32_t GetCurrPreset(uint8_t slot) const;
    void SetPresetName(const char* name, uint16_t index);
    void GetPresetName(char* buffer, uint16_t index, int32_t size);
    void SetDefaultPresetNames();

    // --- firmware (firmware.cpp)
    bool GetFileInfo(const char* fileName, char* text, uint32_t* length);
    const NymUploadResult* UploadFile(const char* fileName, uint8_t typeFlag, uint8_t sendLoaderMode,
                                      uint8_t broadcast, uint32_t port, NymProgressFn progress);
    void AbortUpload() { uploadAbort_ = 1; }
    bool GetVersion(uint32_t* serial, uint32_t* major, uint32_t* minor, uint8_t* components, uint32_t port,
                    uint8_t broadcast);

    // --- equaliser (equaliser.cpp)
    bool SetBqRate(uint16_t rate, uint8_t slot);
    bool SetBqLevel(double v, uint16_t band, uint8_t slot);
    bool SetBqWidth(double v, uint16_t band, uint8_t slot);
    bool SetBqCFreq(double v, uint16_t band, uint8_t slot);
    bool SetBqSlope(uint16_t v, uint16_t band, uint8_t slot);
    bool SetBqFilterType(uint32_t v, uint16_t band, uint8_t slot);
    double GetBqLevel(uint16_t band, uint8_t slot);
    double GetBqWidth(uint16_t band, uint8_t slot);
    double GetBqCFreq(uint16_t band, uint8_t slot);
    int32_t GetBqSlope(uint16_t band, uint8_t slot);
    int32_t GetBqFilterType(uint16_t band, uint8_t slot);
    void ForceBqUpdate(uint8_t slot);
    void SendBqUpdate(uint8_t slot, int32_t on);
    void GetCoeffs(double* coeffs, uint16_t band, uint8_t slot);
    void RefreshSpeakerEQ(uint8_t slot);

private:
    void ProcessQueue();
    void StartHandshake();
    void AnswerToken();
    bool HandshakeStepTick();
    void UpdateParameters(CSpeaker& s, const uint16_t* w, bool full);
    void UpdateIdentity(CSpeaker& s);
    void EncodeValues(const CSpeaker& s, uint16_t* out) const;
    void EncodeIdentity(const CSpeaker& s, uint16_t* out) const;
    void ResetEqualisers();
    void SendSystem(uint8_t slot, uint8_t what, uint8_t value);
    void SendRunMode(uint8_t device, uint8_t mode);
    bool OpenNextSearchPort();
    void StorePresetNamesFromReply(uint8_t start, const uint8_t* bytes, std::size_t n);
    void EncodeBands(const CSpeaker& s, uint16_t* out) const;
    void ApplyBands(CSpeaker& s, const uint16_t* words);
    uint16_t NetworkMuteMask() const;
    bool HandleUploadReply();
    bool PumpReceive();
    void EndUpload();
    void HandleVersionReply();
    static uint8_t DemoModel(uint32_t kind, uint8_t role);

    uint16_t group2Staging_[128] = {};
    uint16_t group0Staging_[kParamWords] = {};
    CSpeaker speakers_[kSpeakers];
    CSpeaker* speakerSlots_[kSpeakers] = {};
    uint8_t slotActive_[kSpeakers] = {};
    uint8_t localDirty_[kSpeakers] = {};
    uint8_t globalDirty_ = 0;
    uint8_t muteDirty_ = 0;
    uint8_t localDataNew_[kSpeakers] = {};
    uint32_t speakerCount_ = 0;
    uint8_t globalDataNew_ = 0;
    uint8_t rxMessage_[kMessageBuffer] = {};
    uint8_t txBuffer_[516] = {};
    uint16_t group3Staging_[kSpeakers] = {};
    CDavizezData parser_;
    CDavizezCom transport_;
    uint16_t group5Staging_[24] = {};
    uint8_t eqRefreshPending_ = 0;
    uint8_t rxRaw_[CDavizezBaseCom::kReadCapacity] = {};
    uint8_t myDeviceId_ = 0xFF;
    uint32_t mySerial_ = 0;
    uint32_t connectTimeout_ = 5000;
    uint32_t connectStartTime_ = 0;
    uint32_t connectState_ = kStateIdle;
    uint32_t lastStep_ = 1;
    uint32_t portSyncState_ = 0;
    uint8_t scanAllPorts_ = 0;
    uint32_t currentPort_ = 0;
    uint32_t portDeadline_ = 0;
    uint32_t lastActivityTime_ = 0;
    uint32_t globalTimeout_ = 8000;
    uint8_t pendingSpeaker_ = kNoSpeaker;
    uint32_t lastRequestTime_ = 0;
    uint32_t requestSpacing_ = 10;
    NymUploadResult uploadResults_[kSpeakers] = {};
    uint8_t uploadSpeakerCount_ = 0;
    uint8_t runMode_ = 0xFF;
    uint32_t globalUploadTimeout_ = 10000;
    uint32_t packetLatency_ = 100;
    uint8_t uploadAbort_ = 0;
    uint8_t uploading_ = 0;
    FirmwareReader uploadFile_;
    int32_t uploadPayloadLength_ = -1;
    uint8_t uploadHeader_[7] = {};
    uint8_t uploadBlock_[66] = {};
    uint8_t blockCounter_ = 0;
    uint8_t uploadRegistering_ = 0;
    uint32_t blockLength_ = 0;
    char path_[500] = {};
    uint32_t uploadType_ = 0;
    uint32_t uploadMajor_ = 0;
    uint32_t uploadMinor_ = 0;
    uint32_t uploadFlag_ = 0;
    uint32_t uploadSizeLimit_ = 0;
    uint32_t versionCount_ = 0;
    uint8_t versionPending_ = 0;
    VersionRecord versionRecords_[kSpeakers] = {};
    const VersionRecord* versionReply_ = nullptr;
};

}  // namespace nym

#endif  // NYM_ENGINE_REMOTE_H
