// A snapshot from the engine's records, and a planned change put back into
// them. The engine holds what the speakers last reported: the caller reads
// the network first (each speaker's words, and the bands of the speakers that
// report them) and ticks the engine afterwards to send what Apply set.
#ifndef NYM_SNAPSHOT_CAPTURE_H
#define NYM_SNAPSHOT_CAPTURE_H

#include <cstdint>
#include <optional>
#include <string>

#include "snapshot/compare.h"
#include "snapshot/snapshot.h"

namespace nym::snapshot {

// Whether the speaker reports its bands (word 30 bit 1): only then are its
// bands known, and the caller reads them (CommRefreshSpeakerEQ) before a
// capture.
bool ReportsBands(int32_t handle, uint8_t slot);

// Every bound speaker, the network words, the 32 preset names; the link
// groups when given. Firmware versions are not known to a running link and
// are left out.
Snapshot Capture(int32_t handle, const std::string& program,
                 const std::optional<std::array<LinkGroup, kLinkGroups>>& links);

// Puts one change into the engine. Words only change the records (the next
// tick sends them); a role and a preset name are sent now; bands are sent now
// (CommSendBqUpdate, which blocks up to 0.8 s); link groups are written to
// linksPath. False, with why, when the link file could not be written.
bool Apply(int32_t handle, const Change& change, const std::string& linksPath, std::string& why);

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_CAPTURE_H
