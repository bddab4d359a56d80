#include "nymd/bus_api.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

#include "params/names.h"
#include "params/parameters.h"

namespace nym::daemon {
namespace {

QString ErrorName(Refusal why) {
    switch (why) {
    case Refusal::kOffline: return "org.nymcontrol.Speakers1.Error.Offline";
    case Refusal::kNoSpeaker: return "org.nymcontrol.Speakers1.Error.NoSpeaker";
    case Refusal::kUnknownParameter: return "org.nymcontrol.Speakers1.Error.UnknownParameter";
    case Refusal::kInvalidArgument:
    case Refusal::kNone: break;
    }
    return "org.nymcontrol.Speakers1.Error.InvalidArgument";
}

}  // namespace

QString BusName(uint16_t port) { return QString("org.nymcontrol.Speakers.COM%1").arg(port); }

BusApi::BusApi(Service& service) : QObject(&service), service_(service) {
    // Each change goes out as its own signal and as the standard
    // PropertiesChanged, which generic clients follow.
    connect(&service, &Service::OnlineChanged, this, [this](bool online) {
        emit OnlineChanged(online);
        PropertiesChanged({{"Online", online}});
    });
    connect(&service, &Service::SpeakersChanged, this, [this] {
        emit SpeakersChanged(Speakers());
        PropertiesChanged({{"Speakers", QVariant::fromValue(Speakers())}});
    });
    connect(&service, &Service::LevelChanged, this, [this](double db) {
        emit LevelChanged(db);
        PropertiesChanged({{"Level", db}});
    });
    connect(&service, &Service::LevelSourceChanged, this, [this](int source) {
        emit LevelSourceChanged(source);
        PropertiesChanged({{"LevelSource", source}});
    });
    connect(&service, &Service::MuteChanged, this, [this](int slot, bool muted) {
        emit MuteChanged(slot, muted);
        PropertiesChanged({{"Muted", QVariant::fromValue(Muted())}, {"Speakers", QVariant::fromValue(Speakers())}});
    });
    connect(&service, &Service::SoloChanged, this, [this](int slot, bool soloed) {
        emit SoloChanged(slot, soloed);
        PropertiesChanged({{"Soloed", QVariant::fromValue(Soloed())}, {"Speakers", QVariant::fromValue(Speakers())}});
    });
    connect(&service, &Service::PresetChanged, this, [this](int preset) {
        emit PresetChanged(preset);
        PropertiesChanged({{"CurrentPreset", preset}});
    });
    connect(&service, &Service::ParameterChanged, this, [this](const QString& name, int slot, const QString& value) {
        emit ParameterChanged(name, slot, value);
        if (slot < 0) PropertiesChanged({{"Settings", Settings()}});
    });
}

void BusApi::PropertiesChanged(const QVariantMap& changed) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal.setArguments({QString(kInterface), changed, QStringList()});
    QDBusConnection::sessionBus().send(signal);
}

void BusApi::RegisterTypes() { qDBusRegisterMetaType<QList<QVariantMap>>(); }

QList<QVariantMap> BusApi::Speakers() const {
    QList<QVariantMap> list;
    for (const Speaker& s : service_.State().speakers) {
        list.append(QVariantMap{{"slot", s.slot},
                                {"role", s.role},
                                {"roleName", QString(ctl::RoleName(s.role))},
                                {"model", QString(ctl::ModelName(s.model))},
                                {"serial", s.serial},
                                {"master", s.master},
                                {"muted", s.muted},
                                {"soloed", s.soloed},
                                {"state", QString("present")}});
    }
    return list;
}

QList<int> BusApi::Muted() const {
    QList<int> list;
    for (const Speaker& s : service_.State().speakers)
        if (s.muted) list.append(s.slot);
    return list;
}

QList<int> BusApi::Soloed() const {
    QList<int> list;
    for (const Speaker& s : service_.State().speakers)
        if (s.soloed) list.append(s.slot);
    return list;
}

QVariantMap BusApi::Settings() const {
    QVariantMap map;
    const NetworkState& state = service_.State();
    for (std::size_t i = 0; i < ctl::kParameters.size() && i < state.words.size(); ++i) {
        const ctl::Parameter& p = ctl::kParameters[i];
        if (p.scope == ctl::Scope::kNetwork) map.insert(p.name, QString::fromStdString(ctl::FormatValue(p, state.words[i][0], true)));
    }
    return map;
}

bool BusApi::Refused(const Outcome& outcome) {
    if (outcome) {
        service_.Refresh();  // the caller reads its change back at once
        return false;
    }
    sendErrorReply(ErrorName(outcome.refusal), outcome.message);
    return true;
}

void BusApi::SetLevel(double db) { Refused(service_.SetLevel(db)); }
void BusApi::StepLevel(double db) { Refused(service_.StepLevel(db)); }
void BusApi::SelectLevelSource(int source) { Refused(service_.SelectLevelSource(source)); }
void BusApi::Mute(int slot) { Refused(service_.SetMute(slot, true)); }
void BusApi::Unmute(int slot) { Refused(service_.SetMute(slot, false)); }
void BusApi::MuteAll() { Refused(service_.SetMuteAll(true)); }
void BusApi::UnmuteAll() { Refused(service_.SetMuteAll(false)); }
void BusApi::Solo(int slot) { Refused(service_.SetSolo(slot, true)); }
void BusApi::Unsolo(int slot) { Refused(service_.SetSolo(slot, false)); }
void BusApi::ClearSolos() { Refused(service_.ClearSolos()); }
void BusApi::RecallPreset(int preset) { Refused(service_.RecallPreset(preset)); }
void BusApi::StorePreset(int preset) { Refused(service_.StorePreset(preset)); }
void BusApi::NamePreset(int preset, const QString& name) { Refused(service_.NamePreset(preset, name)); }
void BusApi::SetParameter(const QString& name, int slot, const QString& value) {
    Refused(service_.SetParameter(name, slot, value));
}

QString BusApi::GetParameter(const QString& name, int slot) {
    QString value;
    Refused(service_.GetParameter(name, slot, &value));
    return value;
}

void BusApi::ReadAll() {
    // The answer waits for the speakers' replies; the caller may be gone by then.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    const Outcome outcome = service_.ReadAll([call, bus](bool all) mutable {
        if (all) {
            bus.send(call.createReply());
        } else {
            bus.send(call.createErrorReply("org.nymcontrol.Speakers1.Error.NoReply", "not every speaker replied"));
        }
    });
    if (!Refused(outcome)) setDelayedReply(true);
}

}  // namespace nym::daemon
