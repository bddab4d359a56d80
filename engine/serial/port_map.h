// COM port numbers on Linux. COM n is the device named by the environment
// variable NYM_COM<n> when it is set (an empty value names no device);
// otherwise it is the n-th USB serial adapter present: /dev/ttyUSB* and then
// /dev/ttyACM*, each in numeric order.
#ifndef NYM_ENGINE_SERIAL_PORT_MAP_H
#define NYM_ENGINE_SERIAL_PORT_MAP_H

#include <cstddef>
#include <cstdint>

namespace nym::serial {

// Room for any device path this mapping hands out.
inline constexpr std::size_t kDevicePathCapacity = 256;

// Writes the device path of COM port (1 and up) into path, NUL-terminated.
// False when the port has no device or its path does not fit in capacity
// (never a truncated path, which could name another device).
bool DevicePath(uint16_t port, char* path, std::size_t capacity);

// Test seam: the folder searched for adapters instead of /dev; nullptr
// restores /dev. The string must outlive its use.
void SetAdapterFolder(const char* folder);

}  // namespace nym::serial

#endif  // NYM_ENGINE_SERIAL_PORT_MAP_H
