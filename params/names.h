// The names the tool shows for codes: speaker roles, models, the choices of
// the global settings and the upload results.
#ifndef NYM_TOOLS_NYMCTL_NAMES_H
#define NYM_TOOLS_NYMCTL_NAMES_H

#include <optional>
#include <span>
#include <string_view>

#include "engine/include/nymcomm.h"

namespace nym::ctl {

// One entry of a choice list: its label and the word the speakers hold.
struct Choice {
    const char* label;
    int value;
};

inline constexpr Choice kRoles[] = {
    {"No task", NYM_ROLE_NONE},
    {"L Front", NYM_ROLE_L_FRONT},
    {"R Front", NYM_ROLE_R_FRONT},
    {"Center", NYM_ROLE_CENTER},
    {"(C) Sub", NYM_ROLE_C_SUB},
    {"L Sur", NYM_ROLE_L_SUR},
    {"R Sur", NYM_ROLE_R_SUR},
    {"C Sur", NYM_ROLE_C_SUR},
    {"L Sub", NYM_ROLE_L_SUB},
    {"R Sub", NYM_ROLE_R_SUB},
    {"LsChain", NYM_ROLE_LS_CHAIN},
    {"RsChain", NYM_ROLE_RS_CHAIN},
    {"L Inner", NYM_ROLE_L_INNER},
    {"R Inner", NYM_ROLE_R_INNER},
    {"Custom1", NYM_ROLE_CUSTOM1},
    {"Custom2", NYM_ROLE_CUSTOM2},
    {"Custom3", NYM_ROLE_CUSTOM3},
    {"Custom4", NYM_ROLE_CUSTOM4},
};

inline constexpr Choice kSetups[] = {
    {"Empty", 0},          {"Custom", 1},           {"Stereo analog", 2}, {"Stereo digital", 3},
    {"Stereo 192kHz", 11}, {"5.1 analog", 4},       {"5.1 digital", 5},   {"5.1 192kHz", 12},
    {"5.1 dig/6-Master", 6}, {"6.1 analog", 9},     {"6.1 digital", 10},  {"6.1 192kHz", 14},
    {"5.3 analog", 7},     {"5.3 digital", 8},      {"5.3 192kHz", 13},   {"5.3 dig-option", 15},
};

inline constexpr Choice kSleepModes[] = {
    {"Off", 1}, {"1h", 2}, {"1.5h", 3}, {"2h", 0}, {"2.5h", 4}, {"3h", 5}, {"5h", 6},
};

inline constexpr Choice kStandbyModes[] = {
    {"15min", 1}, {"30min", 0}, {"1h", 2}, {"1.5h", 3}, {"Off", 4},
};

inline constexpr Choice kBacklights[] = {{"Off", 0}, {"On", 1}, {"Auto", 2}};

inline constexpr Choice kSensitivities[] = {
    {"Off", 0}, {"+9 dBu", 1}, {"+15 dBu", 2}, {"+21 dBu", 3}, {"+27 dBu", 4},
};

inline constexpr Choice kRoomPositions[] = {
    {"Neutral", NYM_POSITION_NEUTRAL},   {"Wall", NYM_POSITION_WALL},
    {"Corner", NYM_POSITION_CORNER},     {"Console", NYM_POSITION_CONSOLE},
    {"Console Wall", NYM_POSITION_CONSOLE_WALL}, {"Console Corner", NYM_POSITION_CONSOLE_CORNER},
};

// Bit 0 pink noise, bit 1 the auxiliary signal.
inline constexpr Choice kTestSignals[] = {{"off", 0}, {"pink", 1}, {"aux", 2}, {"both", 3}};

inline constexpr Choice kLevelSources[] = {{"fader", 0}, {"ref1", 1}, {"ref2", 2}, {"ref3", 3}};

inline constexpr Choice kFilterTypes[] = {
    {"Band Off", NYM_FILTER_OFF},          {"Parametric", NYM_FILTER_PARAMETRIC}, {"Notch", NYM_FILTER_NOTCH},
    {"Low Shelf", NYM_FILTER_LOW_SHELF},   {"High Shelf", NYM_FILTER_HIGH_SHELF}, {"Low Pass", NYM_FILTER_LOW_PASS},
    {"High Pass", NYM_FILTER_HIGH_PASS},
};

// The label of value, or nullptr when the list has none.
const char* ChoiceLabel(std::span<const Choice> choices, int value);

// The value whose label matches text, ignoring case and blanks ("5.1analog"
// matches "5.1 analog"); otherwise a plain integer that is one of the
// list's values. Nothing when neither fits.
std::optional<int> MatchChoice(std::span<const Choice> choices, std::string_view text);

// Role name for a role number, "?" beyond 17.
const char* RoleName(int role);

// Model name of a speaker's model code (the firmware image type names).
const char* ModelName(int code);

// What a speaker's upload status means, as one result line says it.
const char* UploadStatusText(int status);

// Whether a status leaves the speaker in a good state: updated, or an image
// that does not concern it.
bool UploadStatusOk(int status);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_NAMES_H
