// Test fixtures around nym-sim: a simulator running in this process, and the
// host's end of its pseudo-terminal.
//
//     nym::test::SimHarness net("5.1");          // started, no pacing
//     net.ExportAs(3);                           // NYM_COM3 = its device
//     nym::test::HostLine host(net.DevicePath()); // raw, like a host opens it
//     host.Send(frame);
//     auto reply = host.NextFrame();
//     EXPECT_EQ(net.Sim().SpeakerAt(1)->Word(18), 40);
#ifndef NYM_TESTS_SUPPORT_SIM_HARNESS_H
#define NYM_TESTS_SUPPORT_SIM_HARNESS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/network.h"
#include "sim/simulator.h"

namespace nym::test {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class SimHarness {
public:
    // Options for tests: no pacing, a token every 10 ms.
    static sim::Options FastOptions();

    // Starts a built-in network ("stereo", "5.1", "5.3", "full"), a network
    // description in the file format, or a network built in code. A network
    // that cannot start fails the current test.
    explicit SimHarness(const std::string& builtin = "stereo", sim::Options options = FastOptions());
    static std::unique_ptr<SimHarness> FromText(const std::string& description, sim::Options options = FastOptions());
    explicit SimHarness(sim::Network network, sim::Options options = FastOptions());
    ~SimHarness();
    SimHarness(const SimHarness&) = delete;
    SimHarness& operator=(const SimHarness&) = delete;

    sim::Simulator& Sim() { return *sim_; }
    bool Started() const { return started_; }
    std::string DevicePath() const { return sim_->DevicePath(); }
    // Sets NYM_COM<com> to the device; the variable is removed again on destruction.
    void ExportAs(int com);
    // Stops the simulator early (the destructor does it otherwise).
    void Stop() { sim_->Stop(); }
    // Opens the device as a host and waits until the simulator has seen it,
    // so that what the speakers send from then on reaches the host.
    std::unique_ptr<class HostLine> OpenHost();

private:
    std::unique_ptr<sim::Simulator> sim_;
    bool started_ = false;
    std::vector<int> exported_;
};

// The host's side of the line: the device opened read-write, raw and
// non-blocking, as the engine opens a port.
class HostLine {
public:
    explicit HostLine(const std::string& device);
    ~HostLine();
    HostLine(const HostLine&) = delete;
    HostLine& operator=(const HostLine&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    void Send(const Bytes& bytes);
    // Sends a frame built from device, command and payload, checksum included.
    void SendFrame(uint8_t device, uint8_t command, const Bytes& payload);
    // The next frame (0xF0 .. 0xF7) from the speakers; tokens and stray bytes
    // are skipped. Empty when none completes within timeout.
    Bytes NextFrame(std::chrono::milliseconds timeout = 1000ms);
    // The token byte t of the next bus token 0xFE 0x00 t, or -1 after timeout.
    int NextToken(std::chrono::milliseconds timeout = 1000ms);
    // Every byte that arrives within window (after what is already buffered).
    Bytes ReadFor(std::chrono::milliseconds window);
    // The next count bytes, or fewer if they do not come within timeout.
    Bytes ReadCount(std::size_t count, std::chrono::milliseconds timeout = 2000ms);
    // Drops whatever has arrived so far.
    void Drain();
    // False once the line reports that the other end went away.
    bool PeerAlive();
    // Waits until a bus token with byte t has arrived (whether or not it
    // was read since), then drops everything received so far.
    bool SkipThroughToken(int t, std::chrono::milliseconds timeout = 2000ms);

private:
    bool Fill(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    Bytes buffer_;
    bool hungUp_ = false;
    int lastTokenSeen_ = -1;  // byte of the last token that arrived
    int tokenScan_ = 0;       // bytes of 0xFE 0x00 matched so far
};

// The frames the simulator received since its last ClearReceived, or only
// those with one command letter.
std::vector<Bytes> ReceivedFrames(const sim::Simulator& sim, int command = -1);

// A whole frame from device, command and payload, checksum included.
Bytes Frame(uint8_t device, uint8_t command, const Bytes& payload);

// Waits until the last bus token the simulator has sent so far has reached
// the host (bytes written to the terminal arrive a moment later, so a drain
// is not enough), and drops everything received until then.
void SkipSentTokens(sim::Simulator& sim, HostLine& host);
// Stops the tokens and skips those already sent: the line is quiet.
void QuietLine(sim::Simulator& sim, HostLine& host);

// Polls condition every few milliseconds until it holds or timeout passes.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 2000ms);

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_SIM_HARNESS_H
