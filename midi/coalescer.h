// Between the MIDI input and the speakers: the events wait here until the
// link can take them. A level event replaces a waiting one in its place, so
// a flood of fader moves keeps only the last value; other events wait in
// order, at most kCapacity of them, and more are dropped and counted.
#ifndef NYM_MIDI_COALESCER_H
#define NYM_MIDI_COALESCER_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "midi/mapping.h"

namespace nym::midi {

class Coalescer {
public:
    static constexpr std::size_t kCapacity = 16;  // waiting events besides the level

    void Push(const Event& event);
    // The oldest waiting event; false when none waits.
    bool Take(Event& out);

    std::size_t Waiting() const { return count_; }
    uint32_t Dropped() const { return dropped_; }

private:
    std::array<Event, kCapacity + 1> ring_{};  // one more: a level always finds room
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool levelWaits_ = false;
    uint32_t dropped_ = 0;
};

}  // namespace nym::midi

#endif  // NYM_MIDI_COALESCER_H
