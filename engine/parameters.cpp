// Parameter getters and setters, the push walk and the mute mask.
#include <cmath>

#include "engine/frame.h"
#include "engine/parameters.h"

namespace nym {
namespace {

bool IsStoredVolumeIndex(int32_t which) { return which == 0 || (which >= 3 && which <= 6); }

// Word index behind a lock selector, or -1.
int LockIndex(int32_t selector) {
    switch (selector) {
        case NYM_LOCK_PARAMETERS0: return kParParamLock0;
        case NYM_LOCK_PARAMETERS1: return kParParamLock1;
        case NYM_LOCK_PRESETS: return kParPresetLock;
        default: return -1;
    }
}

}  // namespace

uint32_t DbToWord(float db, DbStep step) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::floor(-step.perDb * db + 0.5)));
}

float WordToDb(int32_t word, DbStep step) { return static_cast<float>(-static_cast<double>(word) * step.dbPer); }

void Parameters::SetVolume(uint32_t v) {
    if (CSpeaker* s = speakers_.Slot(0)) {
        s->values[kParVolume] = static_cast<uint16_t>(v);
        s->sendCursor = 0;
    }
    globalDirty_ = 1;
}

int32_t Parameters::GetVolume() const { return GetSlotWord(0, kParVolume, 0); }

void Parameters::SetSetupType(uint32_t v) {
    CSpeaker* s = speakers_.Slot(0);
    if (s == nullptr) return;
    s->values[kParSetup] = static_cast<uint16_t>(v);
    s->sendCursor = 0;
    globalDirty_ = 1;
}

int32_t Parameters::GetSetupType() const { return GetSlotWord(0, kParSetup, -1); }

void Parameters::SetStoredVolume(int32_t which, uint32_t v) {
    CSpeaker* s = speakers_.Slot(0);
    if (s == nullptr) return;
    if (IsStoredVolumeIndex(which)) s->values[which] = static_cast<uint16_t>(v);
    s->sendCursor = 0;
    globalDirty_ = 1;
}

int32_t Parameters::GetStoredVolume(int32_t which) const {
    return IsStoredVolumeIndex(which) ? GetSlotWord(0, static_cast<uint8_t>(which), 0) : 0;
}

void Parameters::SetMultiField(MultiField field, uint32_t v) {
    CSpeaker* s = speakers_.Slot(0);
    if (s == nullptr) return;
    const uint16_t bits = static_cast<uint16_t>((v << field.shift) & field.mask);
    s->values[kParMulti] = static_cast<uint16_t>((s->values[kParMulti] & ~field.mask) | bits);
    s->sendCursor = 0;
    globalDirty_ = 1;
}

void Parameters::SetMultiFlag(MultiField field, bool on) { SetMultiField(field, on ? field.mask >> field.shift : 0); }

int32_t Parameters::GetMultiField(MultiField field) const {
    const CSpeaker* s = speakers_.Slot(0);
    return s ? (s->values[kParMulti] & field.mask) >> field.shift : 0;
}

void Parameters::SetSlotWord(uint8_t slot, uint8_t index, uint32_t v, bool global, bool globalWhenEmpty) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) {
        if (globalWhenEmpty) globalDirty_ = 1;
        return;
    }
    s->values[index] = static_cast<uint16_t>(v);
    s->sendCursor = 0;
    if (global) {
        MarkWritten(slot);
    } else {
        localDirty_[slot] = 1;
    }
}

void Parameters::MarkWritten(uint8_t slot) {
    if (slot == 0) {
        globalDirty_ = 1;
    } else {
        localDirty_[slot] = 1;
    }
}

int32_t Parameters::GetSlotWord(uint8_t slot, uint8_t index, int32_t fallback) const {
    const CSpeaker* s = speakers_.Slot(slot);
    return s ? static_cast<int16_t>(s->values[index]) : fallback;
}

void Parameters::SetEQ(uint32_t band, uint32_t v, uint8_t slot) {
    if (band < kEqBands) SetSlotWord(slot, static_cast<uint8_t>(kParEqType0 + band), v, false, false);
}

int32_t Parameters::GetEQ(uint32_t band, uint8_t slot) const {
    return band < kEqBands ? GetSlotWord(slot, static_cast<uint8_t>(kParEqType0 + band), -1) : -1;
}

void Parameters::SetLock(uint16_t value, int32_t selector, uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s != nullptr) {
        const int index = LockIndex(selector);
        if (index >= 0) s->values[index] = value & 0x3FFF;
        s->sendCursor = 0;
        MarkWritten(slot);
    } else {
        globalDirty_ = 1;
    }
}

int32_t Parameters::GetLock(int32_t selector, uint8_t slot) const {
    const CSpeaker* s = speakers_.Slot(slot);
    const int index = LockIndex(selector);
    return (s != nullptr && index >= 0) ? (s->values[index] & 0x3FFF) : 0;
}

int32_t Parameters::GetParameter(uint8_t slot, uint32_t index) const {
    const CSpeaker* s = speakers_.Slot(slot);
    return (s != nullptr && index < kParamBlock) ? s->rawValues[index] : -1;
}

void Parameters::SetMute(uint8_t on, uint8_t slot) {
    const CSpeaker* target = speakers_.Slot(slot);
    if (target != nullptr) {
        const uint8_t role = target->Role();
        const uint16_t bit = RoleBit(role);
        for (uint8_t i = 0; i < kSpeakers; ++i) {
            CSpeaker* s = speakers_.Slot(i);
            if (s == nullptr || role == 0 || s->Role() != role) continue;
            s->SetMuteBit(bit, on != 0);
            s->sendCursor = 0;
        }
        // The master's word stands for the whole network's mask, as the
        // speakers hold it after the mask is sent.
        if (CSpeaker* master = speakers_.Slot(0)) master->values[kParMute] = speakers_.NetworkMuteMask();
        muteDirty_ = 1;
    }
}

bool Parameters::GetMute(uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) return false;
    const uint16_t bit = RoleBit(s->Role());
    const uint16_t muted = (bit != 0 && (s->values[kParMute] & bit)) ? 1 : 0;
    s->sentValues[kParMute] = muted;
    return muted != 0;
}

void Parameters::SetGlobalMute(int32_t mask) {
    for (std::size_t i = 0; i < kSpeakers; ++i) {
        CSpeaker* s = speakers_.Slot(i);
        if (s == nullptr) continue;
        const uint16_t bit = RoleBit(s->Role());
        if (s->Role() == 0) continue;
        s->SetMuteBit(bit, (mask & bit) != 0);
        muteDirty_ = 1;
        if (i == 0) s->values[kParMute] = static_cast<uint16_t>(mask);
    }
}

int32_t Parameters::GetGlobalMute() const { return GetSlotWord(0, kParMute, 0); }

void Parameters::SendMuteMask() {
    uint16_t mask = 0;
    for (uint8_t i = 0; i < kSpeakers; ++i) {
        const CSpeaker* s = speakers_.Slot(i);
        if (s == nullptr || s->Role() == 0) continue;
        if (GetMute(i)) mask |= RoleBit(s->Role());
    }
    link_.SendSet(0, 0, kParMute, mask);
}

void Parameters::PushChanges(uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) return;
    for (uint32_t j = s->sendCursor; j < kParamWords;) {
        // The mute word is the whole network's mask and goes out only as
        // such (SendMuteMask); a record holds just its own bit of it.
        if (j != kParMute && s->values[j] != s->sentValues[j]) {
            s->sentValues[j] = s->values[j];
            link_.SendSet(0, slot, static_cast<uint8_t>(j), static_cast<int16_t>(s->values[j]));
            if (j == kParamWords - 1) s->localChanged = 0;
        } else {
            ++j;
        }
    }
    s->sendCursor = 0;
}

void Parameters::SetSpeakerName(uint8_t role, uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) return;
    s->SetRole(role);
    link_.SendSystem(slot, frame::kSysRole, role);
}

void Parameters::SetSpeakerLocalDataNew(uint8_t slot) {
    if (slot < kSpeakers) localDirty_[slot] = 1;
}

void Parameters::SendChanges() {
    if (globalDirty_) {
        PushChanges(0);
        globalDirty_ = 0;
    }
    if (muteDirty_) {
        SendMuteMask();
        muteDirty_ = 0;
    }
    for (uint8_t s = 0; s < kSpeakers; ++s) {
        if (speakers_.Slot(s) != nullptr && speakers_.IsActive(s) && localDirty_[s]) {
            PushChanges(s);
            localDirty_[s] = 0;
        }
    }
}

void Parameters::ClearPending() {
    globalDirty_ = 0;
    muteDirty_ = 0;
}

}  // namespace nym

