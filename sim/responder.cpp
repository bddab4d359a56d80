#include "sim/responder.h"

#include <algorithm>
#include <array>

#include "engine/frame.h"

namespace nym::sim {
namespace {

namespace fr = nym::frame;

constexpr std::size_t kBandPayload = 86;    // group 6: one band
constexpr std::size_t kTablePayload = 254;  // group 4: all bands
constexpr uint8_t kTableMarker = 30;        // second byte of a group 4 frame
constexpr uint8_t kTypeFlag = 0x40;

Outcome Done() { return {true, {}}; }
Outcome Ignored(std::string why) { return {false, std::move(why)}; }

// Signed 28-bit two's complement from four 7-bit bytes.
int32_t Get28Signed(const uint8_t* in) {
    const uint32_t v = fr::Get28(in);
    return (v & 0x08000000u) ? static_cast<int32_t>(v) - 0x10000000 : static_cast<int32_t>(v);
}

void Put14To(Bytes& out, int32_t v) {
    uint8_t b[2];
    fr::Put14(b, v);
    out.insert(out.end(), b, b + 2);
}

void Put28To(Bytes& out, uint32_t v) {
    uint8_t b[4];
    fr::Put28(b, v);
    out.insert(out.end(), b, b + 4);
}

// The speakers a frame's device byte reaches, among those that are switched on.
std::vector<Speaker*> Addressed(Network& net, uint8_t device) {
    std::vector<Speaker*> out;
    for (auto& s : net.speakers)
        if (s.present && (device == fr::kBroadcast || s.device == device)) out.push_back(&s);
    return out;
}

std::vector<Speaker*> InMode(const std::vector<Speaker*>& all, RunMode mode) {
    std::vector<Speaker*> out;
    for (auto* s : all)
        if (s->mode == mode) out.push_back(s);
    return out;
}

std::string NobodyNote(const std::vector<Speaker*>& addressed, uint8_t device, const char* wanted) {
    if (addressed.empty()) return "no speaker " + std::to_string(device);
    return std::string("no addressed speaker is in ") + wanted + " mode";
}

// ---- group data -------------------------------------------------------------

struct ListEntry {
    uint32_t serial;
    uint8_t device;
    uint16_t listWord;  // role | model << 7 | present << 13
};

// The network table as the master reports it: every other speaker in device
// order, then the host when the network is set up to list it.
std::vector<ListEntry> NetworkTable(const Network& net) {
    std::vector<ListEntry> out;
    for (const auto& s : net.speakers) {
        if (s.device == 0) continue;
        out.push_back({s.serial, s.device,
                       static_cast<uint16_t>((s.role & 0x7F) | ((s.model & 0x3F) << 7) | (s.present ? 0x2000 : 0))});
    }
    if (net.listController) out.push_back({net.hostSerial, net.HostId(), 0x2000});
    if (out.size() > static_cast<std::size_t>(kMaxSpeakers)) out.resize(kMaxSpeakers);
    return out;
}

std::vector<uint16_t> GroupWords(const Network& net, const Speaker& s, uint8_t group) {
    switch (group) {
    case 0:
        return {s.words.begin(), s.words.end()};
    case 2: {
        std::vector<uint16_t> w(kIdentityWords, 0);
        w[1] = To14(static_cast<int32_t>(s.serial / 10000));
        w[2] = To14(static_cast<int32_t>(s.serial % 10000));
        w[3] = To14(s.info);
        w[4] = s.IdentityBits();
        if (s.device == 0) {
            const auto table = NetworkTable(net);
            w[5] = To14(static_cast<int32_t>(table.size()));
            for (std::size_t k = 0; k < table.size(); ++k) {
                w[6 + 4 * k] = To14(static_cast<int32_t>(table[k].serial / 10000));
                w[7 + 4 * k] = To14(static_cast<int32_t>(table[k].serial % 10000));
                w[9 + 4 * k] = table[k].device;
            }
        }
        return w;
    }
    case 3: {
        std::vector<uint16_t> w(kListWords, 0);
        if (s.device == 0) {
            const auto table = NetworkTable(net);
            for (std::size_t k = 0; k < table.size(); ++k) w[k] = table[k].listWord;
        }
        return w;
    }
    case 5:
        return {s.bands.begin(), s.bands.end()};
    default:
        return {};
    }
}

// ---- parameter words --------------------------------------------------------

void Recall(Network& net, int preset) {
    static constexpr int kCarried[] = {2, 13, 18, 19, 20, 22, 23, 24, 25, 26, 29, 31, 32, 33, 34};
    const auto& stored = net.presets[static_cast<std::size_t>(preset - 1)];
    for (std::size_t i = 0; i < net.speakers.size() && i < stored.size(); ++i) {
        auto& s = net.speakers[i];
        const auto& w = stored[i];
        for (int j : kCarried) s.words[static_cast<std::size_t>(j)] = w[static_cast<std::size_t>(j)];
        if (w[kWordMulti] & kMultiSetupInPreset) s.words[kWordSetup] = w[kWordSetup];
        if (w[kWordMulti] & kMultiStoreVolume) s.words[kWordVolume] = w[kWordVolume];
        // The host's designed equaliser is not part of a preset.
        s.bands = DefaultBands();
    }
}

void Store(Network& net, int preset) {
    auto& stored = net.presets[static_cast<std::size_t>(preset - 1)];
    stored.clear();
    for (const auto& s : net.speakers) stored.push_back(s.words);
}

// Writes one word as the speaker would: network words reach every speaker,
// and the preset and volume-selector words act.
void SetWord(Network& net, Speaker& target, int index, uint16_t value) {
    if (IsNetworkWord(index)) {
        for (auto& s : net.speakers) s.words[static_cast<std::size_t>(index)] = value;
    } else {
        target.words[static_cast<std::size_t>(index)] = value;
    }
    const int v = From14(value);
    if (index == kWordVolumeSelector && v >= 1 && v <= 3) {
        for (auto& s : net.speakers) s.words[kWordVolume] = s.words[static_cast<std::size_t>(kWordVolumeSelector + v)];
    } else if (index == kWordLoadPreset && v >= 1 && v <= kPresets) {
        Recall(net, v);
    } else if (index == kWordStorePreset && v >= 1 && v <= kPresets) {
        Store(net, v);
        for (auto& s : net.speakers) s.words[kWordLoadPreset] = value;
    }
}

void ResetSpeaker(Speaker& s, int kind) {
    if (kind == 1 || kind == 3) s.words = s.factoryWords;
    if (kind == 2 || kind == 3) {
        s.bands = DefaultBands();
        const uint32_t frames = s.coefficients.frames;
        s.coefficients = CoefficientStore{};
        s.coefficients.frames = frames;
        s.words[kWordBqRemote] = 0;
    }
    if (kind == 3) s.names.fill(0);
}

// ---- handlers ----------------------------------------------------------------

Outcome OnConnect(Network& net, uint8_t device, const uint8_t* p, std::size_t pn, std::vector<Bytes>& replies) {
    if (pn != 6) return Ignored("connect request of the wrong length");
    Speaker* master = net.Find(0);
    if (device != 0 || master == nullptr) return Ignored("connect request not for device 0");
    if (master->mode != RunMode::kNormal) return Ignored("the master is not in normal mode");
    net.hostSerial = fr::Get28(p);
    replies.push_back(MakeFrame(net.HostId(), fr::kCmdConnectReply, Bytes{p[0], p[1], p[2], p[3], 0, 0}));
    return Done();
}

Outcome OnGet(Network& net, uint8_t device, const uint8_t* p, std::size_t pn, std::vector<Bytes>& replies) {
    if (pn != 5) return Ignored("get request of the wrong length");
    const uint8_t requester = p[0], group = p[1], start = p[2];
    const int count = fr::Get14(p[3], p[4]);
    Speaker* s = device == fr::kBroadcast ? nullptr : net.Find(device);
    if (s == nullptr || !s->present) return Ignored("no speaker " + std::to_string(device));
    if (s->mode != RunMode::kNormal) return Ignored("speaker " + std::to_string(device) + " is not in normal mode");
    if (requester == fr::kBroadcast) return Ignored("get request without a requester");
    if (count <= 0) return Ignored("get request for no data");

    Bytes payload{group, start};
    if (group == 7) {
        const std::size_t offset = static_cast<std::size_t>(start) * 3;  // start counts units of three characters
        if (offset >= static_cast<std::size_t>(kNameBytes)) return Ignored("preset names start out of range");
        const std::size_t n = std::min(static_cast<std::size_t>(count), kNameBytes - offset);
        for (std::size_t i = 0; i < n; ++i) payload.push_back(s->names[offset + i] & 0x7F);
    } else {
        const auto words = GroupWords(net, *s, group);
        if (words.empty()) return Ignored("group " + std::to_string(group) + " has no data");
        if (start >= words.size()) return Ignored("start index out of range");
        const std::size_t n = std::min(static_cast<std::size_t>(count), words.size() - start);
        for (std::size_t i = 0; i < n; ++i) Put14To(payload, words[start + i]);
    }
    replies.push_back(MakeFrame(requester, fr::kCmdValues, payload));
    return Done();
}

void TakeBand(Speaker& s, const uint8_t* p) {
    const uint8_t band = p[1];
    for (int i = 0; i < 6; ++i)
        s.bands[static_cast<std::size_t>(6 * band + i)] = To14(fr::Get14(p[2 + 2 * i], p[3 + 2 * i]));
    for (int i = 0; i < 15; ++i) s.coefficients.values[static_cast<std::size_t>(15 * band + i)] = Get28Signed(p + 14 + 4 * i);
    for (int i = 0; i < kStageShifts; ++i) s.coefficients.shifts[static_cast<std::size_t>(i)] = Get28Signed(p + 74 + 4 * i);
}

void TakeTable(Speaker& s, const uint8_t* p) {
    for (int i = 0; i < kCoefficientValues; ++i) s.coefficients.values[static_cast<std::size_t>(i)] = Get28Signed(p + 2 + 4 * i);
    for (int i = 0; i < kStageShifts; ++i) s.coefficients.shifts[static_cast<std::size_t>(i)] = Get28Signed(p + 242 + 4 * i);
}

Outcome OnSet(Network& net, uint8_t device, const uint8_t* p, std::size_t pn) {
    if (pn < 2) return Ignored("set message without group and index");
    const auto addressed = Addressed(net, device);
    const auto targets = InMode(addressed, RunMode::kNormal);
    if (targets.empty()) return Ignored(NobodyNote(addressed, device, "normal"));
    const uint8_t group = p[0], index = p[1];
    switch (group) {
    case 0:
    case 5: {
        if (pn != 4) return Ignored("set message of the wrong length");
        const int limit = group == 0 ? kWords : kBandWords;
        if (index >= limit) return Ignored("index out of range");
        const uint16_t value = To14(fr::Get14(p[2], p[3]));
        for (auto* s : targets) {
            if (group == 0)
                SetWord(net, *s, index, value);
            else
                s->bands[index] = value;
        }
        return Done();
    }
    case 7: {
        const std::size_t offset = static_cast<std::size_t>(index) * 3;
        if (offset >= static_cast<std::size_t>(kNameBytes)) return Ignored("preset name start out of range");
        const std::size_t n = std::min(pn - 2, kNameBytes - offset);
        for (auto* s : targets)
            for (std::size_t i = 0; i < n; ++i) s->names[offset + i] = p[2 + i] & 0x7F;
        return Done();
    }
    case 6:
        if (pn != kBandPayload) return Ignored("band coefficient frame of the wrong length");
        if (index >= 4) return Ignored("band out of range");
        for (auto* s : targets) {
            TakeBand(*s, p);
            ++s->coefficients.frames;
            s->coefficients.lastGroup = group;
        }
        return Done();
    case 4:
        if (pn != kTablePayload || index != kTableMarker) return Ignored("coefficient table of the wrong form");
        for (auto* s : targets) {
            TakeTable(*s, p);
            ++s->coefficients.frames;
            s->coefficients.lastGroup = group;
        }
        return Done();
    default:
        return Ignored("group " + std::to_string(group) + " cannot be set");
    }
}

Outcome OnRunMode(Network& net, uint8_t device, const uint8_t* p, std::size_t pn) {
    if (pn != 1) return Ignored("run mode message of the wrong length");
    if (p[0] < 1 || p[0] > 3) return Ignored("unknown run mode " + std::to_string(p[0]));
    const auto addressed = Addressed(net, device);
    if (addressed.empty()) return Ignored(NobodyNote(addressed, device, "any"));
    for (auto* s : addressed) {
        s->mode = static_cast<RunMode>(p[0]);
        s->upload = UploadProgress{};
    }
    return Done();
}

Bytes UploadReply(const Network& net, const Speaker& s, uint8_t status) {
    Bytes payload;
    Put28To(payload, s.serial);
    payload.push_back(status);
    return MakeFrame(net.HostId(), fr::kCmdUploadReply, payload);
}

Outcome OnVersionRequest(Network& net, uint8_t device, std::size_t pn, std::vector<Bytes>& replies) {
    if (pn != 0) return Ignored("version request of the wrong length");
    const auto addressed = Addressed(net, device);
    const auto loaders = InMode(addressed, RunMode::kLoader);
    if (loaders.empty()) return Ignored(NobodyNote(addressed, device, "loader"));
    for (auto* s : loaders) {
        // The model code and the role travel where a version is expected;
        // the component list carries the versions.
        Bytes payload;
        Put28To(payload, s->serial);
        payload.push_back(s->model & 0x7F);
        payload.push_back(s->role & 0x7F);
        payload.push_back(4);
        const std::array<std::pair<uint8_t, Version>, 4> parts = {{{0, s->firmware.fpga},
                                                                   {1, s->firmware.boot},
                                                                   {2, s->firmware.test},
                                                                   {s->model, s->firmware.appl}}};
        for (const auto& [type, v] : parts) {
            payload.push_back(type & 0x7F);
            payload.push_back(v.major & 0x7F);
            payload.push_back(v.minor & 0x7F);
        }
        replies.push_back(MakeFrame(net.HostId(), fr::kCmdVersionReply, payload));
    }
    return Done();
}

Outcome OnUploadHeader(Network& net, uint8_t device, const uint8_t* p, std::size_t pn, std::vector<Bytes>& replies) {
    if (pn != 9) return Ignored("upload header of the wrong length");
    const auto addressed = Addressed(net, device);
    const auto loaders = InMode(addressed, RunMode::kLoader);
    if (loaders.empty()) return Ignored(NobodyNote(addressed, device, "loader"));
    const uint8_t type = p[0];
    const uint8_t base = type & static_cast<uint8_t>(~kTypeFlag);
    const uint32_t region = (static_cast<uint32_t>(p[3]) << 14) | (static_cast<uint32_t>(p[4]) << 7) | p[5];
    const uint32_t length = (static_cast<uint32_t>(p[6]) << 14) | (static_cast<uint32_t>(p[7]) << 7) | p[8];
    for (auto* s : loaders) {
        s->upload = UploadProgress{};
        if (s->uploadFault == UploadFault::kNoReply) continue;
        bool applies = base <= 2 || base == s->model;
        if (s->uploadFault == UploadFault::kWrongType) applies = false;
        uint8_t status = kUploadOk;
        if (!applies)
            status = kUploadWrongType;
        else if (region != RegionSize(base) || length == 0 || length > region)
            status = kUploadWrongAddress;
        s->upload.active = status == kUploadOk;
        s->upload.type = type;
        s->upload.version = {p[1], p[2]};
        s->upload.region = region;
        s->upload.length = length;
        s->upload.status = status;
        replies.push_back(UploadReply(net, *s, status));
    }
    return Done();
}

void Install(Speaker& s) {
    const uint8_t base = s.upload.type & static_cast<uint8_t>(~kTypeFlag);
    Version& slot = base == 0 ? s.firmware.fpga : base == 1 ? s.firmware.boot : base == 2 ? s.firmware.test : s.firmware.appl;
    slot = s.upload.version;
}

Outcome OnUploadBlock(Network& net, uint8_t device, const uint8_t* p, std::size_t pn, std::vector<Bytes>& replies) {
    const auto addressed = Addressed(net, device);
    std::vector<Speaker*> loading;
    for (auto* s : InMode(addressed, RunMode::kLoader))
        if (s->upload.active && s->uploadFault != UploadFault::kNoReply) loading.push_back(s);
    if (loading.empty()) return Ignored("no speaker is receiving an upload");

    // Block number, 2k + 1 (14 bits), 2k nibbles, sum of the k bytes.
    bool wellFormed = pn >= 4;
    std::size_t k = 0;
    uint32_t sum = 0;
    Bytes data;
    if (wellFormed) {
        const int lengthField = fr::Get14(p[1], p[2]);
        wellFormed = lengthField >= 3 && (lengthField & 1) == 1;
        k = wellFormed ? static_cast<std::size_t>(lengthField - 1) / 2 : 0;
        wellFormed = wellFormed && k <= fr::kBlockBytes && pn == 3 + 2 * k + 1;
        for (std::size_t i = 0; wellFormed && i < k; ++i) {
            const uint8_t hi = p[3 + 2 * i], lo = p[4 + 2 * i];
            wellFormed = hi <= 0x0F && lo <= 0x0F;
            data.push_back(static_cast<uint8_t>((hi << 4) | lo));
            sum += data.back();
        }
        wellFormed = wellFormed && (sum & 0x7F) == p[pn - 1];
    }
    for (auto* s : loading) {
        UploadProgress& u = s->upload;
        uint8_t status = kUploadOk;
        if (s->uploadFault == UploadFault::kChecksumAtBlock && u.blocks == s->faultBlock)
            status = kUploadChecksum;
        else if (!wellFormed)
            status = kUploadChecksum;
        else if (p[0] != u.nextBlock)
            status = kUploadBlockMissing;
        else if (u.received + k > u.length)
            status = kUploadWrongAddress;
        if (status == kUploadOk) {
            u.received += static_cast<uint32_t>(k);
            u.image.insert(u.image.end(), data.begin(), data.end());
            ++u.blocks;
            u.nextBlock = (u.nextBlock + 1) & 0x7F;
            if (u.received == u.length) {
                u.completed = true;
                u.active = false;
                Install(*s);
            }
        } else {
            u.active = false;  // not loaded; later blocks are ignored
        }
        u.status = status;
        replies.push_back(UploadReply(net, *s, status));
    }
    return Done();
}

Outcome OnSystem(Network& net, uint8_t device, const uint8_t* p, std::size_t pn) {
    if (pn != 3) return Ignored("system message of the wrong length");
    const auto addressed = Addressed(net, device);
    if (InMode(addressed, RunMode::kNormal).empty()) return Ignored(NobodyNote(addressed, device, "normal"));
    const uint8_t slot = p[0], what = p[1], value = p[2];
    Speaker* target = net.Find(slot);
    if (what == fr::kSysRole) {
        if (target == nullptr) return Ignored("no speaker " + std::to_string(slot));
        if (value >= kMaxSpeakers) return Ignored("role out of range");
        target->role = value;
        return Done();
    }
    if (what == fr::kSysReset) {
        if (value < 1 || value > 3) return Ignored("unknown reset kind " + std::to_string(value));
        if (slot == 0) {
            for (auto& s : net.speakers) ResetSpeaker(s, value);
            if (value == 3) net.ResetPresets();
        } else {
            if (target == nullptr) return Ignored("no speaker " + std::to_string(slot));
            ResetSpeaker(*target, value);
        }
        return Done();
    }
    return Ignored("unknown system message");
}

}  // namespace

Bytes MakeFrame(uint8_t device, uint8_t command, const Bytes& payload) {
    uint8_t buf[fr::kMaxFrame];
    const std::size_t n = std::min(payload.size(), fr::kMaxFrame - 5);
    std::copy_n(payload.begin(), n, buf + 3);
    buf[3 + n] = fr::kEnd;
    const std::size_t len = fr::Complete(buf, device, command, fr::kMaxFrame);
    return Bytes(buf, buf + len);
}

uint32_t RegionSize(uint8_t type) {
    switch (type & static_cast<uint8_t>(~kTypeFlag)) {
    case 0: return 4096;
    case 1: return 16384;
    case 2: return 40960;
    default: return 0x16000;
    }
}

Outcome Respond(Network& net, const uint8_t* frame, std::size_t n, std::vector<Bytes>& replies) {
    if (n < 5) return Ignored("too short");
    const uint8_t device = frame[1], command = frame[2];
    const uint8_t* p = frame + 3;
    const std::size_t pn = n - 5;
    switch (command) {
    case fr::kCmdConnect: return OnConnect(net, device, p, pn, replies);
    case fr::kCmdGet: return OnGet(net, device, p, pn, replies);
    case fr::kCmdSet: return OnSet(net, device, p, pn);
    case fr::kCmdRunMode: return OnRunMode(net, device, p, pn);
    case fr::kCmdVersionRequest: return OnVersionRequest(net, device, pn, replies);
    case fr::kCmdUploadHeader: return OnUploadHeader(net, device, p, pn, replies);
    case fr::kCmdUploadBlock: return OnUploadBlock(net, device, p, pn, replies);
    case fr::kCmdSystem: return OnSystem(net, device, p, pn);
    default: return Ignored("not a host command");
    }
}

bool TurnKnob(Network& net, int device, int index, int value, Bytes& report) {
    Speaker* s = device >= 0 && device <= kMaxDeviceId ? net.Find(device) : nullptr;
    if (s == nullptr || !s->present || s->mode != RunMode::kNormal || index < 0 || index >= kWords) return false;
    const uint16_t v = To14(value);
    SetWord(net, *s, index, v);
    Bytes payload{0, static_cast<uint8_t>(index)};
    Put14To(payload, v);
    report = MakeFrame(fr::kBroadcast, fr::kCmdSet, payload);
    return true;
}

}  // namespace nym::sim
