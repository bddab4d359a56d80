// nymctl's command line: the verb table, help, and the choice of the verb.
#include "tools/nymctl/verbs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/nymctl/args.h"
#include "tools/nymctl/failure.h"
#include "tools/nymctl/stop.h"

namespace nym::ctl {
namespace {

constexpr const char* kLink = "port connect-timeout timeout demo";

constexpr Verb kVerbTable[] = {
    {"ports", "", "the port count and the device of each COM number", "", Ports},
    {"probe", "[PORT]", "whether the bus token is seen, on one port or on all", "port", Probe},
    {"version", "", "versions of nymctl and the engine", "", Version},
    {"scan", "", "search every port for speakers and connect to the first network found",
     "connect-timeout timeout", Scan},
    {"list", "", "the speakers of the network: slot, role, model, serial, master", kLink, List},
    {"get", "[NAME...]", "parameters in user units (all when no NAME; per speaker with --speaker)",
     "port connect-timeout timeout demo speaker", Get},
    {"set", "NAME VALUE [NAME VALUE...]", "change parameters (per-speaker ones need --speaker)",
     "port connect-timeout timeout demo speaker", Set},
    {"watch", "", "print every change the speakers report until Ctrl-C",
     "port connect-timeout timeout demo duration poll", Watch},
    {"presets", "", "the 32 preset names, the current one marked", kLink, Presets},
    {"preset recall", "N", "recall preset N (1..32)", kLink, PresetRecall},
    {"preset store", "N", "store the current settings as user preset N (1..15)", kLink, PresetStore},
    {"preset name", "N TEXT", "name user preset N (1..15), at most 15 characters", kLink, PresetName},
    {"versions", "", "serial, model, role and component versions of the master speaker", "port", Versions},
    {"fileinfo", "FILE.syx", "describe a firmware file", "", FileInfo},
    {"upload", "FILE.syx", "load a firmware file into the speakers", "port loader broadcast boot latency", Upload},
    {"test-image", "MODEL FILE.syx", "write a small made-up firmware file, to try uploads on nym-sim", "", TestImage},
    {"runmode", "normal", "switch every speaker back to normal mode (after an upload left them in loader or test mode)",
     "port", RunMode},
    {"eq show", "", "a speaker's bands and coefficients", "port connect-timeout timeout demo speaker", EqShow},
    {"eq set", "BAND [type T] [freq HZ] [gain DB] [width OCT] [slope S]",
     "change one band (1..4) and send the coefficients", "port connect-timeout timeout demo speaker", EqSet},
    {"eq send", "", "send the coefficients (--off switches them off)",
     "port connect-timeout timeout demo speaker off", EqSend},
    {"eq refresh", "", "read the bands back from the speaker", "port connect-timeout timeout demo speaker",
     EqRefresh},
    {"eq curve", "[BAND key value...]", "the response as frequency,dB lines (edits are not sent)",
     "port connect-timeout timeout demo speaker points rate", EqCurve},
    {"snapshot save", "FILE", "save the whole network (speakers, settings, bands, presets) as a JSON file", kLink,
     SnapshotSave},
    {"snapshot show", "FILE", "what a snapshot file holds", "", SnapshotShow},
    {"snapshot diff", "FILE [FILE2]", "what differs from the network, or between two files (exit 1 when different)",
     kLink, SnapshotDiff},
    {"snapshot restore", "FILE", "write what differs from the file, read it back and compare (--dry-run lists it)",
     "port connect-timeout timeout demo dry-run", SnapshotRestore},
    {"eq import", "FILE", "set the bands from a Room EQ Wizard filter file (--dry-run only shows them)",
     "port connect-timeout timeout demo speaker rate dry-run accept-rest", EqImport},
};

void PrintHelp(std::FILE* out) {
    std::fputs("usage: nymctl VERB [ARGS] [OPTIONS]  (options may also stand before the verb)\n\n", out);
    for (const Verb& v : kVerbTable) {
        std::string head = std::string(v.name) + (v.usage[0] != '\0' ? " " : "") + v.usage;
        if (head.size() > 30) {
            std::fprintf(out, "  %s\n  %-30s %s\n", head.c_str(), "", v.summary);
        } else {
            std::fprintf(out, "  %-30s %s\n", head.c_str(), v.summary);
        }
    }
    std::fputs("\noptions:\n"
               "  --port N               COM number 1..20 (default 1)\n"
               "  --speaker SLOT         one speaker, slot 0..17 as list shows it\n"
               "  --connect-timeout MS   time the handshake may take (default 5000)\n"
               "  --timeout MS           longest bus silence while connected (default 8000)\n"
               "  --demo                 the engine's demo speakers, no port\n"
               "  --duration S           watch: stop after S seconds\n"
               "  --poll MS              watch: ask the next speaker every MS (default 1000, 0 = never)\n"
               "  --loader               upload: switch the speakers to loader mode first\n"
               "  --broadcast            upload: address that switch to every speaker\n"
               "  --boot                 upload: confirm a Boot or Fpga image for a speaker in boot mode\n"
               "  --latency MS           upload: pause after each block (default 100)\n"
               "  --points N             eq curve: number of points (default 300)\n"
               "  --rate CODE            eq curve, eq import: the speaker's rate family, 1 = 32/44.1/48 kHz,\n"
               "                         any other = 64/88.2/96 kHz (default 0)\n"
               "  --off                  eq send: switch the coefficients off\n"
               "  --dry-run              snapshot restore: list what would be written, write nothing;\n"
               "                         eq import: show the bands and the difference, send nothing\n"
               "  --accept-rest          eq import: import the filters that fit when others do not\n"
               "  --version              the version verb\n"
               "exit codes: 0 ok, 1 usage (snapshot diff: different), 2 no such port or file, 3 port busy,\n"
               "            4 no speakers (snapshot restore: the network does not match), 5 connection lost,\n"
               "            6 upload failed, 7 bad firmware or filter file, 8 bad snapshot file,\n"
               "            130 interrupted\n",
               out);
}

// The verb named by the first one or two arguments; consumed counts them.
const Verb* FindVerb(int argc, char** argv, int& consumed) {
    for (const Verb& v : kVerbTable) {
        const char* space = std::strchr(v.name, ' ');
        if (space == nullptr) {
            if (std::strcmp(argv[0], v.name) == 0) {
                consumed = 1;
                return &v;
            }
        } else if (argc >= 2 && std::strncmp(argv[0], v.name, static_cast<std::size_t>(space - v.name)) == 0 &&
                   argv[0][space - v.name] == '\0' && std::strcmp(argv[1], space + 1) == 0) {
            consumed = 2;
            return &v;
        }
    }
    return nullptr;
}

// Names the second word when the first one starts a group ("preset", "eq").
int UnknownVerb(int argc, char** argv) {
    std::string group;
    const std::size_t first = std::strlen(argv[0]);
    for (const Verb& v : kVerbTable) {
        if (std::strncmp(v.name, argv[0], first) != 0 || v.name[first] != ' ') continue;
        group += group.empty() ? "" : ", ";
        group += v.name + first + 1;
    }
    if (group.empty()) return Fail(kUsage, "unknown verb '%s' (nymctl help lists them)", argv[0]);
    if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0)
        return Fail(kUsage, "'%s' needs one of: %s", argv[0], group.c_str());
    return Fail(kUsage, "unknown verb '%s %s' ('%s' takes %s)", argv[0], argv[1], argv[0], group.c_str());
}

}  // namespace

int BadUsage(const char* verb) {
    for (const Verb& v : kVerbTable)
        if (std::strcmp(v.name, verb) == 0) return Fail(kUsage, "usage: nymctl %s %s", v.name, v.usage);
    return Fail(kUsage, "usage: nymctl %s", verb);
}

int RunCommandLine(int argc, char** argv) {
    // Options may also come before the verb ("nymctl --port 3 list"); the
    // verb's rules apply to them as to those after it.
    std::vector<char*> leading;
    int at = 1;
    while (at < argc && std::strncmp(argv[at], "--", 2) == 0 && argv[at][2] != '\0' &&
           std::strcmp(argv[at], "--help") != 0 && std::strcmp(argv[at], "--version") != 0) {
        leading.push_back(argv[at]);
        if (TakesNextValue(argv[at]) && at + 1 < argc) leading.push_back(argv[++at]);
        ++at;
    }
    if (at >= argc && !leading.empty()) return Fail(kUsage, "no verb after the options (nymctl help lists them)");
    if (at >= argc || std::strcmp(argv[at], "help") == 0 || std::strcmp(argv[at], "--help") == 0 ||
        std::strcmp(argv[at], "-h") == 0) {
        PrintHelp(at >= argc ? stderr : stdout);
        return at >= argc ? kUsage : kOk;
    }
    int consumed = 0;
    const Verb* verb = FindVerb(argc - at, argv + at, consumed);
    // --version is the version verb, as man page and packaging tools expect.
    if (std::strcmp(argv[at], "--version") == 0) {
        char name[] = "version";
        char* alias[] = {name};
        verb = FindVerb(1, alias, consumed);
    }
    if (verb == nullptr) return UnknownVerb(argc - at, argv + at);
    std::vector<char*> rest(leading);
    rest.insert(rest.end(), argv + at + consumed, argv + argc);
    Args args;
    if (const int rc = ParseArgs(static_cast<int>(rest.size()), rest.data(), verb->options, args); rc != kOk) return rc;
    InstallStopHandler();
    return verb->handler(args);
}

}  // namespace nym::ctl
