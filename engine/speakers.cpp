// The speaker model: replies folded into the records, slot binding from the
// master's network table, identity getters, data-new flags and demo setups.
#include <cstring>
#include <initializer_list>

#include "engine/eq/band_words.h"
#include "engine/message_queue.h"
#include "engine/frame.h"
#include "engine/preset_file.h"
#include "engine/speaker_table.h"

namespace nym {
namespace {

constexpr std::size_t kGroup3Words = kSpeakers;
constexpr std::size_t kIdentityEntryBase = 6;  // first network-table entry in group 2
constexpr std::size_t kRawExtraBase = 113;     // group-2 words feeding rawValues 35..48

// Wire words carrying serial numbers and ids are unsigned 14-bit.
uint32_t Unsigned14(uint16_t w) { return w & 0x3FFFu; }

// A record's words as a reply's staging starts from them, so that a reply of
// part of a group leaves the rest as the record holds it.
void EncodeValues(const CSpeaker& s, uint16_t* out) { std::memcpy(out, s.values, kParamWords * sizeof(uint16_t)); }

void EncodeIdentity(const CSpeaker& s, uint16_t* out) {
    out[1] = static_cast<uint16_t>(s.serialNo / 10000);
    out[2] = static_cast<uint16_t>(s.serialNo % 10000);
    out[3] = s.identityInfo;
    out[4] = s.identityBits;
    out[5] = static_cast<uint16_t>(s.listCount);
}

}  // namespace

bool SpeakerTable::IsSpeakerGlobalDataNew() {
    const bool v = globalDataNew_ != 0;
    globalDataNew_ = 0;
    // The records' latches go with the flag, so that only a later change
    // raises it again.
    for (CSpeaker& s : speakers_) s.globalChanged = 0;
    return v;
}

uint32_t SpeakerTable::ParameterReplies(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? s->parameterReplies : 0;
}

bool SpeakerTable::IsSpeakerLocalDataNew(uint8_t slot) {
    if (slot >= kSpeakers) return false;
    const bool v = localDataNew_[slot] != 0;
    localDataNew_[slot] = 0;
    return v;
}

int8_t SpeakerTable::GetSpeakerDevIDn(uint8_t role) const {
    for (uint32_t i = 0; i < speakerCount_ && i < kSpeakers; ++i) {
        const CSpeaker* s = speakerSlots_[i];
        if (s != nullptr && s->Role() == role) return static_cast<int8_t>(i);
    }
    return -1;
}

int8_t SpeakerTable::GetSpeakerDevID(int32_t serial) const {
    for (uint32_t i = 0; i < speakerCount_ && i < kSpeakers; ++i) {
        const CSpeaker* s = speakerSlots_[i];
        if (s != nullptr && s->serialNo == static_cast<uint32_t>(serial)) return static_cast<int8_t>(i);
    }
    return -1;
}

int32_t SpeakerTable::GetSpeakerSetupType(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? static_cast<int16_t>(s->values[kParSetup]) : 0;
}

uint8_t SpeakerTable::GetSpeakerType(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? s->Model() : 0;
}

uint8_t SpeakerTable::GetSpeakerName(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? s->Role() : 0;
}

int32_t SpeakerTable::GetSpeakerSerialNo(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? static_cast<int32_t>(s->serialNo) : -1;
}

bool SpeakerTable::SpeakerIsMaster(uint8_t slot) const {
    const CSpeaker* s = Slot(slot);
    return s ? s->IsMaster() : false;
}

void SpeakerTable::UpdateIdentity(CSpeaker& s) {
    const uint16_t* w = group2Staging_;
    s.serialNo = Unsigned14(w[1]) * 10000 + Unsigned14(w[2]);
    s.identityInfo = w[3];
    s.identityBits = w[4];
    s.listCount = static_cast<int16_t>(w[5]);
}

void SpeakerTable::UpdateParameters(CSpeaker& s, const uint16_t* w, bool full) {
    bool global = false;
    bool local = false;
    auto plain = [&](std::size_t j, bool& mark) {
        if (s.values[j] != w[j]) {
            s.values[j] = w[j];
            mark = true;
        }
        s.sentValues[j] = w[j];
    };
    plain(kParSetup, global);
    plain(kParBassMgmt, global);
    if (s.values[kParVolumeSelector] != w[kParVolumeSelector]) {
        s.values[kParVolumeSelector] = w[kParVolumeSelector];
        global = true;
        const uint16_t sel = w[kParVolumeSelector];
        if (sel >= 1 && sel <= 3) {
            s.values[kParVolume] = s.values[kParVolumeSelector + sel];
            s.sentValues[kParVolume] = s.values[kParVolume];
        }
    }
    s.sentValues[kParVolumeSelector] = w[kParVolumeSelector];
    for (std::size_t j : {4, 5, 6, 8}) plain(j, global);
    if (s.values[kParVolume] != w[kParVolume]) {
        const uint16_t sel = s.values[kParVolumeSelector];
        s.values[kParVolume] = (sel >= 1 && sel <= 3) ? s.values[kParVolumeSelector + sel] : w[kParVolume];
        s.sentValues[kParVolume] = s.values[kParVolume];
        global = true;
    } else {
        s.sentValues[kParVolume] = w[kParVolume];
    }
    if (s.values[kParMute] != w[kParMute]) {
        s.values[kParMute] = w[kParMute];
        global = true;
    }
    if (s.values[kParLoadPreset] != w[kParLoadPreset]) {
        s.values[kParLoadPreset] = w[kParLoadPreset];
        s.presetChanged = 1;
        global = true;
    }
    s.sentValues[kParLoadPreset] = w[kParLoadPreset];
    for (std::size_t j : {11, 12, 14, 15, 16}) plain(j, global);
    if (full) {
        plain(kParAnalogGain, local);
        for (std::size_t j = 17; j < kParamWords; ++j) plain(j, local);
        for (std::size_t j = 0; j < kParamWords; ++j) s.rawValues[j] = static_cast<int16_t>(w[j]);
        for (std::size_t j = kParamWords; j < kParamBlock; ++j) {
            s.rawValues[j] = static_cast<int16_t>(group2Staging_[kRawExtraBase + (j - kParamWords)]);
        }
    }
    if (global) s.globalChanged = 1;
    if (local) s.localChanged = 1;
    s.sendCursor = 0;
}

void SpeakerTable::ApplyReply(const uint8_t* m, uint8_t target, bool fromPanel, const char* presetFolder) {
    const std::size_t len = MessageLength(m);
    if (len < 6) return;  // no group and start byte: nothing to apply

    CSpeaker* s = speakerSlots_[target];
    const uint8_t group = m[3];
    const uint8_t start = m[4];
    uint16_t* staging = nullptr;
    std::size_t limit = 0;
    switch (group) {
        case 0:
            staging = group0Staging_;
            limit = kParamWords;
            if (s) EncodeValues(*s, staging);
            break;
        case 2:
            staging = group2Staging_;
            limit = kGroup2Words;
            if (s) EncodeIdentity(*s, staging);
            break;
        case 3:
            staging = group3Staging_;
            limit = kGroup3Words;
            break;
        case 5:
            staging = group5Staging_;
            limit = kGroup5Words;
            if (s) eq::EncodeBands(s->eq, staging);
            break;
        default:
            break;
    }
    if (staging != nullptr) {
        std::size_t index = start;
        for (std::size_t i = 5; i + 2 < len && index < limit; i += 2, ++index) {
            staging[index] = static_cast<uint16_t>(frame::Get14(m[i], m[i + 1]));
        }
    }
    if (s != nullptr) {
        switch (group) {
            case 0:
                if (!fromPanel) ++s->parameterReplies;
                UpdateParameters(*s, group0Staging_, true);
                FoldNetworkWords(target);
                // Raised until read: a later reply that changes nothing
                // must not hide this one.
                if (s->globalChanged) globalDataNew_ = 1;
                localDataNew_[target] = s->localChanged;
                break;
            case 2:
                UpdateIdentity(*s);
                break;
            case 5:
                eq::ApplyBands(s->eq, group5Staging_);
                bandsAwaited_ = 0;
                break;
            case 7:
                StorePresetNamesFromSpeaker(presetFolder, start, m + 5, len - 6);
                break;
            default:
                break;
        }
    }
}

// A speaker's network words are the network's: they go into the master's
// record even when the speaker's own record held them already (it may have
// taken them from an earlier reply while the master's record still held what
// was set before a reset), and a change there raises the network flag.
void SpeakerTable::FoldNetworkWords(uint8_t target) {
    CSpeaker* master = speakerSlots_[0];
    if (target != 0 && master != nullptr) {
        UpdateParameters(*master, group0Staging_, false);
        if (master->globalChanged) globalDataNew_ = 1;
    } else if (target == 0) {
        ApplyMuteMask(group0Staging_[kParMute]);
    }
}

void SpeakerTable::BindMaster() {
    speakerSlots_[0] = &speakers_[0];
    slotActive_[0] = 1;
    speakerCount_ = 1;
}

void SpeakerTable::Unbind() {
    for (CSpeaker*& s : speakerSlots_) s = nullptr;
}

uint16_t SpeakerTable::NetworkMuteMask() const {
    uint16_t mask = 0;
    for (const CSpeaker* s : speakerSlots_) {
        if (s == nullptr) continue;
        const uint16_t bit = RoleBit(s->Role());
        if (s->values[kParMute] & bit) mask |= bit;
    }
    return mask;
}

void SpeakerTable::ApplyMuteMask(uint16_t mask) {
    for (CSpeaker* s : speakerSlots_) {
        if (s == nullptr) continue;
        const uint16_t bit = RoleBit(s->Role());
        s->SetMuteBit(bit, (mask & bit) != 0);
    }
    if (CSpeaker* master = speakerSlots_[0]) master->values[kParMute] = mask;
}

void SpeakerTable::BuildSlots(uint8_t myDeviceId) {
    const CSpeaker* master = speakerSlots_[0];
    if (master == nullptr) return;
    for (std::size_t k = 0; k < kSpeakers && static_cast<int32_t>(speakerCount_) <= master->listCount; ++k) {
        const uint16_t list = group3Staging_[k];
        const uint8_t role = list & 0x7F;
        const uint8_t model = (list >> 7) & 0x3F;
        const uint8_t present = (list >> 13) & 1;
        const uint16_t* entry = group2Staging_ + kIdentityEntryBase + 4 * k;
        const uint32_t serial = Unsigned14(entry[0]) * 10000 + Unsigned14(entry[1]);
        const uint8_t d = static_cast<uint8_t>(entry[3] & 0xFF);
        if (!present || role >= kSpeakers || d == myDeviceId || IsControllerSerial(serial)) continue;
        if (d >= kSpeakers) continue;  // no such slot
        CSpeaker* s = speakerSlots_[d];
        if (s == nullptr) {
            if (speakerCount_ >= kSpeakers) continue;
            s = &speakers_[speakerCount_++];
            speakerSlots_[d] = s;
            slotActive_[d] = 1;
        } else if (s->present) {
            continue;
        }
        s->present = present;
        s->SetRole(role);
        s->serialNo = serial;
        s->SetModel(model);
        s->deviceId = static_cast<int8_t>(d);
    }
}

void SpeakerTable::SelectDemoSetup(uint32_t enable, uint32_t kind) {
    uint32_t count = 2;
    uint8_t masterSlot = 0;
    uint16_t setup = 2;
    if (enable) {
        if (kind == 2 || kind == 3) {
            count = 9, masterSlot = 2, setup = 7;
        } else if (kind == 4) {
            count = 6, masterSlot = 2, setup = 7;
        } else {
            count = 6, masterSlot = 0, setup = 4;
        }
    }
    // A demo replaces the set-up before it: its speakers are the only ones.
    for (std::size_t i = 0; i < kSpeakers; ++i) {
        speakerSlots_[i] = nullptr;
        slotActive_[i] = 0;
    }
    speakerCount_ = 0;
    uint16_t words[kParamWords] = {};
    words[kParSetup] = setup;
    for (uint32_t i = 0; i < count; ++i) {
        CSpeaker& s = speakers_[speakerCount_];
        speakerSlots_[i] = &s;
        slotActive_[i] = 1;
        s.present = 1;
        const uint8_t role = static_cast<uint8_t>(i + 1);
        s.SetRole(role);
        s.serialNo = 999000 + i;
        s.SetModel(DemoModel(kind, role));
        s.deviceId = static_cast<int8_t>(i);
        UpdateParameters(s, words, true);
        ++speakerCount_;
    }
    speakerSlots_[masterSlot]->SetMaster();
}

uint8_t SpeakerTable::DemoModel(uint32_t kind, uint8_t role) {
    const bool sub = role == NYM_ROLE_C_SUB || role == NYM_ROLE_L_SUB || role == NYM_ROLE_R_SUB;
    const bool surround = role >= NYM_ROLE_L_SUR && role <= NYM_ROLE_C_SUR;
    switch (kind) {
        case 2: return sub ? NYM_MODEL_QR212_XLP : surround ? NYM_MODEL_OVAL8 : NYM_MODEL_OVAL10;
        case 3:
            return role == NYM_ROLE_C_SUB ? NYM_MODEL_QR112_XLP
                   : sub                  ? NYM_MODEL_QR12_XLP
                   : surround             ? NYM_MODEL_VERNIER6
                                          : NYM_MODEL_VERNIER8;
        case 4: return sub ? NYM_MODEL_QR212_XLP : surround ? NYM_MODEL_KYTE_DCC : NYM_MODEL_KYTE_DC3;
        default: return sub ? NYM_MODEL_KEEL1 : surround ? NYM_MODEL_NYM6 : NYM_MODEL_NYM15;
    }
}

}  // namespace nym
