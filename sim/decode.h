// Human-readable decoding of bus frames, for the trace and the control
// channel: device, command, group, index and values. Never reads outside
// the given bytes, whatever they hold.
#ifndef NYM_SIM_DECODE_H
#define NYM_SIM_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace nym::sim {

// Bytes as two-digit hexadecimal numbers separated by spaces.
std::string Hex(const uint8_t* bytes, std::size_t n);

// What a frame (0xF0 .. 0xF7) says, e.g. "get dev=0 from=2 group=0 start=0 count=35".
std::string DescribeFrame(const uint8_t* frame, std::size_t n);

// Name of an upload status as the speakers mean it.
const char* UploadStatusName(uint8_t status);

}  // namespace nym::sim

#endif  // NYM_SIM_DECODE_H
