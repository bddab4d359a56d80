#include "engine/preset_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/preset_names.h"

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

// Appends src to dst (capacity size) as far as it fits; returns the length.
std::size_t Append(char* dst, std::size_t size, std::size_t at, const char* src) {
    while (*src != '\0' && at + 1 < size) dst[at++] = *src++;
    dst[at] = '\0';
    return at;
}

std::size_t AppendNumber(char* dst, std::size_t size, std::size_t at, uint32_t v) {
    char digits[11];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    char reversed[11];
    for (int i = 0; i < n; ++i) reversed[i] = digits[n - 1 - i];
    reversed[n] = '\0';
    return Append(dst, size, at, reversed);
}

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
    if (folderText != nullptr) Append(folder, sizeof folder, 0, folderText);
    FormPath();
}

PresetFile::~PresetFile() { CloseFile(); }

void PresetFile::FormPath() {
    // Cut at the field's size: a cut path is at least 499 characters long and
    // is therefore refused as a file name, never used.
    const std::size_t n = Append(filePath, sizeof filePath, 0, folder);
    Append(filePath, sizeof filePath, n, kFileName);
}

bool PresetFile::PathIsValid() {
    const std::size_t n = strnlen(filePath, sizeof filePath);
    return n > 0 && n < kPresetPathLimit;
}

bool PresetFile::Fail(const char* message) {
    Append(errorText, sizeof errorText, 0, message);
    return false;
}

bool PresetFile::FailWrite(const char* message) {
    Append(gLastWriteError, sizeof gLastWriteError, 0, message);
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
    std::size_t t = Append(tempPath, sizeof tempPath, 0, filePath);
    t = Append(tempPath, sizeof tempPath, t, ".");
    t = AppendNumber(tempPath, sizeof tempPath, t, static_cast<uint32_t>(::getpid()));
    Append(tempPath, sizeof tempPath, t, ".tmp");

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
    Append(badPath, sizeof badPath, Append(badPath, sizeof badPath, 0, filePath), kBadSuffix);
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
    // O_NONBLOCK: a FIFO in the file's place must not hold the open.
    file = ::open(filePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return Fail(kErrOpen);
    struct stat st;
    if (::fstat(file, &st) != 0) {
        CloseFile();
        return Fail(kErrLength);
    }
    // A directory or a device opens, but is no preset file.
    if (!S_ISREG(st.st_mode)) {
        CloseFile();
        return Fail(kErrOpen);
    }
    if (st.st_size <= 0) {
        CloseFile();
        return Fail(kErrLength);
    }
    if (st.st_size >= static_cast<off_t>(kPresetFileLimit)) {
        CloseFile();
        length = 0;
        return Fail(kErrTooBig);
    }
    length = static_cast<uint32_t>(st.st_size);

    std::memset(text, 0, sizeof text);
    PresetNameTable& table = PresetNames();
    for (int k = 0; k < kPresetCount; ++k) table[k][0] = '\0';

    uint32_t got = 0;
    while (got < length) {
        const ssize_t r = ::read(file, text + got, length - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<uint32_t>(r);
    }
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
        std::size_t n = Append(name, sizeof name, 0, "#");
        n = AppendNumber(name, sizeof name, n, number);
        n = Append(name, sizeof name, n, number < 10 ? "  " : " ");
        if (run[0] == 0 || run[0] == 127) {
            Append(name, sizeof name, n, "User");
        } else {
            for (int i = 0; i < kPresetWireNameBytes && run[i] != 0; ++i) name[n++] = static_cast<char>(run[i]);
            name[n] = '\0';
        }
        presets.SetName(name, index);
    }
}

}  // namespace nym
