#include "midi/mapping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "midi/level_curve.h"

namespace nym::midi {
namespace {

constexpr Action kActions[] = {Action::kLevel,      Action::kLevelUp,    Action::kLevelDown,  Action::kMuteAll,
                               Action::kClearSolos, Action::kReference1, Action::kReference2, Action::kReference3,
                               Action::kFaderSource, Action::kRecallPreset};
constexpr Source kSources[] = {Source::kControlChange, Source::kNote, Source::kProgramChange};

// Whether `source` can drive `action`; the reason when not.
const char* Unsuited(Action action, Source source) {
    if (action == Action::kLevel && source != Source::kControlChange) return "level takes a controller (cc)";
    if (action == Action::kRecallPreset && source != Source::kProgramChange) return "recall-preset takes program";
    if (action != Action::kRecallPreset && source == Source::kProgramChange)
        return "program recalls presets only (recall-preset)";
    return nullptr;
}

// Joins the parts by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
// literal plus a temporary string.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

bool SameInput(const Binding& a, const Binding& b) {
    return a.source == b.source && a.channel == b.channel && a.number == b.number;
}

std::string InputText(const Binding& b) {
    std::string text = Cat({SourceName(b.source), " ", std::to_string(b.channel)});
    if (b.source != Source::kProgramChange) text += Cat({" ", std::to_string(b.number)});
    return text;
}

// A decimal number of at most three digits within lo..hi.
bool SmallNumber(std::string_view word, int lo, int hi, uint8_t& out) {
    if (word.empty() || word.size() > 3) return false;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

std::vector<std::string_view> Words(std::string_view line) {
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string Quoted(std::string_view word) {
    // A word from the file, cut short and without control bytes, for a message.
    std::string text;
    for (const char c : word.substr(0, 24)) text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return Cat({"'", text, word.size() > 24 ? "...'" : "'"});
}

// One line's binding; false with the reason when it has none.
bool ParseLine(const std::vector<std::string_view>& words, Binding& b, std::string& reason) {
    bool known = false;
    for (const Action a : kActions) {
        if (words[0] == ActionName(a)) {
            b.action = a;
            known = true;
        }
    }
    if (!known) {
        reason = Cat({"unknown action ", Quoted(words[0])});
        return false;
    }
    if (words.size() < 2) {
        reason = "missing source (cc, note or program)";
        return false;
    }
    known = false;
    for (const Source s : kSources) {
        if (words[1] == SourceName(s)) {
            b.source = s;
            known = true;
        }
    }
    if (!known) {
        reason = Cat({"unknown source ", Quoted(words[1]), " (cc, note or program)"});
        return false;
    }
    if (const char* why = Unsuited(b.action, b.source)) {
        reason = why;
        return false;
    }
    if (words.size() < 3) {
        reason = "missing channel";
        return false;
    }
    if (!SmallNumber(words[2], 1, 16, b.channel)) {
        reason = Cat({"channel ", Quoted(words[2]), " is not 1 to 16"});
        return false;
    }
    const std::size_t count = b.source == Source::kProgramChange ? 3 : 4;
    b.number = 0;
    if (count == 4) {
        if (words.size() < 4) {
            reason = "missing number";
            return false;
        }
        if (!SmallNumber(words[3], 0, 127, b.number)) {
            reason = Cat({"number ", Quoted(words[3]), " is not 0 to 127"});
            return false;
        }
    }
    if (words.size() > count) {
        reason = Cat({"unexpected ", Quoted(words[count])});
        return false;
    }
    return true;
}

// Why `b` cannot join `bindings` (lines: the line of each, or empty), or "".
std::string Conflict(const std::vector<Binding>& bindings, const std::vector<int>& lines, const Binding& b) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const std::string where = lines.empty() ? "" : Cat({" on line ", std::to_string(lines[i])});
        if (SameInput(bindings[i], b)) return Cat({InputText(b), " is bound already", where});
        if (b.action == Action::kLevel && bindings[i].action == Action::kLevel) return Cat({"level is bound already", where});
    }
    return "";
}

}  // namespace

const char* ActionName(Action action) {
    switch (action) {
        case Action::kLevel: return "level";
        case Action::kLevelUp: return "level-up";
        case Action::kLevelDown: return "level-down";
        case Action::kMuteAll: return "mute-all";
        case Action::kClearSolos: return "clear-solos";
        case Action::kReference1: return "reference-1";
        case Action::kReference2: return "reference-2";
        case Action::kReference3: return "reference-3";
        case Action::kFaderSource: return "fader-source";
        case Action::kRecallPreset: return "recall-preset";
    }
    return "?";
}

const char* SourceName(Source source) {
    switch (source) {
        case Source::kControlChange: return "cc";
        case Source::kNote: return "note";
        case Source::kProgramChange: return "program";
    }
    return "?";
}

bool Mapping::Read(std::string_view text, std::vector<MappingError>& errors) {
    errors.clear();
    std::vector<Binding> bindings;
    std::vector<int> lines;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        Binding b;
        std::string reason;
        if (ParseLine(words, b, reason)) reason = Conflict(bindings, lines, b);
        if (!reason.empty()) {
            errors.push_back({number, reason});
            continue;
        }
        bindings.push_back(b);
        lines.push_back(number);
    }
    if (!errors.empty()) return false;
    bindings_ = std::move(bindings);
    return true;
}

std::string Mapping::Write() const {
    std::string text = "# NYM Control MIDI mapping: ACTION SOURCE CHANNEL [NUMBER]\n";
    for (const Binding& b : bindings_) text += Cat({ActionName(b.action), " ", InputText(b), "\n"});
    return text;
}

bool Mapping::Add(const Binding& binding, std::string& reason) {
    const char* why = Unsuited(binding.action, binding.source);
    if (binding.channel < 1 || binding.channel > 16) why = "channel is not 1 to 16";
    if (binding.number > 127 || (binding.source == Source::kProgramChange && binding.number != 0))
        why = "number is not 0 to 127 (0 for program)";
    if (why != nullptr) {
        reason = why;
        return false;
    }
    reason = Conflict(bindings_, {}, binding);
    if (!reason.empty()) return false;
    bindings_.push_back(binding);
    return true;
}

bool Mapping::Resolve(const Message& message, Event& out) const {
    for (const Binding& b : bindings_) {
        if (b.channel != message.channel) continue;
        switch (message.kind) {
            case Message::Kind::kControlChange:
                if (b.source != Source::kControlChange || b.number != message.number) continue;
                if (b.action == Action::kLevel) {
                    out = {Action::kLevel, ControllerToLevel(message.value)};
                    return true;
                }
                if (message.value < 64) return false;  // a button's release
                out = {b.action, 0};
                return true;
            case Message::Kind::kNoteOn:
                if (b.source != Source::kNote || b.number != message.number) continue;
                out = {b.action, 0};
                return true;
            case Message::Kind::kProgramChange:
                if (b.source != Source::kProgramChange) continue;
                if (message.number >= kPresetCount) return false;
                out = {Action::kRecallPreset, message.number + 1};
                return true;
            case Message::Kind::kNoteOff:
                return false;
        }
    }
    return false;
}

bool Mapping::Feedback(int32_t tenths, std::array<uint8_t, 3>& bytes) const {
    for (const Binding& b : bindings_) {
        if (b.action != Action::kLevel) continue;
        bytes = {static_cast<uint8_t>(0xB0 | (b.channel - 1)), b.number, LevelToController(tenths)};
        return true;
    }
    return false;
}

bool LoadMappingFile(const std::string& path, Mapping& mapping, std::vector<std::string>& messages) {
    messages.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        messages.push_back(Cat({path, ": cannot be read (", std::strerror(errno), ")"}));
        return false;
    }
    std::string text(kMappingFileMaxBytes + 1, '\0');
    const std::size_t size = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        messages.push_back(Cat({path, ": cannot be read"}));
        return false;
    }
    if (size > kMappingFileMaxBytes) {
        messages.push_back(Cat({path, ": longer than ", std::to_string(kMappingFileMaxBytes), " bytes"}));
        return false;
    }
    text.resize(size);
    std::vector<MappingError> errors;
    if (mapping.Read(text, errors)) return true;
    for (const MappingError& e : errors) messages.push_back(Cat({path, ":", std::to_string(e.line), ": ", e.reason}));
    return false;
}

}  // namespace nym::midi
