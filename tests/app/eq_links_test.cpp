// EqLinks.ini: the exact written form, reading back, bounds on what is read,
// what is under the name (a FIFO is not waited on), and the group operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "storage/eq_links.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

std::string Zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "0,";
    return s;
}

TEST(EqLinksFile, WritesThreeLinesOfEighteenEntriesAndReadsThemBack) {
    TempDir dir;
    EqLinks links;
    links.Add(0, 3);
    links.Add(0, 5);
    links.Group(0).enabled = true;
    links.Add(2, 17);
    ASSERT_TRUE(links.Save(dir.File("EqLinks.ini")));
    const std::string expected = "1,2,3,5," + Zeros(16) + "\n0,0," + Zeros(18) + "\n0,1,17," + Zeros(17) + "\n";
    EXPECT_EQ(dir.Read("EqLinks.ini"), expected);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"EqLinks.ini"});  // no temporary file left

    EqLinks read;
    ASSERT_TRUE(read.Load(dir.File("EqLinks.ini")));
    EXPECT_TRUE(read.Group(0).enabled);
    EXPECT_EQ(read.Group(0).count, 2);
    EXPECT_TRUE(read.Contains(0, 5));
    EXPECT_TRUE(read.Contains(2, 17));
    EXPECT_FALSE(read.Group(1).enabled);
    EXPECT_EQ(read.Format(), expected);
}

TEST(EqLinksFile, OutsideInputLeavesItsGroupEmpty) {
    struct Case {
        const char* what;
        std::string text;
        int goodGroups;  // groups before the bad line that read well
    };
    const std::string good = "1,1,4," + Zeros(17) + "\n";
    const Case cases[] = {
        {"count above 18", good + "0,19," + Zeros(18) + "\n", 1},
        {"negative count", good + "1,-1," + Zeros(18) + "\n", 1},
        {"not a number", good + "1,x," + Zeros(18) + "\n", 1},
        {"member not a number", good + "1,1,a," + Zeros(17) + "\n", 1},
        {"member outside the speakers", good + "1,1,18," + Zeros(17) + "\n", 1},
        {"fewer members than the count", good + "1,5,1,2,\n", 1},
        {"missing lines", good, 1},
        {"empty file", "", 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("EqLinks.ini", c.text);
        EqLinks links;
        links.Add(1, 9);  // loading starts from empty groups
        EXPECT_TRUE(links.Load(dir.File("EqLinks.ini"))) << c.what;
        EXPECT_EQ(links.Group(0).count, c.goodGroups ? 1 : 0) << c.what;
        for (int g = 1; g < kLinkGroups; ++g) {
            EXPECT_EQ(links.Group(g).count, 0) << c.what;
            EXPECT_FALSE(links.Group(g).enabled) << c.what;
        }
    }
}

TEST(EqLinksFile, AFileOf1024BytesOrMoreIsNotRead) {
    TempDir dir;
    std::string text = "1,1,4," + Zeros(17) + "\n";
    text += std::string(1024 - text.size(), ' ');
    dir.Write("EqLinks.ini", text);
    EqLinks links;
    EXPECT_FALSE(links.Load(dir.File("EqLinks.ini")));
    EXPECT_EQ(links.Group(0).count, 0);
    dir.Write("EqLinks.ini", text.substr(0, 1023));
    EXPECT_TRUE(links.Load(dir.File("EqLinks.ini")));
    EXPECT_TRUE(links.Contains(0, 4));
}

TEST(EqLinksFile, MissingFileLeavesTheGroupsEmpty) {
    TempDir dir;
    EqLinks links;
    EXPECT_FALSE(links.Load(dir.File("EqLinks.ini")));
    for (int g = 0; g < kLinkGroups; ++g) EXPECT_EQ(links.Group(g).count, 0);
}

TEST(EqLinksFile, WhatIsUnderTheNameIsToldApartAndAFifoIsNotWaitedOn) {
    TempDir dir;
    const std::string good = "1,1,4," + Zeros(17) + "\n0,0," + Zeros(18) + "\n0,0," + Zeros(18) + "\n";
    struct Case {
        const char* what;
        nym::FileFound::Kind kind;
        bool damaged;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo", nym::FileFound::kUnreadable, false, "not a regular file"},
        {"good", nym::FileFound::kRead, false, ""},
        {"bad line", nym::FileFound::kRead, true, "lines that are no link groups"},
        {"a fourth line", nym::FileFound::kRead, true, "lines that are no link groups"},
        {"too large", nym::FileFound::kUnreadable, false, "1024 bytes or more"},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        ::unlink(dir.File("EqLinks.ini").c_str());
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(dir.File("EqLinks.ini").c_str(), 0600), 0);
        }
        if (what == "good") dir.Write("EqLinks.ini", good);
        if (what == "bad line") dir.Write("EqLinks.ini", "1,1,4," + Zeros(17) + "\nx\n");
        if (what == "a fourth line") dir.Write("EqLinks.ini", good + "1,0,\n");
        if (what == "too large") dir.Write("EqLinks.ini", good + std::string(1024, '\n'));
        // Should the reader open the FIFO after all, a writer hands it a group
        // line instead of leaving it waiting for ever.
        std::thread writer;
        if (what == "fifo") {
            std::signal(SIGPIPE, SIG_IGN);  // a reader that opens and closes at once breaks the writer's pipe
            writer = std::thread([path = dir.File("EqLinks.ini"), good] {
                const int fd = ::open(path.c_str(), O_WRONLY);
                if (fd >= 0) {
                    (void)!::write(fd, good.data(), good.size());
                    ::close(fd);
                }
            });
        }
        EqLinks links;
        nym::FileFound found;
        const bool read = links.Load(dir.File("EqLinks.ini"), &found);
        if (writer.joinable()) {
            const int release = ::open(dir.File("EqLinks.ini").c_str(), O_RDONLY | O_NONBLOCK);
            writer.join();
            if (release >= 0) ::close(release);
        }
        EXPECT_EQ(read, c.kind == nym::FileFound::kRead) << c.what;
        EXPECT_EQ(found.kind, c.kind) << c.what;
        EXPECT_EQ(found.damaged, c.damaged) << c.what;
        EXPECT_EQ(found.reason, c.reason) << c.what;
        EXPECT_EQ(links.Contains(0, 4), c.kind == nym::FileFound::kRead) << c.what;
    }
}

TEST(EqLinkGroups, RemoveMovesLaterMembersUpAndTheRemovedOneIsNoLongerAMember) {
    EqLinks links;
    for (int s : {2, 4, 6}) links.Add(0, s);
    links.Remove(0, 2);
    EXPECT_EQ(links.Group(0).count, 2);
    EXPECT_EQ(links.Group(0).members[0], 4);
    EXPECT_EQ(links.Group(0).members[1], 6);
    links.Remove(0, 6);
    // The entry it left behind does not count as a member.
    EXPECT_FALSE(links.Contains(0, 6));
    EXPECT_TRUE(links.Contains(0, 4));
    // Nor does the zero of an unused entry.
    EXPECT_FALSE(links.Contains(1, 0));
}

TEST(EqLinkGroups, AFullGroupTakesNoMoreAndMovingTakesSpeakersOutOfOtherGroups) {
    EqLinks links;
    for (int s = 0; s < 18; ++s) links.Add(1, s);
    links.Add(1, 3);
    EXPECT_EQ(links.Group(1).count, 18);
    links.MoveInto({3, 7}, 0);
    EXPECT_EQ(links.GroupOf(3), 0);
    EXPECT_EQ(links.GroupOf(7), 0);
    EXPECT_EQ(links.Group(1).count, 16);
    links.MoveInto({3}, -1);
    EXPECT_EQ(links.GroupOf(3), -1);
}

TEST(EqLinkGroups, Colours) {
    EXPECT_EQ(EqLinks::GroupColour(0), QColor(67, 107, 145));
    EXPECT_EQ(EqLinks::GroupColour(1), QColor(102, 130, 72));
    EXPECT_EQ(EqLinks::GroupColour(2), QColor(139, 112, 49));
    EXPECT_EQ(EqLinks::GroupColour(-1).alpha(), 0);
}

}  // namespace
}  // namespace nym::test
