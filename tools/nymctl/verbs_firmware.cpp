// versions, fileinfo, upload: firmware files and the speakers' software.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/firmware_file.h"
#include "engine/frame.h"
#include "engine/include/nymcomm.h"
#include "engine/regular_file.h"
#include "tools/nymctl/failure.h"
#include "params/names.h"
#include "tools/nymctl/session.h"
#include "tools/nymctl/stop.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr uint32_t kHeaderBytes = nym::kFirmwareHeaderBytes;
constexpr uint32_t kBlockBytes = nym::frame::kBlockBytes;
constexpr int kResults = 18;

// A firmware file the engine describes as plausible: its text and length.
struct FileFacts {
    std::string description;
    uint32_t length = 0;
};

// The engine's error texts about a firmware file, in plain words.
struct FileError {
    const char* text;
    const char* meaning;
};
constexpr FileError kFileErrors[] = {
    {"ERROR while obtaining fileinfo (invalid file)", "not a regular file that can be read"},
    {"ERROR while obtaining fileinfo (fileLength)", "empty"},
    {"ERROR while obtaining fileinfo (read)", "shorter than the 7-byte header of a .syx file"},
};

const char* Meaning(const char* text) {
    for (const FileError& e : kFileErrors)
        if (std::strcmp(e.text, text) == 0) return e.meaning;
    return "not a usable firmware file";
}

// Describes path, or reports why it is no use (kNoPort when it cannot be
// opened, kBadFile otherwise). Nothing here waits on a FIFO.
int Describe(int32_t h, const std::string& path, FileFacts& out) {
    RegularFile file;
    if (OpenRegularFile(path.c_str(), UINT64_MAX, file) == FileOpen::kCannotOpen)
        return Fail(kNoPort, "cannot open %s: %s", path.c_str(), std::strerror(file.error));
    uint8_t type = 0;
    const bool typeRead = file.fd >= 0 && ReadFully(file.fd, &type, 1) == 1;
    if (file.fd >= 0) close(file.fd);
    char text[256] = {};
    uint32_t length = 0;
    const bool plausible = CommGetFileInfo(h, path.c_str(), text, &length);
    // Too long for its type: the speakers would refuse the upload header.
    if (std::strcmp(text, "ERROR while obtaining fileinfo (fileLength)") == 0 && typeRead && length > kHeaderBytes)
        return Fail(kBadFile, "%s: its image of %u bytes is larger than the %u bytes a %s image may have (%s)",
                    path.c_str(), length - kHeaderBytes, RegionSize(type), ImageTypeName(type), text);
    if (std::strncmp(text, "ERROR", 5) == 0)
        return Fail(kBadFile, "%s: %s (%s)", path.c_str(), Meaning(text), text);
    out.description = text;
    out.length = length;
    if (!plausible) return Fail(kBadFile, "%s: implausible date in \"%s\"", path.c_str(), text);
    if (length <= kHeaderBytes) return Fail(kBadFile, "%s: no image after the header", path.c_str());
    return kOk;
}

// What the progress callback, which takes no arguments, works with.
struct Progress {
    int32_t handle = -1;
    uint32_t total = 0;  // blocks
    uint32_t sent = 0;
    uint64_t firstBlock = 0;  // when the first block had gone
    bool terminal = false;
    uint32_t lastTenth = 0;  // last 10% step reported on a pipe
    bool abortAsked = false;
};
Progress g_progress;

void ShowProgress() {
    Progress& p = g_progress;
    const uint32_t percent = p.total == 0 ? 100 : p.sent * 100 / p.total;
    if (!p.terminal) {
        const uint32_t tenth = percent / 10;
        if (tenth == p.lastTenth && p.sent != p.total) return;
        p.lastTenth = tenth;
        std::printf("%u/%u blocks (%u%%)\n", p.sent, p.total, percent);
        return;
    }
    // Timed from the first block: the speakers' registration before it is no transfer.
    const double seconds = static_cast<double>(NowMs() - p.firstBlock) / 1000.0;
    const uint32_t timed = p.sent - 1;
    const double rate = seconds > 0 ? timed * kBlockBytes / seconds : 0.0;
    const double left = timed > 0 ? seconds * (p.total - p.sent) / timed : 0.0;
    constexpr int kWidth = 30;
    const int filled = p.total == 0 ? kWidth : static_cast<int>(static_cast<uint64_t>(p.sent) * kWidth / p.total);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    const auto leftSeconds = static_cast<unsigned>(left + 0.5);
    if (timed == 0) {
        std::printf("\r[%s] %u/%u blocks %3u%%      - B/s  -:-- left ", bar, p.sent, p.total, percent);
    } else {
        std::printf("\r[%s] %u/%u blocks %3u%%  %5.0f B/s  %u:%02u left ", bar, p.sent, p.total, percent, rate,
                    leftSeconds / 60, leftSeconds % 60);
    }
    std::fflush(stdout);
}

// Called by the engine after every block; the only moment to stop an upload.
void OnBlock() {
    Progress& p = g_progress;
    if (++p.sent == 1) p.firstBlock = NowMs();
    if (StopRequested() && !p.abortAsked) {
        p.abortAsked = true;
        CommAbortUpload(p.handle);
    }
    ShowProgress();
}

void PrintComponent(const char* name, const uint8_t* components, int lowType, int highType) {
    for (int i = 3; i >= 0; --i) {  // a later entry of the same kind wins
        const int type = components[3 * i];
        if (type == 0xFF || type < lowType || type > highType) continue;
        std::printf("%-6s %d.%02d\n", name, components[3 * i + 1], components[3 * i + 2]);
        return;
    }
}

}  // namespace

int Versions(const Args& args) {
    if (!args.words.empty()) return BadUsage("versions");
    const auto port = IntegerOption(args, "port", 1, 20, 1);
    if (!port) return kUsage;
    Engine engine;
    uint32_t serial = 0;
    uint32_t model = 0;
    uint32_t role = 0;
    uint8_t components[12];
    std::memset(components, 0xFF, sizeof components);  // unfilled triples stay marked
    const auto p = static_cast<uint16_t>(*port);
    // Only the master is asked: the engine keeps the first reply anyway.
    if (!CommGetVersion(engine.handle(), &serial, &model, &role, components, p, 0))
        return DiagnosePort(p, "no speakers answered", "no reply to the version request");
    // The reply carries model and role where a version pair might be expected.
    std::printf("serial %u\nmodel  %s\nrole   %s\n", serial, ModelName(static_cast<int>(model)),
                RoleName(static_cast<int>(role)));
    PrintComponent("Appl", components, 3, 125);
    PrintComponent("Test", components, 2, 2);
    PrintComponent("Boot", components, 1, 1);
    PrintComponent("Fpga", components, 0, 0);
    return kOk;
}

int FileInfo(const Args& args) {
    if (args.words.size() != 1) return BadUsage("fileinfo");
    Engine engine;
    FileFacts facts;
    if (const int rc = Describe(engine.handle(), args.words[0], facts); rc != kOk) return rc;
    const uint32_t payload = facts.length - kHeaderBytes;
    std::printf("%s, %u bytes, %u blocks\n", facts.description.c_str(), facts.length,
                (payload + kBlockBytes - 1) / kBlockBytes);
    return kOk;
}

int Upload(const Args& args) {
    if (args.words.size() != 1) return BadUsage("upload");
    const auto port = IntegerOption(args, "port", 1, 20, 1);
    const auto latency = IntegerOption(args, "latency", 0, 10000, 100);
    if (!port || !latency) return kUsage;
    const std::string& path = args.words[0];
    Engine engine;
    const int32_t h = engine.handle();
    FileFacts facts;
    if (const int rc = Describe(h, path, facts); rc != kOk) return rc;
    bool loader = args.Has("loader");
    bool broadcast = args.Has("broadcast");
    const bool bootImage = facts.description.rfind("Fpga", 0) == 0 || facts.description.rfind("Boot", 0) == 0;
    if (bootImage) {
        if (!args.Has("boot"))
            return Fail(kUsage,
                        "%s is a %.4s image: switch the speaker on in boot mode (hold Exit and Arrow Up), take it off "
                        "the network, then repeat with --boot",
                        path.c_str(), facts.description.c_str());
        loader = false;  // a speaker in boot mode listens to everyone already
        broadcast = true;
    }
    CommSetPacketLatencyTime(h, static_cast<uint32_t>(*latency));

    const auto p = static_cast<uint16_t>(*port);
    g_progress = Progress{};
    g_progress.handle = h;
    g_progress.total = (facts.length - kHeaderBytes + kBlockBytes - 1) / kBlockBytes;
    g_progress.terminal = isatty(STDOUT_FILENO) != 0;
    std::printf("uploading %s (%s) on COM%u: %u blocks\n", path.c_str(), facts.description.c_str(), p,
                g_progress.total);
    const NymUploadResult* results =
        CommUploadFile(h, path.c_str(), 0, loader ? 1 : 0, broadcast ? 1 : 0, p, OnBlock);
    if (g_progress.terminal && g_progress.sent > 0) std::printf("\n");

    int used = 0;
    bool allOk = true;
    for (; results != nullptr && used < kResults && results[used].lastBlock >= 0; ++used) {
        std::printf("speaker #%u %s\n", results[used].serial, UploadStatusText(results[used].status));
        allOk = allOk && UploadStatusOk(results[used].status);
    }
    if ((CommGetComPortErrorState(h) & kDeviceFailed) != 0)
        return Fail(kUploadFailed, "upload ended after %u of %u blocks: the adapter on COM%u is gone", g_progress.sent,
                    g_progress.total, p);
    if (g_progress.abortAsked)
        return Fail(kUploadFailed, "upload stopped after %u of %u blocks", g_progress.sent, g_progress.total);
    if (used == 0) {
        if (!args.Has("loader") && !bootImage)
            return DiagnosePort(p, "no speakers answered",
                                "no speaker registered for the upload (speakers running normally ignore it: "
                                "add --loader --broadcast to switch them to loader mode first)");
        return DiagnosePort(p, "no speakers answered", "no speaker registered for the upload");
    }
    // A speaker reports each block; "updated" holds only for a whole image.
    const bool whole = g_progress.sent == g_progress.total;
    if (!allOk || !whole) {
        if (whole) return Fail(kUploadFailed, "not every speaker was updated");
        return Fail(kUploadFailed, "not every speaker was updated: the upload ended after %u of %u blocks",
                    g_progress.sent, g_progress.total);
    }
    return kOk;
}

int RunMode(const Args& args) {
    if (args.words.size() != 1 || args.words[0] != "normal") return BadUsage("runmode");
    const auto port = IntegerOption(args, "port", 1, 20, 1);
    if (!port) return kUsage;
    const auto p = static_cast<uint16_t>(*port);
    // A port that cannot be used is named before anything claims to be sent.
    if (CheckPort(p).state != PortState::kUsable) return DiagnosePort(p, "", "");
    Engine engine;
    const int32_t h = engine.handle();
    // A version query to every speaker ends by sending every speaker the mode
    // the instance had before, normal mode; on the way it shows who answers.
    uint32_t serial = 0;
    uint8_t components[12];
    CommSetRunMode(h, NYM_RUN_NORMAL);  // no port is open: nothing is sent yet
    const bool answered = CommGetVersion(h, &serial, nullptr, nullptr, components, p, 1);
    std::printf("normal mode sent to every speaker on COM%u%s\n", p,
                answered ? "" : " (no speaker answered in loader mode)");
    if (!CommProbeSpecificCom(h, p))
        return DiagnosePort(p, "no speakers found", "no bus token after the switch to normal mode");
    std::printf("bus token seen: the network runs\n");
    return kOk;
}

}  // namespace nym::ctl
