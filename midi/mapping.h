// The MIDI mapping: which note, controller or program change does what. Read
// from and written to a text file of one binding per line (docs/midi.md).
#ifndef NYM_MIDI_MAPPING_H
#define NYM_MIDI_MAPPING_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/decoder.h"

namespace nym::midi {

// The mapping file's name in the data folder.
constexpr const char* kMappingFileName = "MidiMapping.txt";
// Longer files are refused before they are read.
constexpr std::size_t kMappingFileMaxBytes = 64 * 1024;
// Presets that a program change can recall: program 0..31 is preset 1..32.
constexpr int32_t kPresetCount = 32;

enum class Action : uint8_t {
    kLevel,        // a controller sets the master level through the curve
    kLevelUp,
    kLevelDown,
    kMuteAll,
    kClearSolos,
    kReference1,
    kReference2,
    kReference3,
    kFaderSource,  // the fader drives the volume again
    kRecallPreset,
};

enum class Source : uint8_t { kControlChange, kNote, kProgramChange };

struct Binding {
    Action action = Action::kLevel;
    Source source = Source::kControlChange;
    uint8_t channel = 1;  // 1..16
    uint8_t number = 0;   // note or controller 0..127; 0 for a program change
    bool operator==(const Binding&) const = default;
};

// What an incoming message asks for. value: the level in tenths of a dB for
// kLevel, the preset 1..32 for kRecallPreset, 0 otherwise.
struct Event {
    Action action = Action::kLevel;
    int32_t value = 0;
    bool operator==(const Event&) const = default;
};

struct MappingError {
    int line = 0;  // 1-based
    std::string reason;
};

class Mapping {
public:
    const std::vector<Binding>& Bindings() const { return bindings_; }

    // Reads the text of a mapping file. On success replaces the bindings and
    // returns true; otherwise leaves them as they were and lists every faulty
    // line in `errors`.
    bool Read(std::string_view text, std::vector<MappingError>& errors);

    // The bindings as a file that Read takes back, one line each in order.
    std::string Write() const;

    // Adds a binding (for a learn dialog); false, with the reason, when the
    // message is bound already or does not suit the action.
    bool Add(const Binding& binding, std::string& reason);

    // The event a decoded message asks for, if it is bound. Notes act on
    // note-on; controllers bound to a button action act when the value
    // reaches 64 (pressed).
    bool Resolve(const Message& message, Event& out) const;

    // The controller message that shows `tenths` on the level's controller:
    // false when no controller is bound to the level.
    bool Feedback(int32_t tenths, std::array<uint8_t, 3>& bytes) const;

private:
    std::vector<Binding> bindings_;
};

// Reads the mapping file at `path` (at most kMappingFileMaxBytes). Failures
// come as "path:line: reason" lines (line 0 omitted when the file as a whole
// cannot be read).
bool LoadMappingFile(const std::string& path, Mapping& mapping, std::vector<std::string>& messages);

const char* ActionName(Action action);
const char* SourceName(Source source);

}  // namespace nym::midi

#endif  // NYM_MIDI_MAPPING_H
