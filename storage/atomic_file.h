#pragma once
// Rewrites a file so that a crash or a full disk never leaves it half
// written: a temporary file beside it, flushed to disk, then renamed over it.
#include <string>

struct FileWriteResult {
    bool written = false;
    bool readOnly = false;  // the old file may not be written: it was left alone
    bool kept = false;      // the old file is now NAME.bad
    int error = 0;          // errno of the step that failed
    explicit operator bool() const { return written; }
};

// Writes `bytes` as `path`. An existing regular file keeps its permission
// bits; one that nobody may write (no write bit, or no write access) is a
// user protecting it and is left as it is (readOnly). With `keepOld` the file
// under the name (anything but a directory) is first renamed to NAME.bad,
// replacing an older one, so what the reader could not use is not lost.
// Temporary files NAME.<pid>.tmp of processes that no longer run (a run
// killed during a save) are removed first.
FileWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes, bool keepOld = false);

// NAME.bad: where WriteFileAtomically keeps a file it was told to keep.
std::string KeptFilePath(const std::string& path);
