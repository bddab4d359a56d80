// NYMSETTINGS.INI: the format's cases, the two cases it leaves open,
// bad input (binary, 1 MB, a directory, a FIFO, an unreadable file), the
// sensible ranges, the data folder, the atomic rewrite (modes kept, old
// temporary files removed, a file that could not be used kept as NAME.bad, a
// read-only file left alone) and the back-off of a failing save.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "storage/atomic_file.h"
#include "storage/data_file.h"
#include "storage/settings.h"
#include "tests/support/temp_dir.h"

namespace nym {
namespace {

namespace fs = std::filesystem;
using Values = std::array<int32_t, 6>;

constexpr Values kDefaults = {150, 400, 9000, 15000, 1, 876532};

Values ToValues(const Settings& s) {
    return {s.pollTimeout, s.probeTimeout, s.connTimeout, s.globalTimeout, s.comPort, s.serialNo};
}

Settings FromValues(const Values& v) {
    Settings s;
    s.pollTimeout = v[0];
    s.probeTimeout = v[1];
    s.connTimeout = v[2];
    s.globalTimeout = v[3];
    s.comPort = v[4];
    s.serialNo = v[5];
    return s;
}

// A line of exactly `length` characters that sets COMPORT to 5 (blanks before the value).
std::string PaddedComPortLine(std::size_t length) {
    const std::string head = "COMPORT =";
    return head + std::string(length - head.size() - 1, ' ') + "5";
}

struct LoadCase {
    const char* name;
    std::string text;
    Values expected;
};

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, ReadsAsTheFormatSays) {
    const LoadCase& c = GetParam();
    test::TempDir dir;
    dir.Write("NYMSETTINGS.INI", c.text);
    Settings s;
    s.comPort = 99;  // loading starts from the defaults, not from the old record
    EXPECT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(ToValues(s), c.expected);
}

const LoadCase kLoadCases[] = {
    {"the_written_form_reads_back",
     "POLLTIMEOUT = 151\nPROBETIMEOUT = 401\nCONNTIMEOUT = 9001\nGLOBALTIMEOUT = 15001\nCOMPORT = 3\nSERIALNO = 1234",
     {151, 401, 9001, 15001, 3, 1234}},
    {"a_final_newline_is_no_extra_line", "COMPORT = 3\n", {150, 400, 9000, 15000, 3, 876532}},
    {"the_first_occurrence_wins", "COMPORT = 4\nCOMPORT = 7\nCOMPORT = 9", {150, 400, 9000, 15000, 4, 876532}},
    {"octal_prefix", "COMPORT = 010", {150, 400, 9000, 15000, 8, 876532}},
    {"hex_prefix", "COMPORT = 0x10", {150, 400, 9000, 15000, 16, 876532}},
    {"upper_hex_prefix", "SERIALNO = 0XfF", {150, 400, 9000, 15000, 1, 255}},
    {"only_conntimeout", "CONNTIMEOUT = 5000", {150, 400, 5000, 15000, 1, 876532}},
    {"empty_file_keeps_defaults", "", kDefaults},
    {"negative_and_signed", "POLLTIMEOUT = -20\nPROBETIMEOUT = +30", {-20, 30, 9000, 15000, 1, 876532}},
    {"blanks_around_key_and_value", "  \tCOMPORT   =    6   trailing words", {150, 400, 9000, 15000, 6, 876532}},
    {"digits_then_garbage_read_the_digits", "COMPORT = 12abc", {150, 400, 9000, 15000, 12, 876532}},
    {"cr_lf_line_ends", "POLLTIMEOUT = 160\r\nCOMPORT = 2\r\nSERIALNO = 42\r\n", {160, 400, 9000, 15000, 2, 42}},
    {"cr_lf_without_final_newline", "COMPORT = 2\r\nSERIALNO = 42", {150, 400, 9000, 15000, 2, 42}},
    {"unknown_keys_ignored", "COMPORTX = 5\nFOO = 1\nCOMPORT = 3", {150, 400, 9000, 15000, 3, 876532}},
    {"keys_are_case_sensitive", "comport = 5", kDefaults},
    {"line_without_equals_ignored", "COMPORT 5\nSERIALNO = 7", {150, 400, 9000, 15000, 1, 7}},
    // The key is the first word ("%s"), so "COMPORT=5" is the key "COMPORT=5".
    {"key_glued_to_equals_is_another_key", "COMPORT=5", kDefaults},
    {"value_after_the_first_equals", "COMPORT = 5 = 6", {150, 400, 9000, 15000, 5, 876532}},
    {"blank_and_empty_lines_ignored", "\n\n   \nCOMPORT = 5\n\n", {150, 400, 9000, 15000, 5, 876532}},
    // Left to us: a value "%i" cannot read keeps the value the key had.
    {"unreadable_value_keeps_default", "COMPORT = abc\nPOLLTIMEOUT =", {150, 400, 9000, 15000, 1, 876532}},
    {"unreadable_first_keeps_later_value", "COMPORT = abc\nCOMPORT = 7", {150, 400, 9000, 15000, 7, 876532}},
    {"value_beyond_32_bits_is_unreadable", "SERIALNO = 99999999999", kDefaults},
    {"int32_bounds_read", "POLLTIMEOUT = -2147483648\nSERIALNO = 2147483647",
     {-2147483647 - 1, 400, 9000, 15000, 1, 2147483647}},
    // Left to us: a line longer than 95 characters is ignored as a whole.
    {"line_of_95_characters_applies", PaddedComPortLine(95), {150, 400, 9000, 15000, 5, 876532}},
    {"line_of_96_characters_ignored", PaddedComPortLine(96) + "\nSERIALNO = 3", {150, 400, 9000, 15000, 1, 3}},
    {"line_of_95_characters_with_cr_lf_applies", PaddedComPortLine(95) + "\r\n", {150, 400, 9000, 15000, 5, 876532}},
    {"long_last_line_without_newline_ignored", "SERIALNO = 3\n" + PaddedComPortLine(300), {150, 400, 9000, 15000, 1, 3}},
    {"long_line_does_not_hide_the_next", std::string(5000, 'x') + "\nCOMPORT = 4", {150, 400, 9000, 15000, 4, 876532}},
    {"nul_byte_ends_the_value", std::string("COMPORT = 4") + '\0' + "9\nSERIALNO = 5", {150, 400, 9000, 15000, 4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

TEST(SettingsFile, FormatIsSixLinesWithoutFinalNewline) {
    EXPECT_EQ(FormatSettings(Settings{}),
              "POLLTIMEOUT = 150\nPROBETIMEOUT = 400\nCONNTIMEOUT = 9000\nGLOBALTIMEOUT = 15000\nCOMPORT = 1\n"
              "SERIALNO = 876532");
    EXPECT_EQ(FormatSettings(FromValues({-1, 0, 2147483647, -2147483647 - 1, 255, 7})),
              "POLLTIMEOUT = -1\nPROBETIMEOUT = 0\nCONNTIMEOUT = 2147483647\nGLOBALTIMEOUT = -2147483648\n"
              "COMPORT = 255\nSERIALNO = 7");
}

TEST(SettingsFile, NoFileGivesDefaultsAndTheFirstSaveWritesThem) {
    test::TempDir dir;
    Settings s = FromValues({1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(ToValues(s), kDefaults);
    ASSERT_TRUE(SaveSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), FormatSettings(Settings{}));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"NYMSETTINGS.INI"});  // no temporary file left
}

TEST(SettingsFile, SaveReplacesTheOldFileAndReadsBack) {
    test::TempDir dir;
    dir.Write("NYMSETTINGS.INI", std::string(10000, 'z'));
    const Values v = {10, 20, 30, 40, 12, 999};
    ASSERT_TRUE(SaveSettings(dir.File("NYMSETTINGS.INI"), FromValues(v)));
    Settings back;
    ASSERT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), back));
    EXPECT_EQ(ToValues(back), v);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"NYMSETTINGS.INI"});
}

TEST(SettingsFile, SettingsPathJoinsTheFolder) { EXPECT_EQ(SettingsPath("/a/b/"), "/a/b/NYMSETTINGS.INI"); }

TEST(SettingsFile, BinaryFileNeverCrashesAndKeepsItsOwnLines) {
    test::TempDir dir;
    std::mt19937 random(12345);
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    bytes += "\nCOMPORT = 6\n";
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    dir.Write("NYMSETTINGS.INI", bytes);
    Settings s;
    EXPECT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    // The random bytes may by chance hold nothing that reads as a key line.
    EXPECT_EQ(s.comPort, 6);
    EXPECT_EQ(s.serialNo, 876532);
}

TEST(SettingsFile, OneMegabyteFileIsReadToItsEnd) {
    test::TempDir dir;
    std::string text;
    while (text.size() < (1u << 20)) text += "; a comment line that is no setting at all, repeated\n";
    text += std::string(1u << 20, 'x') + "\n";  // one line of a megabyte
    text += "COMPORT = 11";
    dir.Write("NYMSETTINGS.INI", text);
    Settings s;
    EXPECT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(s.comPort, 11);
}

TEST(SettingsFile, ReadingStopsAtTheReadLimit) {
    test::TempDir dir;
    std::string text = "SERIALNO = 5\n";
    text += std::string(kSettingsReadLimit, '\n');
    text += "COMPORT = 11";
    dir.Write("NYMSETTINGS.INI", text);
    Settings s;
    EXPECT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(s.serialNo, 5);
    EXPECT_EQ(s.comPort, 1);
}

TEST(SettingsFile, DirectoryUnderTheNameIsNoFileAndIsNotReplaced) {
    test::TempDir dir;
    fs::create_directory(dir.File("NYMSETTINGS.INI"));
    dir.Write("NYMSETTINGS.INI/inside", "keep");
    Settings s = FromValues({1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(ToValues(s), kDefaults);
    EXPECT_FALSE(SaveSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_TRUE(fs::is_directory(dir.File("NYMSETTINGS.INI")));
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI/inside"), "keep");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"NYMSETTINGS.INI"});
}

TEST(SettingsFile, FifoUnderTheNameDoesNotHang) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("NYMSETTINGS.INI").c_str(), 0600), 0);
    Settings s;
    EXPECT_FALSE(LoadSettings(dir.File("NYMSETTINGS.INI"), s));
    EXPECT_EQ(ToValues(s), kDefaults);
}

TEST(SettingsFile, SaveIntoAMissingFolderFails) {
    test::TempDir dir;
    EXPECT_FALSE(SaveSettings(dir.File("missing/NYMSETTINGS.INI"), Settings{}));
}

TEST(SettingsFile, LinesThatAreNoSettingsMarkTheFileDamaged) {
    struct Case {
        std::string text;
        bool damaged;
    };
    const Case cases[] = {
        {FormatSettings(Settings{}), false},
        {"COMPORT = 3\r\n\n   \nSERIALNO = 4\n", false},
        {"COMPORT = 3\nCOMPORT = 4", false},
        {"; a comment\nCOMPORT = 3", true},
        {"COMPORT = abc", true},
        {"FOO = 1", true},
        {PaddedComPortLine(96), true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        dir.Write("NYMSETTINGS.INI", c.text);
        Settings s;
        FileFound found;
        EXPECT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s, &found)) << c.text;
        EXPECT_EQ(found.kind, FileFound::kRead) << c.text;
        EXPECT_EQ(found.damaged, c.damaged) << c.text;
    }
}

TEST(SettingsFile, WhatIsUnderTheNameIsToldApart) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    fs::create_directory(dir.File("folder"));
    ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str()), 0);
    dir.Write("ro", "COMPORT = 4");
    fs::permissions(dir.File("ro"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        const char* name;
        FileFound::Kind kind;
        const char* reason;
        bool readOnly;
    };
    const Case cases[] = {
        {"missing", FileFound::kMissing, "", false},
        {"dangling", FileFound::kMissing, "", false},
        {"fifo", FileFound::kUnreadable, "not a regular file", false},
        {"zero", FileFound::kUnreadable, "not a regular file", false},
        {"folder", FileFound::kUnreadable, "a directory", false},
        {"ro", FileFound::kRead, "", true},
    };
    for (const Case& c : cases) {
        Settings s;
        FileFound found;
        EXPECT_EQ(LoadSettings(dir.File(c.name), s, &found), c.kind == FileFound::kRead) << c.name;
        EXPECT_EQ(found.kind, c.kind) << c.name;
        EXPECT_EQ(found.reason, c.reason) << c.name;
        EXPECT_EQ(found.readOnly, c.readOnly) << c.name;
    }
}

// --- Sensible ranges --------------------------------------------------------

TEST(SettingRanges, AValueOutsideItsRangeFallsBackToItsDefaultAndIsNamed) {
    struct Case {
        const char* text;
        Values expected;
        const char* ignored;
    };
    const Case cases[] = {
        {"GLOBALTIMEOUT = 0", kDefaults, "GLOBALTIMEOUT = 0"},
        {"GLOBALTIMEOUT = -1", kDefaults, "GLOBALTIMEOUT = -1"},
        {"CONNTIMEOUT = 0\nPOLLTIMEOUT = 0", kDefaults, "POLLTIMEOUT = 0, CONNTIMEOUT = 0"},
        {"PROBETIMEOUT = -5\nCOMPORT = 0\nSERIALNO = -1", kDefaults, "PROBETIMEOUT = -5, COMPORT = 0, SERIALNO = -1"},
        {"COMPORT = 256\nSERIALNO = 268435456", kDefaults, "COMPORT = 256, SERIALNO = 268435456"},
        {"POLLTIMEOUT = 10\nPROBETIMEOUT = 10\nCONNTIMEOUT = 1000\nGLOBALTIMEOUT = 1000\nCOMPORT = 1\nSERIALNO = 0",
         {10, 10, 1000, 1000, 1, 0}, ""},
        {"POLLTIMEOUT = 5000\nPROBETIMEOUT = 10000\nCONNTIMEOUT = 600000\nGLOBALTIMEOUT = 600000\nCOMPORT = 255\n"
         "SERIALNO = 268435455",
         {5000, 10000, 600000, 600000, 255, 268435455}, ""},
        {"POLLTIMEOUT = 9\nGLOBALTIMEOUT = 600001\nCOMPORT = 7", {150, 400, 9000, 15000, 7, 876532},
         "POLLTIMEOUT = 9, GLOBALTIMEOUT = 600001"},
    };
    for (const Case& c : cases) {
        Settings s;
        ReadSettingsText(c.text, s);
        EXPECT_EQ(ApplySettingRanges(s), c.ignored) << c.text;
        EXPECT_EQ(ToValues(s), c.expected) << c.text;
    }
}

// --- The atomic rewrite -----------------------------------------------------

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(AtomicWrite, AnExistingFileKeepsItsMode) {
    test::TempDir dir;
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        dir.Write("NYMSETTINGS.INI", "COMPORT = 2");
        ASSERT_EQ(::chmod(dir.File("NYMSETTINGS.INI").c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(dir.File("NYMSETTINGS.INI"), "COMPORT = 3"));
        EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), "COMPORT = 3");
        EXPECT_EQ(ModeOf(dir.File("NYMSETTINGS.INI")) & 07777, mode) << std::oct << mode;
    }
}

TEST(AtomicWrite, TemporaryFilesOfRunsThatEndedAreRemoved) {
    test::TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a run that has ended
    const std::string dead = "NYMSETTINGS.INI." + std::to_string(child) + ".tmp";
    const std::string live = "NYMSETTINGS.INI." + std::to_string(::getppid()) + ".tmp";
    for (const std::string& name : {dead, live, std::string("EqLinks.ini.1.tmp"), std::string("NYMSETTINGS.INI.x1.tmp")})
        dir.Write(name, "half written");
    ASSERT_TRUE(WriteFileAtomically(dir.File("NYMSETTINGS.INI"), "COMPORT = 3"));
    std::vector<std::string> expected = {"EqLinks.ini.1.tmp", "NYMSETTINGS.INI", live, "NYMSETTINGS.INI.x1.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.List(), expected);
}

TEST(AtomicWrite, AFileThatCouldNotBeUsedIsKeptAsBad) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        mode_t type;  // of NAME.bad afterwards
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, S_IFIFO},
        {"link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, S_IFLNK},
        {"garbage", [](const std::string& p) { ::close(::creat(p.c_str(), 0600)), fs::resize_file(p, 5000); }, S_IFREG},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("NYMSETTINGS.INI.bad", "an older one");
        c.make(dir.File("NYMSETTINGS.INI"));
        const FileWriteResult result = WriteFileAtomically(dir.File("NYMSETTINGS.INI"), "COMPORT = 3", true);
        ASSERT_TRUE(result) << c.what;
        EXPECT_TRUE(result.kept) << c.what;
        EXPECT_EQ(ModeOf(dir.File("NYMSETTINGS.INI")) & S_IFMT, S_IFREG) << c.what;
        EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), "COMPORT = 3") << c.what;
        EXPECT_EQ(ModeOf(dir.File("NYMSETTINGS.INI.bad")) & S_IFMT, c.type) << c.what;
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"NYMSETTINGS.INI", "NYMSETTINGS.INI.bad"})) << c.what;
    }
}

TEST(AtomicWrite, AReadOnlyFileIsLeftAsItIs) {
    test::TempDir dir;
    dir.Write("NYMSETTINGS.INI", "COMPORT = 2");
    ASSERT_EQ(::chmod(dir.File("NYMSETTINGS.INI").c_str(), 0444), 0);
    const FileWriteResult result = WriteFileAtomically(dir.File("NYMSETTINGS.INI"), "COMPORT = 3");
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.readOnly);
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), "COMPORT = 2");
    EXPECT_EQ(ModeOf(dir.File("NYMSETTINGS.INI")) & 07777, 0444u);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"NYMSETTINGS.INI"});
}

// --- Saving through DataFile -------------------------------------------------

TEST(DataFileSave, AFailingSaveIsTriedAgainOnlyAfterTheBackOffAndShownUntilOneWorks) {
    test::TempDir dir;
    fs::create_directory(dir.File("NYMSETTINGS.INI"));
    DataFile file(dir.File("NYMSETTINGS.INI"), "NYMSETTINGS.INI");
    const std::string text = FormatSettings(FromValues({1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(file.Save(text, 1000));
    EXPECT_EQ(file.Attempts(), 1);
    const std::string failure = "Cannot save NYMSETTINGS.INI (Is a directory); retrying";
    EXPECT_EQ(file.Notice(1000), failure);
    // Every tick asks; nothing is tried before the back-off has passed.
    for (uint32_t now = 1020; now < 1000 + DataFile::kRetryMs; now += 20) EXPECT_FALSE(file.Save(text, now));
    EXPECT_EQ(file.Attempts(), 1);
    EXPECT_EQ(file.Notice(1000 + DataFile::kNoticeMs * 4), failure);  // shown for as long as it fails
    EXPECT_FALSE(file.Save(text, 1000 + DataFile::kRetryMs));
    EXPECT_EQ(file.Attempts(), 2);

    fs::remove(dir.File("NYMSETTINGS.INI"));
    EXPECT_FALSE(file.Save(text, 1000 + 2 * DataFile::kRetryMs - 1));
    EXPECT_TRUE(file.Save(text, 1000 + 2 * DataFile::kRetryMs));
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), text);
    EXPECT_EQ(file.Notice(1000 + 2 * DataFile::kRetryMs), "");
}

// A full disk: a small tmpfs filled to the last block.
TEST(DataFileSave, AFullDiskKeepsThePendingValuesUntilThereIsRoomAgain) {
    test::TempDir dir;
    const std::string mountPoint = dir.File("small");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): a full disk cannot be made";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string path = mountPoint + "/NYMSETTINGS.INI";
    const std::string old = FormatSettings(Settings{});
    ASSERT_TRUE(WriteFileAtomically(path, old));
    {
        FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "w");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    DataFile file(path, "NYMSETTINGS.INI");
    const std::string text = FormatSettings(FromValues({150, 400, 9000, 15000, 4, 876532}));
    EXPECT_FALSE(file.Save(text, 0));
    EXPECT_EQ(file.Notice(0), "Cannot save NYMSETTINGS.INI (No space left on device); retrying");
    EXPECT_EQ(dir.Read("small/NYMSETTINGS.INI"), old);  // the old file is whole
    EXPECT_FALSE(fs::exists(path + "." + std::to_string(::getpid()) + ".tmp"));

    fs::remove(mountPoint + "/filler");
    EXPECT_FALSE(file.Save(text, DataFile::kRetryMs - 1));
    EXPECT_TRUE(file.Save(text, DataFile::kRetryMs));
    EXPECT_EQ(dir.Read("small/NYMSETTINGS.INI"), text);
    EXPECT_EQ(file.Notice(DataFile::kRetryMs), "");
}

TEST(DataFileSave, AReadOnlyFileIsNeverWrittenAndSaysSoOnce) {
    test::TempDir dir;
    dir.Write("NYMSETTINGS.INI", "COMPORT = 2");
    ASSERT_EQ(::chmod(dir.File("NYMSETTINGS.INI").c_str(), 0444), 0);
    Settings s;
    FileFound found;
    ASSERT_TRUE(LoadSettings(dir.File("NYMSETTINGS.INI"), s, &found));
    DataFile file(dir.File("NYMSETTINGS.INI"), "NYMSETTINGS.INI");
    file.Found(found, 0);
    EXPECT_EQ(file.Notice(0), "NYMSETTINGS.INI is read-only: changes will not be kept");
    EXPECT_EQ(s.comPort, 2);  // runs on the values read
    s.comPort = 3;
    for (uint32_t now = 0; now < 3 * DataFile::kRetryMs; now += 1000) EXPECT_FALSE(file.Save(FormatSettings(s), now));
    EXPECT_EQ(file.Attempts(), 0);
    EXPECT_EQ(dir.Read("NYMSETTINGS.INI"), "COMPORT = 2");
    EXPECT_EQ(file.Notice(DataFile::kNoticeMs), "");  // said once, not for ever
}

// --- The data folder -------------------------------------------------------

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(DataFolder, OverrideIsCreatedWithItsParents) {
    test::TempDir dir;
    ScopedEnv env("NYM_DATA_DIR", dir.File("a/b/c").c_str());
    EXPECT_EQ(DataFolder(), dir.File("a/b/c/"));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
}

TEST(DataFolder, XdgDataHomeThenVendorAndProduct) {
    test::TempDir dir;
    ScopedEnv noOverride("NYM_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", dir.File("xdg").c_str());
    EXPECT_EQ(DataFolder(), dir.File("xdg/Morvane/NYM Control/"));
    EXPECT_TRUE(fs::is_directory(dir.File("xdg/Morvane/NYM Control")));
}

TEST(DataFolder, HomeLocalShareWithoutXdgDataHome) {
    test::TempDir dir;
    ScopedEnv noOverride("NYM_DATA_DIR", nullptr);
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", dir.Path().c_str());
    EXPECT_EQ(DataFolder(), dir.File(".local/share/Morvane/NYM Control/"));
    EXPECT_TRUE(fs::is_directory(dir.File(".local/share/Morvane/NYM Control")));
}

// --- Permission cases, run as an unprivileged user --------------------------
// Root bypasses file modes, so as root the probe program runs as "nobody"
// through setpriv; without setpriv the cases are skipped with the reason.

class Unprivileged : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv") && !fs::exists("/bin/setpriv"))
            GTEST_SKIP() << "running as root and setpriv is missing: root bypasses file modes, so the "
                            "permission cases cannot be checked";
        // The probe must be reachable for "nobody": copy it into the test folder.
        fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        fs::copy_file(NYM_SETTINGS_PROBE, dir_.File("settings_probe"));
    }

    // Runs the probe with `args` and returns its output; `status` gets its exit code.
    std::string Probe(const std::string& args, int& status) {
        std::string command;
        if (::geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
        command += "'" + dir_.File("settings_probe") + "' " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        if (!pipe) {
            status = -1;
            return out;
        }
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        const int raw = ::pclose(pipe);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return out;
    }

    test::TempDir dir_;
};

TEST_F(Unprivileged, UnreadableFileGivesDefaults) {
    dir_.Write("NYMSETTINGS.INI", "COMPORT = 5");
    fs::permissions(dir_.File("NYMSETTINGS.INI"), fs::perms::none);
    int status = 0;
    const std::string out = Probe("load '" + dir_.File("NYMSETTINGS.INI") + "'", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "0 150 400 9000 15000 1 876532\n");
}

TEST_F(Unprivileged, AnUnreadableFileIsKeptAsBadBeforeTheDefaultsAreWritten) {
    fs::create_directory(dir_.File("rw"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.File("rw").c_str(), 65534, 65534), 0);
    }
    dir_.Write("rw/NYMSETTINGS.INI", "COMPORT = 5");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.File("rw/NYMSETTINGS.INI").c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir_.File("rw/NYMSETTINGS.INI"), fs::perms::none);
    int status = 0;
    const std::string out = Probe("start '" + dir_.File("rw/NYMSETTINGS.INI") + "'", status);
    EXPECT_EQ(status, 0) << out;
    // Said on standard error too, once.
    const std::string said = "NYMSETTINGS.INI could not be used (Permission denied): the old one is kept as "
                             "NYMSETTINGS.INI.bad\n";
    EXPECT_EQ(out, "nym-control: " + said + "0 1 " + said);
    EXPECT_EQ(dir_.Read("rw/NYMSETTINGS.INI"), FormatSettings(Settings{}));
    EXPECT_EQ(fs::status(dir_.File("rw/NYMSETTINGS.INI.bad")).permissions(), fs::perms::none);
    fs::permissions(dir_.File("rw/NYMSETTINGS.INI.bad"), fs::perms::owner_read);
    EXPECT_EQ(dir_.Read("rw/NYMSETTINGS.INI.bad"), "COMPORT = 5");
}

TEST_F(Unprivileged, FailedWriteIntoAReadOnlyFolderLeavesTheOldFileByteIdentical) {
    fs::create_directory(dir_.File("ro"));
    const std::string old = "COMPORT = 5\r\nSERIALNO = 77\n# a comment the program never writes\n";
    dir_.Write("ro/NYMSETTINGS.INI", old);
    fs::permissions(dir_.File("ro/NYMSETTINGS.INI"), fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_.File("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int status = 0;
    const std::string out = Probe("save '" + dir_.File("ro/NYMSETTINGS.INI") + "' 1 2 3 4 5 6", status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(dir_.Read("ro/NYMSETTINGS.INI"), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.File("ro"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"NYMSETTINGS.INI"});
    // ... and the old file still reads as before.
    const std::string read = Probe("load '" + dir_.File("ro/NYMSETTINGS.INI") + "'", status);
    EXPECT_EQ(read, "1 150 400 9000 15000 5 77\n");
}

TEST_F(Unprivileged, WritableFolderSaves) {
    fs::create_directory(dir_.File("rw"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.File("rw").c_str(), 65534, 65534), 0);
    }
    int status = 0;
    const std::string out = Probe("save '" + dir_.File("rw/NYMSETTINGS.INI") + "' 1 2 3 4 5 6", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(dir_.Read("rw/NYMSETTINGS.INI"), FormatSettings(FromValues({1, 2, 3, 4, 5, 6})));
}

}  // namespace
}  // namespace nym
