// The speaker service: owns one COM port's engine through SpeakerLink, ticks
// it, connects and reconnects, keeps the network's state and tells every
// change, whoever made it, by comparing the state after each tick.
#ifndef NYM_NYMD_SERVICE_H
#define NYM_NYMD_SERVICE_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "link/speaker_link.h"

namespace nym::ctl {
struct Parameter;
}

namespace nym::daemon {

inline constexpr int kSlots = 18;
inline constexpr int kPresets = 32;      // recall 1..32
inline constexpr int kUserPresets = 15;  // store and name 1..15
inline constexpr double kLowestDb = -100.0;
inline constexpr double kHighestDb = 12.0;

// The user's data folder (Preset.ini, MidiMapping.txt), as nymctl finds it; ends with '/'.
std::string DataFolder();

struct Speaker {
    int slot = -1;
    int role = 0;
    int model = 0;
    int serial = 0;
    bool master = false;
    bool muted = false;   // the speaker's own mute, as its button shows it
    bool soloed = false;
    bool operator==(const Speaker&) const = default;
};

// Everything the service tells about the network; compared after each tick.
struct NetworkState {
    bool online = false;
    std::vector<Speaker> speakers;  // present slots, ascending
    int32_t volume = 0;             // attenuation in 0.1 dB
    int32_t levelSource = 0;        // 0 the fader, 1..3 the reference levels
    int32_t currentPreset = 0;
    // Words of every parameter of the named table: network ones in slot 0.
    std::vector<std::array<int32_t, kSlots>> words;
};

// Why an action was refused; the message says it in words.
enum class Refusal { kNone, kOffline, kInvalidArgument, kNoSpeaker, kUnknownParameter };
struct Outcome {
    Refusal refusal = Refusal::kNone;
    QString message;
    explicit operator bool() const { return refusal == Refusal::kNone; }
};

class Service : public QObject {
    Q_OBJECT
public:
    Service(uint16_t port, QObject* parent = nullptr);
    ~Service() override;

    void Start();
    uint16_t Port() const { return port_; }
    const NetworkState& State() const { return state_; }
    static double VolumeToDb(int32_t volume) { return volume == 0 ? 0.0 : -volume / 10.0; }
    QStringList PresetNames();

    // Takes the engine's state at once (after an action), telling the changes.
    void Refresh();

    // Actions. Nothing is sent when one is refused.
    Outcome SetLevel(double db);
    Outcome StepLevel(double db);
    Outcome SelectLevelSource(int source);
    Outcome SetMute(int slot, bool on);
    Outcome SetMuteAll(bool on);
    Outcome SetSolo(int slot, bool on);
    Outcome ClearSolos();
    Outcome RecallPreset(int preset);
    Outcome StorePreset(int preset);
    Outcome NamePreset(int preset, const QString& name);
    Outcome SetParameter(const QString& name, int slot, const QString& value);
    Outcome GetParameter(const QString& name, int slot, QString* value) const;
    // Asks every speaker for its words; done runs when each replied or
    // missed its time, with whether all replied.
    Outcome ReadAll(std::function<void(bool)> done);

    static constexpr int kTickMs = 20;
    static constexpr int kRetryMs = 1000;
    static constexpr int kReplyMs = 1000;  // per speaker

signals:
    void OnlineChanged(bool online);
    void LevelChanged(double db);
    void LevelSourceChanged(int source);
    void MuteChanged(int slot, bool muted);
    void SoloChanged(int slot, bool soloed);
    void PresetChanged(int preset);
    void SpeakersChanged();
    // A named parameter's new value as text; slot -1 for a network setting.
    void ParameterChanged(const QString& name, int slot, const QString& value);

private:
    enum class Phase { kOffline, kHandshake, kReading, kOnline };
    void OnTick();
    void TryConnect();
    void GoOffline(const char* why);
    bool EngineTick();
    // Asks the present speakers (with the master or not) for their words.
    void AskAll(bool master);
    void AskNext();
    // Advances the questions; true when none is left.
    bool ReadingDone();
    NetworkState Capture();
    void Publish(const NetworkState& next);
    void ApplyMutes();
    Outcome Require(int slot) const;
    Outcome Locate(const QString& name, int* slot, const ctl::Parameter** found) const;
    Outcome Online() const;
    bool Present(int slot) const;

    uint16_t port_;
    SpeakerLink link_;
    QTimer tick_;
    QTimer retry_;
    QElapsedTimer sinceTick_;
    Phase phase_ = Phase::kOffline;
    NetworkState state_;
    std::array<bool, kSlots> ownMute_{};
    std::array<bool, kSlots> soloed_{};
    std::vector<int> toRead_;  // slots still to ask, in order
    int readingSlot_ = -1;     // the slot asked last, -1: none
    uint32_t repliesBefore_ = 0;
    bool readMissed_ = false;  // a speaker did not reply within kReplyMs
    QElapsedTimer askedAt_;
    QElapsedTimer connecting_;
    std::vector<std::function<void(bool)>> readWaiters_;
    bool busyReported_ = false;
};

}  // namespace nym::daemon

#endif  // NYM_NYMD_SERVICE_H
