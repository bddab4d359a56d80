// Parameters: the getters and setters of the speakers' parameter words, the
// marks that say which records the next tick sends, the push walk that sends
// them, and the network's mute mask.
#ifndef NYM_ENGINE_PARAMETERS_H
#define NYM_ENGINE_PARAMETERS_H

#include <cstdint>

#include "engine/link.h"
#include "engine/parameter_words.h"
#include "engine/speaker_table.h"

namespace nym {

class Parameters {
public:
    Parameters(SpeakerTable& speakers, Link& link) : speakers_(speakers), link_(link) {}
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    // --- the network words in the master's record
    void SetVolume(uint32_t v);
    int32_t GetVolume() const;
    void SetSetupType(uint32_t v);
    int32_t GetSetupType() const;
    void SetStoredVolume(int32_t which, uint32_t v);
    int32_t GetStoredVolume(int32_t which) const;
    void SetMultiField(MultiField field, uint32_t v);
    void SetMultiFlag(MultiField field, bool on);
    int32_t GetMultiField(MultiField field) const;

    // --- words of a slot
    void SetSlotWord(uint8_t slot, uint8_t index, uint32_t v, bool global, bool globalWhenEmpty);
    int32_t GetSlotWord(uint8_t slot, uint8_t index, int32_t fallback) const;
    void SetEQ(uint32_t band, uint32_t v, uint8_t slot);
    int32_t GetEQ(uint32_t band, uint8_t slot) const;
    void SetLock(uint16_t value, int32_t selector, uint8_t slot);
    int32_t GetLock(int32_t selector, uint8_t slot) const;
    int32_t GetParameter(uint8_t slot, uint32_t index) const;
    void SetSpeakerName(uint8_t role, uint8_t slot);

    // --- mute
    void SetMute(uint8_t on, uint8_t slot);
    bool GetMute(uint8_t slot);
    void SetGlobalMute(int32_t mask);
    int32_t GetGlobalMute() const;

    // --- sending
    // Marks a written record for the next tick: the master's as the network
    // words, another slot's as its own.
    void MarkWritten(uint8_t slot);
    void MarkNetwork() { globalDirty_ = 1; }
    // Marks the slot's words for sending (slots of 18 or more are ignored).
    void SetSpeakerLocalDataNew(uint8_t slot);
    // The tick's sending: the network words, the mute mask, then every
    // marked active slot's words.
    void SendChanges();
    // Forgets the pending network-word and mute sends.
    void ClearPending();

private:
    void PushChanges(uint8_t slot);
    void SendMuteMask();

    SpeakerTable& speakers_;
    Link& link_;
    uint8_t localDirty_[kSpeakers] = {};
    uint8_t globalDirty_ = 0;
    uint8_t muteDirty_ = 0;
};

}  // namespace nym

#endif  // NYM_ENGINE_PARAMETERS_H
