// What differs between two snapshots, by speaker (matched by serial) and by
// word; the same comparison plans a restore: only what differs is written,
// and a speaker that is missing, extra or of another model is reported and
// never guessed at.
#ifndef NYM_SNAPSHOT_COMPARE_H
#define NYM_SNAPSHOT_COMPARE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"

namespace nym::snapshot {

enum class ChangeKind {
    kNetworkWord,  // name: a network word, through the master
    kSpeakerWord,  // name: one of the speaker's words
    kRole,
    kEqBands,     // the four bands, sent with the EQ state to have
    kEqState,     // the host's coefficients in force (1) or not (0)
    kPresetName,  // a user preset's name: from and to hold its index 0..14
    kLinks,       // the EQ link groups of the data folder
};

// One difference, going from one side's value to the other's.
struct Change {
    ChangeKind kind = ChangeKind::kNetworkWord;
    int32_t serial = 0;  // the speaker's; 0 for the network, presets and links
    int32_t slot = 0;    // the speaker's slot on the "from" side
    std::string name;    // the word's name, "role", "bands", "eq", "preset 3", "eq-links"
    int32_t from = 0;    // words, roles, EQ state; the preset index for a name
    int32_t to = 0;
    std::array<Band, kBands> bands{};  // kEqBands: the bands to have
    std::string text;                  // kPresetName: the name to have
    std::array<LinkGroup, kLinkGroups> links{};  // kLinks: the groups to have
    std::string was;  // what it is before, in words ("0.29 m")
    std::string becomes;

    // "delay: 0.29 m -> 0.50 m"
    std::string Describe() const;
};

enum class NoteKind {
    kOnlyFrom,    // a speaker only on the "from" side
    kOnlyTo,      // a speaker only on the "to" side
    kOtherModel,  // the same serial with another model: not compared
};

struct Note {
    NoteKind kind;
    int32_t serial;
    std::string who;         // "serial 2010002 (slot 1, R Front, Oval10)", as the "from" side has it
    int32_t otherModel = 0;  // kOtherModel: the model on the "to" side
};

struct Differences {
    std::vector<Note> notes;
    std::vector<Change> changes;  // network, then speakers in "from" slot order, presets, links
    bool Empty() const { return notes.empty() && changes.empty(); }
};

// What changes from `from` to `to`: settable words, roles, bands (when both
// sides know them), EQ states, user preset names (1..15) and link groups
// (when both sides have them). Read-only words and firmware are not compared.
Differences Compare(const Snapshot& from, const Snapshot& to);

// Compare(live, wanted) without what a restore must not write: the volume
// when the snapshot's level source is a reference level (the volume then
// follows that reference).
Differences PlanRestore(const Snapshot& live, const Snapshot& wanted);

// Whether the snapshot holds what the change makes: the word, role, bands
// and EQ state, preset name or link groups it writes.
bool Holds(const Snapshot& now, const Change& change);

// Who a change or note is about: "network", "serial 2010002 (slot 1, R Front)".
std::string Who(const Snapshot& side, int32_t serial);

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_COMPARE_H
