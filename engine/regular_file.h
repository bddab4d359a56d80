// Reading files the user names: open only regular files (never wait on a
// FIFO, never read a device that does not end), and read them whole.
#ifndef NYM_ENGINE_REGULAR_FILE_H
#define NYM_ENGINE_REGULAR_FILE_H

#include <cstddef>
#include <cstdint>

namespace nym {

enum class FileOpen {
    kOpened,
    kCannotOpen,  // open failed (missing, no permission, ...)
    kCannotStat,  // fstat failed
    kDirectory,
    kNotRegular,  // a device, FIFO or socket
    kTooLarge,    // longer than the cap
};

struct RegularFile {
    int fd = -1;        // open for reading when kOpened, else -1
    uint64_t size = 0;  // the length fstat gave, once known
    int error = 0;      // errno of a failed open or fstat
};

// Opens path read-only (close-on-exec) when it is a regular file of at most
// maxBytes. On anything but kOpened nothing is left open.
FileOpen OpenRegularFile(const char* path, uint64_t maxBytes, RegularFile& out);

// Reads until n bytes, the end of the file or a read error, riding out short
// reads and signals. Returns the count; error (may be nullptr) gets the errno
// of a failed read, else 0.
std::size_t ReadFully(int fd, void* out, std::size_t n, int* error = nullptr);

// Why a file was refused, for a message: "not a regular file", "a directory",
// "too large", or the text of `error` when the open or fstat failed ("" for kOpened).
const char* DescribeFileOpen(FileOpen result, int error);

}  // namespace nym

#endif  // NYM_ENGINE_REGULAR_FILE_H
