// CComm against real pseudo-terminals: line settings, exclusive open,
// ordered complete writes, give-up on a stalled or vanished device.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/serial/comm.h"
#include "tests/support/pty.h"
#include "tests/support/stepping_clock.h"

namespace nym::serial {
namespace {

using test::IsolatedPorts;
using test::Pty;

// Gives a repeatable byte pattern. The i >> 8 term shifts each block of 256 bytes, so a lost or
// repeated block shows as a mismatch, and the seed tells blocks apart.
std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31 + (i >> 8) + seed);
    return v;
}

// ports is declared before pty, so it is built first and destroyed last.
class CommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        // Exports the pty as port 1, so Open(1) in each test reaches it.
        pty.ExportAs(1);
    }
    IsolatedPorts ports;
    Pty pty;
};

TEST_F(CommTest, OpenAppliesRawLineSettingsAndPassesEveryByteUnchanged) {
    // Start from a cooked terminal, as a port left by another program may be.
    termios cooked{};
    ASSERT_EQ(tcgetattr(pty.DeviceFd(), &cooked), 0);
    // Sets every flag that Open is expected to clear, at a different speed and character size.
    cooked.c_iflag |= ICRNL | IXON | IXOFF | ISTRIP | INPCK;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    cooked.c_cflag = (cooked.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    cfsetspeed(&cooked, B9600);
    ASSERT_EQ(tcsetattr(pty.DeviceFd(), TCSANOW, &cooked), 0);

    CComm comm;
    ASSERT_TRUE(comm.Open(1));  // DTR fails on a pty; the open must not
    termios t{};
    ASSERT_EQ(tcgetattr(pty.DeviceFd(), &t), 0);
    // Open sets 19200 in both directions, whatever speed the port had before.
    EXPECT_EQ(cfgetispeed(&t), B19200);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    // With VMIN and VTIME both zero, a read returns at once with whatever is pending. This lets
    // ReadByte return false instead of blocking.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);

    // All 256 byte values are used, so any translation, stripping or flow-control byte would
    // change at least one.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);

    ASSERT_TRUE(pty.Send(all));
    // ReadByte does not wait, so the test first waits until the driver holds every byte.
    ASSERT_TRUE(pty.WaitPending(all.size()));
    std::vector<uint8_t> got;
    uint8_t b = 0;
    while (comm.ReadByte(b)) got.push_back(b);
    EXPECT_EQ(got, all);

    comm.Write(all.data(), all.size());
    EXPECT_EQ(pty.Receive(all.size()), all);
    EXPECT_TRUE(pty.ReceiveAllSent().empty()) << "nothing echoed or added";
    EXPECT_EQ(comm.ErrorState(), 0u) << "a pty keeps no error counters";
}

TEST_F(CommTest, PortIsHeldExclusivelyUntilClosed) {
    CComm first;
    CComm second;
    ASSERT_TRUE(first.Open(1));
    int exclusive = 0;
    // TIOCGEXCL reports whether exclusive mode is set on the device.
    ASSERT_EQ(ioctl(pty.DeviceFd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);

    // We run as root, whom TIOCEXCL does not stop: the lock must.
    EXPECT_FALSE(second.Open(1));
    EXPECT_FALSE(second.IsOpen());
    // A failed Open sets LastError to all ones, here and for a missing device below.
    EXPECT_EQ(second.LastError(), 0xFFFFFFFFu);
    EXPECT_EQ(second.ErrorState(), kLineErrPortBusy) << "a held port reads as busy";
    EXPECT_EQ(first.ErrorState(), 0u);

    // Opening an open port closes it first instead of fighting our own lock.
    EXPECT_TRUE(first.Open(1));

    first.Close();
    EXPECT_FALSE(first.IsOpen());
    ASSERT_EQ(ioctl(pty.DeviceFd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_TRUE(second.Open(1));
}

TEST_F(CommTest, PortHeldByAnotherProcessDoesNotOpen) {
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // The child opens the port and holds it until the parent writes on toChild. The two pipes
    // order the steps so the parent's Open happens while the port is held.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CComm held;
        const char opened = held.Open(1) ? 'y' : 'n';
        (void)!write(toParent[1], &opened, 1);
        char go = 0;
        (void)!read(toChild[0], &go, 1);
        // _exit ends the child without running atexit handlers or static destructors inherited
        // from the test process.
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(toParent[0], &opened, 1), 1);
    ASSERT_EQ(opened, 'y');

    CComm mine;
    EXPECT_FALSE(mine.Open(1));
    EXPECT_EQ(mine.ErrorState(), kLineErrPortBusy);

    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // Once the child has exited, its descriptor and its hold on the port are gone.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);

    EXPECT_TRUE(mine.Open(1)) << "the other process has let go";
    EXPECT_EQ(mine.ErrorState(), kLineErrPortBusy) << "kept until cleared, as every line error";
    mine.ClearErrorState();
    EXPECT_EQ(mine.ErrorState(), 0u);
}

TEST_F(CommTest, PortWithoutDeviceFailsAndClosedPortDoesNothing) {
    CComm comm;
    // Only port 1 is exported, so port 2 names no device.
    EXPECT_FALSE(comm.Open(2));
    EXPECT_EQ(comm.LastError(), 0xFFFFFFFFu);
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.Configure());

    ASSERT_TRUE(pty.Send({0x41, 0x42}));
    ASSERT_TRUE(pty.WaitPending(2));
    // b is preset so the check shows a failed ReadByte leaves it unchanged.
    uint8_t b = 0x55;
    EXPECT_FALSE(comm.ReadByte(b));
    EXPECT_EQ(b, 0x55);
    const uint8_t out[] = {1, 2, 3};
    comm.Write(out, sizeof out);
    comm.Flush();
    comm.Close();
    EXPECT_TRUE(pty.ReceiveAllSent().empty());
    EXPECT_EQ(pty.Pending(), 2u) << "a closed port reads nothing";
    EXPECT_EQ(comm.ErrorState(), 0u);
}

// Unread input is stale after a Close or a Flush: bytes still in the driver
// and bytes already taken from it but not yet handed out.
TEST_F(CommTest, CloseAndFlushDiscardEveryUnreadByte) {
    CComm comm;
    uint8_t b = 0;
    ASSERT_TRUE(comm.Open(1));
    ASSERT_TRUE(pty.Send({0xFE, 0x00, 0x05}));
    ASSERT_TRUE(pty.WaitPending(3));
    ASSERT_TRUE(comm.ReadByte(b));
    ASSERT_TRUE(pty.Send({0xF0, 0x01}));
    ASSERT_TRUE(pty.WaitPending(2));
    comm.Close();
    // Close emptied the driver's input as well: none of the two later bytes remain pending.
    EXPECT_EQ(pty.Pending(), 0u);
    ASSERT_TRUE(comm.Open(1));
    // Of the first three bytes only 0xFE was handed out. The other two and the later two must all
    // be gone after the reopen.
    EXPECT_FALSE(comm.ReadByte(b)) << "stale bytes survived a reopen";

    ASSERT_TRUE(pty.Send({1, 2, 3}));
    ASSERT_TRUE(pty.WaitPending(3));
    ASSERT_TRUE(comm.ReadByte(b));
    ASSERT_TRUE(pty.Send({4, 5}));
    ASSERT_TRUE(pty.WaitPending(2));
    comm.Flush();
    EXPECT_FALSE(comm.ReadByte(b)) << "stale bytes survived a flush";
    ASSERT_TRUE(pty.Send({9}));
    ASSERT_TRUE(pty.WaitPending(1));
    ASSERT_TRUE(comm.ReadByte(b));
    EXPECT_EQ(b, 9);
}

TEST_F(CommTest, WritesArriveCompleteAndInOrderWhenTheDriverTakesThemInParts) {
    CComm comm;
    ASSERT_TRUE(comm.Open(1));
    // Each block is several times what a pty buffers, so each write is
    // taken in parts while the speaker side reads.
    const std::vector<uint8_t> a = Pattern(100000, 1);
    const std::vector<uint8_t> b = Pattern(60000, 7);
    std::vector<uint8_t> got;
    // The speaker reads while the writes run. Without it the pty buffer fills, and the writes
    // would stall instead of completing.
    std::thread speaker([&] { got = pty.Receive(a.size() + b.size(), 10000); });
    comm.Write(a.data(), a.size());
    comm.Write(b.data(), b.size());
    speaker.join();

    std::vector<uint8_t> want = a;
    want.insert(want.end(), b.begin(), b.end());
    // The size is checked first, and the contents are compared with == inside EXPECT_TRUE, so a
    // failure does not print 160000-byte vectors.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "bytes lost, repeated or reordered";
    EXPECT_EQ(comm.ErrorState(), 0u);
}

TEST_F(CommTest, StalledWriteGivesUpAndTheErrorStaysUntilCleared) {
    CComm comm;
    ASSERT_TRUE(comm.Open(1));
    // One mebibyte, far more than a pty buffers with no reader.
    const std::vector<uint8_t> big = Pattern(1 << 20, 3);
    {
        test::SteppingClock fake;  // nobody reads: only the time-out can end this write
        comm.Write(big.data(), big.size());
    }
    EXPECT_EQ(comm.ErrorState(), kLineErrTxFull);

    // What went out before the stall is an unbroken prefix.
    const std::vector<uint8_t> got = pty.ReceiveAllSent();
    ASSERT_GT(got.size(), 0u);
    ASSERT_LT(got.size(), big.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), big.begin()));

    // Later good traffic does not clear the record; only a clear does.
    const uint8_t frame[] = {0xF0, 0x00, 0x51, 0xF7};
    comm.Write(frame, sizeof frame);
    EXPECT_EQ(pty.Receive(sizeof frame), std::vector<uint8_t>(frame, frame + sizeof frame));
    uint8_t b = 0;
    // Nothing was sent to the port, so there is nothing to read.
    EXPECT_FALSE(comm.ReadByte(b));
    EXPECT_EQ(comm.ErrorState(), kLineErrTxFull);
    comm.ClearErrorState();
    EXPECT_EQ(comm.ErrorState(), 0u);
}

TEST_F(CommTest, VanishedDeviceReadsNothingRecordsTheFailureAndCloses) {
    CComm comm;
    ASSERT_TRUE(comm.Open(1));
    // Closing the master side removes the device out from under the open port.
    pty.CloseMaster();

    uint8_t b = 0;
    // Every one of many reads must fail without blocking, and the failure is recorded as
    // kLineErrDevice.
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(comm.ReadByte(b));
    EXPECT_EQ(comm.ErrorState(), kLineErrDevice);

    comm.ClearErrorState();
    const std::vector<uint8_t> block = Pattern(64, 0);
    comm.Write(block.data(), block.size());  // must return, not spin
    // The write after the clear records the device failure again.
    EXPECT_EQ(comm.ErrorState(), kLineErrDevice);
    comm.Flush();

    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.Open(1)) << "the device node is gone";
}

}  // namespace
}  // namespace nym::serial
