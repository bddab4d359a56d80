// snapshot save, show, diff, restore: the whole network as one file.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/include/nymcomm.h"
#include "engine/version.h"
#include "snapshot/capture.h"
#include "snapshot/compare.h"
#include "snapshot/eq_links_file.h"
#include "snapshot/snapshot.h"
#include "snapshot/words.h"
#include "tools/nymctl/failure.h"
#include "params/names.h"
#include "tools/nymctl/network_read.h"
#include "tools/nymctl/session.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

using snapshot::Change;
using snapshot::ChangeKind;
using snapshot::Differences;
using snapshot::NoteKind;
using snapshot::Snapshot;

constexpr int kSlots = 18;

std::string LinksPath() { return DataFolder() + "EqLinks.ini"; }

// A snapshot file, or a reported failure: kNoPort when the file cannot be
// read, kBadSnapshot when it is not a usable snapshot.
std::optional<Snapshot> Load(const std::string& path, int& rc) {
    std::string error;
    bool opened = false;
    auto s = snapshot::ReadFile(path, error, &opened);
    if (!s) rc = Fail(opened ? kBadSnapshot : kNoPort, "%s", error.c_str());
    return s;
}

int ConnectAndRead(Session& session, Snapshot& out) {
    if (const int rc = session.Connect(); rc != kOk) return rc;
    return ReadNetwork(session, out);
}

std::string Prefix(const Snapshot& side, const Change& c) {
    if (c.kind == ChangeKind::kPresetName || c.kind == ChangeKind::kLinks) return "";
    return snapshot::Who(side, c.serial) + ": ";
}

// Prints the differences going from one side to the other; notes name the
// sides. Returns whether there was any.
bool PrintDifferences(const Snapshot& from, const Differences& d, const char* fromName, const char* toName) {
    for (const Change& c : d.changes) std::printf("%s%s\n", Prefix(from, c).c_str(), c.Describe().c_str());
    for (const snapshot::Note& n : d.notes) {
        switch (n.kind) {
        case NoteKind::kOnlyFrom: std::printf("%s: only in %s\n", n.who.c_str(), fromName); break;
        case NoteKind::kOnlyTo: std::printf("%s: only in %s\n", n.who.c_str(), toName); break;
        case NoteKind::kOtherModel:
            std::printf("%s: a %s in %s\n", n.who.c_str(), ModelName(n.otherModel), toName);
            break;
        }
    }
    return !d.Empty();
}

void PrintSnapshot(const Snapshot& s) {
    std::printf("saved %s by %s, schema %d\n", s.saved.c_str(), s.program.c_str(), s.schema);
    std::printf("network:\n");
    for (const snapshot::Parameter* p : snapshot::NetworkWords())
        if (const auto it = s.network.find(p->name); it != s.network.end())
            std::printf("  %-16s %s\n", p->name, snapshot::Describe(*p, it->second).c_str());
    for (const snapshot::Speaker& sp : s.speakers) {
        std::printf("speaker %d: slot %d, %s, %s%s\n", sp.serial, sp.slot, RoleName(sp.role), ModelName(sp.model),
                    sp.master ? ", master" : "");
        for (const snapshot::Parameter* p : snapshot::SpeakerWords())
            if (const auto it = sp.words.find(p->name); it != sp.words.end())
                std::printf("  %-16s %s\n", p->name, snapshot::Describe(*p, it->second).c_str());
        std::printf("  %-16s %s\n", "eq", sp.eqInForce ? "in force" : "off");
        if (sp.bands) {
            for (std::size_t b = 0; b < sp.bands->size(); ++b) {
                const snapshot::Band& band = (*sp.bands)[b];
                const char* type = ChoiceLabel(kFilterTypes, band.type);
                std::printf("  band %zu           %s %d Hz %.2f dB width %.2f slope %d\n", b + 1, type ? type : "?",
                            band.frequencyHz, band.levelHundredths / 100.0, band.widthHundredths / 100.0, band.slope);
            }
        }
        for (const auto& [component, version] : sp.firmware)
            std::printf("  firmware %-7s %s\n", component.c_str(), version.c_str());
    }
    for (std::size_t i = 0; i < s.presetNames.size(); ++i) std::printf("preset %2zu  %s\n", i + 1, s.presetNames[i].c_str());
    if (s.links) {
        for (std::size_t g = 0; g < s.links->size(); ++g) {
            const snapshot::LinkGroup& group = (*s.links)[g];
            std::printf("eq link group %zu: %s", g + 1, group.enabled ? "on" : "off");
            for (const int32_t role : group.members) std::printf(", %s", RoleName(role));
            std::printf("\n");
        }
    }
}

// ---- restore ---------------------------------------------------------------

enum class Status { kNotWritten, kSent, kWritten, kRefused };

const char* StatusText(Status s) {
    switch (s) {
    case Status::kNotWritten: return "not written";
    case Status::kSent: return "sent, not read back";
    case Status::kWritten: return "written";
    case Status::kRefused: return "not taken";
    }
    return "";
}

// Changes that go out together and are read back together: the network's
// words, then the level source (after the reference levels it may select),
// then each speaker's, then the files.
int BatchOf(const Change& c) {
    switch (c.kind) {
    case ChangeKind::kNetworkWord: return c.name == "level-source" ? 1 : 0;
    case ChangeKind::kPresetName:
    case ChangeKind::kLinks: return 2 + kSlots;
    default: return 2 + c.slot;
    }
}

void PrintSkipped(const Differences& plan) {
    for (const snapshot::Note& n : plan.notes) {
        switch (n.kind) {
        case NoteKind::kOnlyFrom: std::printf("%s: not in the snapshot; left alone\n", n.who.c_str()); break;
        case NoteKind::kOnlyTo: std::printf("%s: not in the network; skipped\n", n.who.c_str()); break;
        case NoteKind::kOtherModel:
            std::printf("%s: the snapshot has a %s under this serial; skipped\n", n.who.c_str(), ModelName(n.otherModel));
            break;
        }
    }
}

// Reads back what a batch wrote: the speaker's words (the master's for the
// network), its bands when they were written.
int ReadBack(Session& session, const std::vector<const Change*>& batch) {
    if (session.demo()) return kOk;
    const Change& first = *batch.front();
    if (first.kind == ChangeKind::kPresetName || first.kind == ChangeKind::kLinks) return kOk;
    const auto slot = static_cast<uint8_t>(first.kind == ChangeKind::kNetworkWord ? 0 : first.slot);
    if (const int rc = session.AskSpeaker(slot); rc != kOk) return rc;
    for (const Change* c : batch) {
        if (c->kind != ChangeKind::kEqBands) continue;
        CommRefreshSpeakerEQ(session.handle(), slot);
        if (!session.Tick()) return session.ConnectionLost();
    }
    return kOk;
}

}  // namespace

int ReadNetwork(Session& session, Snapshot& out) {
    const int32_t h = session.handle();
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<uint8_t>(slot);
        if (CommGetSpeakerSerialNo(h, s) < 0) continue;
        if (!session.demo() && slot != 0)
            if (const int rc = session.AskSpeaker(s); rc != kOk) return rc;
        if (session.demo() || !snapshot::ReportsBands(h, s)) continue;
        CommRefreshSpeakerEQ(h, s);
        if (!session.Tick()) return session.ConnectionLost();
    }
    out = snapshot::Capture(h, "nymctl " NYM_CONTROL_VERSION, snapshot::ReadEqLinks(LinksPath()));
    return kOk;
}

int SnapshotSave(const Args& args) {
    if (args.words.size() != 1) return BadUsage("snapshot save");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    Snapshot live;
    if (const int rc = ConnectAndRead(session, live); rc != kOk) return rc;
    std::string why;
    if (!snapshot::WriteFile(args.words[0], live, why))
        return Fail(kNoPort, "cannot write %s: %s", args.words[0].c_str(), why.c_str());
    std::printf("saved %zu speakers to %s\n", live.speakers.size(), args.words[0].c_str());
    return kOk;
}

int SnapshotShow(const Args& args) {
    if (args.words.size() != 1) return BadUsage("snapshot show");
    int rc = kOk;
    const auto s = Load(args.words[0], rc);
    if (!s) return rc;
    PrintSnapshot(*s);
    return kOk;
}

int SnapshotDiff(const Args& args) {
    if (args.words.empty() || args.words.size() > 2) return BadUsage("snapshot diff");
    int rc = kOk;
    const auto a = Load(args.words[0], rc);
    if (!a) return rc;
    if (args.words.size() == 2) {
        const auto b = Load(args.words[1], rc);
        if (!b) return rc;
        const bool differ = PrintDifferences(*a, snapshot::Compare(*a, *b), args.words[0].c_str(), args.words[1].c_str());
        return differ ? kDifferent : kOk;
    }
    LinkOptions options;
    if (const int read = ReadLinkOptions(args, options); read != kOk) return read;
    Session session(options);
    Snapshot live;
    if (const int read = ConnectAndRead(session, live); read != kOk) return read;
    const bool differ = PrintDifferences(*a, snapshot::Compare(*a, live), args.words[0].c_str(), "the network");
    return differ ? kDifferent : kOk;
}

int SnapshotRestore(const Args& args) {
    if (args.words.size() != 1) return BadUsage("snapshot restore");
    int rc = kOk;
    const auto wanted = Load(args.words[0], rc);
    if (!wanted) return rc;
    LinkOptions options;
    if (const int read = ReadLinkOptions(args, options); read != kOk) return read;
    Snapshot live;
    std::vector<Change> changes;
    std::vector<Status> status;
    bool skipped = false;
    {
        Session session(options);
        if (const int read = ConnectAndRead(session, live); read != kOk) return read;
        const Differences plan = snapshot::PlanRestore(live, *wanted);
        PrintSkipped(plan);
        skipped = !plan.notes.empty();
        changes = plan.changes;
        std::stable_sort(changes.begin(), changes.end(),
                         [](const Change& x, const Change& y) { return BatchOf(x) < BatchOf(y); });
        if (args.Has("dry-run")) {
            for (const Change& c : changes) std::printf("%s%s: would write\n", Prefix(live, c).c_str(), c.Describe().c_str());
            if (changes.empty()) std::printf("nothing to write\n");
            return kOk;
        }
        status.assign(changes.size(), Status::kNotWritten);
        const int32_t h = session.handle();
        int lost = kOk;
        for (std::size_t at = 0; at < changes.size() && lost == kOk;) {
            std::size_t end = at;
            std::vector<const Change*> batch;
            while (end < changes.size() && BatchOf(changes[end]) == BatchOf(changes[at])) batch.push_back(&changes[end++]);
            std::string why;
            for (std::size_t i = at; i < end; ++i) {
                if (!snapshot::Apply(h, changes[i], LinksPath(), why))
                    std::fprintf(stderr, "nymctl: cannot write %s: %s\n", LinksPath().c_str(), why.c_str());
            }
            // The tick that sends the words; a failed one sent nothing.
            if (!session.Tick()) {
                lost = session.ConnectionLost();
                break;
            }
            for (std::size_t i = at; i < end; ++i) status[i] = Status::kSent;
            if (const int back = ReadBack(session, batch); back == kConnectionLost || back == kInterrupted) {
                lost = back;
                break;
            }
            const Snapshot now = snapshot::Capture(h, "", snapshot::ReadEqLinks(LinksPath()));
            for (std::size_t i = at; i < end; ++i) {
                // A role travels in the identity, which only a new connection reads.
                if (changes[i].kind == ChangeKind::kRole) continue;
                status[i] = snapshot::Holds(now, changes[i]) ? Status::kWritten : Status::kRefused;
            }
            at = end;
        }
        std::size_t count[4] = {};
        for (std::size_t i = 0; i < changes.size(); ++i) {
            std::printf("%s%s: %s\n", Prefix(live, changes[i]).c_str(), changes[i].Describe().c_str(), StatusText(status[i]));
            ++count[static_cast<int>(status[i])];
        }
        if (lost != kOk) {
            std::printf("restore stopped: %zu of %zu changes written, %zu sent but not read back, %zu not written; "
                        "run the restore again to finish\n",
                        count[static_cast<int>(Status::kWritten)], changes.size(), count[static_cast<int>(Status::kSent)],
                        count[static_cast<int>(Status::kNotWritten)]);
            return lost;
        }
    }
    if (changes.empty() && !skipped) {
        std::printf("the network matches the snapshot\n");
        return kOk;
    }
    // Everything is read again over a new connection, the roles included.
    Session check(options);
    Snapshot after;
    if (const int read = ConnectAndRead(check, after); read != kOk) return read;
    const Differences remaining = snapshot::PlanRestore(after, *wanted);
    if (remaining.Empty()) {
        std::printf("read back: the network matches the snapshot\n");
        return kOk;
    }
    std::printf("read back: still different:\n");
    PrintDifferences(after, remaining, "the network", args.words[0].c_str());
    return Fail(kNoSpeakers, "the network does not match %s: %zu differences remain", args.words[0].c_str(),
                remaining.changes.size() + remaining.notes.size());
}

}  // namespace nym::ctl
