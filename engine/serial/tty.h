// The POSIX terminal calls on one open serial device. Everything that
// touches termios, ioctl or the file descriptor lives here; CComm above it
// only decides when to call what.
#ifndef NYM_ENGINE_SERIAL_TTY_H
#define NYM_ENGINE_SERIAL_TTY_H

#include <cstddef>
#include <cstdint>

namespace nym::serial::tty {

// Opens path exclusively: O_RDWR|O_NOCTTY|O_NONBLOCK|O_CLOEXEC, then an
// exclusive non-blocking flock, then TIOCEXCL. Returns the descriptor, or -1
// when the device is missing, held by anyone (this process included) or is
// not a terminal; `busy` then tells whether it was held.
int OpenExclusive(const char* path, bool& busy);

// Undoes OpenExclusive: clears TIOCEXCL and closes (which drops the lock).
// Returns 0, or the errno of a failed close.
int Release(int fd);

// Raw 8 data bits, no parity, 1 stop bit, 19200 baud, receiver on, modem
// lines ignored, no flow control of either kind; reads return at once.
// True when the driver accepted the settings.
bool ApplyLineSettings(int fd);

// Raises or drops DTR. Pseudo-terminals have no modem lines, so this fails
// there; callers ignore the result.
bool SetDtr(int fd, bool raised);

enum class Io { kDone, kNothing, kGone };

// Reads up to capacity pending bytes without waiting. kDone: got > 0 bytes
// are in out. kNothing: nothing pending. kGone: the device failed or hung up
// (unplugged).
Io ReadSome(int fd, uint8_t* out, std::size_t capacity, std::size_t& got);

// Writes as much of bytes as the driver takes now, adding it to written.
// kDone: some progress. kNothing: the output queue is full. kGone: failed.
Io WriteSome(int fd, const uint8_t* bytes, std::size_t count, std::size_t& written);

// Sleeps until the driver takes output again, the device fails or ms
// milliseconds have passed.
void WaitWritable(int fd, uint32_t ms);

// Waits until everything written so far has left the port (tcdrain).
// False when the device failed.
bool DrainOutput(int fd);

// Discards pending input. False when the device
// failed.
bool DiscardInput(int fd);

}  // namespace nym::serial::tty

#endif  // NYM_ENGINE_SERIAL_TTY_H
