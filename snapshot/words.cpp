#include "snapshot/words.h"

#include <vector>

#include "engine/include/nymcomm.h"

namespace nym::snapshot {
namespace {

using ctl::Scope;
using ctl::Unit;

uint32_t U(int32_t word) { return static_cast<uint32_t>(word); }

// The speaker words nymctl's table has no name for.
constexpr Parameter kExtraWords[] = {
    {"clock-source", Scope::kSpeaker, Unit::kNumber, 0, 0, {},
     [](int32_t h, uint8_t s) { return CommGetParameter(h, s, 21); }, nullptr, "clock source (read only)"},
    {"eq-type-0", Scope::kSpeaker, Unit::kNumber, 0, 0, {}, [](int32_t h, uint8_t s) { return CommGetEQ(h, 0, s); },
     [](int32_t h, uint8_t s, int32_t w) { CommSetEQ(h, 0, U(w), s); }, "EQ word 0"},
    {"eq-type-2", Scope::kSpeaker, Unit::kNumber, 0, 0, {}, [](int32_t h, uint8_t s) { return CommGetEQ(h, 2, s); },
     [](int32_t h, uint8_t s, int32_t w) { CommSetEQ(h, 2, U(w), s); }, "EQ word 2 (X-curve)"},
    {"eq-type-3", Scope::kSpeaker, Unit::kNumber, 0, 0, {}, [](int32_t h, uint8_t s) { return CommGetEQ(h, 3, s); },
     [](int32_t h, uint8_t s, int32_t w) { CommSetEQ(h, 3, U(w), s); }, "EQ word 3 (X-curve)"},
    {"com-errors", Scope::kSpeaker, Unit::kNumber, 0, 0, {},
     [](int32_t h, uint8_t s) { return CommGetParameter(h, s, 27); }, nullptr, "error count (read only)"},
    {"sub-flags", Scope::kSpeaker, Unit::kNumber, 0, 0, {},
     [](int32_t h, uint8_t s) { return CommGetParameter(h, s, 30); }, nullptr, "sub flags (read only)"},
};

struct Tables {
    std::vector<const Parameter*> network;
    std::vector<const Parameter*> speaker;
    Tables() {
        for (const Parameter& p : ctl::kParameters) {
            if (p.scope == Scope::kNetwork) {
                network.push_back(&p);
            } else if (std::string_view(p.name) != "mute" && std::string_view(p.name) != "role") {
                speaker.push_back(&p);
            }
        }
        for (const Parameter& p : kExtraWords) speaker.push_back(&p);
    }
};

const Tables& Get() {
    static const Tables tables;
    return tables;
}

const Parameter* Find(std::span<const Parameter* const> words, std::string_view name) {
    for (const Parameter* p : words)
        if (name == p->name) return p;
    return nullptr;
}

}  // namespace

std::span<const Parameter* const> NetworkWords() { return Get().network; }
std::span<const Parameter* const> SpeakerWords() { return Get().speaker; }
const Parameter* FindNetworkWord(std::string_view name) { return Find(NetworkWords(), name); }
const Parameter* FindSpeakerWord(std::string_view name) { return Find(SpeakerWords(), name); }

std::string Describe(const Parameter& p, int32_t word) { return ctl::FormatValue(p, word, true); }

}  // namespace nym::snapshot
