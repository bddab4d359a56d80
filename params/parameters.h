// The parameters get, set and watch know: name, scope, unit and the engine
// calls that reach them, with the conversion between words and user units.
#ifndef NYM_TOOLS_NYMCTL_PARAMETERS_H
#define NYM_TOOLS_NYMCTL_PARAMETERS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "params/names.h"

namespace nym::ctl {

enum class Scope { kNetwork, kSpeaker };

enum class Unit {
    kTenthDb,   // attenuation in 0.1 dB steps, shown in dB
    kHalfDb,    // attenuation in 0.5 dB steps, shown in dB
    kMetres,    // centimetres, shown in metres
    kDegrees,   // whole degrees
    kOnOff,     // 0 or 1
    kChoice,    // one of a list of labels
    kNumber,    // a plain word (bit fields, masks)
};

struct Parameter {
    const char* name;
    Scope scope;
    Unit unit;
    double min;  // limits in user units (for choices: unused)
    double max;
    std::span<const Choice> choices;
    int32_t (*get)(int32_t handle, uint8_t slot);
    void (*set)(int32_t handle, uint8_t slot, int32_t word);
    const char* help;
};

extern const std::span<const Parameter> kParameters;

const Parameter* FindParameter(std::string_view name);

// The word for a typed value, or nothing (and why) when it does not parse or
// lies outside the limits.
std::optional<int32_t> ParseValue(const Parameter& p, std::string_view text, std::string& why);

// A word as the value set accepts ("-12.5", "on", "5.1 analog"); with
// withUnit, followed by its unit ("-12.5 dB", "0.35 m").
std::string FormatValue(const Parameter& p, int32_t word, bool withUnit);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_PARAMETERS_H
