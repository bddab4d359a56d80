/*
 * Tests OpenRegularFile and ReadFully against real files, a fifo, a folder, a device and a pipe.
 * OpenRegularFile takes a path, a size cap and a RegularFile to fill in, and returns a FileOpen
 * result. It also leaves a descriptor, a size and an errno value in that struct, and the first
 * test checks all of them case by case. ReadFully reads into a buffer until it has the count or
 * reaches the end, and reports errno through its pointer. The last test shows that ReadFully keeps
 * reading across EINTR and across partial pipe reads.
 */
#include "engine/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace nym {
namespace {

using test::TempDir;

// Counts the entries in /proc/self/fd, which include the directory's own descriptor and its dot
// entries. These are the same on every call, so two counts still differ by exactly the number of
// descriptors leaked in between. It returns -1 when /proc cannot be opened.
int OpenDescriptors() {
    int n = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (::readdir(dir) != nullptr) ++n;
    ::closedir(dir);
    return n;
}

TEST(RegularFile, OnlyRegularFilesUpToTheCapOpen) {
    TempDir dir;
    dir.Write("empty", "");
    dir.Write("ten", std::string(10, 'a'));
    dir.Write("eleven", std::string(11, 'a'));
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(dir.File("folder").c_str(), 0700));
    struct Case {
        std::string path;
        FileOpen result;
        uint64_t size;
        int error;
    };
    const Case cases[] = {
        {dir.File("empty"), FileOpen::kOpened, 0, 0},
        {dir.File("ten"), FileOpen::kOpened, 10, 0},  // exactly the cap
        {dir.File("eleven"), FileOpen::kTooLarge, 11, 0},
        {dir.File("missing"), FileOpen::kCannotOpen, 0, ENOENT},
        {dir.File("folder"), FileOpen::kDirectory, 0, 0},
        {dir.File("fifo"), FileOpen::kNotRegular, 0, 0},  // no writer, and the open does not wait
        {"/dev/zero", FileOpen::kNotRegular, 0, 0},
    };
    // Taken before any case runs, so a descriptor kept by a refused case shows as a higher count
    // at the end.
    const int before = OpenDescriptors();
    for (const Case& c : cases) {
        RegularFile file;
        // The cap is 10, so "ten" opens and "eleven" is refused as too large, yet its size of 11
        // is still reported.
        EXPECT_EQ(OpenRegularFile(c.path.c_str(), 10, file), c.result) << c.path;
        EXPECT_EQ(file.size, c.size) << c.path;
        EXPECT_EQ(file.error, c.error) << c.path;
        // Only kOpened hands out a descriptor; every refusal must leave fd negative.
        EXPECT_EQ(file.fd >= 0, c.result == FileOpen::kOpened) << c.path;
        if (file.fd >= 0) {
            // An opened descriptor must carry close-on-exec.
            EXPECT_NE(::fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
            ::close(file.fd);
        }
    }
    EXPECT_EQ(OpenDescriptors(), before) << "a refused file was left open";
}

TEST(RegularFile, ReadFullyStopsAtTheEndOrTheCount) {
    TempDir dir;
    dir.Write("data", "0123456789");
    RegularFile file;
    ASSERT_EQ(OpenRegularFile(dir.File("data").c_str(), 100, file), FileOpen::kOpened);
    char buf[32] = {};
    int error = -1;
    // The first call asks for 4 of the 10 bytes and gets exactly 4. The second asks for 32, but
    // only 6 remain, so it stops at end of file with error 0.
    EXPECT_EQ(ReadFully(file.fd, buf, 4, &error), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFully(file.fd, buf, sizeof buf, &error), 6u);
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(error, 0);
    ::close(file.fd);
    // Reading a closed descriptor gives 0 bytes and reports EBADF through the out parameter.
    EXPECT_EQ(ReadFully(file.fd, buf, sizeof buf, &error), 0u);
    EXPECT_EQ(error, EBADF);
}

// The handler does nothing; installing it only keeps SIGUSR1 from ending the process, so the read
// is interrupted instead.
void OnSignal(int) {}

// Whether the thread is asleep in the kernel (state S in its stat line).
bool Sleeping(pid_t tid) {
    // The state letter is the field after the command name, which is in parentheses. rfind finds
    // the last ')' even if the name holds one, and the letter sits two characters later, after the
    // space.
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// A pipe delivers the bytes in pieces, and a signal without SA_RESTART
// interrupts the blocked read between them: all bytes still arrive.
TEST(RegularFile, ReadFullyRidesOutSignalsAndShortReads) {
    struct sigaction action {};
    action.sa_handler = OnSignal;  // no SA_RESTART: the read fails with EINTR
    struct sigaction old {};
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &old));
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    // The kernel thread id is needed for the /proc task path; the pthread_t is needed for
    // pthread_kill.
    const pid_t reader = static_cast<pid_t>(::syscall(SYS_gettid));
    const pthread_t readerThread = ::pthread_self();
    std::thread writer([&] {
        const auto waitForBlockedRead = [&] {
            while (!Sleeping(reader)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        // The writer waits until the reader sleeps in read, so the signal arrives during the call
        // and not before it.
        waitForBlockedRead();
        ::pthread_kill(readerThread, SIGUSR1);
        ASSERT_EQ(::write(fds[1], "abc", 3), 3);
        waitForBlockedRead();
        ::pthread_kill(readerThread, SIGUSR1);
        ASSERT_EQ(::write(fds[1], "defgh", 5), 5);
        ::close(fds[1]);
    });
    char buf[16] = {};
    int error = -1;
    // Asks for 8 bytes; they arrive as 3 and then 5, and each part is preceded by an interrupted
    // read.
    const std::size_t got = ReadFully(fds[0], buf, 8, &error);
    writer.join();
    ::close(fds[0]);
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::string(buf, got), "abcdefgh");
    EXPECT_EQ(error, 0);
}

}  // namespace
}  // namespace nym
