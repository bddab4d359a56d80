// The networks nym-sim offers without a file: "stereo" (2 speakers),
// "5.1" (6, with a subwoofer), "5.3" (7) and "full" (18).
#ifndef NYM_SIM_BUILTIN_H
#define NYM_SIM_BUILTIN_H

#include <string>
#include <vector>

#include "sim/network.h"

namespace nym::sim {

std::vector<std::string> BuiltinNames();

// The description of a built-in network in the file format; empty if unknown.
std::string BuiltinText(const std::string& name);

// Builds a built-in network; false if the name is unknown.
bool BuiltinNetwork(const std::string& name, Network& out);

}  // namespace nym::sim

#endif  // NYM_SIM_BUILTIN_H
