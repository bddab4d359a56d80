// Simulator: a speaker network served on a pseudo-terminal by one thread.
// The thread sends the bus tokens, reads the host's bytes, lets the speakers
// answer (responder.h), paces the output like a 19200 baud line, applies the
// injected faults and writes the trace. Every public call is thread-safe: the
// network state, the log of received frames, the counters and the fault
// settings sit behind one mutex.
//
//     nym::sim::Network net;
//     nym::sim::BuiltinNetwork("5.1", net);
//     nym::sim::Simulator sim(net, {.pacing = false});
//     if (!sim.Start(&error)) ...;
//     setenv("NYM_COM3", sim.DevicePath().c_str(), 1);
//     ... the host opens the device and talks to the speakers ...
//     sim.Stop();   // also done by the destructor
#ifndef NYM_SIM_SIMULATOR_H
#define NYM_SIM_SIMULATOR_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sim/host_reader.h"
#include "sim/network.h"
#include "sim/responder.h"
#include "sim/trace.h"

namespace nym::sim {

struct Options {
    bool pacing = true;                 // output at bytesPerSecond, as the line would carry it
    uint32_t bytesPerSecond = 1920;     // 19200 baud, ten bits per byte
    uint32_t tokenPeriodMs = 40;        // one bus token for the host per period
    std::string tracePath;              // empty: no trace
    bool traceTokens = false;           // also trace tokens and token answers
    uint32_t seed = 1;                  // for checksum corruption and noise
};

struct Counters {
    uint64_t tokensSent = 0;
    uint64_t tokenAnswers = 0;          // 0xFE, id, t from the host
    uint64_t tokenAnswersMismatched = 0;  // t differs from the last token sent
    uint8_t lastAnswerId = 0;
    uint8_t lastAnswerToken = 0;
    uint64_t framesIn = 0;              // host frames with a good checksum
    uint64_t badFrames = 0;             // bad checksum, cut short or too long; dropped
    uint64_t ignoredFrames = 0;         // good frames no speaker acted on
    uint64_t strayBytes = 0;            // host bytes outside frames and token answers
    uint64_t framesOut = 0;             // replies and reports put on the line
    uint64_t repliesDropped = 0;        // by the drop fault
    uint64_t checksumsCorrupted = 0;    // by the corruption fault
    uint64_t noiseBytes = 0;
    uint64_t bytesOut = 0;              // written to the line
    uint64_t bytesLost = 0;             // nobody had the port open, or the line backed up
};

struct ReceivedFrame {
    double seconds = 0;          // since the start
    std::vector<uint8_t> bytes;  // as received
    bool good = false;           // checksum good and frame whole
    bool handled = false;        // some speaker acted on it
    std::string note;            // why it was dropped or ignored
};

class Simulator {
public:
    explicit Simulator(Network network, Options options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts serving. False, with a message,
    // when the network is unusable, the terminal or trace cannot be opened,
    // or the simulator was started before.
    bool Start(std::string* error = nullptr);
    // Stops the thread and closes everything; safe to call more than once.
    void Stop();
    bool Running() const;
    // The device the host opens, e.g. /dev/pts/7.
    std::string DevicePath() const;
    // Whether a host has the device open.
    bool HostConnected() const;

    // State.
    Network Snapshot() const;
    std::optional<Speaker> SpeakerAt(int device) const;
    // Runs edit on the live network under the lock.
    void Change(const std::function<void(Network&)>& edit);
    Counters Stats() const;
    std::vector<ReceivedFrame> Received() const;
    void ClearReceived();
    // Waits until count frames arrived since the last ClearReceived.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    // Waits until done holds. It is called under the lock after every host
    // event, so it must look only at its arguments, never call the simulator.
    bool WaitUntil(const std::function<bool(const Network&, const Counters&)>& done,
                   std::chrono::milliseconds timeout) const;

    // A speaker changes a word by itself and reports it (see TurnKnob).
    bool Knob(int device, int index, int value);

    // Faults.
    void DropReplies(uint32_t count);      // the next count replies are not sent
    void SetCorruptRate(double rate);      // share of outgoing frames with a wrong checksum, 0..1
    void SetSilence(bool on);              // no bus tokens while on
    void SendNoise(uint32_t count);        // count garbage bytes between frames
    void Vanish();                         // closes the port for good, as an unplugged network
    bool Vanished() const;

    void SetPacing(bool on);
    void SetTokenPeriod(uint32_t ms);

private:
    using Clock = std::chrono::steady_clock;

    void Loop();
    bool ReadHost(int fd);
    void OnEvent(const HostEvent& ev);
    void SendLocked(const Bytes& frame, bool reply);
    void EnqueueLocked(const uint8_t* bytes, std::size_t n);
    void TraceLocked(const char* direction, const uint8_t* bytes, std::size_t n, const std::string& what);
    void Wake() const;
    double Seconds() const;

    mutable std::mutex mu_;
    mutable std::condition_variable changed_;
    Network net_;
    Options opt_;
    Counters counters_;
    std::deque<ReceivedFrame> received_;
    std::size_t receivedSinceClear_ = 0;
    std::deque<uint8_t> out_;
    Trace trace_;
    std::mt19937 rng_;
    uint32_t dropNext_ = 0;
    double corruptRate_ = 0;
    bool silence_ = false;
    bool vanishRequested_ = false;
    bool vanished_ = false;
    bool hostConnected_ = false;
    bool stop_ = false;
    bool started_ = false;
    uint8_t tokenByte_ = 0;

    // Owned by the serving thread once started.
    HostReader reader_;
    // Reads the watch: how many files hosts hold open on the device now.
    void CountHostOpens();
    // Closes the simulator's own end of the device and the watch.
    void CloseOwnEnd();
    int master_ = -1;
    // The simulator's own end of the device, held so that it can clear a
    // host's exclusive mode after the host went away; and the watch that
    // sees hosts open and close the device instead.
    int slave_ = -1;
    int watch_ = -1;
    int hostOpens_ = 0;  // files hosts hold open on the device
    std::atomic<int> wake_{-1};
    std::string path_;
    Clock::time_point start_;
    std::thread thread_;
};

}  // namespace nym::sim

#endif  // NYM_SIM_SIMULATOR_H
