#include "storage/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "storage/atomic_file.h"
#include "engine/regular_file.h"

namespace nym {

FileFound ReadDataFile(const std::string& path, std::size_t limit, std::string& text, uint64_t* size) {
    text.clear();
    if (size != nullptr) *size = 0;
    FileFound found;
    RegularFile file;
    const FileOpen opened = OpenRegularFile(path.c_str(), UINT64_MAX, file);
    if (opened != FileOpen::kOpened) {
        if (opened == FileOpen::kCannotOpen && file.error == ENOENT) return found;  // missing
        struct stat st {};
        // A dangling link is no file either.
        if (opened == FileOpen::kCannotOpen && ::lstat(path.c_str(), &st) != 0) return found;
        found.kind = FileFound::kUnreadable;
        found.reason = DescribeFileOpen(opened, file.error);
        return found;
    }
    if (size != nullptr) *size = file.size;
    text.resize(static_cast<std::size_t>(file.size < limit ? file.size : limit));
    int error = 0;
    text.resize(ReadFully(file.fd, text.data(), text.size(), &error));
    struct stat st {};
    const bool stated = ::fstat(file.fd, &st) == 0;
    ::close(file.fd);
    if (error != 0) {
        found.kind = FileFound::kUnreadable;
        found.reason = std::strerror(error);
        text.clear();
        return found;
    }
    found.kind = FileFound::kRead;
    found.readOnly = stated && ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
    return found;
}

void DataFile::Found(const FileFound& found, uint32_t now) {
    readOnly_ = found.kind == FileFound::kRead && found.readOnly;
    keepOld_ = !readOnly_ && (found.kind == FileFound::kUnreadable || found.damaged);
    keepReason_ = found.reason;
    if (readOnly_) Say(name_ + " is read-only: changes will not be kept", now);
}

bool DataFile::Save(const std::string& bytes, uint32_t now) {
    if (!Due(now)) return false;
    ++attempts_;
    const FileWriteResult result = WriteFileAtomically(path_, bytes, keepOld_);
    if (result.readOnly) {
        // Made read-only while the program ran: respected from now on.
        readOnly_ = true;
        failing_ = false;  // Say counts the change
        Say(name_ + " is read-only: changes will not be kept", now);
        return false;
    }
    if (!result.written) {
        const std::string failure = "Cannot save " + name_ + " (" + std::strerror(result.error) + "); retrying";
        if (!failing_ || failure != failure_) std::fprintf(stderr, "nym-control: %s\n", failure.c_str());
        if (!failing_ || failure != failure_) ++revision_;
        failing_ = true;
        failure_ = failure;
        lastFailure_ = now;
        return false;
    }
    if (failing_) ++revision_;
    failing_ = false;
    keepOld_ = false;
    if (result.kept) {
        Say(name_ + " could not be used (" + keepReason_ + "): the old one is kept as " + name_ + ".bad", now);
    }
    return true;
}

void DataFile::Say(const std::string& text, uint32_t now) {
    std::fprintf(stderr, "nym-control: %s\n", text.c_str());
    // Notices said together stay together.
    const bool fresh = !notice_.empty() && static_cast<int32_t>(now - noticeAt_) < static_cast<int32_t>(kNoticeMs);
    notice_ = fresh ? notice_ + "; " + text : text;
    noticeAt_ = now;
    ++revision_;
}

std::string DataFile::Notice(uint32_t now) const {
    if (failing_) return failure_;
    if (!notice_.empty() && static_cast<int32_t>(now - noticeAt_) < static_cast<int32_t>(kNoticeMs)) return notice_;
    return {};
}

uint32_t DataFile::NoticeKey(uint32_t now) const {
    const bool fresh = !notice_.empty() && static_cast<int32_t>(now - noticeAt_) < static_cast<int32_t>(kNoticeMs);
    return revision_ * 2u + (failing_ || fresh ? 1u : 0u);
}

}  // namespace nym
