// Preset.ini: the persistent copy of the preset-name table, 32 lines of names
// in the instance's folder. A PresetFile lives on the caller's stack for one
// exported call (about 5 KB) and keeps the text of its last failure.
#ifndef NYM_ENGINE_PRESET_FILE_H
#define NYM_ENGINE_PRESET_FILE_H

#include <cstddef>
#include <cstdint>

#include "engine/preset_names.h"

namespace nym {

// Files of this length or longer are refused when read; a rewrite whose text
// would reach it is refused as well, since it could not be read back.
inline constexpr uint32_t kPresetFileLimit = 4096;
// Paths of this length or longer are refused.
inline constexpr std::size_t kPresetPathLimit = 256;
inline constexpr std::size_t kPresetFolderSize = 500;

class PresetFile {
public:
    // folder: the instance's folder, ending with '/' (the file name is
    // appended directly); nullptr counts as empty. At most 499 characters
    // are kept.
    explicit PresetFile(const char* folder);
    ~PresetFile();
    PresetFile(const PresetFile&) = delete;
    PresetFile& operator=(const PresetFile&) = delete;

    // Fills the table from the file. On failure the table is left empty
    // (unless the file could not be opened or sized) and errorText says why.
    bool ReadNames();
    // Rewrites the file from the table through a temporary file in the same
    // folder that is renamed over the old one, so a failure at any point
    // leaves the previous file as it was. A text of kPresetFileLimit bytes or
    // more is refused with the writing error and nothing is touched. An
    // existing file keeps its permission bits; one that is not writable
    // (a user protecting it) is refused with the creating error. An existing
    // file the reader refuses for its size is kept as Preset.ini.bad
    // (replacing an older one) before the new file takes its name.
    bool WriteNames();
    // Copies the name of index 0..31 into buffer: at most size - 1 characters
    // and a terminator; a size of 0 or less writes nothing. User presets
    // (index < 15) come from the file, all others and every name after a
    // failed read are the defaults. False when nothing was copied.
    bool GetName(char* buffer, int index, int32_t size);
    // Stores name (at most 255 characters) as entry index 0..31 and rewrites
    // the file; the table falls back to the defaults when the file cannot be
    // read. Control bytes (below 0x20, and 0x7F) are stored as spaces so that
    // a name can never split or shift the lines of the file.
    bool SetName(const char* name, int index);
    // Copies the 32 default names into the table and rewrites the file.
    bool SetDefaultNames();

    // Message of the last failure ("" when nothing failed).
    const char* ErrorText() const { return errorText; }

private:
    void FormPath();
    bool PathIsValid();
    bool Fail(const char* message);
    // Fail, and the outcome of this rewrite for LastPresetWriteError.
    bool FailWrite(const char* message);
    void CloseFile();

    int file = -1;            // open descriptor, or -1
    uint32_t length = 0;      // length of the file being read
    char text[kPresetFileLimit];
    uint32_t textLength = 0;  // bytes put into text when writing
    char errorText[256];
    char filePath[kPresetFolderSize];  // folder + "Preset.ini", cut at 499
    char folder[kPresetFolderSize];
    uint8_t loaded = 0;       // 1 once the file has been read
};

// The text of Preset.ini for table into out: each name, then a line feed.
// Returns its length, or kPresetFileLimit when it would reach that length
// (out then holds a part of it).
uint32_t JoinPresetNames(const PresetNameTable& table, char (&out)[kPresetFileLimit]);

// Fills table from the text of Preset.ini (length bytes): line k names entry
// k up to its first '\0' and at most 255 characters, the rest of the line is
// dropped; a line that starts with '\0' ends the text. Entries past the last
// line are empty.
void SplitPresetNames(const char* text, uint32_t length, PresetNameTable& table);

// The error text of the last rewrite of Preset.ini in this process; "" when
// it succeeded or none was tried. The exported calls pass no result on, so
// a program that changes names reads this after each change.
const char* LastPresetWriteError();

// Stores preset names that the master speaker reported (group 7 of a values
// reply): bytes are the raw name bytes after the start byte, up to the end
// byte. Each complete run of 15 bytes names one preset, the first one being
// start / 5; a first byte of 0 or 127 means "User". Every name goes through
// PresetFile::SetName with its "#n  " prefix. An incomplete last run and any
// run past entry 31 are dropped.
void StorePresetNamesFromSpeaker(const char* folder, int start, const uint8_t* bytes, std::size_t count);

}  // namespace nym

#endif  // NYM_ENGINE_PRESET_FILE_H
