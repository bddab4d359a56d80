#include "snapshot/compare.h"

#include <cstdio>

#include "snapshot/words.h"
#include "params/names.h"

namespace nym::snapshot {
namespace {

constexpr int kUserPresets = 15;  // the others carry fixed factory names

std::string BandText(const Band& b) {
    const char* type = ctl::ChoiceLabel(ctl::kFilterTypes, b.type);
    char text[96];
    std::snprintf(text, sizeof text, "%s %d Hz %.2f dB width %.2f slope %d", type != nullptr ? type : "?",
                  b.frequencyHz, b.levelHundredths / 100.0, b.widthHundredths / 100.0, b.slope);
    return text;
}

std::string LinksText(const std::array<LinkGroup, kLinkGroups>& links) {
    std::string text;
    for (std::size_t g = 0; g < links.size(); ++g) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // on a literal plus a temporary string.
        text.append(g == 0 ? "" : "; ").append(std::to_string(g + 1)).append(links[g].enabled ? " on" : " off");
        text.append(" [");
        for (std::size_t i = 0; i < links[g].members.size(); ++i)
            text.append(i == 0 ? "" : " ").append(ctl::RoleName(links[g].members[i]));
        text += "]";
    }
    return text;
}

std::string SpeakerWho(const Speaker& s) {
    return "serial " + std::to_string(s.serial) + " (slot " + std::to_string(s.slot) + ", " + ctl::RoleName(s.role) +
           ", " + ctl::ModelName(s.model) + ")";
}

void CompareWords(const std::map<std::string, int32_t>& from, const std::map<std::string, int32_t>& to,
                  std::span<const Parameter* const> table, ChangeKind kind, int32_t serial, int32_t slot,
                  std::vector<Change>& out) {
    for (const Parameter* p : table) {
        if (ReadOnly(*p)) continue;
        const auto a = from.find(p->name);
        const auto b = to.find(p->name);
        if (a == from.end() || b == to.end() || a->second == b->second) continue;
        Change c;
        c.kind = kind;
        c.serial = serial;
        c.slot = slot;
        c.name = p->name;
        c.from = a->second;
        c.to = b->second;
        c.was = Describe(*p, c.from);
        c.becomes = Describe(*p, c.to);
        out.push_back(std::move(c));
    }
}

void CompareSpeaker(const Speaker& a, const Speaker& b, std::vector<Change>& out) {
    CompareWords(a.words, b.words, SpeakerWords(), ChangeKind::kSpeakerWord, a.serial, a.slot, out);
    auto add = [&](ChangeKind kind, const char* name, int32_t from, int32_t to, std::string was, std::string becomes) {
        Change c;
        c.kind = kind;
        c.serial = a.serial;
        c.slot = a.slot;
        c.name = name;
        c.from = from;
        c.to = to;
        c.was = std::move(was);
        c.becomes = std::move(becomes);
        out.push_back(std::move(c));
        return &out.back();
    };
    if (a.role != b.role) add(ChangeKind::kRole, "role", a.role, b.role, ctl::RoleName(a.role), ctl::RoleName(b.role));
    const bool bandsDiffer = a.bands && b.bands && *a.bands != *b.bands;
    if (bandsDiffer) {
        std::string was;
        std::string becomes;
        for (int i = 0; i < kBands; ++i) {
            const Band& x = (*a.bands)[static_cast<std::size_t>(i)];
            const Band& y = (*b.bands)[static_cast<std::size_t>(i)];
            if (x == y) continue;
            const std::string band = "band " + std::to_string(i + 1) + " ";
            was += (was.empty() ? "" : ", ") + band + BandText(x);
            becomes += (becomes.empty() ? "" : ", ") + band + BandText(y);
        }
        // Sending bands puts them in force; the EQ state to have goes with them.
        Change* c = add(ChangeKind::kEqBands, "bands", a.eqInForce ? 1 : 0, b.eqInForce ? 1 : 0, was, becomes);
        c->bands = *b.bands;
    }
    if (!bandsDiffer && a.eqInForce != b.eqInForce)
        add(ChangeKind::kEqState, "eq", a.eqInForce ? 1 : 0, b.eqInForce ? 1 : 0, a.eqInForce ? "in force" : "off",
            b.eqInForce ? "in force" : "off");
}

}  // namespace

std::string Change::Describe() const { return name + ": " + was + " -> " + becomes; }

bool Holds(const Snapshot& now, const Change& c) {
    if (c.kind == ChangeKind::kNetworkWord) {
        const auto it = now.network.find(c.name);
        return it != now.network.end() && it->second == c.to;
    }
    if (c.kind == ChangeKind::kPresetName)
        return static_cast<std::size_t>(c.to) < now.presetNames.size() && now.presetNames[static_cast<std::size_t>(c.to)] == c.text;
    if (c.kind == ChangeKind::kLinks) return now.links && *now.links == c.links;
    const Speaker* s = now.FindSerial(c.serial);
    if (s == nullptr) return false;
    switch (c.kind) {
    case ChangeKind::kSpeakerWord: {
        const auto it = s->words.find(c.name);
        return it != s->words.end() && it->second == c.to;
    }
    case ChangeKind::kRole: return s->role == c.to;
    case ChangeKind::kEqBands: return s->bands && *s->bands == c.bands && s->eqInForce == (c.to != 0);
    case ChangeKind::kEqState: return s->eqInForce == (c.to != 0);
    default: return false;
    }
}

std::string Who(const Snapshot& side, int32_t serial) {
    if (serial == 0) return "network";
    const Speaker* s = side.FindSerial(serial);
    return s != nullptr ? SpeakerWho(*s) : "serial " + std::to_string(serial);
}

Differences Compare(const Snapshot& from, const Snapshot& to) {
    Differences d;
    CompareWords(from.network, to.network, NetworkWords(), ChangeKind::kNetworkWord, 0, 0, d.changes);
    for (const Speaker& a : from.speakers) {
        const Speaker* b = to.FindSerial(a.serial);
        if (b == nullptr) {
            d.notes.push_back({NoteKind::kOnlyFrom, a.serial, SpeakerWho(a)});
        } else if (b->model != a.model) {
            d.notes.push_back({NoteKind::kOtherModel, a.serial, SpeakerWho(a), b->model});
        } else {
            CompareSpeaker(a, *b, d.changes);
        }
    }
    for (const Speaker& b : to.speakers)
        if (from.FindSerial(b.serial) == nullptr) d.notes.push_back({NoteKind::kOnlyTo, b.serial, SpeakerWho(b)});
    const std::size_t names = std::min(from.presetNames.size(), to.presetNames.size());
    for (std::size_t i = 0; i < names && i < kUserPresets; ++i) {
        if (from.presetNames[i] == to.presetNames[i]) continue;
        Change c;
        c.kind = ChangeKind::kPresetName;
        c.name = "preset " + std::to_string(i + 1);
        c.from = c.to = static_cast<int32_t>(i);
        c.text = to.presetNames[i];
        c.was = "\"" + from.presetNames[i] + "\"";
        c.becomes = "\"" + to.presetNames[i] + "\"";
        d.changes.push_back(std::move(c));
    }
    if (from.links && to.links && *from.links != *to.links) {
        Change c;
        c.kind = ChangeKind::kLinks;
        c.name = "eq-links";
        c.links = *to.links;
        c.was = LinksText(*from.links);
        c.becomes = LinksText(*to.links);
        d.changes.push_back(std::move(c));
    }
    return d;
}

Differences PlanRestore(const Snapshot& live, const Snapshot& wanted) {
    Differences d = Compare(live, wanted);
    const auto source = wanted.network.find("level-source");
    if (source != wanted.network.end() && source->second != 0)
        std::erase_if(d.changes,
                      [](const Change& c) { return c.kind == ChangeKind::kNetworkWord && c.name == "volume"; });
    return d;
}

}  // namespace nym::snapshot
