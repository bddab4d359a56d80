// The whole network read into the engine's records and captured as a
// snapshot: what snapshot save, diff and restore start from.
#ifndef NYM_TOOLS_NYMCTL_NETWORK_READ_H
#define NYM_TOOLS_NYMCTL_NETWORK_READ_H

#include "snapshot/snapshot.h"
#include "tools/nymctl/session.h"

namespace nym::ctl {

// Asks every speaker but the master (whose words came with the handshake)
// for its words, reads the bands of those that report them, then captures
// the records with the preset names and the data folder's link groups.
// kOk or a reported failure.
int ReadNetwork(Session& session, snapshot::Snapshot& out);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_NETWORK_READ_H
