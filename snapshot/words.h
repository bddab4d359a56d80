// Which words a snapshot keeps, by name: the network's (through the master)
// and each speaker's own. The names, units and engine calls are nymctl's
// parameter table, so that a snapshot names a word as get and set do; the
// speaker words the table leaves out (the X-curve words, the read-only ones)
// are added here.
#ifndef NYM_SNAPSHOT_WORDS_H
#define NYM_SNAPSHOT_WORDS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "params/parameters.h"

namespace nym::snapshot {

using ctl::Parameter;

// The master's words for the whole network: volume, level source and
// references, setup, bass management, sensitivity, word sync, sleep,
// standby, backlight, the flags and the locks.
std::span<const Parameter* const> NetworkWords();

// Each speaker's own words (not the role, which is kept apart, nor mute,
// which is a moment's state). A word without a setter is read only: it is
// kept and shown but never compared or restored.
std::span<const Parameter* const> SpeakerWords();

const Parameter* FindNetworkWord(std::string_view name);
const Parameter* FindSpeakerWord(std::string_view name);

inline bool ReadOnly(const Parameter& p) { return p.set == nullptr; }

// The lowest and highest word a speaker can report (14 bits, read as
// signed, or a 14-bit mask).
inline constexpr int32_t kLowestWord = -8192;
inline constexpr int32_t kHighestWord = 16383;

// A word in the user's unit for people: "-12.5 dB", "0.29 m", "5.1 analog".
std::string Describe(const Parameter& p, int32_t word);

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_WORDS_H
