// What the fuzz targets over nym-sim compare to tell whether something
// changed a network: each speaker's identity, words, bands, names, kept
// coefficients, run mode and upload, and the stored presets.
#ifndef NYM_FUZZ_SIM_STATE_H
#define NYM_FUZZ_SIM_STATE_H

#include "sim/network.h"

namespace nym::fuzz {

inline bool SameState(const sim::Network& a, const sim::Network& b) {
    if (a.speakers.size() != b.speakers.size() || a.hostSerial != b.hostSerial || a.presets != b.presets) return false;
    for (std::size_t i = 0; i < a.speakers.size(); ++i) {
        const auto& s = a.speakers[i];
        const auto& t = b.speakers[i];
        if (s.device != t.device || s.serial != t.serial || s.role != t.role || s.present != t.present ||
            s.master != t.master || s.words != t.words || s.bands != t.bands || s.names != t.names ||
            s.coefficients.values != t.coefficients.values || s.coefficients.shifts != t.coefficients.shifts ||
            s.coefficients.frames != t.coefficients.frames || s.mode != t.mode ||
            s.upload.active != t.upload.active || s.upload.received != t.upload.received ||
            s.upload.blocks != t.upload.blocks || s.upload.image != t.upload.image)
            return false;
    }
    return true;
}

}  // namespace nym::fuzz

#endif  // NYM_FUZZ_SIM_STATE_H
