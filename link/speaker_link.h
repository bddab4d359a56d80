#pragma once
// SpeakerLink: the application's one door to the speaker engine. It owns an
// engine instance (or borrows one it was handed), gives typed values and
// named states, and keeps every engine call in one place, so that the
// engine could later run on a thread of its own behind it.
//
// Slots are speaker slots 0..17, bands equaliser bands 0..3. Values keep the
// engine's units (steps, Hz, dB). Calls on a link without an instance do
// nothing and give the engine's "invalid instance" answers.
#include <array>
#include <cstdint>
#include <string>

#include <QString>

struct NymUploadResult;

namespace nym {

// The search and handshake states the engine reports.
enum class ConnectState : int32_t {
    kNotStarted = 1,
    kListening = 2,
    kScanning = 3,
    kHandshake = 4,
    kConnected = 5,
    kNoSpeakers = 6,
    kHandshakeFailed = 7,
    kConnectionLost = 8,
};

// What the speakers run: their loader, the test program or normal operation
// (the only mode in which the link ticks). kUnset until a mode was set.
enum class RunMode : int32_t { kUnset = -1, kLoader = 1, kTest = 2, kNormal = 3 };

// An equaliser band's filter.
enum class FilterType : int32_t {
    kOff = 0,
    kParametric = 1,
    kNotch = 2,
    kLowShelf = 3,
    kHighShelf = 4,
    kLowPass = 5,
    kHighPass = 6,
};

// The resets the panel offers: the speakers' own settings, also their
// equalisers, and everything including the preset names.
enum class ResetKind : int32_t { kSettings = 1, kEqualisers = 2, kFactory = 3 };

// The last status a speaker reported during an upload.
enum class UploadStatus : int32_t {
    kUpdated = 0,
    kNoReply = 1,
    kNotForThisSpeaker = 2,
    kWrongAddress = 3,
    kChecksumError = 4,
    kBlockMissing = 5,
    kNoReport = 0xFF,
};

// One speaker's line of an upload's results.
struct UploadRecord {
    uint32_t serial = 0;
    int32_t status = static_cast<int32_t>(UploadStatus::kNoReport);  // UploadStatus, or another failure code
    int32_t lastBlock = -1;                                           // -1: the record is not in use
};

// Bits of the port error state.
inline constexpr int32_t kPortBusyBit = 0x4000;     // an open failed: another program holds the port
inline constexpr int32_t kDeviceFailedBit = 0x8000;  // the device failed (unplugged)

inline constexpr int kUploadRecords = 18;

class SpeakerLink {
public:
    SpeakerLink() = default;
    ~SpeakerLink();
    SpeakerLink(const SpeakerLink&) = delete;
    SpeakerLink& operator=(const SpeakerLink&) = delete;
    SpeakerLink(SpeakerLink&& other) noexcept;
    SpeakerLink& operator=(SpeakerLink&& other) noexcept;

    // A link over an instance someone else owns (-1: none); it never destroys it.
    static SpeakerLink Borrow(int32_t handle);

    // A new instance, replacing (and destroying) an owned one.
    void Create();
    // Destroys an owned instance; the port closes, nothing is sent.
    void Destroy();
    bool Valid() const { return handle_ >= 0; }
    // The instance number, for the tests and the tabs that are handed it.
    int32_t Handle() const { return handle_; }

    // ---- Set-up of the instance
    void SetDataFolder(const std::string& folder);
    void SetMySerial(int32_t serial);
    void SetProbeDelay(uint32_t ms);
    void SetConnectTimeout(uint32_t ms);
    void SetGlobalTimeout(uint32_t ms);
    void ResetTimeout();

    // ---- Ports and connecting
    int32_t NumberOfPorts();
    std::string PortName(uint16_t port, int32_t size);
    int32_t PortErrorState() const;
    void ClearPortErrorState();
    // Reads and clears: whether the last open failed because another program holds the port.
    bool TakePortBusy();
    bool DeviceFailed() const { return (PortErrorState() & kDeviceFailedBit) != 0; }
    bool Connect(uint16_t port);
    // Tries the ports in turn; `progress` is told each port before it is tried. 0: none answered.
    using PortProgress = void (*)(uint16_t port);
    uint16_t ConnectFirst(PortProgress progress);
    bool Tick();
    bool IsConnected() const;
    void Disconnect();
    void SetRunMode(RunMode mode);
    RunMode GetRunMode() const;
    void SelectDemoSetup(bool surround);

    // ---- Speakers
    int32_t SpeakerCount() const;
    int32_t SpeakerSerial(int32_t slot) const;
    int32_t SpeakerTask(int32_t slot) const;
    void SetSpeakerTask(int32_t slot, int32_t task);
    int32_t SpeakerModel(int32_t slot) const;
    bool SpeakerIsMaster(int32_t slot) const;
    // Asks the speaker for its words; the replies come with later ticks.
    void AskSpeaker(int32_t slot);
    // How many parameter replies the speaker has sent (wraps; compare before and after).
    uint32_t SpeakerReplies(int32_t slot) const;
    // Read-and-clear flags: a reply changed a network word / the slot's words.
    bool TakeGlobalDataNew();
    bool TakeSpeakerDataNew(int32_t slot);
    // Marks the slot's words for sending with the next tick.
    void MarkSpeakerForSending(int32_t slot);
    void ResetSpeakers(ResetKind kind);

    // ---- Network words
    int32_t SetupType() const;
    void SetSetupType(int32_t type);
    int32_t Volume() const;
    void SetVolume(int32_t value);
    // Stored levels: 3 the level source, 4..6 the reference levels.
    int32_t StoredVolume(int32_t which) const;
    void SetStoredVolume(int32_t which, int32_t value);
    int32_t StandbyMode() const;
    void SetStandbyMode(int32_t value);
    int32_t SleepMode() const;
    void SetSleepMode(int32_t value);
    int32_t Backlight() const;
    void SetBacklight(int32_t value);
    bool SetupInPreset() const;
    void SetSetupInPreset(bool on);
    bool StoreMasterVolume() const;
    void SetStoreMasterVolume(bool on);
    bool FrontLock() const;
    void SetFrontLock(bool on);
    int32_t BassManagement() const;
    void SetBassManagement(int32_t value);
    int32_t WordSync() const;
    void SetWordSync(int32_t value);
    int32_t Lock(int32_t selector) const;
    void SetLock(int32_t selector, int32_t mask);
    int32_t AnalogGain() const;
    void SetAnalogGain(int32_t value);

    // ---- One speaker's words
    int32_t Delay(int32_t slot) const;
    void SetDelay(int32_t slot, int32_t value);
    int32_t Calibration(int32_t slot) const;
    void SetCalibration(int32_t slot, int32_t value);
    int32_t RelativeLevel(int32_t slot) const;
    void SetRelativeLevel(int32_t slot, int32_t value);
    int32_t Position(int32_t slot) const;
    void SetPosition(int32_t slot, int32_t value);
    int32_t EqLow(int32_t slot) const;
    void SetEqLow(int32_t slot, int32_t value);
    int32_t EqHigh(int32_t slot) const;
    void SetEqHigh(int32_t slot, int32_t value);
    int32_t Eq(int32_t slot, int32_t which) const;
    void SetEq(int32_t slot, int32_t which, int32_t value);
    int32_t LfePhase(int32_t slot) const;
    void SetLfePhase(int32_t slot, int32_t value);
    int32_t LfeGain(int32_t slot) const;
    void SetLfeGain(int32_t slot, int32_t value);
    int32_t LfeLowPass(int32_t slot) const;
    void SetLfeLowPass(int32_t slot, int32_t value);
    int32_t SubPhase(int32_t slot) const;
    void SetSubPhase(int32_t slot, int32_t value);
    int32_t TestSignal(int32_t slot) const;
    void SetTestSignal(int32_t slot, int32_t bits);
    // Whether the host's equaliser is in force on the speaker.
    bool HostEqOn(int32_t slot) const;
    bool Mute(int32_t slot) const;
    void SetMute(int32_t slot, bool on);
    int32_t Parameter(int32_t slot, int32_t index) const;

    // ---- Presets
    int32_t CurrentPreset() const;
    void RecallPreset(int32_t preset);
    void StorePreset(int32_t preset);
    bool PresetChanged(int32_t slot);
    std::string PresetName(int32_t index);
    void SetPresetName(int32_t index, const char* name);
    void SetDefaultPresetNames();

    // ---- Equaliser bands
    FilterType BandType(int32_t slot, int32_t band) const;
    int32_t BandTypeCode(int32_t slot, int32_t band) const;
    double BandFrequency(int32_t slot, int32_t band) const;
    double BandWidth(int32_t slot, int32_t band) const;
    int32_t BandSlope(int32_t slot, int32_t band) const;
    double BandLevel(int32_t slot, int32_t band) const;
    void SetBandType(int32_t slot, int32_t band, int32_t type);
    void SetBandFrequency(int32_t slot, int32_t band, double hz);
    void SetBandWidth(int32_t slot, int32_t band, double width);
    void SetBandSlope(int32_t slot, int32_t band, int32_t slope);
    void SetBandLevel(int32_t slot, int32_t band, double db);
    // Sends the bands (on) or the speaker's own equaliser again (off). Blocks up to 0.8 s.
    void SendBands(int32_t slot, bool on);
    // The next SendBands sends every band, changed or not.
    void ForceBands(int32_t slot);
    // Reads the bands back from the speaker. Blocks up to about 5 s.
    void RefreshBands(int32_t slot);
    // The level in dB of the first `sections` bands of `slot`, at each of
    // the n frequencies, at the sample rate the band coefficients are for.
    void BandResponse(int32_t slot, int sections, double sampleRate, const double* hz, double* db, std::size_t n) const;

    // ---- Firmware (these open the port themselves and block for seconds)
    // The file's description, or the engine's error text; `length` its size when known.
    bool FileInfo(const std::string& path, std::string* text, uint32_t* length);
    using UploadProgress = void (*)();
    const NymUploadResult* Upload(const std::string& path, bool typeFlag, bool loaderMode, bool broadcast, int32_t port,
                                  UploadProgress progress);
    void AbortUpload();
    struct Versions {
        uint32_t serial = 0;
        uint32_t major = 0;  // the first answer's version (the firmware tab reads model and task there)
        uint32_t minor = 0;
        std::array<uint8_t, 12> components{};
    };
    // False when no speaker answered; `out` is then left as it was.
    bool QueryVersions(int32_t port, bool broadcast, Versions* out);

    // Upload record i of the engine's 18 (null records: none in use).
    static UploadRecord Record(const NymUploadResult* records, int i);
    static UploadRecord Record(const NymUploadResult& record);

private:
    explicit SpeakerLink(int32_t handle, bool owned) : handle_(handle), owned_(owned) {}
    int32_t handle_ = -1;
    bool owned_ = false;
};

}  // namespace nym
