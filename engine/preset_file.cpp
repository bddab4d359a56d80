#include "engine/preset_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/preset_names.h"
#include "engine/regular_file.h"
#include "engine/text_builder.h"

namespace nym {

namespace {

constexpr const char kFileName[] = "Preset.ini";
// Where a file the reader refuses is kept before it is rewritten.
constexpr const char kBadSuffix[] = ".bad";
constexpr const char kErrName[] = "ERROR invalid file name";
constexpr const char kErrCreate[] = "ERROR while creating new file (invalid file)";
constexpr const char kErrWrite[] = "ERROR while creating new file (writing data)";
constexpr const char kErrOpen[] = "ERROR while opening file (invalid file)";
constexpr const char kErrLength[] = "ERROR while obtaining fileinfo (fileLength)";
constexpr const char kErrTooBig[] = "ERROR preset file size too big";
constexpr const char kErrRead[] = "ERROR while obtaining fileinfo (read)";

// The outcome of the last rewrite, for LastPresetWriteError.
char gLastWriteError[256] = "";

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

PresetFile::PresetFile(const char* folderText) {
    text[0] = '\0';
    errorText[0] = '\0';
    folder[0] = '\0';
    TextBuilder(folder, sizeof folder).Put(folderText);
    FormPath();
}

PresetFile::~PresetFile() { CloseFile(); }

void PresetFile::FormPath() {
    // Cut at the field's size: a cut path is at least 499 characters long and
    // is therefore refused as a file name, never used.
    TextBuilder(filePath, sizeof filePath).Put(folder).Put(kFileName);
}

bool PresetFile::PathIsValid() {
    const std::size_t n = strnlen(filePath, sizeof filePath);
    return n > 0 && n < kPresetPathLimit;
}

bool PresetFile::Fail(const char* message) {
    TextBuilder(errorText, sizeof errorText).Put(message);
    return false;
}

bool PresetFile::FailWrite(const char* message) {
    TextBuilder(gLastWriteError, sizeof gLastWriteError).Put(message);
    return Fail(message);
}

const char* LastPresetWriteError() { return gLastWriteError; }

void PresetFile::CloseFile() {
    if (file >= 0) ::close(file);
    file = -1;
}

bool PresetFile::WriteNames() {
    gLastWriteError[0] = '\0';
    textLength = JoinPresetNames(PresetNames(), text);
    if (!PathIsValid()) return FailWrite(kErrName);
    if (textLength >= kPresetFileLimit) return FailWrite(kErrWrite);

    // A file the user protected by taking away its write permission stays
    // as it is: the rename below would replace it regardless.
    struct stat old;
    const bool oldFile = ::stat(filePath, &old) == 0 && S_ISREG(old.st_mode);
    if (oldFile) {
        const int probe = ::open(filePath, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return FailWrite(kErrCreate);
        ::close(probe);
    }
    // The reader refuses a file this large; what the user had is kept aside.
    const bool keepOld = oldFile && old.st_size >= static_cast<off_t>(kPresetFileLimit);

    // The temporary file carries the process id so that two programs sharing
    // the folder never write into the same one.
    char tempPath[kPresetPathLimit + 32];
    TextBuilder(tempPath, sizeof tempPath).Put(filePath).Put(".").PutDecimal(::getpid()).Put(".tmp");

    file = ::open(tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return FailWrite(kErrCreate);
    // The new file keeps the permissions of the one it replaces.
    const bool moded = !oldFile || ::fchmod(file, old.st_mode & 07777) == 0;
    // fsync before rename: otherwise a crash could leave the new name on
    // blocks that were never written.
    const bool written = moded && WriteAll(file, text, textLength) && ::fsync(file) == 0;
    const bool closed = ::close(file) == 0;
    file = -1;
    if (!written || !closed) {
        ::unlink(tempPath);
        return FailWrite(kErrWrite);
    }
    char badPath[kPresetPathLimit + 8];
    TextBuilder(badPath, sizeof badPath).Put(filePath).Put(kBadSuffix);
    if (keepOld && ::rename(filePath, badPath) != 0) {
        ::unlink(tempPath);
        return FailWrite(kErrCreate);
    }
    if (::rename(tempPath, filePath) != 0) {
        ::unlink(tempPath);
        if (keepOld) ::rename(badPath, filePath);
        return FailWrite(kErrCreate);
    }
    return true;
}

bool PresetFile::ReadNames() {
    if (!PathIsValid()) return Fail(kErrName);
    // Only a regular file opens: a FIFO in the file's place must not hold
    // the open, and a directory or a device is no preset file.
    RegularFile opened;
    switch (OpenRegularFile(filePath, kPresetFileLimit - 1, opened)) {
    case FileOpen::kOpened: break;
    case FileOpen::kCannotStat: return Fail(kErrLength);
    case FileOpen::kTooLarge:
        length = 0;
        return Fail(kErrTooBig);
    case FileOpen::kCannotOpen:
    case FileOpen::kDirectory:
    case FileOpen::kNotRegular: return Fail(kErrOpen);
    }
    file = opened.fd;
    if (opened.size == 0) {
        CloseFile();
        return Fail(kErrLength);
    }
    length = static_cast<uint32_t>(opened.size);

    std::memset(text, 0, sizeof text);
    PresetNameTable& table = PresetNames();
    for (int k = 0; k < kPresetCount; ++k) table[k][0] = '\0';

    // length < sizeof text, so text stays terminated whatever is read.
    const auto got = static_cast<uint32_t>(ReadFully(file, text, length));
    CloseFile();
    if (got == 0) return Fail(kErrRead);
    length = got;  // a file that shrank meanwhile is split as far as it was read
    SplitPresetNames(text, length, table);
    return true;
}

uint32_t JoinPresetNames(const PresetNameTable& table, char (&out)[kPresetFileLimit]) {
    uint32_t n = 0;
    for (int k = 0; k < kPresetCount; ++k) {
        const std::size_t name = strnlen(table[k], kPresetNameSize - 1);
        // Keep the text below the read limit, or the file could not be read back.
        if (n + name + 1 >= kPresetFileLimit) return kPresetFileLimit;
        std::memcpy(out + n, table[k], name);
        n += static_cast<uint32_t>(name);
        out[n++] = '\n';
    }
    return n;
}

void SplitPresetNames(const char* text, uint32_t length, PresetNameTable& table) {
    for (int k = 0; k < kPresetCount; ++k) table[k][0] = '\0';
    uint32_t i = 0;
    int k = 0;
    while (i < length && k < kPresetCount && text[i] != '\0') {
        uint32_t n = 0;
        while (n < kPresetNameSize - 1 && i + n < length && text[i + n] != '\n') ++n;
        // A '\0' ends the name but not its line, so that the lines after it
        // still name their own presets.
        const std::size_t kept = strnlen(text + i, n);
        std::memcpy(table[k], text + i, kept);
        table[k][kept] = '\0';
        ++k;
        i += n;
        // The rest of an over-long line is discarded, so that line n always
        // names preset n.
        if (n == kPresetNameSize - 1) {
            while (i < length && text[i] != '\n') ++i;
        }
        ++i;
    }
}

bool PresetFile::GetName(char* buffer, int index, int32_t size) {
    if (buffer == nullptr || size <= 0) return false;
    const char* source = DefaultPresetName(index);
    if (source == nullptr) return false;
    if (loaded == 0) {
        FormPath();
        loaded = ReadNames() ? 1 : 0;
    }
    if (loaded != 0 && index < kUserPresetCount) source = PresetNames()[index];
    const std::size_t n = strnlen(source, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, source, n);
    buffer[n] = '\0';
    return true;
}

bool PresetFile::SetName(const char* name, int index) {
    if (name == nullptr || DefaultPresetName(index) == nullptr) return false;
    FormPath();
    if (!ReadNames()) CopyDefaultPresetNames();
    char* entry = PresetNames()[index];
    std::size_t n = 0;
    for (; n < kPresetNameSize - 1 && name[n] != '\0'; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        entry[n] = (c < 0x20 || c == 0x7F) ? ' ' : name[n];
    }
    entry[n] = '\0';
    return WriteNames();
}

bool PresetFile::SetDefaultNames() {
    CopyDefaultPresetNames();
    FormPath();
    return WriteNames();
}

void StorePresetNamesFromSpeaker(const char* folder, int start, const uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || start < 0) return;
    PresetFile presets(folder);
    int index = start / 5;
    for (std::size_t at = 0; at + kPresetWireNameBytes <= count && index < kPresetCount;
         at += kPresetWireNameBytes, ++index) {
        const uint8_t* run = bytes + at;
        char name[kPresetPrefixLength + kPresetWireNameBytes + 8];
        const uint32_t number = static_cast<uint32_t>(index) + 1;
        TextBuilder t(name, sizeof name);
        t.Put("#").PutDecimal(number).Put(number < 10 ? "  " : " ");
        if (run[0] == 0 || run[0] == 127) {
            t.Put("User");
        } else {
            for (int i = 0; i < kPresetWireNameBytes && run[i] != 0; ++i) t.Put(static_cast<char>(run[i]));
        }
        presets.SetName(name, index);
    }
}

}  // namespace nym
