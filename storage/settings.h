#pragma once
// The settings file NYMSETTINGS.INI in the data folder: six integer keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/atomic_file.h"
#include "storage/data_file.h"

namespace nym {

struct Settings {
    int32_t pollTimeout = 150;     // POLLTIMEOUT: timer period after the reconnect prompt, ms
    int32_t probeTimeout = 400;    // PROBETIMEOUT: SpeakerLink::SetProbeDelay
    int32_t connTimeout = 9000;    // CONNTIMEOUT: SpeakerLink::SetConnectTimeout
    int32_t globalTimeout = 15000; // GLOBALTIMEOUT: SpeakerLink::SetGlobalTimeout; the connect watchdog in ms
    int32_t comPort = 1;           // COMPORT
    int32_t serialNo = 876532;     // SERIALNO: SpeakerLink::SetMySerial
};

inline constexpr const char* kSettingsFileName = "NYMSETTINGS.INI";
// A line longer than this (not counting its LF or CR LF) is ignored as a whole.
inline constexpr std::size_t kSettingsLineLimit = 95;
// Reading stops after this many bytes: a settings file is about 100 bytes, and a
// huge file under the name must not stall the start. Lines up to the limit apply.
inline constexpr std::size_t kSettingsReadLimit = 4u << 20;

// The data folder (ends in '/'), created with its parents: NYM_DATA_DIR when set,
// else the XDG data folder followed by "Morvane/NYM Control/".
std::string DataFolder();
// `folder` (ending in '/') followed by "NYMSETTINGS.INI".
std::string SettingsPath(const std::string& folder);

// Sets the defaults, then reads `path`. False when the file cannot be opened
// (missing, unreadable, not a regular file); the defaults then stay. `found`
// (may be null) tells which, and whether some lines were not understood.
// Reading: one line per LF (a CR before it is dropped); the key is the first
// word; the value is read with "%i" after the first '='; unknown keys, lines
// without '=' and lines over kSettingsLineLimit are ignored; the first
// occurrence of a key with a readable value wins; a value "%i" cannot read
// (or one beyond 32 bits) keeps the value the key had.
bool LoadSettings(const std::string& path, Settings& settings, FileFound* found = nullptr);
// The reading of LoadSettings on a file's text, applied over `settings`.
// False when a line that is not blank set nothing (the text holds more than a
// rewrite keeps).
bool ReadSettingsText(std::string_view text, Settings& settings);
// Puts every value outside its sensible range back to its default. Returns
// what was ignored, as "KEY = value", joined by ", " ("" when nothing was).
std::string ApplySettingRanges(Settings& settings);
// The six-line text, LF line ends, no newline after the last line.
std::string FormatSettings(const Settings& settings);
// Rewrites `path` atomically (WriteFileAtomically: a temporary file in the
// same folder, fsync, rename over the old one; `keepOld` keeps the old one as
// NAME.bad). Not written when that fails; the old file is then untouched.
FileWriteResult SaveSettings(const std::string& path, const Settings& settings, bool keepOld = false);

}  // namespace nym
