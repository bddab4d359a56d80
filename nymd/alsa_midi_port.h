// The MIDI port "NYM Control" on the ALSA sequencer: what controllers send
// to it goes to the MIDI control as bytes; the bytes the MIDI control sends
// back go out to every client subscribed to it.
#ifndef NYM_NYMD_ALSA_MIDI_PORT_H
#define NYM_NYMD_ALSA_MIDI_PORT_H

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QSocketNotifier>
#include <QString>

struct _snd_seq;
struct snd_midi_event;

namespace nym::daemon {

class AlsaMidiPort {
public:
    using Input = std::function<void(const uint8_t* bytes, std::size_t count)>;
    AlsaMidiPort() = default;
    ~AlsaMidiPort();
    AlsaMidiPort(const AlsaMidiPort&) = delete;
    AlsaMidiPort& operator=(const AlsaMidiPort&) = delete;

    // Opens the sequencer and makes the port; false with the reason when the
    // sequencer is missing.
    bool Open(Input input, QString* why);
    void Send(const std::array<uint8_t, 3>& bytes);

private:
    void Read();
    _snd_seq* seq_ = nullptr;
    snd_midi_event* decoder_ = nullptr;
    snd_midi_event* encoder_ = nullptr;
    int port_ = -1;
    Input input_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace nym::daemon

#endif  // NYM_NYMD_ALSA_MIDI_PORT_H
