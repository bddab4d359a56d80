// Fuzzes the reply handler: whole frames with good checksums, built from the
// input, reach an engine instance through the in-memory port, first as the
// answers to the handshake's requests (identity and network table
// included), then as replies, front-panel reports and stray frames on an
// established link. Time comes from a stepping clock, so every run is the
// same.
//
// Input: byte 0 is the host's device id. Then records, one frame each:
//   op, a, start, n, then n payload bytes (each masked to 7 bits).
//   op bits 0-1: 0 a reply to a request for slot a (after the handshake the
//   request is made first); 1 a front-panel set report; 2 a reply nobody
//   asked for; 3 a frame with command a from device start.
//   op bit 2: the group is a & 7 instead of the one asked for.
//   op bit 3: delivered in two halves with a tick between.
// Besides memory safety it checks that replies alone never make the engine
// send anything, and that every getter stays within its range.
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/frame.h"
#include "engine/clock.h"
#include "engine/include/nymcomm.h"
#include "engine/instance_table.h"
#include "engine/serial/memory_port.h"

namespace {

constexpr uint32_t kHostSerial = 235678;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

uint32_t g_ms = 0;
uint32_t Step() { return g_ms++; }

// A folder of its own for the preset file that name replies rewrite,
// removed when the process ends; as the engine wants it, with a slash. It
// lies on the memory file system where there is one: every rewrite of the
// file syncs it, which on a disk costs milliseconds.
std::string g_folder;
std::string g_names;
std::string g_namesSetAside;

void RemoveFolder() { std::filesystem::remove_all(g_folder); }

const char* Folder() {
    if (g_folder.empty()) {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const bool memory = std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0;
        const std::filesystem::path base = memory ? shm : std::filesystem::temp_directory_path();
        std::string name = (base / "nym_reply_fuzz_XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) return "";
        g_folder = name + "/";
        g_names = g_folder + "Preset.ini";
        g_namesSetAside = g_names + ".bad";
        std::atexit(RemoveFolder);
    }
    return g_folder.c_str();
}

// The names file's bytes when the names were last read back. A name
// depends on nothing but the folder, which stays, and these bytes, so the
// names are read again only when the bytes differ, in this input or since
// an earlier one.
struct NamesFile {
    bool read = false;
    ssize_t size = -1;  // -1: no file
    char bytes[4096];
};
NamesFile g_namesRead;

bool NamesChanged() {
    static NamesFile now;
    now.read = true;
    now.size = -1;
    const int fd = open(g_names.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        now.size = 0;
        ssize_t got = 0;
        while (now.size < static_cast<ssize_t>(sizeof now.bytes) &&
               (got = read(fd, now.bytes + now.size, sizeof now.bytes - static_cast<std::size_t>(now.size))) > 0)
            now.size += got;
        // A file that fills the buffer is always read back in full.
        if (got < 0 || now.size == static_cast<ssize_t>(sizeof now.bytes)) now.read = false;
        close(fd);
    }
    const bool same = g_namesRead.read && now.read && g_namesRead.size == now.size &&
                      std::memcmp(g_namesRead.bytes, now.bytes, static_cast<std::size_t>(now.size < 0 ? 0 : now.size)) == 0;
    if (!same) g_namesRead = now;
    return !same;
}

// Every input starts without the names an earlier one stored.
void ForgetNames() {
    unlink(g_names.c_str());
    unlink(g_namesSetAside.c_str());
}

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Get {
    bool found = false;
    uint8_t slot = 0;
    uint8_t group = 0;
};

// What the engine wrote since the last look: the last get request, if any.
// Everything must be whole frames with good checksums or token answers.
Get TakeWritten(nym::serial::MemoryPort& port, std::size_t* bytes = nullptr) {
    uint8_t out[nym::serial::MemoryPort::kQueueBytes];
    const std::size_t n = port.TakeWritten(out, sizeof out);
    if (bytes != nullptr) *bytes = n;
    Get get;
    std::size_t i = 0;
    while (i < n) {
        if (out[i] == nym::frame::kTokenStart) {
            i += 3;
            continue;
        }
        Check(out[i] == nym::frame::kStart);
        std::size_t end = i + 1;
        while (end < n && out[end] != nym::frame::kEnd) ++end;
        Check(end < n && nym::frame::Verify(out + i, end - i + 1));
        if (out[i + 2] == nym::frame::kCmdGet) get = {true, out[i + 1], out[i + 4]};
        i = end + 1;
    }
    return get;
}

// One frame from the next record; 0 when the input is used up.
std::size_t BuildFrame(Input& in, uint8_t host, const Get& asked, uint8_t* out, uint8_t& op) {
    if (in.Empty()) return 0;
    op = in.Next();
    const uint8_t a = in.Next();
    const uint8_t start = in.Next() & 0x7F;
    std::size_t n = in.Next();
    uint8_t device = host;
    uint8_t command = nym::frame::kCmdValues;
    switch (op & 3) {
        case 1: device = nym::frame::kBroadcast, command = nym::frame::kCmdSet; break;
        case 3: device = start, command = a & 0x7F; break;
        default: break;
    }
    const uint8_t group = (op & 4) != 0 ? (a & 7) : asked.group;
    std::size_t k = 3;
    if ((op & 3) != 3) {
        out[k++] = group;
        out[k++] = start;
    }
    if (n > nym::frame::kMaxFrame - k - 2) n = nym::frame::kMaxFrame - k - 2;
    for (std::size_t i = 0; i < n; ++i) out[k++] = in.Next() & 0x7F;
    out[k] = nym::frame::kEnd;
    return nym::frame::Complete(out, device, command, nym::frame::kMaxFrame);
}

void Deliver(nym::serial::MemoryPort& port, int32_t h, const uint8_t* f, std::size_t n, bool split) {
    const std::size_t first = split ? n / 2 : n;
    port.Deliver(f, first);
    if (split) {
        CommOnTimer(h);
        port.Deliver(f + first, n - first);
    }
}

void CheckGetters(int32_t h) {
    Check(CommGetSpeakerCount(h) >= 0 && CommGetSpeakerCount(h) <= 18);
    for (uint8_t s = 0; s < 20; ++s) {
        Check(CommGetParameter(h, s, 49) == -1);
        const int32_t p = CommGetParameter(h, s, 48);
        Check(p >= -8192 && p <= 8191);
        CommGetCurrPreset(h, s);
        CommIsPresetChanged(h, s);
        CommGetBqLevel(h, 0, s);
        CommGetSpeakerType(h, s);
    }
    // Every name, user and factory, fits the buffer and carries no control
    // byte: stored names have theirs replaced, and a line feed would have
    // split the file's lines. The user names and the first factory ones are
    // read whenever the file changed; the factory names past them come from
    // no file and are read once.
    static bool allFactoryNamesRead = false;
    if (!NamesChanged() && allFactoryNamesRead) return;
    const uint16_t count = allFactoryNamesRead ? 20 : 32;
    allFactoryNamesRead = true;
    char name[32];
    for (uint16_t i = 0; i < count; ++i) {
        std::memset(name, 0x01, sizeof name);
        CommGetPresetName(h, name, i, sizeof name);
        const std::size_t n = strnlen(name, sizeof name);
        Check(n < sizeof name);
        for (std::size_t k = 0; k < n; ++k) {
            const auto c = static_cast<unsigned char>(name[k]);
            Check(c >= 0x20 && c != 0x7F);
        }
    }
}

}  // namespace

// Each input creates and destroys one instance, the only block the engine
// allocates. Freed blocks wait in quarantine so that a late use is caught;
// the default quarantine (256 MB) hands every new instance untouched pages,
// and faulting them in was most of an input's time. A few megabytes still
// hold dozens of freed instances, far more than one input can use.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Input in(data, size);
    uint8_t host = in.Next() & 0x7F;
    if (host == nym::frame::kBroadcast) host = 0x7E;

    g_ms = 0;
    nym::clock::SetSource(&Step);
    nym::serial::MemoryPort port;
    const int32_t h = CommCreate();
    CommSetPath(h, Folder());
    ForgetNames();
    CommSetMySerial(h, kHostSerial);
    nym::instances::Find(h)->UsePort(&port);

    uint8_t f[nym::frame::kMaxFrame];
    const uint8_t token[] = {0xFE, 0x00, 0x01};
    port.Deliver(token, sizeof token);
    Check(CommConnect(h, 1));
    TakeWritten(port);
    uint8_t serial7[4];
    nym::frame::Serial7(kHostSerial, serial7);
    const uint8_t reply[] = {serial7[0], serial7[1], serial7[2], serial7[3], 0, 0, nym::frame::kEnd};
    for (std::size_t i = 0; i < sizeof reply; ++i) f[3 + i] = reply[i];
    port.Deliver(f, nym::frame::Complete(f, host, nym::frame::kCmdConnectReply, sizeof f));

    // The handshake: each request answered by the next record.
    uint8_t op = 0;
    for (int round = 0; round < 64 && !CommIsConnected(h); ++round) {
        if (!CommOnTimer(h)) break;
        const Get asked = TakeWritten(port);
        if (!asked.found) continue;
        const std::size_t n = BuildFrame(in, host, asked, f, op);
        if (n == 0) break;
        Deliver(port, h, f, n, (op & 8) != 0);
    }
    CheckGetters(h);

    // The established link: replies alone make the engine send nothing but
    // the requests this loop asks for.
    while (CommIsConnected(h) && !in.Empty()) {
        // A reply to a request: the request goes out first.
        Get asked;
        Input peek = in;
        const uint8_t nextOp = peek.Next();
        if ((nextOp & 3) == 0) {
            CommResolveSpeakerLocal(h, static_cast<uint8_t>(peek.Next() % 20));
            asked = TakeWritten(port);
        }
        const std::size_t n = BuildFrame(in, host, asked, f, op);
        if (n == 0) break;
        Deliver(port, h, f, n, (op & 8) != 0);
        if (!CommOnTimer(h)) break;
        std::size_t written = 0;
        TakeWritten(port, &written);
        Check(written == 0);
    }
    CheckGetters(h);

    CommDestroy(h);
    nym::clock::SetSource(nullptr);
    return 0;
}
