// The verbs of nymctl: one table of name, usage, options and handler; the
// handlers live in one file per group.
#ifndef NYM_TOOLS_NYMCTL_VERBS_H
#define NYM_TOOLS_NYMCTL_VERBS_H

#include "tools/nymctl/args.h"

namespace nym::ctl {

using Handler = int (*)(const Args& args);

struct Verb {
    const char* name;     // one or two words: "list", "preset recall"
    const char* usage;    // what follows the name
    const char* summary;  // one line of help
    const char* options;  // the options it takes, space-separated
    Handler handler;
};

// Runs the command line (argv[0] the program): help, or the verb the first
// one or two arguments name. Returns the exit code.
int RunCommandLine(int argc, char** argv);

// Ports and the engine: verbs_ports.cpp
int Ports(const Args& args);
int Probe(const Args& args);
int Version(const Args& args);
// The link: verbs_link.cpp
int Scan(const Args& args);
int List(const Args& args);
int Get(const Args& args);
int Set(const Args& args);
int Watch(const Args& args);
// Presets: verbs_presets.cpp
int Presets(const Args& args);
int PresetRecall(const Args& args);
int PresetStore(const Args& args);
int PresetName(const Args& args);
// Firmware: verbs_firmware.cpp
int Versions(const Args& args);
int FileInfo(const Args& args);
int Upload(const Args& args);
// A made-up firmware file for trying uploads: verbs_image.cpp
int TestImage(const Args& args);
int RunMode(const Args& args);
// Equaliser: verbs_eq.cpp
int EqShow(const Args& args);
int EqSet(const Args& args);
int EqSend(const Args& args);
int EqRefresh(const Args& args);
int EqCurve(const Args& args);
// Snapshots of the whole network: verbs_snapshot.cpp
int SnapshotSave(const Args& args);
int SnapshotShow(const Args& args);
int SnapshotDiff(const Args& args);
int SnapshotRestore(const Args& args);
int EqImport(const Args& args);

// A usage failure naming the verb's usage line, when the words do not fit.
int BadUsage(const char* verb);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_VERBS_H
