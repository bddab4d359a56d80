// What the fuzz targets over nym-sim share: the built-in networks, and the
// comparison that tells whether something changed a network.
#ifndef NYM_FUZZ_SIM_STATE_H
#define NYM_FUZZ_SIM_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "sim/builtin.h"
#include "sim/network.h"

namespace nym::fuzz {

// Built-in network number pick (modulo their count), parsed once.
inline const sim::Network& BuiltinAt(uint8_t pick) {
    static const std::vector<sim::Network> networks = [] {
        std::vector<sim::Network> all;
        for (const std::string& name : sim::BuiltinNames()) {
            sim::Network net;
            if (!sim::BuiltinNetwork(name, net)) __builtin_trap();
            all.push_back(net);
        }
        if (all.empty()) __builtin_trap();
        return all;
    }();
    return networks[pick % networks.size()];
}

// Each speaker's identity, words, bands, names, kept coefficients, run mode
// and upload, and the stored presets.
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
