// CDavizezRemote: one engine instance, everything needed to talk to one
// speaker network, held in fixed-size fields. The exported Comm functions
// check the handle and forward to the operation of the same name.
#ifndef NYM_ENGINE_REMOTE_H
#define NYM_ENGINE_REMOTE_H

#include <cstddef>
#include <cstdint>

#include "engine/firmware_file.h"
#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "engine/message_queue.h"
#include "engine/parameter_words.h"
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
// The run mode before any was set: the speakers are taken to run normally.
inline constexpr uint8_t kRunModeUnset = 0xFF;
inline constexpr uint8_t kNoSpeaker = 255;
// The status of an upload record before its speaker reported.
inline constexpr uint8_t kUploadStatusNone = 0xFF;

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
    // Disconnect when a link, a handshake or an open port would be in the
    // way of an operation that takes the instance's port.
    void EndLink();
    void SetRunMode(uint8_t mode);
    int8_t GetRunMode() const { return static_cast<int8_t>(runMode_); }
    void ResolveSpeakerLocal(uint8_t slot);
    void SendCommand(uint8_t group, uint8_t device, uint8_t index, int32_t value);

    // --- speaker model (speakers.cpp)
    int32_t GetSpeakerCount() const { return static_cast<int32_t>(speakerCount_); }
    bool IsSpeakerGlobalDataNew();
    bool IsSpeakerLocalDataNew(uint8_t slot);
    void SetSpeakerLocalDataNew(uint8_t slot);
    // Parameter replies taken from the slot's speaker; 0 for an empty slot.
    uint32_t ParameterReplies(uint8_t slot) const;
    void SelectDemoSetup(uint32_t enable, uint32_t kind);
    int8_t GetSpeakerDevIDn(uint8_t role) const;
    int8_t GetSpeakerDevID(int32_t serial) const;
    int32_t GetSpeakerSetupType(uint8_t slot) const;
    uint8_t GetSpeakerType(uint8_t slot) const;
    uint8_t GetSpeakerName(uint8_t slot) const;
    int32_t GetSpeakerSerialNo(uint8_t slot) const;
    bool SpeakerIsMaster(uint8_t slot) const;

    // --- parameters (parameters.cpp)
    void SetVolume(uint32_t v);
    int32_t GetVolume() const;
    void SetSetupType(uint32_t v);
    int32_t GetSetupType() const;
    void SetStoredVolume(int32_t which, uint32_t v);
    int32_t GetStoredVolume(int32_t which) const;
    void SetMultiField(MultiField field, uint32_t v);
    void SetMultiFlag(MultiField field, bool on);
    int32_t GetMultiField(MultiField field) const;
    void SetSlotWord(uint8_t slot, uint8_t index, uint32_t v, bool global, bool globalWhenEmpty);
    int32_t GetSlotWord(uint8_t slot, uint8_t index, int32_t fallback) const;
    void SetEQ(uint32_t band, uint32_t v, uint8_t slot);
    int32_t GetEQ(uint32_t band, uint8_t slot) const;
    void SetLock(uint16_t value, int32_t selector, uint8_t slot);
    int32_t GetLock(int32_t selector, uint8_t slot) const;
    int32_t GetParameter(uint8_t slot, uint32_t index) const;
    void SetMute(uint8_t on, uint8_t slot);
    bool GetMute(uint8_t slot);
    void SetGlobalMute(int32_t mask);
    int32_t GetGlobalMute() const;
    void SetSpeakerName(uint8_t role, uint8_t slot);
    void ResetSpeakers(int32_t kind, uint8_t slot);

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
    void AbortUpload() { upload_.abort = 1; }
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
    // The firmware upload: the file being sent, the block in flight and what
    // each speaker reported.
    struct Upload {
        NymUploadResult results[kSpeakers] = {};
        uint8_t speakerCount = 0;
        uint8_t abort = 0;
        uint8_t active = 0;
        uint8_t registering = 0;  // the header went out; replies register speakers
        FirmwareReader file;
        int32_t payloadLength = -1;
        uint8_t header[kFirmwareHeaderBytes] = {};
        uint8_t block[frame::kBlockBytes] = {};
        uint8_t blockCounter = 0;
        uint32_t blockLength = 0;
        uint32_t type = 0;
        uint32_t major = 0;
        uint32_t minor = 0;
        uint32_t flag = 0;
        uint32_t sizeLimit = 0;
    };
    // The version query: one record per speaker that answered.
    struct VersionQuery {
        VersionRecord records[kSpeakers] = {};
        uint32_t count = 0;
        uint8_t pending = 0;
        uint8_t answered = 0;  // a reply was recorded in the running query
        const VersionRecord* reply = nullptr;
    };
    // The non-blocking port search behind InitConnect and GetConnectState.
    struct PortSearch {
        uint32_t state = kStateIdle;
        uint32_t lastStep = handshake::kFirst;
        uint32_t tokenState = 0;  // the bus-token detector of PollToken
        uint8_t scanAll = 0;
        uint32_t port = 0;
        uint32_t deadline = 0;
    };
    // The longest frame a builder writes, and two spare bytes.
    static constexpr std::size_t kSendBufferBytes = frame::kMaxFrame + 2;

    void ResetLinkState();
    void SendGet(uint8_t slot, uint8_t start, uint8_t group, int32_t count);
    void SendSet(uint8_t group, uint8_t device, uint8_t index, int32_t value);
    bool HandleReply();
    void BuildSlots();
    // The record bound to a slot, or null for a bad or empty slot.
    CSpeaker* Slot(uint8_t slot) { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }
    const CSpeaker* Slot(uint8_t slot) const { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }
    void PushChanges(uint8_t slot);
    // Marks a written record for the next tick: the master's as the network
    // words, another slot's as its own.
    void MarkWritten(uint8_t slot);
    void SendMuteMask();
    void ApplyMuteMask(uint16_t mask);
    void ProcessQueue();
    void StartHandshake();
    void AnswerToken();
    bool HandshakeStepTick();
    void UpdateParameters(CSpeaker& s, const uint16_t* w, bool full);
    void FoldNetworkWords(uint8_t target);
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
    uint8_t txBuffer_[kSendBufferBytes] = {};
    uint16_t group3Staging_[kSpeakers] = {};
    CDavizezData parser_;
    CDavizezCom transport_;
    uint16_t group5Staging_[24] = {};
    uint8_t eqRefreshPending_ = 0;
    uint8_t rxRaw_[CDavizezBaseCom::kReadCapacity] = {};
    uint8_t myDeviceId_ = frame::kNoDevice;
    uint32_t mySerial_ = 0;
    uint32_t connectTimeout_ = 5000;
    uint32_t connectStartTime_ = 0;
    PortSearch search_;
    uint32_t lastActivityTime_ = 0;
    uint32_t globalTimeout_ = 8000;
    uint8_t pendingSpeaker_ = kNoSpeaker;
    uint32_t lastRequestTime_ = 0;
    uint32_t requestSpacing_ = 10;
    uint8_t runMode_ = kRunModeUnset;
    uint32_t globalUploadTimeout_ = 10000;
    uint32_t packetLatency_ = 100;
    Upload upload_;
    char path_[500] = {};
    VersionQuery version_;
};

}  // namespace nym

#endif  // NYM_ENGINE_REMOTE_H
