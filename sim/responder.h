// The speakers' side of the protocol: what the network does with one host
// frame (state changes and the frames it sends back), and the report a
// speaker sends when one of its own controls changes a value.
#ifndef NYM_SIM_RESPONDER_H
#define NYM_SIM_RESPONDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/network.h"

namespace nym::sim {

using Bytes = std::vector<uint8_t>;

// What became of a host frame.
struct Outcome {
    bool handled = false;  // some speaker acted on it
    std::string note;      // why nobody did, for the trace
};

// frame: a whole host frame (0xF0 .. 0xF7) whose checksum was verified.
// Appends the speakers' answers, in the order they go out, to replies.
Outcome Respond(Network& net, const uint8_t* frame, std::size_t n, std::vector<Bytes>& replies);

// Speaker device changes word index (0..34) to value by itself, as a front
// panel control would, and reports it with a set message to 0x7F. False, and
// nothing changes, when the speaker is missing, switched off, not in normal
// mode or the index is out of range.
bool TurnKnob(Network& net, int device, int index, int value, Bytes& report);

// A frame from device, command and payload (at most 509 bytes).
Bytes MakeFrame(uint8_t device, uint8_t command, const Bytes& payload);

// The region size a speaker expects for an image type (flag bit removed).
uint32_t RegionSize(uint8_t type);

}  // namespace nym::sim

#endif  // NYM_SIM_RESPONDER_H
