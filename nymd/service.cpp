#include "nymd/service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <QDir>

#include "params/parameters.h"
#include "tools/nymctl/session.h"

namespace nym::daemon {
namespace {

constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kSilenceTimeoutMs = 8000;
constexpr qint64 kLateTickMs = 200;  // our own stall, not silence on the bus
constexpr int kHighestRole = 17;
constexpr std::size_t kNameChars = 15;

void Log(uint16_t port, const QString& text) {
    std::fprintf(stderr, "nymd: COM%u: %s\n", port, text.toLocal8Bit().constData());
}

Outcome Refuse(Refusal why, const QString& message) { return {why, message}; }

// A surround speaker's chain follows it when it is muted or soloed.
int ChainRole(int role) {
    if (role == 5) return 10;
    if (role == 6) return 11;
    return -1;
}

int32_t DbToVolume(double db) { return static_cast<int32_t>(std::floor(-10.0 * db + 0.5)); }

}  // namespace

std::string DataFolder() { return ctl::DataFolder(); }

Service::Service(uint16_t port, QObject* parent) : QObject(parent), port_(port) {
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &Service::OnTick);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &Service::TryConnect);
    state_.words.resize(ctl::kParameters.size());
}

Service::~Service() {
    if (link_.Valid()) link_.Disconnect();
}

void Service::Start() {
    Log(port_, "looking for the speakers");
    TryConnect();
    if (phase_ == Phase::kOffline) retry_.start();
}

void Service::TryConnect() {
    connecting_.start();
    link_.Create();
    if (!link_.Valid()) {
        Log(port_, "cannot create an engine instance");
        return;
    }
    const std::string folder = DataFolder();
    QDir().mkpath(QString::fromStdString(folder));
    link_.SetDataFolder(folder);
    link_.SetConnectTimeout(kConnectTimeoutMs);
    link_.SetGlobalTimeout(kSilenceTimeoutMs);
    if (!link_.Connect(port_)) {
        if (link_.TakePortBusy() && !busyReported_) Log(port_, "the port is in use by another program; waiting for it");
        busyReported_ = true;
        link_.Destroy();
        return;
    }
    busyReported_ = false;
    Log(port_, QString("connected after %1 ms; handshake").arg(connecting_.elapsed()));
    retry_.stop();
    phase_ = Phase::kHandshake;
    sinceTick_.start();
    tick_.start();
}

void Service::GoOffline(const char* why) {
    Log(port_, QString("offline: %1; waiting for the speakers to return").arg(why));
    tick_.stop();
    link_.Disconnect();
    link_.Destroy();
    phase_ = Phase::kOffline;
    std::fill(soloed_.begin(), soloed_.end(), false);
    toRead_.clear();
    readingSlot_ = -1;
    for (auto& done : std::exchange(readWaiters_, {})) done(false);
    if (state_.online) {
        state_.online = false;
        emit OnlineChanged(false);
    }
    retry_.start();
}

bool Service::EngineTick() {
    if (sinceTick_.restart() > kLateTickMs) link_.ResetTimeout();
    return link_.Tick() && !link_.DeviceFailed();
}

void Service::OnTick() {
    if (!EngineTick()) {
        GoOffline(link_.DeviceFailed() ? "the adapter is gone" : "the link was lost");
        return;
    }
    switch (phase_) {
    case Phase::kOffline: return;
    case Phase::kHandshake:
        if (link_.IsConnected()) {
            AskAll(false);  // the master's words came with the handshake
            phase_ = Phase::kReading;
        } else if (connecting_.elapsed() > kConnectTimeoutMs + 1000) {
            GoOffline("the handshake did not complete");
        }
        return;
    case Phase::kReading:
        if (!ReadingDone()) return;
        phase_ = Phase::kOnline;
        {
            NetworkState next = Capture();
            next.online = true;
            Publish(next);
            Log(port_, QString("online, %1 speakers (handshake and reading took %2 ms)")
                           .arg(state_.speakers.size())
                           .arg(connecting_.elapsed()));
        }
        return;
    case Phase::kOnline: break;
    }
    Publish(Capture());
    if (!readWaiters_.empty() && ReadingDone())
        for (auto& done : std::exchange(readWaiters_, {})) done(!readMissed_);
}

bool Service::Present(int slot) const {
    if (slot < 0 || slot >= kSlots || !link_.Valid()) return false;
    const int32_t task = link_.SpeakerTask(slot);
    return link_.SpeakerSerial(slot) != -1 && task >= 0 && task <= kHighestRole;
}

void Service::AskAll(bool master) {
    // One question at a time: the engine files a reply under the speaker it asked last.
    toRead_.clear();
    for (int slot = master ? 0 : 1; slot < kSlots; ++slot)
        if (Present(slot)) toRead_.push_back(slot);
    readMissed_ = false;
    AskNext();
}

void Service::AskNext() {
    readingSlot_ = -1;
    if (toRead_.empty()) return;
    readingSlot_ = toRead_.front();
    toRead_.erase(toRead_.begin());
    repliesBefore_ = link_.SpeakerReplies(readingSlot_);
    link_.AskSpeaker(readingSlot_);
    askedAt_.start();
}

bool Service::ReadingDone() {
    while (readingSlot_ >= 0) {
        if (link_.SpeakerReplies(readingSlot_) == repliesBefore_) {
            if (askedAt_.elapsed() < kReplyMs) return false;
            readMissed_ = true;
        }
        AskNext();
    }
    return true;
}

NetworkState Service::Capture() {
    NetworkState next;
    next.online = state_.online;
    next.words.resize(ctl::kParameters.size());
    const bool anySolo = std::any_of(soloed_.begin(), soloed_.end(), [](bool b) { return b; });
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!Present(slot)) {
            soloed_[slot] = false;
            continue;
        }
        // Without solos the speakers' mute is the speaker's own: a change
        // from the front panel or another program becomes it.
        if (!anySolo) ownMute_[slot] = link_.Mute(slot);
        next.speakers.push_back({slot, link_.SpeakerTask(slot), link_.SpeakerModel(slot), link_.SpeakerSerial(slot),
                                 link_.SpeakerIsMaster(slot), ownMute_[slot], soloed_[slot]});
    }
    next.volume = link_.Volume();
    next.levelSource = link_.StoredVolume(3);
    next.currentPreset = link_.CurrentPreset();
    const int32_t h = link_.Handle();
    for (std::size_t i = 0; i < ctl::kParameters.size(); ++i) {
        const ctl::Parameter& p = ctl::kParameters[i];
        auto& row = next.words[i];
        row.fill(0);
        if (p.scope == ctl::Scope::kNetwork) {
            row[0] = p.get(h, 0);
        } else {
            for (const Speaker& s : next.speakers) row[s.slot] = p.get(h, static_cast<uint8_t>(s.slot));
        }
    }
    return next;
}

void Service::Publish(const NetworkState& next) {
    const NetworkState before = std::exchange(state_, next);
    if (!before.online && next.online) emit OnlineChanged(true);
    if (before.speakers.size() != next.speakers.size() ||
        !std::equal(before.speakers.begin(), before.speakers.end(), next.speakers.begin(),
                    [](const Speaker& a, const Speaker& b) {
                        return a.slot == b.slot && a.role == b.role && a.model == b.model && a.serial == b.serial &&
                               a.master == b.master;
                    }))
        emit SpeakersChanged();
    if (before.volume != next.volume) emit LevelChanged(VolumeToDb(next.volume));
    if (before.levelSource != next.levelSource) emit LevelSourceChanged(next.levelSource);
    if (before.currentPreset != next.currentPreset) emit PresetChanged(next.currentPreset);
    auto find = [](const NetworkState& s, int slot) -> const Speaker* {
        for (const Speaker& sp : s.speakers)
            if (sp.slot == slot) return &sp;
        return nullptr;
    };
    for (const Speaker& now : next.speakers) {
        const Speaker* was = find(before, now.slot);
        if (was == nullptr || was->muted != now.muted) emit MuteChanged(now.slot, now.muted);
        if (was == nullptr || was->soloed != now.soloed) emit SoloChanged(now.slot, now.soloed);
    }
    if (!before.online) return;  // a first picture has no changed settings
    for (std::size_t i = 0; i < next.words.size() && i < before.words.size(); ++i) {
        const ctl::Parameter& p = ctl::kParameters[i];
        if (p.scope == ctl::Scope::kNetwork) {
            if (before.words[i][0] != next.words[i][0])
                emit ParameterChanged(p.name, -1, QString::fromStdString(ctl::FormatValue(p, next.words[i][0], true)));
            continue;
        }
        for (const Speaker& s : next.speakers) {
            if (find(before, s.slot) == nullptr || before.words[i][s.slot] == next.words[i][s.slot]) continue;
            emit ParameterChanged(p.name, s.slot,
                                  QString::fromStdString(ctl::FormatValue(p, next.words[i][s.slot], true)));
        }
    }
}

void Service::Refresh() {
    if (phase_ == Phase::kOnline) Publish(Capture());
}

QStringList Service::PresetNames() {
    QStringList names;
    for (int i = 0; i < kPresets; ++i) names << QString::fromStdString(link_.PresetName(i));
    return names;
}

// ---- Actions

Outcome Service::Online() const {
    if (phase_ != Phase::kOnline) return Refuse(Refusal::kOffline, QString("COM%1 is not online").arg(port_));
    return {};
}

Outcome Service::Require(int slot) const {
    if (Outcome o = Online(); !o) return o;
    if (slot < 0 || slot >= kSlots)
        return Refuse(Refusal::kInvalidArgument, QString("slot %1 is not a slot from 0 to 17").arg(slot));
    if (!Present(slot)) return Refuse(Refusal::kNoSpeaker, QString("no speaker in slot %1").arg(slot));
    return {};
}

void Service::ApplyMutes() {
    const bool anySolo = std::any_of(soloed_.begin(), soloed_.end(), [](bool b) { return b; });
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!Present(slot)) continue;
        const bool want = anySolo ? !soloed_[slot] : ownMute_[slot];
        if (link_.Mute(slot) != want) link_.SetMute(slot, want);
    }
}

// Marks the slot, the speakers sharing its role and its chain.
template <typename Mark>
static void ForGroup(const SpeakerLink& link, int slot, Mark mark) {
    const int role = link.SpeakerTask(slot);
    for (int s = 0; s < kSlots; ++s) {
        if (link.SpeakerSerial(s) == -1) continue;
        const int r = link.SpeakerTask(s);
        if (s == slot || (role > 0 && (r == role || r == ChainRole(role)))) mark(s);
    }
}

Outcome Service::SetLevel(double db) {
    if (Outcome o = Online(); !o) return o;
    if (!std::isfinite(db) || db < kLowestDb || db > kHighestDb)
        return Refuse(Refusal::kInvalidArgument, QString("a level is from %1 to %2 dB").arg(kLowestDb).arg(kHighestDb));
    const int32_t volume = DbToVolume(db);
    link_.SetVolume(volume);
    // The fader drives the selected reference level too.
    if (const int32_t source = link_.StoredVolume(3); source >= 1 && source <= 3)
        link_.SetStoredVolume(3 + source, volume);
    return {};
}

Outcome Service::StepLevel(double db) {
    if (Outcome o = Online(); !o) return o;
    if (!std::isfinite(db) || std::fabs(db) > kHighestDb - kLowestDb)
        return Refuse(Refusal::kInvalidArgument, QString("a step is at most %1 dB").arg(kHighestDb - kLowestDb));
    return SetLevel(std::clamp(VolumeToDb(link_.Volume()) + db, kLowestDb, kHighestDb));
}

Outcome Service::SelectLevelSource(int source) {
    if (Outcome o = Online(); !o) return o;
    if (source < 0 || source > 3)
        return Refuse(Refusal::kInvalidArgument, "a level source is 0 (the fader) or reference level 1 to 3");
    if (source > 0) link_.SetVolume(link_.StoredVolume(3 + source));
    link_.SetStoredVolume(3, source);
    return {};
}

Outcome Service::SetMute(int slot, bool on) {
    if (Outcome o = Require(slot); !o) return o;
    ForGroup(link_, slot, [&](int s) { ownMute_[s] = on; });
    ApplyMutes();
    return {};
}

Outcome Service::SetMuteAll(bool on) {
    if (Outcome o = Online(); !o) return o;
    std::fill(soloed_.begin(), soloed_.end(), false);
    std::fill(ownMute_.begin(), ownMute_.end(), on);
    ApplyMutes();
    return {};
}

Outcome Service::SetSolo(int slot, bool on) {
    if (Outcome o = Require(slot); !o) return o;
    ForGroup(link_, slot, [&](int s) {
        soloed_[s] = on;
        if (on) ownMute_[s] = false;  // a soloed speaker is heard
    });
    ApplyMutes();
    return {};
}

Outcome Service::ClearSolos() {
    if (Outcome o = Online(); !o) return o;
    std::fill(soloed_.begin(), soloed_.end(), false);
    ApplyMutes();
    return {};
}

Outcome Service::RecallPreset(int preset) {
    if (Outcome o = Online(); !o) return o;
    if (preset < 1 || preset > kPresets)
        return Refuse(Refusal::kInvalidArgument, QString("a preset to recall is from 1 to %1").arg(kPresets));
    // A preset brings the speakers' own mutes back, so the solos end with it.
    std::fill(soloed_.begin(), soloed_.end(), false);
    ApplyMutes();
    link_.RecallPreset(preset);
    return {};
}

Outcome Service::StorePreset(int preset) {
    if (Outcome o = Online(); !o) return o;
    if (preset < 1 || preset > kUserPresets)
        return Refuse(Refusal::kInvalidArgument, QString("a preset to store is from 1 to %1").arg(kUserPresets));
    if ((link_.Lock(2) >> (preset - 1)) & 1)
        return Refuse(Refusal::kInvalidArgument, QString("preset %1 is locked").arg(preset));
    link_.StorePreset(preset);
    return {};
}

Outcome Service::NamePreset(int preset, const QString& name) {
    if (Outcome o = Online(); !o) return o;
    if (preset < 1 || preset > kUserPresets)
        return Refuse(Refusal::kInvalidArgument, QString("a preset to name is from 1 to %1").arg(kUserPresets));
    const QByteArray text = name.toLatin1();
    const bool printable =
        name.size() == text.size() && std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
    if (text.trimmed().isEmpty() || static_cast<std::size_t>(text.size()) > kNameChars || !printable)
        return Refuse(Refusal::kInvalidArgument,
                      QString("a preset name is 1 to %1 printable ASCII characters, not only spaces").arg(kNameChars));
    // Names carry their number as a four-character prefix: "#3  ", "#12 ".
    const QByteArray full = QString("#%1").arg(preset).leftJustified(4, ' ').toLatin1() + text;
    link_.SetPresetName(preset - 1, full.constData());
    return {};
}

// The named parameter and the slot it is read or set in (0 for a network one).
Outcome Service::Locate(const QString& name, int* slot, const ctl::Parameter** found) const {
    if (Outcome o = Online(); !o) return o;
    *found = ctl::FindParameter(name.toStdString());
    if (*found == nullptr) return Refuse(Refusal::kUnknownParameter, QString("no parameter named '%1'").arg(name));
    if ((*found)->scope == ctl::Scope::kNetwork) {
        *slot = 0;
        return {};
    }
    return Require(*slot);
}

Outcome Service::SetParameter(const QString& name, int slot, const QString& value) {
    const ctl::Parameter* p = nullptr;
    if (Outcome o = Locate(name, &slot, &p); !o) return o;
    std::string why;
    const auto word = ctl::ParseValue(*p, value.toStdString(), why);
    if (!word)
        return Refuse(Refusal::kInvalidArgument,
                      QString("%1: '%2' is not %3").arg(name, value, QString::fromStdString(why)));
    p->set(link_.Handle(), static_cast<uint8_t>(slot), *word);
    return {};
}

Outcome Service::GetParameter(const QString& name, int slot, QString* value) const {
    const ctl::Parameter* p = nullptr;
    if (Outcome o = Locate(name, &slot, &p); !o) return o;
    *value = QString::fromStdString(ctl::FormatValue(*p, p->get(link_.Handle(), static_cast<uint8_t>(slot)), true));
    return {};
}

Outcome Service::ReadAll(std::function<void(bool)> done) {
    if (Outcome o = Online(); !o) return o;
    if (readWaiters_.empty()) AskAll(true);
    readWaiters_.push_back(std::move(done));
    return {};
}

}  // namespace nym::daemon
