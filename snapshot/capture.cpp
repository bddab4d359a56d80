#include "snapshot/capture.h"

#include <cmath>

#include "engine/include/nymcomm.h"
#include "snapshot/eq_links_file.h"
#include "snapshot/words.h"

namespace nym::snapshot {
namespace {

constexpr uint8_t kSlots = 18;
constexpr int32_t kReportsBandsBit = 0x0002;  // word 30

// x x 100 toward zero, as a band travels, with a nudge so that a value meant
// to have two decimals keeps them (0.29 is 28.999999999999996 after the product).
int32_t Hundredths(double x) {
    const double v = x * 100.0;
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::trunc(v + std::copysign(1e-6, v)));
}

Band ReadBand(int32_t h, uint16_t band, uint8_t slot) {
    Band b;
    b.type = CommGetBqFilterType(h, band, slot);
    b.frequencyHz = static_cast<int32_t>(std::trunc(CommGetBqCFreq(h, band, slot)));
    b.widthHundredths = Hundredths(CommGetBqWidth(h, band, slot));
    b.slope = CommGetBqSlope(h, band, slot);
    b.levelHundredths = Hundredths(CommGetBqLevel(h, band, slot));
    return b;
}

void SetBand(int32_t h, uint16_t band, uint8_t slot, const Band& b) {
    // The order a read-back applies band words in.
    CommSetBqFilterType(h, static_cast<uint32_t>(b.type), band, slot);
    CommSetBqCFreq(h, b.frequencyHz, band, slot);
    CommSetBqWidth(h, b.widthHundredths / 100.0, band, slot);
    CommSetBqSlope(h, static_cast<uint16_t>(b.slope), band, slot);
    CommSetBqLevel(h, b.levelHundredths / 100.0, band, slot);
}

const Parameter* WordOf(const Change& c) {
    return c.kind == ChangeKind::kNetworkWord ? FindNetworkWord(c.name) : FindSpeakerWord(c.name);
}

}  // namespace

bool ReportsBands(int32_t handle, uint8_t slot) { return (CommGetParameter(handle, slot, 30) & kReportsBandsBit) != 0; }

Snapshot Capture(int32_t h, const std::string& program, const std::optional<std::array<LinkGroup, kLinkGroups>>& links) {
    Snapshot s;
    s.saved = UtcNow();
    s.program = program;
    for (const Parameter* p : NetworkWords()) s.network[p->name] = p->get(h, 0);
    for (uint8_t slot = 0; slot < kSlots; ++slot) {
        const int32_t serial = CommGetSpeakerSerialNo(h, slot);
        if (serial < 0) continue;
        Speaker speaker;
        speaker.serial = serial;
        speaker.slot = slot;
        speaker.master = CommSpeakerIsMaster(h, slot);
        speaker.model = CommGetSpeakerType(h, slot);
        speaker.role = CommGetSpeakerName(h, slot);
        for (const Parameter* p : SpeakerWords()) speaker.words[p->name] = p->get(h, slot);
        speaker.eqInForce = CommGetGlobalEq(h, slot) == 1;
        if (ReportsBands(h, slot)) {
            std::array<Band, kBands> bands{};
            for (uint16_t b = 0; b < kBands; ++b) bands[b] = ReadBand(h, b, slot);
            speaker.bands = bands;
        }
        s.speakers.push_back(std::move(speaker));
    }
    for (uint16_t i = 0; i < kPresets; ++i) {
        char name[256] = {};
        CommGetPresetName(h, name, i, sizeof name);
        s.presetNames.emplace_back(name);
    }
    s.links = links;
    return s;
}

bool Apply(int32_t h, const Change& c, const std::string& linksPath, std::string& why) {
    const auto slot = static_cast<uint8_t>(c.slot);
    switch (c.kind) {
    case ChangeKind::kNetworkWord:
    case ChangeKind::kSpeakerWord:
        if (const Parameter* p = WordOf(c); p != nullptr && !ReadOnly(*p)) p->set(h, slot, c.to);
        return true;
    case ChangeKind::kRole: CommSetSpeakerName(h, static_cast<uint8_t>(c.to), slot); return true;
    case ChangeKind::kEqBands:
        for (uint16_t b = 0; b < kBands; ++b) SetBand(h, b, slot, c.bands[b]);
        CommSendBqUpdate(h, slot, 1);  // only the bands that changed go out
        if (c.to == 0) CommSendBqUpdate(h, slot, 0);
        return true;
    case ChangeKind::kEqState:
        // Switching on sends every band, as the speaker may hold others.
        if (c.to != 0) CommForceBqUpdate(h, slot);
        CommSendBqUpdate(h, slot, c.to);
        return true;
    case ChangeKind::kPresetName: CommSetPresetName(h, c.text.c_str(), static_cast<uint16_t>(c.to)); return true;
    case ChangeKind::kLinks: return WriteEqLinks(linksPath, c.links, why);
    }
    return true;
}

}  // namespace nym::snapshot
