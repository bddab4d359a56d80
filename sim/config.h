// Network description files: a [network] section and one [speaker] section
// per speaker, "key = value" lines, full-line comments starting with # or ;.
// sim/README.md documents every key; sim/networks/ holds an example.
#ifndef NYM_SIM_CONFIG_H
#define NYM_SIM_CONFIG_H

#include <string>

#include "sim/network.h"

namespace nym::sim {

// Parses a network description. On success out is replaced and true is
// returned; on failure out is left untouched and error names the source,
// the line and the key at fault, e.g. "studio.conf:12: word.40: index must be 0..34".
bool ParseNetwork(const std::string& text, const std::string& source, Network& out, std::string& error);

// Network files larger than this are refused unread.
inline constexpr std::size_t kMaxNetworkFileBytes = 1 << 20;

// Reads and parses a file; the file name is the source in messages. Only a
// regular file of at most kMaxNetworkFileBytes is read; anything else is
// refused as "FILE: is a directory", "FILE: not a regular file" or
// "FILE: larger than 1 MiB".
bool LoadNetworkFile(const std::string& path, Network& out, std::string& error);

}  // namespace nym::sim

#endif  // NYM_SIM_CONFIG_H
