// Fuzzes the decoder of incoming MIDI bytes against a mapping that binds
// every action. Every message has its fields in range, every event a level
// within the curve or a preset 1..32; real-time bytes between any two bytes
// change nothing; the decoder holds at most two data bytes and the coalescer
// at most its capacity plus the level, and the level it gives last is the
// last one that came.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/coalescer.h"
#include "midi/decoder.h"
#include "midi/level_curve.h"
#include "midi/mapping.h"

namespace {

using nym::midi::Action;
using nym::midi::Coalescer;
using nym::midi::Decoder;
using nym::midi::Event;
using nym::midi::Mapping;
using nym::midi::Message;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

const Mapping& EveryAction() {
    static const Mapping mapping = [] {
        Mapping m;
        std::vector<nym::midi::MappingError> errors;
        Check(m.Read("level cc 1 7\nlevel-up note 1 60\nlevel-down cc 1 21\nmute-all note 2 0\n"
                     "clear-solos cc 16 127\nreference-1 note 1 61\nreference-2 note 1 62\n"
                     "reference-3 cc 3 64\nfader-source note 16 127\nrecall-preset program 1\n",
                     errors));
        return m;
    }();
    return mapping;
}

bool SameMessage(const Message& a, const Message& b) {
    return a.kind == b.kind && a.channel == b.channel && a.number == b.number && a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Mapping& mapping = EveryAction();
    Decoder decoder;
    Decoder interleaved;  // the same bytes with a timing clock after each
    Coalescer coalescer;
    bool levelSinceTaken = false;
    int32_t lastLevel = 0;
    for (std::size_t i = 0; i < size; ++i) {
        Message m;
        Message mi;
        const bool got = decoder.Feed(data[i], m);
        Check(interleaved.Feed(data[i], mi) == got);
        Check(!interleaved.Feed(0xF8, mi));
        if (got) Check(SameMessage(m, mi));
        Check(decoder.Held() <= 2);
        if (got) {
            Check(m.channel >= 1 && m.channel <= 16 && m.number <= 127 && m.value <= 127);
            Check(m.kind != Message::Kind::kProgramChange || m.value == 0);
            Check(m.kind != Message::Kind::kNoteOn || m.value > 0);
            Event e;
            if (mapping.Resolve(m, e)) {
                if (e.action == Action::kLevel) {
                    Check(e.value >= nym::midi::kLevelFloor && e.value <= 0);
                    Check(nym::midi::LevelToController(e.value) == m.value);
                    levelSinceTaken = true;
                    lastLevel = e.value;
                } else if (e.action == Action::kRecallPreset) {
                    Check(e.value >= 1 && e.value <= nym::midi::kPresetCount);
                } else {
                    Check(e.value == 0);
                }
                coalescer.Push(e);
            }
        }
        // The link takes an event now and then: on each byte with the top bits set.
        if ((data[i] & 0xE0) == 0xE0) {
            Event taken;
            if (coalescer.Take(taken) && taken.action == Action::kLevel) {
                Check(levelSinceTaken && taken.value == lastLevel);  // a newer level replaces a waiting one
                levelSinceTaken = false;
            }
        }
        Check(coalescer.Waiting() <= Coalescer::kCapacity + 1);
    }
    Event taken;
    bool levelTaken = false;
    int32_t level = 0;
    while (coalescer.Take(taken)) {
        if (taken.action != Action::kLevel) continue;
        Check(!levelTaken);  // one level waits at most
        levelTaken = true;
        level = taken.value;
    }
    Check(levelTaken == levelSinceTaken);
    if (levelTaken) Check(level == lastLevel);
    return 0;
}
