#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes NAME.<pid>.tmp beside `path` where no process <pid> runs any more.
// A live process (this one, or another program sharing the folder) keeps its own.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

FileWriteResult Failed(int error) {
    FileWriteResult r;
    r.error = error;
    return r;
}

}  // namespace

std::string KeptFilePath(const std::string& path) { return path + ".bad"; }

FileWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes, bool keepOld) {
    RemoveStaleTemporaries(path);
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    keepOld = keepOld && exists && !S_ISDIR(old.st_mode);  // a folder under the name is never moved
    struct stat target {};
    const bool oldFile = !keepOld && ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    if (oldFile && ((target.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        FileWriteResult r;
        r.readOnly = true;
        r.error = EACCES;
        return r;
    }

    // The process id keeps two programs sharing the folder out of each other's temporary file.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(errno);
    int error = 0;
    // The new file keeps the permissions of the one it replaces.
    if (oldFile && ::fchmod(fd, target.st_mode & 07777) != 0) error = errno;
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            error = n < 0 ? errno : ENOSPC;
    }
    // fsync before rename: otherwise a crash could leave the new name on blocks never written.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    const std::string kept = KeptFilePath(path);
    if (error == 0 && keepOld && ::rename(path.c_str(), kept.c_str()) != 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        if (keepOld) ::rename(kept.c_str(), path.c_str());
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failed(error);
    }
    // Make the rename itself durable; the file is complete either way.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    FileWriteResult r;
    r.written = true;
    r.kept = keepOld;
    return r;
}
