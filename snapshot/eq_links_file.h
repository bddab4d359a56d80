// The application's EqLinks.ini, read and written without the application:
// three lines "enabled,count,m1,...,m18," (docs/data-files.md), members being
// monitor tasks, the first count of them in use.
#ifndef NYM_SNAPSHOT_EQ_LINKS_FILE_H
#define NYM_SNAPSHOT_EQ_LINKS_FILE_H

#include <array>
#include <string>
#include <string_view>

#include "snapshot/snapshot.h"

namespace nym::snapshot {

using LinkGroups = std::array<LinkGroup, kLinkGroups>;

// The groups of the file's text; a line that is not a whole group leaves its
// group empty, as the application reads it.
LinkGroups ParseEqLinks(std::string_view text);
std::string FormatEqLinks(const LinkGroups& groups);

// The groups of the file at path: empty groups when there is none, or it is
// not a regular file under 1024 bytes.
LinkGroups ReadEqLinks(const std::string& path);
// Writes the file through a temporary one renamed over it.
bool WriteEqLinks(const std::string& path, const LinkGroups& groups, std::string& why);

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_EQ_LINKS_FILE_H
