#pragma once
// The settings file NYMSETTINGS.INI in the data folder: six integer keys.
#include <cstdint>
#include <string>

namespace nym {

struct Settings {
    int32_t pollTimeout = 150;     // POLLTIMEOUT: timer period after the reconnect prompt, ms
    int32_t probeTimeout = 400;    // PROBETIMEOUT: CommSetProbeDelayTime
    int32_t connTimeout = 9000;    // CONNTIMEOUT: CommSetConnectTimeout
    int32_t globalTimeout = 15000; // GLOBALTIMEOUT: CommSetGlobalTimeout; the connect watchdog in ms
    int32_t comPort = 1;           // COMPORT
    int32_t serialNo = 876532;     // SERIALNO: CommSetMySerial
};

// The data folder (ends in '/'), created with its parents: NYM_DATA_DIR when set,
// else the XDG data folder followed by "Morvane/NYM Control/".
std::string DataFolder();

// Sets the defaults, then reads `path`. False when the file cannot be opened.
bool LoadSettings(const std::string& path, Settings& settings);
// The six-line text, LF line ends, no newline after the last line.
std::string FormatSettings(const Settings& settings);
// Rewrites `path` atomically. False when nothing could be written; the old file is then intact.
bool SaveSettings(const std::string& path, const Settings& settings);

}  // namespace nym
