#include "engine/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nym {

FileOpen OpenRegularFile(const char* path, uint64_t maxBytes, RegularFile& out) {
    out = RegularFile{};
    if (path == nullptr) {
        out.error = EINVAL;
        return FileOpen::kCannotOpen;
    }
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; regular
    // files ignore it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        return FileOpen::kCannotOpen;
    }
    struct stat st {};
    FileOpen result = FileOpen::kOpened;
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        result = FileOpen::kCannotStat;
    } else if (S_ISDIR(st.st_mode)) {
        result = FileOpen::kDirectory;
    } else if (!S_ISREG(st.st_mode)) {
        result = FileOpen::kNotRegular;
    } else {
        out.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
        if (out.size > maxBytes) result = FileOpen::kTooLarge;
    }
    if (result != FileOpen::kOpened) {
        ::close(fd);
        return result;
    }
    out.fd = fd;
    return result;
}

std::size_t ReadFully(int fd, void* out, std::size_t n, int* error) {
    auto* bytes = static_cast<uint8_t*>(out);
    std::size_t got = 0;
    if (error != nullptr) *error = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, bytes + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && error != nullptr) *error = errno;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

const char* DescribeFileOpen(FileOpen result, int error) {
    switch (result) {
    case FileOpen::kOpened: return "";
    case FileOpen::kCannotOpen:
    case FileOpen::kCannotStat: return std::strerror(error);
    case FileOpen::kDirectory: return "a directory";
    case FileOpen::kNotRegular: return "not a regular file";
    case FileOpen::kTooLarge: return "too large";
    }
    return "";
}

}  // namespace nym
