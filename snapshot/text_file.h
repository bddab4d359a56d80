// Writing a whole text file so that a failure never leaves it half-written.
#ifndef NYM_SNAPSHOT_TEXT_FILE_H
#define NYM_SNAPSHOT_TEXT_FILE_H

#include <string>

namespace nym::snapshot {

// Writes text to a temporary file beside path, syncs it and renames it over
// path. False, with the reason, when that failed (path is then untouched).
bool WriteTextAtomically(const std::string& path, const std::string& text, std::string& why);

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_TEXT_FILE_H
