// Fuzzes the Preset.ini reader: the input is the file's text (the reader
// refuses files of kPresetFileLimit bytes or more, so longer inputs are cut).
//
// Checks that every entry is a bounded single line, that entry k is line k of
// the text as far as 255 characters and its first '\0' go, and that the text the writer makes
// of the table reads back as the same table and is written the same again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/preset_file.h"
#include "engine/preset_names.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Entries end within their field and hold no line feed.
void CheckBounded(const nym::PresetNameTable& table) {
    for (int k = 0; k < nym::kPresetCount; ++k) {
        const std::size_t n = strnlen(table[k], nym::kPresetNameSize);
        Check(n < nym::kPresetNameSize);
        Check(std::memchr(table[k], '\n', n) == nullptr);
    }
}

bool SameTable(const nym::PresetNameTable& a, const nym::PresetNameTable& b) {
    for (int k = 0; k < nym::kPresetCount; ++k) {
        if (std::strcmp(a[k], b[k]) != 0) return false;
    }
    return true;
}

nym::PresetNameTable gRead;
nym::PresetNameTable gReread;
char gText[nym::kPresetFileLimit];
char gRewritten[nym::kPresetFileLimit];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= nym::kPresetFileLimit) size = nym::kPresetFileLimit - 1;
    const char* text = reinterpret_cast<const char*>(data);
    const uint32_t length = static_cast<uint32_t>(size);

    // Entries hold leftovers of an earlier table, so that one left unset shows.
    for (int k = 0; k < nym::kPresetCount; ++k) std::memset(gRead[k], 'x', nym::kPresetNameSize - 1);
    nym::SplitPresetNames(text, length, gRead);
    CheckBounded(gRead);

    // Line by line against the text: a name ends at its line's end or first
    // '\0'; a line that starts with '\0' ends the text; lines past 32 are ignored.
    std::size_t at = 0;
    int k = 0;
    for (; k < nym::kPresetCount && at < size && text[at] != '\0'; ++k) {
        const char* feed = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        const std::size_t line = (feed != nullptr ? static_cast<std::size_t>(feed - text) : size) - at;
        const std::size_t kept = strnlen(text + at, line < nym::kPresetNameSize - 1 ? line : nym::kPresetNameSize - 1);
        Check(std::strlen(gRead[k]) == kept && std::memcmp(gRead[k], text + at, kept) == 0);
        at += line + 1;
    }
    for (; k < nym::kPresetCount; ++k) Check(gRead[k][0] == '\0');

    // What the writer makes of the table reads back as the same table.
    const uint32_t written = nym::JoinPresetNames(gRead, gText);
    if (written >= nym::kPresetFileLimit) {
        // Refused only when the names and their line feeds reach the limit.
        std::size_t total = 0;
        for (int i = 0; i < nym::kPresetCount; ++i) total += std::strlen(gRead[i]) + 1;
        Check(total >= nym::kPresetFileLimit);
        return 0;
    }
    Check(written > 0 && gText[written - 1] == '\n');
    nym::SplitPresetNames(gText, written, gReread);
    Check(SameTable(gRead, gReread));
    Check(nym::JoinPresetNames(gReread, gRewritten) == written);
    Check(std::memcmp(gText, gRewritten, written) == 0);
    return 0;
}
