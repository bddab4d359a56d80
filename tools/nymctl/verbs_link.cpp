// scan, list, get, set, watch: the speaker network over one link.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/include/nymcomm.h"
#include "tools/nymctl/failure.h"
#include "params/names.h"
#include "params/parameters.h"
#include "tools/nymctl/session.h"
#include "tools/nymctl/stop.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr int kSlots = 18;

bool Bound(int32_t h, int slot) { return CommGetSpeakerSerialNo(h, static_cast<uint8_t>(slot)) != -1; }

std::string SetupText(int32_t setup) {
    const char* label = ChoiceLabel(kSetups, setup);
    return label != nullptr ? label : std::to_string(setup);
}

void PrintSpeakers(const Session& s) {
    const int32_t h = s.handle();
    if (s.demo()) {
        std::printf("demo: %d speakers, setup %s\n", CommGetSpeakerCount(h), SetupText(CommGetSetupType(h)).c_str());
    } else {
        std::printf("COM%u: %d speakers, setup %s\n", s.port(), CommGetSpeakerCount(h),
                    SetupText(CommGetSetupType(h)).c_str());
    }
    std::printf("slot  %-8s  %-10s  %8s  master\n", "role", "model", "serial");
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!Bound(h, slot)) continue;
        const auto s8 = static_cast<uint8_t>(slot);
        std::printf("%4d  %-8s  %-10s  %8d  %s\n", slot, RoleName(CommGetSpeakerName(h, s8)),
                    ModelName(CommGetSpeakerType(h, s8)), CommGetSpeakerSerialNo(h, s8),
                    CommSpeakerIsMaster(h, s8) ? "yes" : "no");
    }
}

// --speaker as a slot, or -1 when absent; nothing after a reported failure.
std::optional<int> SpeakerOption(const Args& args) {
    const auto slot = IntegerOption(args, "speaker", 0, kSlots - 1, -1);
    if (!slot) return std::nullopt;
    return static_cast<int>(*slot);
}

void PrintTable(const Session& s, Scope scope, uint8_t slot) {
    for (const Parameter& p : kParameters) {
        if (p.scope != scope) continue;
        std::printf("%-16s %s\n", p.name, FormatValue(p, p.get(s.handle(), slot), true).c_str());
    }
}

// Values of one scope, as the engine holds them now.
std::vector<int32_t> Snapshot(int32_t h, Scope scope, uint8_t slot) {
    std::vector<int32_t> words;
    for (const Parameter& p : kParameters)
        if (p.scope == scope) words.push_back(p.get(h, slot));
    return words;
}

// Prints each value of scope that differs from before, then keeps the new
// ones; returns how many lines it printed.
int PrintChanges(int32_t h, Scope scope, uint8_t slot, const std::string& who, double seconds,
                 std::vector<int32_t>& before) {
    int printed = 0;
    std::size_t i = 0;
    for (const Parameter& p : kParameters) {
        if (p.scope != scope) continue;
        const int32_t now = p.get(h, slot);
        if (now != before[i]) {
            std::printf("%9.3f  %s%s  %s -> %s\n", seconds, who.c_str(), p.name, FormatValue(p, before[i], true).c_str(),
                        FormatValue(p, now, true).c_str());
            before[i] = now;
            ++printed;
        }
        ++i;
    }
    return printed;
}

using Changes = std::vector<std::pair<const Parameter*, int32_t>>;

// Each change with what became of it: "applied" when the speaker's reply
// shows it, "sent" otherwise. No reply, or a reply showing another value, is
// a failure. The role travels in the identity, which the reply leaves out:
// it is only ever "sent". In demo mode there is no speaker to ask.
int ReportChanges(Session& s, uint8_t slot, const Changes& changes) {
    const int32_t h = s.handle();
    const int asked = s.demo() ? kOk : s.AskSpeaker(slot);
    const Parameter* role = FindParameter("role");
    bool refused = false;
    for (const auto& [p, word] : changes) {
        std::string status = s.demo() ? "set (demo)" : "sent";
        if (!s.demo() && asked == kOk && p != role) {
            const int32_t now = p->get(h, slot);
            if (now == word) {
                status = "applied";
            } else {
                status += "; the speaker reports " + FormatValue(*p, now, true);
                refused = true;
            }
        }
        std::printf("%-16s %s %s\n", p->name, FormatValue(*p, word, true).c_str(), status.c_str());
    }
    if (asked != kOk) return asked;
    if (refused)
        return Fail(kNoSpeakers, "slot %u (%s, serial %d) did not take every change", slot,
                    RoleName(CommGetSpeakerName(h, slot)), CommGetSpeakerSerialNo(h, slot));
    return kOk;
}

}  // namespace

int Scan(const Args& args) {
    if (!args.words.empty()) return BadUsage("scan");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Engine engine;
    const int32_t h = engine.handle();
    CommSetConnectTimeout(h, options.connectTimeoutMs);
    CommSetGlobalTimeout(h, options.silenceTimeoutMs);
    // A busy port is not counted by the engine, nor searched: say so.
    const std::pair<uint16_t, PortCheck>* busy = nullptr;
    const auto ports = MappedPorts();
    for (const auto& entry : ports) {
        if (entry.second.state != PortState::kBusy) continue;
        std::printf("COM%u: busy\n", entry.first);
        if (busy == nullptr) busy = &entry;
    }
    const int32_t count = CommGetNumberOfPorts(h);
    if (count == 0 || !CommInitConnect(h, 0, NYM_SEARCH_ALL)) {
        if (busy != nullptr) return BusyPort(busy->first, busy->second.device);
        return Fail(kNoPort, "no serial ports (set NYM_COM<n> or plug in an adapter)");
    }
    uint16_t lastPort = 0;
    uint32_t lastState = 0;
    uint32_t lastStep = 0;
    for (;;) {
        if (StopRequested()) return Fail(kInterrupted, "interrupted");
        uint16_t port = 0;
        uint32_t state = 0;
        uint32_t step = 0;
        const bool connected = CommGetConnectState(h, &port, &state, &step);
        if (port != lastPort || state != lastState) {
            switch (state) {
            case NYM_CONNECT_LISTENING:
            case NYM_CONNECT_SCANNING: std::printf("COM%u: listening for the bus token\n", port); break;
            case NYM_CONNECT_HANDSHAKE: std::printf("COM%u: bus token seen, connecting\n", port); break;
            default: break;
            }
            lastPort = port;
            lastState = state;
        }
        if (connected) {
            std::printf("COM%u: connected, %d speakers\n", port, CommGetSpeakerCount(h));
            CommDisconnect(h);
            return kOk;
        }
        if (state == NYM_CONNECT_NO_SPEAKERS) {
            if (busy != nullptr) return BusyPort(busy->first, busy->second.device);
            return Fail(kNoSpeakers, "no speakers found on COM1 to COM%d", count);
        }
        // A failed tick resets the step, so the one before names the wait.
        if (state == NYM_CONNECT_HANDSHAKE_FAILED)
            return Fail(kConnectionLost, "handshake failed on COM%u: no reply while waiting for %s (step %u)", port,
                        HandshakeWait(lastStep), lastStep);
        if (state == NYM_CONNECT_LOST) return Fail(kConnectionLost, "connection lost on COM%u", port);
        lastStep = step;
        // While listening each call reads one byte, so call often.
        SleepMs(state == 4 ? Session::kTickMs / 2 : 1);
    }
}

int List(const Args& args) {
    if (!args.words.empty()) return BadUsage("list");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    PrintSpeakers(session);
    return kOk;
}

int Get(const Args& args) {
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    const auto slot = SpeakerOption(args);
    if (!slot) return kUsage;
    std::vector<const Parameter*> wanted;
    for (const std::string& name : args.words) {
        const Parameter* p = FindParameter(name);
        if (p == nullptr) return Fail(kUsage, "unknown parameter '%s' (nymctl get lists them)", name.c_str());
        if (p->scope == Scope::kSpeaker && *slot < 0)
            return Fail(kUsage, "%s belongs to one speaker: give --speaker SLOT", p->name);
        wanted.push_back(p);
    }
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    const auto s8 = static_cast<uint8_t>(*slot < 0 ? 0 : *slot);
    if (*slot >= 0) {
        if (const int rc = session.RequireSpeaker(*slot); rc != kOk) return rc;
        if (const int rc = session.ReadSpeaker(s8); rc != kOk) return rc;
    }
    if (wanted.empty()) {
        PrintTable(session, *slot < 0 ? Scope::kNetwork : Scope::kSpeaker, s8);
    } else if (wanted.size() == 1) {
        std::printf("%s\n", FormatValue(*wanted[0], wanted[0]->get(session.handle(), s8), false).c_str());
    } else {
        for (const Parameter* p : wanted)
            std::printf("%-16s %s\n", p->name, FormatValue(*p, p->get(session.handle(), s8), true).c_str());
    }
    return kOk;
}

int Set(const Args& args) {
    if (args.words.empty() || args.words.size() % 2 != 0) return BadUsage("set");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    const auto slot = SpeakerOption(args);
    if (!slot) return kUsage;
    // Everything is checked before the port is touched.
    std::vector<std::pair<const Parameter*, int32_t>> changes;
    for (std::size_t i = 0; i < args.words.size(); i += 2) {
        const Parameter* p = FindParameter(args.words[i]);
        if (p == nullptr) return Fail(kUsage, "unknown parameter '%s' (nymctl get lists them)", args.words[i].c_str());
        if (p->scope == Scope::kSpeaker && *slot < 0)
            return Fail(kUsage, "%s belongs to one speaker: give --speaker SLOT", p->name);
        std::string why;
        const auto word = ParseValue(*p, args.words[i + 1], why);
        if (!word) return Fail(kUsage, "%s: '%s' is not %s", p->name, args.words[i + 1].c_str(), why.c_str());
        changes.emplace_back(p, *word);
    }
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    if (*slot >= 0)
        if (const int rc = session.RequireSpeaker(*slot); rc != kOk) return rc;
    const auto s8 = static_cast<uint8_t>(*slot < 0 ? 0 : *slot);
    for (const auto& [p, word] : changes) p->set(session.handle(), s8, word);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    return ReportChanges(session, s8, changes);
}

int Watch(const Args& args) {
    if (!args.words.empty()) return BadUsage("watch");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    const auto duration = IntegerOption(args, "duration", 1, 7 * 24 * 3600, 0);
    const auto poll = IntegerOption(args, "poll", 0, 600000, 1000);
    if (!duration || !poll) return kUsage;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    const int32_t h = session.handle();

    std::vector<int32_t> network = Snapshot(h, Scope::kNetwork, 0);
    std::vector<std::vector<int32_t>> speakers(kSlots);
    // A speaker's first report only tells us where it stands.
    std::vector<bool> known(kSlots, false);
    known[0] = true;
    speakers[0] = Snapshot(h, Scope::kSpeaker, 0);
    const std::string where = session.demo() ? "demo" : "COM" + std::to_string(session.port());
    std::printf("watching %s: %d speakers (Ctrl-C ends)\n", where.c_str(), CommGetSpeakerCount(h));

    const uint64_t start = NowMs();
    const uint64_t end = *duration > 0 ? start + static_cast<uint64_t>(*duration) * 1000 : UINT64_MAX;
    uint64_t nextPoll = start + static_cast<uint64_t>(*poll);
    int pollSlot = 0;
    const Parameter& mute = *FindParameter("mute");
    std::size_t muteAt = 0;  // its place in a speaker snapshot
    for (const Parameter& p : kParameters) {
        if (&p == &mute) break;
        if (p.scope == Scope::kSpeaker) ++muteAt;
    }
    std::vector<int32_t> mutes(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) mutes[slot] = mute.get(h, static_cast<uint8_t>(slot));
    // Whether slot 0's own reply is due: any other report filed on slot 0
    // was addressed to all speakers (a front panel), not sent by the master.
    bool masterAsked = false;
    auto speakerName = [&](int slot) {
        return "slot " + std::to_string(slot) + " " + RoleName(CommGetSpeakerName(h, static_cast<uint8_t>(slot))) + ": ";
    };
    while (!StopRequested() && NowMs() < end) {
        if (!session.Tick()) return session.ConnectionLost();
        const double seconds = static_cast<double>(NowMs() - start) / 1000.0;
        if (CommIsSpeakerGlobalDataNew(h)) {
            int printed = PrintChanges(h, Scope::kNetwork, 0, "", seconds, network);
            // The mute mask is a network word that shows per speaker, on
            // every bound speaker from the handshake on.
            for (int slot = 0; slot < kSlots; ++slot) {
                if (!Bound(h, slot)) continue;
                const int32_t now = mute.get(h, static_cast<uint8_t>(slot));
                if (now == mutes[slot]) continue;
                std::printf("%9.3f  %smute  %s -> %s\n", seconds, speakerName(slot).c_str(),
                            FormatValue(mute, mutes[slot], true).c_str(), FormatValue(mute, now, true).c_str());
                mutes[slot] = now;
                if (known[slot]) speakers[slot][muteAt] = now;
                ++printed;
            }
            // A report that changes no value shown here is still a report:
            // while a reference level is the source, the volume shows it.
            if (printed == 0) {
                const int32_t source = CommGetStoredVolume(h, NYM_WORD_VOLUME_SELECTOR);  // the level source
                if (source >= 1 && source <= 3) {
                    std::printf("%9.3f  volume reported; the level source is ref%d, so volume stays %s\n", seconds,
                                source, FormatValue(*FindParameter("volume"), CommGetVolume(h), true).c_str());
                } else {
                    std::printf("%9.3f  network settings reported, no value changed\n", seconds);
                }
            }
        }
        for (int slot = 0; slot < kSlots; ++slot) {
            const auto s8 = static_cast<uint8_t>(slot);
            if (!Bound(h, slot) || !CommIsSpeakerLocalDataNew(h, s8)) continue;
            if (!known[slot]) {
                speakers[slot] = Snapshot(h, Scope::kSpeaker, s8);
                known[slot] = true;
                continue;
            }
            mutes[slot] = mute.get(h, s8);
            std::string who = speakerName(slot);
            if (slot == 0 && !masterAsked) who = "a speaker's front panel (sent to all, filed on slot 0): ";
            if (slot == 0) masterAsked = false;
            PrintChanges(h, Scope::kSpeaker, s8, who, seconds, speakers[slot]);
        }
        // Other speakers report only when asked: ask one of them now and then.
        if (*poll > 0 && NowMs() >= nextPoll && !session.demo()) {
            for (int tries = 0; tries < kSlots; ++tries) {
                pollSlot = (pollSlot + 1) % kSlots;
                if (Bound(h, pollSlot)) break;
            }
            CommResolveSpeakerLocal(h, static_cast<uint8_t>(pollSlot));
            if (pollSlot == 0) masterAsked = true;
            nextPoll = NowMs() + static_cast<uint64_t>(*poll);
        }
        SleepMs(Session::kTickMs);
    }
    return kOk;
}

}  // namespace nym::ctl
