// Ctrl-C and termination requests, noted in a flag that the loops poll so
// that every verb ends through its normal path (disconnect, upload end phase).
#ifndef NYM_TOOLS_NYMCTL_STOP_H
#define NYM_TOOLS_NYMCTL_STOP_H

namespace nym::ctl {

// Catches SIGINT and SIGTERM; a second one ends the process at once.
void InstallStopHandler();
bool StopRequested();

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_STOP_H
