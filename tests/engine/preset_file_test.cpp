/*
 * Checks PresetFile, which reads and writes the 32 preset names in Preset.ini inside a given
 * folder, together with the helpers that build default names, wire bytes and names sent by the
 * speaker. Reads fall back to default names and set ErrorText when the file is missing, empty,
 * 4096 bytes or more, or unopenable. Entries from 15 upward (#16 on) are always read as their
 * default names. Writes rewrite the whole file, keep its mode, move a file the reader refused to
 * Preset.ini.bad, and leave the old file untouched on failure, with LastPresetWriteError reporting
 * the outcome of the last rewrite. Each case works in a fresh TempDir, and some change
 * permissions, file-size limits or the user.
 */
#include "engine/preset_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/preset_names.h"
#include "tests/support/temp_dir.h"

namespace nym {
namespace {

using test::TempDir;

// Entry k is named "#" followed by k + 1, padded with spaces to four characters, then the text.
// Entries 0 to 14 are named User. These are also the bytes the file holds after SetDefaultNames,
// one name per line.
const std::vector<std::string> kDefaults = {
    "#1  User",           "#2  User",          "#3  User",          "#4  User",
    "#5  User",           "#6  User",          "#7  User",          "#8  User",
    "#9  User",           "#10 User",          "#11 User",          "#12 User",
    "#13 User",           "#14 User",          "#15 User",          "#16 Neutral",
    "#17 BassMgt 50Hz",   "#18 BassMgt 80Hz",  "#19 BassMgt Ext.50", "#20 BassMgt Ext.80",
    "#21 BassMgt THXSim", "#22 BassMgt SC120", "#23 Cinema Flat",   "#24 Cine X-curve1",
    "#25 Cine X-curve2",  "#26 Cinema X-50Hz", "#27 Cinema X-80Hz", "#28 Cine  X-SC120",
    "#29 Cinema 80Hz",    "#30 Cinema SC120",  "#31 OB Van SC120",  "#32 Neutral",
};

// Ends every line, the last one included, with "\n", which is the form the file is expected to
// have when written.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The defaults with some lines replaced, as the file should hold them.
std::string Expected(const std::map<int, std::string>& changed) {
    std::vector<std::string> lines = kDefaults;
    for (const auto& [k, name] : changed) lines[k] = name;
    return Join(lines);
}

// The buffer is filled with 'x' beforehand, so a name that lacked its terminator would show up as
// trailing 'x's in the result.
std::string GetName(const std::string& folder, int index, int32_t size = 256) {
    PresetFile file(folder.c_str());
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    EXPECT_TRUE(file.GetName(buffer, index, size));
    return buffer;
}

// Cycles A to Z, so cutting the string at any length gives a result that can be told apart from
// others.
std::string Pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

// The wire form takes the 15 bytes after the four-character "#N  " prefix, clears the top bit of
// each byte, and pads with zeros. A name no longer than the prefix, an empty name or a null name
// gives 15 zeros.
TEST(PresetNames, DefaultsAndWireBytes) {
    for (int k = 0; k < kPresetCount; ++k) EXPECT_EQ(kDefaults[k], DefaultPresetName(k)) << k;
    EXPECT_EQ(nullptr, DefaultPresetName(-1));
    EXPECT_EQ(nullptr, DefaultPresetName(32));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"#2  Hello", {'H', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"#12 ABCDEFGHIJKLMNOPQRST", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}},
        {"#1  \xC1\xFF", {0x41, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"#2  ", std::vector<uint8_t>(15, 0)},
        {"#2", std::vector<uint8_t>(15, 0)},
        {"", std::vector<uint8_t>(15, 0)},
        {nullptr, std::vector<uint8_t>(15, 0)},
    };
    for (const Case& c : cases) {
        uint8_t out[15];
        std::memset(out, 0xAA, sizeof out);
        // The 0xAA fill shows that all 15 bytes are written, including the zero padding.
        PresetNameWireBytes(c.name, out);
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + 15)) << (c.name ? c.name : "(null)");
    }
}

// Reading a missing file gives the defaults and sets an error, but never creates the file.
TEST(PresetFile, MissingFileGivesDefaults) {
    TempDir dir;
    for (int k : {0, 3, 14, 15, 20, 31}) EXPECT_EQ(kDefaults[k], GetName(dir.Path(), k)) << k;
    PresetFile file(dir.Path().c_str());
    char buffer[8];
    EXPECT_TRUE(file.GetName(buffer, 0, sizeof buffer));
    EXPECT_STREQ("ERROR while opening file (invalid file)", file.ErrorText());
    EXPECT_FALSE(dir.Exists("Preset.ini"));
}

TEST(PresetFile, GetNameStaysWithinTheBuffer) {
    TempDir dir;
    struct Case {
        int index;
        int32_t size;
        bool copies;
        std::string result;
    };
    // size counts the terminator. With 9 the whole "#4  User" fits. With 8 the result is cut to 7
    // characters. With 1 only the terminator is written. A size of 0 or less, or an index outside
    // 0..31, returns false and leaves the buffer untouched.
    const Case cases[] = {
        {3, 256, true, "#4  User"}, {3, 9, true, "#4  User"}, {3, 8, true, "#4  Use"}, {3, 3, true, "#4"},
        {3, 1, true, ""},           {3, 0, false, ""},        {3, -5, false, ""},      {32, 256, false, ""},
        {-1, 256, false, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'z', sizeof buffer);
        PresetFile file(dir.Path().c_str());
        EXPECT_EQ(c.copies, file.GetName(buffer, c.index, c.size)) << c.index << "/" << c.size;
        std::size_t untouched = 0;
        if (c.copies) {
            EXPECT_EQ(c.result, std::string(buffer)) << c.index << "/" << c.size;
            untouched = c.result.size() + 1;
        }
        for (std::size_t i = untouched; i < sizeof buffer; ++i) EXPECT_EQ('z', buffer[i]) << c.size << " at " << i;
    }
}

// The file's lines name entries 0, 1 and 2 in order. A short file leaves the remaining entries
// empty instead of falling back to defaults. A file of 4096 bytes or more, or an empty file, is
// refused whole.
TEST(PresetFile, ReadsLinesAsTheFileGivesThem) {
    const std::string line300 = Pattern(300);
    // 9 bytes of first line + 4085 'a's + "\n" = 4095 bytes, one below the limit. The second name
    // is then cut to 255 'a's.
    const std::string filler4095 = "#1  Mine\n" + std::string(4095 - 10, 'a') + "\n";
    const std::string filler4096 = "#1  Mine\n" + std::string(4096 - 10, 'a') + "\n";
    ASSERT_EQ(4095u, filler4095.size());
    ASSERT_EQ(4096u, filler4096.size());
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> first;  // names of index 0, 1, 2
        const char* error;
    };
    // On success ErrorText is "", and the entries after the last line read as "".
    const Case cases[] = {
        {"plain", "#1  A\n#2  B\n#3  C\n", {"#1  A", "#2  B", "#3  C"}, ""},
        {"no last line feed, short file", "#1  A\n#2  B", {"#1  A", "#2  B", ""}, ""},
        {"empty lines", "\n\n#3  C\n", {"", "", "#3  C"}, ""},
        // A 0 byte ends the name, not the line: the next line still names
        // the next preset. One at the start of a line ends the text.
        {"0 byte inside a line", std::string("#1  A\0junk\n#2  B\n#3  C\n", 23), {"#1  A", "#2  B", "#3  C"}, ""},
        {"0 byte starting a line", std::string("#1  A\n\0#2  B\n#3  C\n", 19), {"#1  A", "", ""}, ""},
        // 255 characters; the rest of the line is dropped, so the next line
        // still names the next preset.
        {"300-character line", line300 + "\n#2  Next\n#3  Last", {line300.substr(0, 255), "#2  Next", "#3  Last"}, ""},
        {"4095 bytes", filler4095, {"#1  Mine", std::string(255, 'a'), ""}, ""},
        {"4096 bytes", filler4096, {"#1  User", "#2  User", "#3  User"}, "ERROR preset file size too big"},
        {"empty file", "", {"#1  User", "#2  User", "#3  User"}, "ERROR while obtaining fileinfo (fileLength)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("Preset.ini", c.content);
        PresetFile file(dir.Path().c_str());
        for (int k = 0; k < 3; ++k) {
            char buffer[256];
            ASSERT_TRUE(file.GetName(buffer, k, sizeof buffer));
            EXPECT_EQ(c.first[k], std::string(buffer)) << c.what << " index " << k;
        }
        EXPECT_STREQ(c.error, file.ErrorText()) << c.what;
        // Factory names never come from the file.
        EXPECT_EQ(kDefaults[20], GetName(dir.Path(), 20)) << c.what;
    }
}

// SetName writes all 32 lines, using the file's current names where they could be read and the
// defaults otherwise. It cuts the name to 255 characters and turns line feed, carriage return, tab
// and 0x7F into spaces.
TEST(PresetFile, SetNameRewritesTheWholeFile) {
    const std::string long300 = "#1  " + Pattern(296);
    struct Case {
        const char* what;
        std::string before;  // "" for no file
        int index;
        std::string name;
        std::string after;   // the file's bytes afterwards
        std::string readBack;
    };
    // A factory entry is written to the file, but reading it back still gives the default name.
    const Case cases[] = {
        {"missing file", "", 1, "#2  Hello", Expected({{1, "#2  Hello"}}), "#2  Hello"},
        {"factory index", "", 20, "#21 Mine", Expected({{20, "#21 Mine"}}), kDefaults[20]},
        {"other names kept", Expected({{0, "#1  Keep"}, {5, "#6  Also"}}), 2, "#3  New",
         Expected({{0, "#1  Keep"}, {2, "#3  New"}, {5, "#6  Also"}}), "#3  New"},
        {"unreadable file falls back to defaults", std::string(5000, 'q'), 1, "#2  Hello",
         Expected({{1, "#2  Hello"}}), "#2  Hello"},
        {"control bytes", "", 0, "#1  a\nb\rc\td\x7f" "e", Expected({{0, "#1  a b c d e"}}), "#1  a b c d e"},
        {"long name", "", 0, long300, Expected({{0, long300.substr(0, 255)}}), long300.substr(0, 255)},
        {"empty name", "", 14, "", Expected({{14, ""}}), ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.before.empty()) dir.Write("Preset.ini", c.before);
        PresetFile file(dir.Path().c_str());
        EXPECT_TRUE(file.SetName(c.name.c_str(), c.index)) << c.what << ": " << file.ErrorText();
        EXPECT_EQ(c.after, dir.Read("Preset.ini")) << c.what;
        EXPECT_EQ(c.readBack, GetName(dir.Path(), c.index)) << c.what;
        // A file the reader refused is kept aside, not lost.
        const bool refused = c.before.size() >= kPresetFileLimit;
        const std::vector<std::string> files =
            refused ? std::vector<std::string>{"Preset.ini", "Preset.ini.bad"} : std::vector<std::string>{"Preset.ini"};
        EXPECT_EQ(files, dir.List()) << c.what;
        if (refused) {
            EXPECT_EQ(c.before, dir.Read("Preset.ini.bad")) << c.what;
        }
    }
}

// An index outside 0..31 or a null name fails before anything is written.
TEST(PresetFile, SetNameRefusesBadArguments) {
    TempDir dir;
    PresetFile file(dir.Path().c_str());
    EXPECT_FALSE(file.SetName("#33 X", 32));
    EXPECT_FALSE(file.SetName("#0  X", -1));
    EXPECT_FALSE(file.SetName(nullptr, 0));
    EXPECT_FALSE(dir.Exists("Preset.ini"));
}

// Overwrites a file that already exists, including its changed names.
TEST(PresetFile, SetDefaultNamesWritesTheDefaults) {
    TempDir dir;
    dir.Write("Preset.ini", Expected({{0, "#1  Old"}}));
    PresetFile file(dir.Path().c_str());
    EXPECT_TRUE(file.SetDefaultNames());
    EXPECT_EQ(Join(kDefaults), dir.Read("Preset.ini"));
}

TEST(PresetFile, ErrorTextsAtTheirCauses) {
    TempDir dir;
    const std::string missing = dir.Path() + "no/such/folder/";
    // Folder lengths around the 256-character limit of folder + "Preset.ini".
    const std::string base = dir.Path();
    // 245 characters of folder + 10 of "Preset.ini" = 255, which fits. One more character gives
    // 256, which is refused as an invalid file name.
    const std::string fits = base + std::string(245 - base.size() - 1, 'd') + "/";
    const std::string tooLong = base + std::string(246 - base.size() - 1, 'e') + "/";
    ASSERT_EQ(245u, fits.size());
    ASSERT_EQ(0, ::mkdir(fits.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(tooLong.c_str(), 0700));
    // Folder lengths far beyond the limit (499 and 700) must be refused as well.
    const std::string nearField = base + std::string(499 - base.size(), 'f');
    const std::string overField = std::string(700, 'g');
    TempDir dirFile;
    // Preset.ini is a directory here: opening it for reading fails, and the rewrite cannot replace
    // it.
    ASSERT_EQ(0, ::mkdir(dirFile.File("Preset.ini").c_str(), 0700));

    struct Case {
        std::string folder;
        const char* readError;   // after GetName
        const char* writeError;  // after SetDefaultNames
    };
    const Case cases[] = {
        {missing, "ERROR while opening file (invalid file)", "ERROR while creating new file (invalid file)"},
        {fits, "ERROR while opening file (invalid file)", ""},
        {tooLong, "ERROR invalid file name", "ERROR invalid file name"},
        {nearField, "ERROR invalid file name", "ERROR invalid file name"},
        {overField, "ERROR invalid file name", "ERROR invalid file name"},
        {dirFile.Path(), "ERROR while opening file (invalid file)", "ERROR while creating new file (invalid file)"},
    };
    for (const Case& c : cases) {
        const std::string label = c.folder.substr(0, 60) + "... (" + std::to_string(c.folder.size()) + ")";
        {
            PresetFile file(c.folder.c_str());
            char buffer[32];
            EXPECT_TRUE(file.GetName(buffer, 3, sizeof buffer)) << label;
            EXPECT_STREQ("#4  User", buffer) << label;
            EXPECT_STREQ(c.readError, file.ErrorText()) << label;
        }
        PresetFile file(c.folder.c_str());
        // SetDefaultNames must return true exactly when no error text is expected.
        EXPECT_EQ(c.writeError[0] == '\0', file.SetDefaultNames()) << label;
        EXPECT_STREQ(c.writeError, file.ErrorText()) << label;
    }
    // The folder just inside the limit was written.
    EXPECT_EQ(Join(kDefaults), dir.Read(fits.substr(base.size()) + "Preset.ini"));
    // The failed rename leaves neither a file nor a temporary behind.
    EXPECT_EQ(std::vector<std::string>{"Preset.ini"}, dirFile.List());
}

// Restores the file-size limit and SIGXFSZ when the test ends.
class FileSizeLimit {
public:
    // Keeps the old limit and SIGXFSZ handler. Ignoring the signal makes a write past the limit
    // fail with an error instead of killing the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        // The hard limit is left unchanged and only the soft limit is lowered. ok() reports
        // whether setrlimit succeeded.
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit before the handler, so that SIGXFSZ is no longer ignored only once the
    // limit is back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    sighandler_t old_{};
    bool ok_ = false;
};

// A 64-byte limit is smaller than the default file alone, so the rewrite fails partway. The
// original Preset.ini must survive unchanged, and no temporary file may remain.
TEST(PresetFile, FailedRewriteLeavesTheOldFile) {
    TempDir dir;
    const std::string old = Expected({{0, "#1  Precious"}, {7, "#8  Keep me"}});
    dir.Write("Preset.ini", old);
    {
        // Writes stop after 64 bytes, as on a full disk.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        PresetFile file(dir.Path().c_str());
        EXPECT_FALSE(file.SetName("#2  Lost", 1));
        EXPECT_STREQ("ERROR while creating new file (writing data)", file.ErrorText());
    }
    EXPECT_EQ(old, dir.Read("Preset.ini"));
    EXPECT_EQ(std::vector<std::string>{"Preset.ini"}, dir.List());
}

// Returns the permission and special bits, or 0 when stat fails.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Used as the user and group id of nobody for the dropped privileges and for chown.
constexpr uid_t kNobody = 65534;

// Runs body as the user nobody when this process is root, whom no write
// permission stops; as the current user otherwise. 1 = body held, 0 = it
// did not, -1 = the switch to nobody failed.
int AsOrdinaryUser(const std::function<bool()>& body) {
    // A non-root user is already bound by file permissions, so the body runs in this process.
    if (::getuid() != 0) return body() ? 1 : 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Supplementary groups are dropped first and the user id last, since after setuid the
        // child could no longer change its groups or group id. Exit code 2 marks a failed switch.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal counts as the body not holding.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 0;
    // Exit 0 gives 1, exit 2 gives -1, and any other exit gives 0.
    return WEXITSTATUS(status) == 0 ? 1 : WEXITSTATUS(status) == 2 ? -1 : 0;
}

// The folder is writable by everyone, but the file itself is read-only for its owner. SetName must
// refuse it even though it could replace the file through the folder.
TEST(PresetFile, AWriteProtectedFileIsRefusedAndKeptAsItIs) {
    TempDir dir;
    const std::string old = Expected({{0, "#1  Guarded"}});
    dir.Write("Preset.ini", old);
    // The user's own folder, writable, holding the user's own read-only file.
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0777));
    ASSERT_EQ(0, ::chmod(dir.File("Preset.ini").c_str(), 0444));
    // As root, both are handed to nobody, so that the body, running as nobody, owns the read-only
    // file as an ordinary user would.
    if (::getuid() == 0) {
        ASSERT_EQ(0, ::chown(dir.Path().c_str(), kNobody, kNobody));
        ASSERT_EQ(0, ::chown(dir.File("Preset.ini").c_str(), kNobody, kNobody));
    }
    const std::string folder = dir.Path();
    const int held = AsOrdinaryUser([&] {
        PresetFile file(folder.c_str());
        return !file.SetName("#2  Overwrite", 1) &&
               std::strcmp(file.ErrorText(), "ERROR while creating new file (invalid file)") == 0 &&
               std::strcmp(LastPresetWriteError(), file.ErrorText()) == 0;
    });
    if (held < 0) GTEST_SKIP() << "cannot switch to the user nobody, and root writes through any permission";
    EXPECT_EQ(1, held);
    EXPECT_EQ(old, dir.Read("Preset.ini"));
    EXPECT_EQ(0444u, ModeOf(dir.File("Preset.ini")));
    EXPECT_EQ(std::vector<std::string>{"Preset.ini"}, dir.List());
}

// After a rewrite, each of these modes must still be on Preset.ini.
TEST(PresetFile, ARewriteKeepsTheModeOfTheFile) {
    for (const mode_t mode : {0600u, 0640u, 0664u}) {
        TempDir dir;
        dir.Write("Preset.ini", Join(kDefaults));
        ASSERT_EQ(0, ::chmod(dir.File("Preset.ini").c_str(), mode));
        PresetFile file(dir.Path().c_str());
        EXPECT_TRUE(file.SetName("#2  Mode", 1)) << file.ErrorText();
        EXPECT_EQ(Expected({{1, "#2  Mode"}}), dir.Read("Preset.ini"));
        EXPECT_EQ(mode, ModeOf(dir.File("Preset.ini"))) << std::oct << mode;
    }
}

// The 1 MiB file is refused on reading, so the rewrite first moves it to Preset.ini.bad, replacing
// the older .bad file there, and then writes from the defaults.
TEST(PresetFile, ARefusedFileIsKeptAsBadBeforeTheRewrite) {
    TempDir dir;
    dir.Write("Preset.ini.bad", "an older refused file\n");
    const std::string megabyte(1 << 20, 'm');
    dir.Write("Preset.ini", megabyte);
    PresetFile file(dir.Path().c_str());
    EXPECT_TRUE(file.SetName("#3  Fresh", 2)) << file.ErrorText();
    EXPECT_EQ(Expected({{2, "#3  Fresh"}}), dir.Read("Preset.ini"));
    EXPECT_EQ(megabyte, dir.Read("Preset.ini.bad"));
    EXPECT_STREQ("", LastPresetWriteError());
    // A file the reader takes is rewritten in place, with no copy.
    PresetFile again(dir.Path().c_str());
    EXPECT_TRUE(again.SetName("#4  Next", 3));
    EXPECT_EQ(megabyte, dir.Read("Preset.ini.bad"));
}

// LastPresetWriteError is set after each rewrite: first the failure against a directory, then ""
// after the same call succeeds once the directory is gone.
TEST(PresetFile, TheLastRewriteErrorFollowsEveryRewrite) {
    TempDir dir;
    ASSERT_EQ(0, ::mkdir(dir.File("Preset.ini").c_str(), 0700));
    PresetFile file(dir.Path().c_str());
    EXPECT_FALSE(file.SetName("#9  Brass", 8));
    EXPECT_STREQ("ERROR while creating new file (invalid file)", LastPresetWriteError());
    ASSERT_EQ(0, ::rmdir(dir.File("Preset.ini").c_str()));
    EXPECT_TRUE(file.SetName("#9  Brass", 8));
    EXPECT_STREQ("", LastPresetWriteError());
}

// Opening a FIFO named Preset.ini must not block waiting for a writer. It is reported as an
// invalid file, and the defaults are given.
TEST(PresetFile, AFifoInTheFilesPlaceIsNotWaitedFor) {
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo(dir.File("Preset.ini").c_str(), 0600));
    PresetFile file(dir.Path().c_str());
    char buffer[32];
    ASSERT_TRUE(file.GetName(buffer, 0, sizeof buffer));
    EXPECT_STREQ("#1  User", buffer);
    EXPECT_STREQ("ERROR while opening file (invalid file)", file.ErrorText());
}

// Each user entry k, in turn, receives a 255-character name, so each rewritten line is 256 bytes.
// The defaults of entries 15 to 31 add 289 bytes.
TEST(PresetFile, NamesTooLongForTheFileAreRefused) {
    TempDir dir;
    const std::string old = Join(kDefaults);
    dir.Write("Preset.ini", old);
    // 15 names of 255 characters and 17 defaults make more than 4095 bytes,
    // a file that could not be read back; 14 such names still fit.
    for (int k = 0; k < kUserPresetCount; ++k) {
        PresetFile file(dir.Path().c_str());
        // Appended rather than "#" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal plus a temporary.
        std::string name = "#";
        name.append(std::to_string(k + 1)).append(k < 9 ? 2 : 1, ' ').append(Pattern(251));
        ASSERT_EQ(255u, name.size());
        // With 14 long names, 14 * 256 + 9 + 289 = 3882 bytes. The 15th would make 15 * 256 + 289
        // = 4129, which is more than 4095, so that rewrite is refused and the file from the 14th
        // remains.
        const bool last = k == kUserPresetCount - 1;
        EXPECT_EQ(!last, file.SetName(name.c_str(), k)) << k;
        EXPECT_STREQ(last ? "ERROR while creating new file (writing data)" : "", file.ErrorText()) << k;
        if (!last) {
            EXPECT_EQ(name, GetName(dir.Path(), k)) << k;
        }
    }
    const std::string kept = dir.Read("Preset.ini");
    // The kept file stays readable: entry 14 still has its default name.
    EXPECT_LT(kept.size(), 4096u);
    EXPECT_EQ(kDefaults[14], GetName(dir.Path(), 14));
    EXPECT_EQ(std::vector<std::string>{"Preset.ini"}, dir.List());
}

// Each 15-byte run of the speaker's bytes names one entry, beginning at entry start / 5 (0 gives
// 0, 10 gives 2, 40 gives 8, 125 gives 25). A first byte of 0 or 0x7F stands for User, and control
// bytes become spaces.
TEST(PresetFile, NamesFromTheSpeaker) {
    // Pads or cuts a name to exactly one 15-byte run, filling with zero bytes.
    auto run = [](const std::string& name) {
        std::string r = name.substr(0, 15);
        r.resize(15, '\0');
        return r;
    };
    std::string tenRuns;
    std::map<int, std::string> tenExpected;
    for (int i = 0; i < 10; ++i) {
        tenRuns += run(std::string("X").append(std::to_string(i)));
        if (25 + i < 32)
            tenExpected[25 + i] = std::string("#").append(std::to_string(26 + i)).append(" X").append(std::to_string(i));
    }
    struct Case {
        const char* what;
        int start;
        std::string bytes;
        std::map<int, std::string> changed;
    };
    const Case cases[] = {
        {"start 10, 127 means User", 10, "\x7fjunk" + std::string(10, 'j') + run("Hello"),
         {{2, "#3  User"}, {3, "#4  Hello"}}},
        {"first byte 0 means User", 0, std::string(15, '\0'), {{0, "#1  User"}}},
        {"all 15 characters", 0, "ABCDEFGHIJKLMNO", {{0, "#1  ABCDEFGHIJKLMNO"}}},
        {"control bytes become spaces", 0, run("Ab\nCd\rE\x01" "F\x7f" "G"), {{0, "#1  Ab Cd E F G"}}},
        {"incomplete run dropped", 5, run("Full") + "Partial", {{1, "#2  Full"}}},
        {"numbers 9 and 10", 40, run("Nine") + run("Ten"), {{8, "#9  Nine"}, {9, "#10 Ten"}}},
        {"runs past entry 31 dropped", 125, tenRuns, tenExpected},
    };
    // Each case writes the whole file: the defaults, plus the entries taken from the runs. A
    // trailing partial run is ignored, and so are runs that would land past entry 31 (from 25,
    // only 7 of the 10 runs).
    for (const Case& c : cases) {
        TempDir dir;
        StorePresetNamesFromSpeaker(dir.Path().c_str(), c.start,
                                    reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(Expected(c.changed), dir.Read("Preset.ini")) << c.what;
    }
    // Nothing stored: no run at all, a negative start, no bytes.
    TempDir dir;
    StorePresetNamesFromSpeaker(dir.Path().c_str(), 0, reinterpret_cast<const uint8_t*>("short"), 5);
    StorePresetNamesFromSpeaker(dir.Path().c_str(), -5, reinterpret_cast<const uint8_t*>(tenRuns.data()), 15);
    StorePresetNamesFromSpeaker(dir.Path().c_str(), 0, nullptr, 15);
    EXPECT_FALSE(dir.Exists("Preset.ini"));
}

}  // namespace
}  // namespace nym
