// Pseudo-terminal fixture for tests that play the speakers' end of the line
// by hand. The engine opens the terminal's device (the slave side) as a COM
// port through NYM_COM<n>; the test writes and reads the other end (the
// master side). Closing the master hangs the device up, as unplugging a USB
// adapter does.
#ifndef NYM_TESTS_SUPPORT_PTY_H
#define NYM_TESTS_SUPPORT_PTY_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nym::test {

class Pty {
public:
    // Opens a pair in raw mode, so that bytes sent before the engine opens
    // the port arrive unchanged and are not echoed. Check ok().
    Pty();
    // Closes both ends and removes the NYM_COM variables ExportAs set.
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    const std::string& DevicePath() const { return path_; }
    int MasterFd() const { return master_; }
    // The fixture's own descriptor of the device: keeps the terminal alive
    // while the engine has it closed; use it to inspect termios or pending
    // input, never to read.
    int DeviceFd() const { return slave_; }

    // Makes COM port com name this terminal (NYM_COM<com>).
    void ExportAs(int com);

    // Speaker to host: writes every byte on the master side. False if they
    // could not all go within timeoutMs.
    bool Send(std::span<const uint8_t> bytes, int timeoutMs = 2000);
    bool Send(std::initializer_list<uint8_t> bytes, int timeoutMs = 2000);
    // Host to speaker: reads until count bytes came or timeoutMs passed and
    // returns what came.
    std::vector<uint8_t> Receive(std::size_t count, int timeoutMs = 2000);
    // Host to speaker: everything written to the device so far. A marker
    // written after it through the fixture's own descriptor is the barrier:
    // the device's output keeps its order, so once the marker has come,
    // so has every byte before it. A marker that does not come within
    // timeoutMs fails the test.
    std::vector<uint8_t> ReceiveAllSent(int timeoutMs = 10000);

    // Bytes waiting on the device side to be read by the engine.
    std::size_t Pending() const;
    // Waits until at least count bytes wait on the device side (bytes
    // travel from master to device asynchronously in the kernel).
    bool WaitPending(std::size_t count, int timeoutMs = 2000) const;

    // The adapter vanishes: the master closes and the device hangs up.
    void CloseMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::vector<std::string> exported_;
};

// While alive, COM numbers map only to what a test exports: NYM_COM1..20
// are unset (and restored afterwards), adapter lookup sees an empty folder
// instead of /dev, and the port count is forgotten on entry and exit.
class IsolatedPorts {
public:
    IsolatedPorts();
    ~IsolatedPorts();
    IsolatedPorts(const IsolatedPorts&) = delete;
    IsolatedPorts& operator=(const IsolatedPorts&) = delete;

    // The empty folder standing in for /dev; tests may add entries.
    const std::filesystem::path& AdapterFolder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::string folderText_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_PTY_H
