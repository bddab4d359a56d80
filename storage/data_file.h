#pragma once
// The application's own data files (NYMSETTINGS.INI, EqLinks.ini): reading
// them through the engine's bounded regular-file reader, and keeping their
// rewrites safe: a file that could not be used is kept as NAME.bad, a
// read-only file is never written, a failed save is retried with a back-off
// and shown until one succeeds.
#include <cstdint>
#include <string>
#include <utility>

namespace nym {

// What a reader found under a file's name.
struct FileFound {
    enum Kind { kMissing, kRead, kUnreadable } kind = kMissing;
    bool damaged = false;   // read, but parts of it were not understood (a rewrite would lose them)
    bool readOnly = false;  // read, and nobody may write it
    std::string reason;     // why it could not be read or was not understood
};

// Reads at most `limit` bytes of `path` into `text`: only a regular file, opened
// without waiting (a FIFO never holds the start). `size` gets the file's length.
FileFound ReadDataFile(const std::string& path, std::size_t limit, std::string& text, uint64_t* size = nullptr);

class DataFile {
public:
    static constexpr uint32_t kRetryMs = 5000;    // a failed save is tried again after this
    static constexpr uint32_t kNoticeMs = 30000;  // how long a one-off notice stays on the status line

    // `path` of the file; its `name` as the messages show it.
    DataFile(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}

    // What the reader found at start: a read-only file is never written (said
    // once now); a file that could not be read or understood is kept as
    // NAME.bad by the first rewrite.
    void Found(const FileFound& found, uint32_t now);
    // Writes `bytes` as the file unless it is read-only or the last failed
    // write is less than kRetryMs ago. True when the file now holds them.
    bool Save(const std::string& bytes, uint32_t now);
    // Whether Save would try a write at `now`: callers skip building the
    // bytes on the ticks between retries and for a read-only file.
    bool Due(uint32_t now) const {
        return !readOnly_ && !(failing_ && static_cast<int32_t>(now - lastFailure_) < static_cast<int32_t>(kRetryMs));
    }
    // Shows `text` once (the status line, for kNoticeMs, and standard error).
    void Say(const std::string& text, uint32_t now);
    // What the status line shows at `now`, "" for nothing: a failed save until
    // a save succeeds, else the last one-off notice while it is fresh.
    std::string Notice(uint32_t now) const;
    // Changes whenever Notice(now) does; cheap enough for every tick.
    uint32_t NoticeKey(uint32_t now) const;

    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }
    // Writes tried so far (a refused read-only file counts none).
    int Attempts() const { return attempts_; }

private:
    std::string path_;
    std::string name_;
    bool readOnly_ = false;
    bool keepOld_ = false;
    std::string keepReason_;
    bool failing_ = false;
    std::string failure_;
    uint32_t lastFailure_ = 0;
    int attempts_ = 0;
    std::string notice_;
    uint32_t noticeAt_ = 0;
    uint32_t revision_ = 0;  // counts changes of the notice or the failure
};

}  // namespace nym
