// Fuzzes the reader of the MIDI mapping file. A file it takes holds only
// bindings in range (channel 1..16, number 0..127, a source that suits the
// action, each input once, one level), and what it writes reads back as the
// same bindings and the same text. A file it refuses leaves the bindings as
// they were and names faulty lines in order, each within the file. Reading
// is deterministic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/mapping.h"

namespace {

using nym::midi::Action;
using nym::midi::Binding;
using nym::midi::Mapping;
using nym::midi::MappingError;
using nym::midi::Source;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckInRange(const std::vector<Binding>& bindings) {
    int levels = 0;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        Check(b.channel >= 1 && b.channel <= 16 && b.number <= 127);
        Check((b.action == Action::kRecallPreset) == (b.source == Source::kProgramChange));
        if (b.source == Source::kProgramChange) Check(b.number == 0);
        if (b.action == Action::kLevel) {
            Check(b.source == Source::kControlChange);
            ++levels;
        }
        for (std::size_t j = 0; j < i; ++j)
            Check(bindings[j].source != b.source || bindings[j].channel != b.channel || bindings[j].number != b.number);
    }
    Check(levels <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Mapping mapping;
    std::vector<MappingError> errors;
    Check(mapping.Read("level cc 1 7\nrecall-preset program 1\n", errors));
    const std::vector<Binding> before = mapping.Bindings();

    const bool taken = mapping.Read(text, errors);
    Mapping again;
    std::vector<MappingError> againErrors;
    Check(again.Read(text, againErrors) == taken && againErrors.size() == errors.size());
    if (!taken) {
        Check(mapping.Bindings() == before && !errors.empty());
        std::size_t lines = 1;
        for (const char c : text) lines += c == '\n';
        int last = 0;
        for (std::size_t i = 0; i < errors.size(); ++i) {
            Check(errors[i].line > last && static_cast<std::size_t>(errors[i].line) <= lines);
            Check(!errors[i].reason.empty() && errors[i].reason == againErrors[i].reason);
            last = errors[i].line;
        }
        return 0;
    }
    Check(errors.empty() && again.Bindings() == mapping.Bindings());
    CheckInRange(mapping.Bindings());
    const std::string written = mapping.Write();
    Mapping reread;
    Check(reread.Read(written, errors));
    Check(reread.Bindings() == mapping.Bindings() && reread.Write() == written);
    return 0;
}
