// The service on the user's session bus: one bus name per port
// (org.nymcontrol.Speakers.COM<n>), the object /org/nymcontrol/Speakers with
// the interface org.nymcontrol.Speakers1. docs/api.md describes it.
#ifndef NYM_NYMD_BUS_API_H
#define NYM_NYMD_BUS_API_H

#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "nymd/service.h"

namespace nym::daemon {

inline constexpr char kObjectPath[] = "/org/nymcontrol/Speakers";
inline constexpr char kInterface[] = "org.nymcontrol.Speakers1";
QString BusName(uint16_t port);

class BusApi : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.nymcontrol.Speakers1")
    Q_PROPERTY(bool Online READ Online)
    Q_PROPERTY(int Port READ Port)
    Q_PROPERTY(QList<QVariantMap> Speakers READ Speakers)
    Q_PROPERTY(double Level READ Level)
    Q_PROPERTY(int LevelSource READ LevelSource)
    Q_PROPERTY(QList<int> Muted READ Muted)
    Q_PROPERTY(QList<int> Soloed READ Soloed)
    Q_PROPERTY(int CurrentPreset READ CurrentPreset)
    Q_PROPERTY(QStringList PresetNames READ PresetNames)
    Q_PROPERTY(QVariantMap Settings READ Settings)

public:
    explicit BusApi(Service& service);
    // Registers the types the interface carries; before the object is exported.
    static void RegisterTypes();

    bool Online() const { return service_.State().online; }
    int Port() const { return service_.Port(); }
    QList<QVariantMap> Speakers() const;
    double Level() const { return Service::VolumeToDb(service_.State().volume); }
    int LevelSource() const { return service_.State().levelSource; }
    QList<int> Muted() const;
    QList<int> Soloed() const;
    int CurrentPreset() const { return service_.State().currentPreset; }
    QStringList PresetNames() const { return service_.PresetNames(); }
    QVariantMap Settings() const;

public slots:
    void SetLevel(double db);
    void StepLevel(double db);
    void SelectLevelSource(int source);
    void Mute(int slot);
    void Unmute(int slot);
    void MuteAll();
    void UnmuteAll();
    void Solo(int slot);
    void Unsolo(int slot);
    void ClearSolos();
    void RecallPreset(int preset);
    void StorePreset(int preset);
    void NamePreset(int preset, const QString& name);
    void SetParameter(const QString& name, int slot, const QString& value);
    QString GetParameter(const QString& name, int slot);
    void ReadAll();

signals:
    void OnlineChanged(bool online);
    void SpeakersChanged(const QList<QVariantMap>& speakers);
    void LevelChanged(double db);
    void LevelSourceChanged(int source);
    void MuteChanged(int slot, bool muted);
    void SoloChanged(int slot, bool soloed);
    void PresetChanged(int preset);
    void ParameterChanged(const QString& name, int slot, const QString& value);

private:
    void PropertiesChanged(const QVariantMap& changed);
    // Sends the refusal as a D-Bus error; true when there was one.
    bool Refused(const Outcome& outcome);
    Service& service_;
};

}  // namespace nym::daemon

#endif  // NYM_NYMD_BUS_API_H
