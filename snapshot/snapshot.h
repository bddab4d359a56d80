// A snapshot: the whole speaker network as one value, kept in one JSON file.
// Speakers are keyed by serial; every word is kept raw, as the speakers hold
// it, and shown in the user's unit beside it (words.h says which words).
#ifndef NYM_SNAPSHOT_SNAPSHOT_H
#define NYM_SNAPSHOT_SNAPSHOT_H

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nym::snapshot {

inline constexpr int kSchemaVersion = 1;
inline constexpr int kBands = 4;
inline constexpr int kPresets = 32;
inline constexpr int kLinkGroups = 3;

// One equaliser band as it travels on the wire: whole hertz, width and level
// in hundredths.
struct Band {
    int32_t type = 0;  // 0 off, 1 parametric, 2 notch, 3 low shelf, 4 high shelf, 5 low pass, 6 high pass
    int32_t frequencyHz = 0;
    int32_t widthHundredths = 0;
    int32_t slope = 0;
    int32_t levelHundredths = 0;
    bool operator==(const Band&) const = default;
};

struct Speaker {
    int32_t serial = 0;
    int32_t slot = 0;  // where it was found; restores match by serial, not slot
    bool master = false;
    int32_t model = 0;
    int32_t role = 0;
    std::map<std::string, int32_t> words;          // by name (words.h)
    bool eqInForce = false;                        // word 28: the host's coefficients are in force
    std::optional<std::array<Band, kBands>> bands;  // only from speakers that report their bands
    std::map<std::string, std::string> firmware;   // component -> "1.05", when known
    bool operator==(const Speaker&) const = default;
};

// One equaliser link group of EqLinks.ini: members are monitor tasks (roles).
struct LinkGroup {
    bool enabled = false;
    std::vector<int32_t> members;
    bool operator==(const LinkGroup&) const = default;
};

struct Snapshot {
    int schema = kSchemaVersion;
    std::string saved;    // UTC, ISO 8601
    std::string program;  // "nymctl 1.67.0"
    std::map<std::string, int32_t> network;  // by name (words.h)
    std::vector<std::string> presetNames;    // 32, with their "#n  " prefix
    std::optional<std::array<LinkGroup, kLinkGroups>> links;  // when a data folder was read
    std::vector<Speaker> speakers;            // in slot order
    bool operator==(const Snapshot&) const = default;

    const Speaker* FindSerial(int32_t serial) const;
};

// The document's text, pretty-printed, ending with a newline.
std::string Write(const Snapshot& snapshot);

// Reads and checks a document. On failure gives nothing and sets error to
// "path: reason", such as "speakers[2].words.volume.word: not a number".
std::optional<Snapshot> Read(const std::string& text, std::string& error);

// Reads a file (a regular file of at most kFileLimit bytes); error as Read,
// or "FILE: reason" when the file cannot be read; opened (may be null) tells
// whether the file itself could be read.
inline constexpr uint64_t kFileLimit = 4u << 20;
std::optional<Snapshot> ReadFile(const std::string& path, std::string& error, bool* opened = nullptr);

// Writes the document through a temporary file renamed over path, so that a
// failed save leaves an older file whole. False, with a reason, on failure.
bool WriteFile(const std::string& path, const Snapshot& snapshot, std::string& error);

// The current time as the document keeps it: "2026-12-13T17:04:05Z".
std::string UtcNow();

}  // namespace nym::snapshot

#endif  // NYM_SNAPSHOT_SNAPSHOT_H
