// One engine instance set up as the application sets it up, and the link
// to a speaker network on one port: connect, tick, settle, disconnect.
#ifndef NYM_TOOLS_NYMCTL_SESSION_H
#define NYM_TOOLS_NYMCTL_SESSION_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/include/nymcomm.h"
#include "tools/nymctl/args.h"

namespace nym::ctl {

// The options every linked verb shares.
struct LinkOptions {
    uint16_t port = 1;
    uint32_t connectTimeoutMs = 5000;  // the whole handshake
    uint32_t silenceTimeoutMs = 8000;  // longest bus silence while connected
    bool demo = false;                 // the engine's demo speakers, no port
};

// Reads --port, --connect-timeout, --timeout and --demo. kOk or a reported
// usage failure.
int ReadLinkOptions(const Args& args, LinkOptions& out);

// The folder of Preset.ini: $NYM_DATA_DIR, else $XDG_DATA_HOME (default
// ~/.local/share) followed by "Morvane/NYM Control/"; ends with '/'.
std::string DataFolder();

// Owns one engine instance; its folder is the data folder, created if missing.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int32_t handle() const { return handle_; }
    bool ok() const { return handle_ >= 0 && handle_ < 255; }

private:
    int32_t handle_;
};

// What opening a port's device would give, tried without the engine.
enum class PortState { kUsable, kMissing, kUnopenable, kBusy };
struct PortCheck {
    PortState state;
    std::string device;  // empty when the COM number maps to none
    std::string error;   // why it cannot be opened
};
PortCheck CheckPort(uint16_t port);

// The COM numbers that map to a device, as CheckPort finds them.
std::vector<std::pair<uint16_t, PortCheck>> MappedPorts();

// "port busy: COMn (device) is in use by another program", kPortBusy.
int BusyPort(uint16_t port, const std::string& device);

// What the handshake was waiting for at step (the engine's connect step
// 1..17), as words: "the connect reply", "the network table (group 2)", ...
const char* HandshakeWait(uint32_t step);

// Why a port could not be used, reported as one line: no device or cannot
// be opened (kNoPort), held by another program (kPortBusy); when it opens
// fine, "<headline> on COMn (device): <reason>" with kNoSpeakers.
int DiagnosePort(uint16_t port, const char* headline, const char* reason);

class Session {
public:
    explicit Session(const LinkOptions& options) : options_(options) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects and ticks until the handshake is complete; nothing is read
    // again afterwards, since the engine itself gives every speaker record
    // its bit of the mute mask when the handshake ends. In demo mode builds
    // the engine's demo speakers instead. kOk or a reported failure.
    int Connect();

    int32_t handle() const { return engine_.handle(); }
    uint16_t port() const { return options_.port; }
    bool demo() const { return options_.demo; }

    // One engine tick; the silence timer restarts first when our own tick
    // came late. False when the link is lost.
    bool Tick();
    // Ticks for ms milliseconds. kOk, or a reported kConnectionLost or
    // kInterrupted.
    int Run(uint32_t ms);
    // A few ticks, so that changed values have gone out before we leave.
    int Settle() { return Run(kSettleMs); }

    // kOk when the slot holds a speaker, else a reported kNoSpeakers.
    int RequireSpeaker(int slot) const;
    // Asks a speaker for its parameter words and ticks until its reply came,
    // at most kReplyMs. kOk, or a reported kNoSpeakers naming the speaker
    // when none came (a lost reply, a speaker in loader mode).
    int AskSpeaker(uint8_t slot);
    // The speaker's parameter words before they are shown: AskSpeaker, but
    // not in demo mode nor for the master, whose words came with the
    // handshake.
    int ReadSpeaker(uint8_t slot);

    // Reports the loss of the link: an adapter that is gone, or the bus
    // silence.
    int ConnectionLost() const;

    // Whether the port's device failed: the adapter was unplugged.
    bool Gone() const;

    static constexpr uint32_t kTickMs = 10;
    static constexpr uint32_t kSettleMs = 60;
    static constexpr uint32_t kReplyMs = 1000;

private:
    LinkOptions options_;
    Engine engine_;
    uint64_t lastTick_ = 0;
};

// The port error bit of a failed device (CommGetComPortErrorState).
inline constexpr int32_t kDeviceFailed = NYM_PORT_ERROR_DEVICE;

// Milliseconds of a monotonic clock.
uint64_t NowMs();
// Sleeps, returning early on a stop request.
void SleepMs(uint32_t ms);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_SESSION_H
