// SpeakerTable: the instance's 18 speaker records and the slots they are
// bound to, what the speakers' replies fold into them, the data-new flags the
// program reads, and demo setups.
#ifndef NYM_ENGINE_SPEAKER_TABLE_H
#define NYM_ENGINE_SPEAKER_TABLE_H

#include <cstddef>
#include <cstdint>

#include "engine/parameter_words.h"
#include "engine/speaker.h"

namespace nym {

// The mute-mask bit of a role: bit role - 1 for roles 1..16, else none.
inline uint16_t RoleBit(uint8_t role) {
    return (role >= 1 && role <= 16) ? static_cast<uint16_t>(1u << (role - 1)) : 0;
}

class SpeakerTable {
public:
    SpeakerTable() = default;
    SpeakerTable(const SpeakerTable&) = delete;
    SpeakerTable& operator=(const SpeakerTable&) = delete;

    // The record bound to a slot, or null for a bad or empty slot.
    CSpeaker* Slot(uint8_t slot) { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }
    const CSpeaker* Slot(uint8_t slot) const { return slot < kSpeakers ? speakerSlots_[slot] : nullptr; }
    // Whether a bound slot takes part in the tick's sending.
    bool IsActive(uint8_t slot) const { return slot < kSpeakers && slotActive_[slot] != 0; }

    // --- identity
    int32_t GetSpeakerCount() const { return static_cast<int32_t>(speakerCount_); }
    int8_t GetSpeakerDevIDn(uint8_t role) const;
    int8_t GetSpeakerDevID(int32_t serial) const;
    int32_t GetSpeakerSetupType(uint8_t slot) const;
    uint8_t GetSpeakerType(uint8_t slot) const;
    uint8_t GetSpeakerName(uint8_t slot) const;
    int32_t GetSpeakerSerialNo(uint8_t slot) const;
    bool SpeakerIsMaster(uint8_t slot) const;

    // --- what the program reads as new
    bool IsSpeakerGlobalDataNew();
    bool IsSpeakerLocalDataNew(uint8_t slot);
    void ClearGlobalDataNew() { globalDataNew_ = 0; }
    // Parameter replies taken from the slot's speaker; 0 for an empty slot.
    uint32_t ParameterReplies(uint8_t slot) const;

    // --- binding
    // Binds the master (the connect reply's sender) to slot 0.
    void BindMaster();
    // Binds the speakers of the master's network table, but not the host.
    void BuildSlots(uint8_t myDeviceId);
    // Empties every slot; the records and the count stay.
    void Unbind();
    void SelectDemoSetup(uint32_t enable, uint32_t kind);

    // --- replies
    // Folds a stored reply for slot target (slot 0 for a front-panel report)
    // into the records; a group-7 reply's preset names go to presetFolder.
    void ApplyReply(const uint8_t* message, uint8_t target, bool fromPanel, const char* presetFolder);
    // Gives every bound record its bit of the network's mute mask.
    void ApplyMuteMask(uint16_t mask);
    // The mask of the roles whose record has its bit set.
    uint16_t NetworkMuteMask() const;
    // An equaliser read-back is awaited until a bands reply arrives.
    void AwaitBands() { bandsAwaited_ = 1; }
    bool BandsAwaited() const { return bandsAwaited_ != 0; }

    // The words of a record, from the values of a parameter reply; a full
    // reply also sets the speaker words and the raw block.
    void UpdateParameters(CSpeaker& s, const uint16_t* w, bool full);

private:
    void FoldNetworkWords(uint8_t target);
    void UpdateIdentity(CSpeaker& s);
    static uint8_t DemoModel(uint32_t kind, uint8_t role);

    static constexpr std::size_t kGroup2Words = 128;
    static constexpr std::size_t kGroup5Words = 24;

    CSpeaker speakers_[kSpeakers];
    CSpeaker* speakerSlots_[kSpeakers] = {};
    uint8_t slotActive_[kSpeakers] = {};
    uint8_t localDataNew_[kSpeakers] = {};
    uint32_t speakerCount_ = 0;
    uint8_t globalDataNew_ = 0;
    uint8_t bandsAwaited_ = 0;
    uint16_t group0Staging_[kParamWords] = {};
    uint16_t group2Staging_[kGroup2Words] = {};
    uint16_t group3Staging_[kSpeakers] = {};
    uint16_t group5Staging_[kGroup5Words] = {};
};

}  // namespace nym

#endif  // NYM_ENGINE_SPEAKER_TABLE_H
