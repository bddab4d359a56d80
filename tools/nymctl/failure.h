// Exit codes and the one-line error report shared by every verb.
#ifndef NYM_TOOLS_NYMCTL_FAILURE_H
#define NYM_TOOLS_NYMCTL_FAILURE_H

namespace nym::ctl {

// What the process returns; README.md lists them for scripts.
enum Exit : int {
    kOk = 0,
    kUsage = 1,           // bad verb, option or value
    kDifferent = 1,       // snapshot diff: the two differ, as diff says it
    kNoPort = 2,          // no such port, or a port or file that cannot be opened
    kPortBusy = 3,        // another program holds the port
    kNoSpeakers = 4,      // no bus token, nobody answered, or no speaker in that slot
    kConnectionLost = 5,  // the handshake failed or the bus went silent
    kUploadFailed = 6,    // a speaker did not take the upload, or it was stopped
    kBadFile = 7,         // not a usable firmware file
    kBadSnapshot = 8,     // not a usable snapshot file
    kInterrupted = 130,   // Ctrl-C outside watch and upload
};

// Prints "nymctl: <message>" on stderr as one line and returns code.
[[gnu::format(printf, 2, 3)]] int Fail(int code, const char* format, ...);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_FAILURE_H
