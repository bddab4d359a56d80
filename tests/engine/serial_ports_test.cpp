// COM numbers: which device each names, how many there are, their names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/serial/comm.h"
#include "engine/serial/port_map.h"
#include "tests/support/pty.h"

namespace nym::serial {
namespace {

using test::IsolatedPorts;
using test::Pty;
namespace fs = std::filesystem;

std::string PathOf(uint16_t port) {
    char path[kDevicePathCapacity];
    return DevicePath(port, path, sizeof path) ? std::string(path) : std::string("<none>");
}

TEST(PortMapTest, AdaptersCountUsbFirstThenAcmEachInNumericOrder) {
    IsolatedPorts ports;
    const fs::path dir = ports.AdapterFolder();
    // Only ttyUSB and ttyACM names with a plain number count. ttyS0, a missing or non-numeric
    // suffix, a leading zero, an oversized number and a prefixed name are all skipped. This leaves
    // five adapters, numbered from port 1, with port 0 naming none.
    for (const char* name : {"ttyUSB10", "ttyACM1", "ttyUSB2", "ttyS0", "ttyACM0", "ttyUSB0", "ttyUSB",
                             "ttyUSBx", "ttyUSB07", "ttyUSB1234567890", "xttyUSB3"}) {
        // Writing one character makes sure each name exists as a file.
        std::ofstream(dir / name).put('\n');
    }
    const std::string d = dir.string() + "/";
    const struct {
        uint16_t port;
        std::string path;
    } cases[] = {
        {1, d + "ttyUSB0"}, {2, d + "ttyUSB2"}, {3, d + "ttyUSB10"},
        {4, d + "ttyACM0"}, {5, d + "ttyACM1"}, {6, "<none>"},
        {0, "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathOf(c.port), c.path) << "COM" << c.port;
}

TEST(PortMapTest, EnvironmentNamesThePortBeforeAnyAdapter) {
    IsolatedPorts ports;
    std::ofstream(ports.AdapterFolder() / "ttyUSB0").put('\n');
    std::ofstream(ports.AdapterFolder() / "ttyUSB1").put('\n');
    setenv("NYM_COM2", "/dev/nym-test-port", 1);
    setenv("NYM_COM1", "", 1);  // set but empty: no device at all
    EXPECT_EQ(PathOf(1), "<none>");
    EXPECT_EQ(PathOf(2), "/dev/nym-test-port");
    // Ports not named fall back to the n-th adapter, whatever others say.
    EXPECT_EQ(PathOf(3), "<none>");
    unsetenv("NYM_COM1");
    EXPECT_EQ(PathOf(1), (ports.AdapterFolder() / "ttyUSB0").string());
    EXPECT_EQ(PathOf(2), "/dev/nym-test-port");
}

TEST(PortMapTest, PathThatDoesNotFitIsRefusedNotCut) {
    IsolatedPorts ports;
    // The path is longer than the whole buffer, so it is refused rather than returned cut.
    const std::string longPath = "/dev/" + std::string(kDevicePathCapacity, 'p');
    setenv("NYM_COM3", longPath.c_str(), 1);
    EXPECT_EQ(PathOf(3), "<none>");

    setenv("NYM_COM3", "/dev/nym-9", 1);
    // "/dev/nym-9" is 10 characters plus its terminator, 11 in all. A size of 10 is refused and 11
    // is accepted.
    char exact[11];
    EXPECT_FALSE(DevicePath(3, exact, sizeof exact - 1));
    ASSERT_TRUE(DevicePath(3, exact, sizeof exact));
    EXPECT_STREQ(exact, "/dev/nym-9");
}

TEST(PortMapTest, AdapterFoundInTheFolderOpensAsAPort) {
    IsolatedPorts ports;
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // The symlink is the only adapter in the folder, so it becomes port 1 and opens the pty.
    fs::create_symlink(pty.DevicePath(), ports.AdapterFolder() / "ttyACM3");
    CComm comm;
    ASSERT_TRUE(comm.Open(1));
    const uint8_t bytes[] = {0xF0, 0x7F, 0xF7};
    comm.Write(bytes, sizeof bytes);
    EXPECT_EQ(pty.Receive(3), std::vector<uint8_t>(bytes, bytes + 3));
}

TEST(PortCountTest, HighestPortThatOpensCountedOncePerProcess) {
    IsolatedPorts ports;
    Pty com1;
    Pty com5;
    Pty com7;
    ASSERT_TRUE(com1.ok() && com5.ok() && com7.ok());
    com1.ExportAs(1);
    com5.ExportAs(5);
    // The count is the highest port that opens, 5, not the number of ports, 2.
    EXPECT_EQ(CComm::CountPorts(), 5);

    com7.ExportAs(7);  // plugged in later: the count is not made again
    EXPECT_EQ(CComm::CountPorts(), 5);

    // Forgets the stored count, so the next call looks again and now finds port 7.
    CComm::ResetPortCount();
    EXPECT_EQ(CComm::CountPorts(), 7);

    // Counting opens and closes: the ports are free afterwards.
    CComm comm;
    EXPECT_TRUE(comm.Open(7));
}

TEST(PortCountTest, PortsThatDoNotOpenAreNotCounted) {
    IsolatedPorts ports;
    Pty com2;
    Pty com4;
    ASSERT_TRUE(com2.ok() && com4.ok());
    com2.ExportAs(2);
    com4.ExportAs(4);
    const fs::path plain = ports.AdapterFolder() / "not-a-terminal";
    std::ofstream(plain).put('\n');
    // Port 6 names a plain file that is not a terminal and port 8 names nothing. With port 4 held,
    // only port 2 opens, so the highest is 2.
    setenv("NYM_COM6", plain.c_str(), 1);
    setenv("NYM_COM8", "/dev/nym-no-such-device", 1);

    CComm holder;
    ASSERT_TRUE(holder.Open(4));  // held by someone: not counted
    EXPECT_EQ(CComm::CountPorts(), 2);
    EXPECT_TRUE(holder.IsOpen());
}

TEST(PortCountTest, NothingPresentCountsZero) {
    IsolatedPorts ports;
    EXPECT_EQ(CComm::CountPorts(), 0);
}

TEST(PortNameTest, PortsOneToNineteenHaveNamesCutToTheBuffer) {
    IsolatedPorts ports;
    Pty com20;
    ASSERT_TRUE(com20.ok());
    com20.ExportAs(20);
    // Port 20 exists and is counted, yet it gets no name below.
    ASSERT_EQ(CComm::CountPorts(), 20);

    const struct {
        uint16_t port;
        int32_t size;
        bool result;
        const char* written;  // nullptr: buffer untouched
    } cases[] = {
        {1, 16, true, "COM1"},   {9, 16, true, "COM9"},    {10, 16, true, "COM10"},
        {19, 16, true, "COM19"}, {19, 6, true, "COM19"},   {19, 5, true, "COM1"},
        {19, 1, true, ""},       {19, 0, true, nullptr},   {19, -4, true, nullptr},
        {20, 16, false, nullptr}, {0, 16, false, nullptr}, {21, 16, false, nullptr},
    };
    for (const auto& c : cases) {
        char buf[16];
        // The buffer is filled with '#' so any byte written, including one past the terminator,
        // can be seen.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(CComm::PortName(c.port, buf, c.size), c.result) << "port " << c.port << " size " << c.size;
        if (c.written == nullptr) {
            EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#')) << "port " << c.port;
        } else {
            const std::size_t n = std::strlen(c.written);
            // n + 1 bytes are compared, so the terminator is checked too.
            EXPECT_EQ(std::string(buf, n + 1), std::string(c.written, n + 1)) << "port " << c.port;
            EXPECT_EQ(buf[n + 1], '#') << "wrote past the terminator, port " << c.port;
        }
    }
    // A null buffer still returns true for a port that has a name.
    EXPECT_TRUE(CComm::PortName(3, nullptr, 16));
}

}  // namespace
}  // namespace nym::serial
