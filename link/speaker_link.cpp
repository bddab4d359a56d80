#include "link/speaker_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/eq/response.h"
#include "nymcomm.h"

namespace nym {
namespace {

uint8_t S(int32_t slot) { return static_cast<uint8_t>(slot); }
uint16_t B(int32_t band) { return static_cast<uint16_t>(band); }
uint32_t U(int32_t value) { return static_cast<uint32_t>(value); }

}  // namespace

SpeakerLink::~SpeakerLink() { Destroy(); }

SpeakerLink::SpeakerLink(SpeakerLink&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false)) {}

SpeakerLink& SpeakerLink::operator=(SpeakerLink&& other) noexcept {
    if (this != &other) {
        Destroy();
        handle_ = std::exchange(other.handle_, -1);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

SpeakerLink SpeakerLink::Borrow(int32_t handle) { return SpeakerLink(handle, false); }

void SpeakerLink::Create() {
    Destroy();
    handle_ = CommCreate();
    owned_ = true;
}

void SpeakerLink::Destroy() {
    if (owned_ && handle_ >= 0) CommDestroy(handle_);
    handle_ = -1;
    owned_ = false;
}

// ---- Set-up ------------------------------------------------------------------

void SpeakerLink::SetDataFolder(const std::string& folder) { CommSetPath(handle_, folder.c_str()); }
void SpeakerLink::SetMySerial(int32_t serial) { CommSetMySerial(handle_, serial); }
void SpeakerLink::SetProbeDelay(uint32_t ms) { CommSetProbeDelayTime(handle_, ms); }
void SpeakerLink::SetConnectTimeout(uint32_t ms) { CommSetConnectTimeout(handle_, ms); }
void SpeakerLink::SetGlobalTimeout(uint32_t ms) { CommSetGlobalTimeout(handle_, ms); }
void SpeakerLink::ResetTimeout() { CommResetTimeout(handle_); }

// ---- Ports and connecting ----------------------------------------------------

int32_t SpeakerLink::NumberOfPorts() { return CommGetNumberOfPorts(handle_); }

std::string SpeakerLink::PortName(uint16_t port, int32_t size) {
    char name[256] = {};
    CommGetPortName(handle_, port, name, std::clamp<int32_t>(size, 1, static_cast<int32_t>(sizeof name)));
    name[sizeof name - 1] = '\0';
    return name;
}

int32_t SpeakerLink::PortErrorState() const { return CommGetComPortErrorState(handle_); }
void SpeakerLink::ClearPortErrorState() { CommClearComPortErrorState(handle_); }

bool SpeakerLink::TakePortBusy() {
    const bool busy = (PortErrorState() & kPortBusyBit) != 0;
    ClearPortErrorState();
    return busy;
}

bool SpeakerLink::Connect(uint16_t port) { return CommConnect(handle_, port); }

uint16_t SpeakerLink::ConnectFirst(PortProgress progress) {
    uint16_t port = 0;
    if (!CommProbeConnectFirst(handle_, &port, progress)) port = 0;
    return port;
}

bool SpeakerLink::Tick() { return CommOnTimer(handle_); }
bool SpeakerLink::IsConnected() const { return CommIsConnected(handle_); }
void SpeakerLink::Disconnect() { CommDisconnect(handle_); }
void SpeakerLink::SetRunMode(RunMode mode) { CommSetRunMode(handle_, static_cast<uint8_t>(mode)); }

RunMode SpeakerLink::GetRunMode() const {
    const int8_t mode = CommGetRunMode(handle_);
    return mode >= 1 && mode <= 3 ? static_cast<RunMode>(mode) : RunMode::kUnset;
}

void SpeakerLink::SelectDemoSetup(bool surround) { CommSelectDemoSetup(handle_, surround ? 1 : 0, 1); }

// ---- Speakers ------------------------------------------------------------------

int32_t SpeakerLink::SpeakerCount() const { return CommGetSpeakerCount(handle_); }
int32_t SpeakerLink::SpeakerSerial(int32_t slot) const { return CommGetSpeakerSerialNo(handle_, S(slot)); }
int32_t SpeakerLink::SpeakerTask(int32_t slot) const { return CommGetSpeakerName(handle_, S(slot)); }
void SpeakerLink::SetSpeakerTask(int32_t slot, int32_t task) { CommSetSpeakerName(handle_, S(task), S(slot)); }
int32_t SpeakerLink::SpeakerModel(int32_t slot) const { return CommGetSpeakerType(handle_, S(slot)); }
bool SpeakerLink::SpeakerIsMaster(int32_t slot) const { return CommSpeakerIsMaster(handle_, S(slot)); }
void SpeakerLink::AskSpeaker(int32_t slot) { CommResolveSpeakerLocal(handle_, S(slot)); }
uint32_t SpeakerLink::SpeakerReplies(int32_t slot) const { return diagnostics::ParameterReplies(handle_, S(slot)); }
bool SpeakerLink::TakeGlobalDataNew() { return CommIsSpeakerGlobalDataNew(handle_); }
bool SpeakerLink::TakeSpeakerDataNew(int32_t slot) { return CommIsSpeakerLocalDataNew(handle_, S(slot)); }
void SpeakerLink::MarkSpeakerForSending(int32_t slot) { CommSetSpeakerLocalDataNew(handle_, S(slot)); }
// The panel's resets name the master.
void SpeakerLink::ResetSpeakers(ResetKind kind) { CommResetSpeakers(handle_, static_cast<int32_t>(kind), 0); }

// ---- Network words (the master's record) --------------------------------------

int32_t SpeakerLink::SetupType() const { return CommGetSetupType(handle_); }
void SpeakerLink::SetSetupType(int32_t type) { CommSetSetupType(handle_, U(type)); }
int32_t SpeakerLink::Volume() const { return CommGetVolume(handle_); }
void SpeakerLink::SetVolume(int32_t value) { CommSetVolume(handle_, U(value)); }
int32_t SpeakerLink::StoredVolume(int32_t which) const { return CommGetStoredVolume(handle_, which); }
void SpeakerLink::SetStoredVolume(int32_t which, int32_t value) { CommSetStoredVolume(handle_, which, U(value)); }
int32_t SpeakerLink::StandbyMode() const { return CommGetStandbyMode(handle_); }
void SpeakerLink::SetStandbyMode(int32_t value) { CommSetStandbyMode(handle_, U(value)); }
int32_t SpeakerLink::SleepMode() const { return CommGetSleepMode(handle_); }
void SpeakerLink::SetSleepMode(int32_t value) { CommSetSleepMode(handle_, U(value)); }
int32_t SpeakerLink::Backlight() const { return CommGetBackLight(handle_); }
void SpeakerLink::SetBacklight(int32_t value) { CommSetBackLight(handle_, U(value)); }
bool SpeakerLink::SetupInPreset() const { return CommGetSetupInPreset(handle_); }
void SpeakerLink::SetSetupInPreset(bool on) { CommSetSetupInPreset(handle_, on ? 1 : 0); }
bool SpeakerLink::StoreMasterVolume() const { return CommGetStoreMasterVol(handle_); }
void SpeakerLink::SetStoreMasterVolume(bool on) { CommSetStoreMasterVol(handle_, on ? 1 : 0); }
bool SpeakerLink::FrontLock() const { return CommGetFrontLock(handle_); }
void SpeakerLink::SetFrontLock(bool on) { CommSetFrontLock(handle_, on ? 1 : 0); }
int32_t SpeakerLink::BassManagement() const { return CommGetBassMgmtLvl(handle_, 0); }
void SpeakerLink::SetBassManagement(int32_t value) { CommSetBassMgmtLvl(handle_, U(value), 0); }
int32_t SpeakerLink::WordSync() const { return CommGetWordSync(handle_, 0); }
void SpeakerLink::SetWordSync(int32_t value) { CommSetWordSync(handle_, static_cast<uint16_t>(value), 0); }
int32_t SpeakerLink::Lock(int32_t selector) const { return CommGetLock(handle_, selector, 0); }
void SpeakerLink::SetLock(int32_t selector, int32_t mask) { CommSetLock(handle_, static_cast<uint16_t>(mask), selector, 0); }
int32_t SpeakerLink::AnalogGain() const { return CommGetAnalogGain(handle_, 0); }
void SpeakerLink::SetAnalogGain(int32_t value) { CommSetAnalogGain(handle_, U(value), 0); }

// ---- One speaker's words -------------------------------------------------------

int32_t SpeakerLink::Delay(int32_t slot) const { return CommGetDelayVal(handle_, S(slot)); }
void SpeakerLink::SetDelay(int32_t slot, int32_t value) { CommSetDelayVal(handle_, U(value), S(slot)); }
int32_t SpeakerLink::Calibration(int32_t slot) const { return CommGetCalibVal(handle_, S(slot)); }
void SpeakerLink::SetCalibration(int32_t slot, int32_t value) { CommSetCalibVal(handle_, U(value), S(slot)); }
int32_t SpeakerLink::RelativeLevel(int32_t slot) const { return CommGetRelativeVal(handle_, S(slot)); }
void SpeakerLink::SetRelativeLevel(int32_t slot, int32_t value) { CommSetRelativeVal(handle_, U(value), S(slot)); }
int32_t SpeakerLink::Position(int32_t slot) const { return CommGetPosition(handle_, S(slot)); }
void SpeakerLink::SetPosition(int32_t slot, int32_t value) { CommSetPosition(handle_, U(value), S(slot)); }
int32_t SpeakerLink::EqLow(int32_t slot) const { return CommGetEQLo(handle_, S(slot)); }
void SpeakerLink::SetEqLow(int32_t slot, int32_t value) { CommSetEQLo(handle_, U(value), S(slot)); }
int32_t SpeakerLink::EqHigh(int32_t slot) const { return CommGetEQHi(handle_, S(slot)); }
void SpeakerLink::SetEqHigh(int32_t slot, int32_t value) { CommSetEQHi(handle_, U(value), S(slot)); }
int32_t SpeakerLink::Eq(int32_t slot, int32_t which) const { return CommGetEQ(handle_, U(which), S(slot)); }
void SpeakerLink::SetEq(int32_t slot, int32_t which, int32_t value) { CommSetEQ(handle_, U(which), U(value), S(slot)); }
int32_t SpeakerLink::LfePhase(int32_t slot) const { return CommGetLFEPhase(handle_, S(slot)); }
void SpeakerLink::SetLfePhase(int32_t slot, int32_t value) { CommSetLFEPhase(handle_, U(value), S(slot)); }
int32_t SpeakerLink::LfeGain(int32_t slot) const { return CommGetLFEGain(handle_, S(slot)); }
void SpeakerLink::SetLfeGain(int32_t slot, int32_t value) { CommSetLFEGain(handle_, U(value), S(slot)); }
int32_t SpeakerLink::LfeLowPass(int32_t slot) const { return CommGetLFELowPass(handle_, S(slot)); }
void SpeakerLink::SetLfeLowPass(int32_t slot, int32_t value) { CommSetLFELowPass(handle_, U(value), S(slot)); }
int32_t SpeakerLink::SubPhase(int32_t slot) const { return CommGetSubPhase(handle_, S(slot)); }
void SpeakerLink::SetSubPhase(int32_t slot, int32_t value) { CommSetSubPhase(handle_, U(value), S(slot)); }
int32_t SpeakerLink::TestSignal(int32_t slot) const { return CommGetTestSignal(handle_, S(slot)); }
void SpeakerLink::SetTestSignal(int32_t slot, int32_t bits) { CommSetTestSignal(handle_, U(bits), S(slot)); }
bool SpeakerLink::HostEqOn(int32_t slot) const { return CommGetGlobalEq(handle_, S(slot)) == 1; }
bool SpeakerLink::Mute(int32_t slot) const { return CommGetMute(handle_, S(slot)); }
void SpeakerLink::SetMute(int32_t slot, bool on) { CommSetMute(handle_, on ? 1 : 0, S(slot)); }
int32_t SpeakerLink::Parameter(int32_t slot, int32_t index) const { return CommGetParameter(handle_, S(slot), U(index)); }

// ---- Presets --------------------------------------------------------------------

int32_t SpeakerLink::CurrentPreset() const { return CommGetCurrPreset(handle_, 0); }
void SpeakerLink::RecallPreset(int32_t preset) { CommRecallPreset(handle_, static_cast<uint16_t>(preset), 0); }
void SpeakerLink::StorePreset(int32_t preset) { CommStorePreset(handle_, static_cast<uint16_t>(preset), 0); }
bool SpeakerLink::PresetChanged(int32_t slot) { return CommIsPresetChanged(handle_, S(slot)) != 0; }

std::string SpeakerLink::PresetName(int32_t index) {
    char name[256] = {};
    CommGetPresetName(handle_, name, static_cast<uint16_t>(index), sizeof name);
    return std::string(name, strnlen(name, sizeof name));
}

void SpeakerLink::SetPresetName(int32_t index, const char* name) {
    CommSetPresetName(handle_, name, static_cast<uint16_t>(index));
}

void SpeakerLink::SetDefaultPresetNames() { CommSetDefaultPresetNames(handle_); }

// ---- Equaliser bands ----------------------------------------------------------

int32_t SpeakerLink::BandTypeCode(int32_t slot, int32_t band) const { return CommGetBqFilterType(handle_, B(band), S(slot)); }

FilterType SpeakerLink::BandType(int32_t slot, int32_t band) const {
    return static_cast<FilterType>(std::clamp(BandTypeCode(slot, band), 0, static_cast<int32_t>(FilterType::kHighPass)));
}

double SpeakerLink::BandFrequency(int32_t slot, int32_t band) const { return CommGetBqCFreq(handle_, B(band), S(slot)); }
double SpeakerLink::BandWidth(int32_t slot, int32_t band) const { return CommGetBqWidth(handle_, B(band), S(slot)); }
int32_t SpeakerLink::BandSlope(int32_t slot, int32_t band) const { return CommGetBqSlope(handle_, B(band), S(slot)); }
double SpeakerLink::BandLevel(int32_t slot, int32_t band) const { return CommGetBqLevel(handle_, B(band), S(slot)); }
void SpeakerLink::SetBandType(int32_t slot, int32_t band, int32_t type) { CommSetBqFilterType(handle_, U(type), B(band), S(slot)); }
void SpeakerLink::SetBandFrequency(int32_t slot, int32_t band, double hz) { CommSetBqCFreq(handle_, hz, B(band), S(slot)); }
void SpeakerLink::SetBandWidth(int32_t slot, int32_t band, double width) { CommSetBqWidth(handle_, width, B(band), S(slot)); }
void SpeakerLink::SetBandSlope(int32_t slot, int32_t band, int32_t slope) {
    CommSetBqSlope(handle_, static_cast<uint16_t>(slope), B(band), S(slot));
}
void SpeakerLink::SetBandLevel(int32_t slot, int32_t band, double db) { CommSetBqLevel(handle_, db, B(band), S(slot)); }
void SpeakerLink::SendBands(int32_t slot, bool on) { CommSendBqUpdate(handle_, S(slot), on ? 1 : 0); }
void SpeakerLink::ForceBands(int32_t slot) { CommForceBqUpdate(handle_, S(slot)); }
void SpeakerLink::RefreshBands(int32_t slot) { CommRefreshSpeakerEQ(handle_, S(slot)); }

void SpeakerLink::BandResponse(int32_t slot, int sections, double sampleRate, const double* hz, double* db,
                               std::size_t n) const {
    sections = std::clamp(sections, 0, 4);
    std::array<eq::Coefficients, 4> chain{};
    for (int s = 0; s < sections; ++s) {
        // The engine writes b0, b1, b2, a2, a1; a bad slot writes nothing: unity.
        double c[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
        CommGetCoeffs(handle_, c, B(s), S(slot));
        chain[static_cast<std::size_t>(s)] = eq::Coefficients{c[0], c[1], c[2], c[4], c[3]};
    }
    eq::ChainCurve(chain.data(), static_cast<std::size_t>(sections), sampleRate, hz, db, n);
}

// ---- Firmware ---------------------------------------------------------------------

bool SpeakerLink::FileInfo(const std::string& path, std::string* text, uint32_t* length) {
    char buffer[256] = {};
    const bool ok = CommGetFileInfo(handle_, path.c_str(), buffer, length);
    if (text != nullptr) *text = std::string(buffer, strnlen(buffer, sizeof buffer));
    return ok;
}

const NymUploadResult* SpeakerLink::Upload(const std::string& path, bool typeFlag, bool loaderMode, bool broadcast,
                                           int32_t port, UploadProgress progress) {
    return CommUploadFile(handle_, path.c_str(), typeFlag ? 1 : 0, loaderMode ? 1 : 0, broadcast ? 1 : 0, U(port),
                          progress);
}

void SpeakerLink::AbortUpload() { CommAbortUpload(handle_); }

bool SpeakerLink::QueryVersions(int32_t port, bool broadcast, Versions* out) {
    Versions v = out != nullptr ? *out : Versions{};
    const bool answered =
        CommGetVersion(handle_, &v.serial, &v.major, &v.minor, v.components.data(), U(port), broadcast ? 1 : 0);
    if (answered && out != nullptr) *out = v;
    return answered;
}

UploadRecord SpeakerLink::Record(const NymUploadResult& record) {
    return UploadRecord{record.serial, record.status, record.lastBlock};
}

UploadRecord SpeakerLink::Record(const NymUploadResult* records, int i) {
    if (records == nullptr || i < 0 || i >= kUploadRecords) return UploadRecord{};
    return Record(records[i]);
}

}  // namespace nym
