#include <alsa/asoundlib.h>
#include <poll.h>

#include <QSocketNotifier>

#include "nymd/midi_port.h"

namespace nym::daemon {

struct MidiPort::System {
    ~System() {
        notifier.reset();
        if (decoder != nullptr) snd_midi_event_free(decoder);
        if (encoder != nullptr) snd_midi_event_free(encoder);
        if (seq != nullptr) snd_seq_close(seq);
    }
    void Read() {
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(seq, &event) >= 0 && event != nullptr) {
            unsigned char bytes[16];
            const long n = snd_midi_event_decode(decoder, bytes, sizeof bytes, event);
            if (n > 0) input(bytes, static_cast<std::size_t>(n));
            event = nullptr;
        }
    }
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* decoder = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int port = -1;
    Input input;
    std::unique_ptr<QSocketNotifier> notifier;
};

MidiPort::MidiPort() = default;
MidiPort::~MidiPort() = default;

bool MidiPort::Open(Input input, QString* why) {
    auto system = std::make_unique<System>();
    if (const int rc = snd_seq_open(&system->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK); rc < 0) {
        system->seq = nullptr;
        *why = QString("no ALSA sequencer: %1").arg(snd_strerror(rc));
        return false;
    }
    snd_seq_set_client_name(system->seq, "NYM Control");
    system->port = snd_seq_create_simple_port(
        system->seq, "NYM Control",
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    constexpr long kBuffer = 64;  // a few messages: ours are three bytes
    if (system->port < 0 || snd_midi_event_new(kBuffer, &system->decoder) < 0 ||
        snd_midi_event_new(kBuffer, &system->encoder) < 0) {
        *why = "the ALSA sequencer gave no port";
        return false;
    }
    snd_midi_event_no_status(system->decoder, 1);  // whole messages: our decoder keeps running status itself
    pollfd fd{};
    if (snd_seq_poll_descriptors(system->seq, &fd, 1, POLLIN) != 1) {
        *why = "the ALSA sequencer gave no descriptor";
        return false;
    }
    system->input = std::move(input);
    system->notifier = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
    System* raw = system.get();
    QObject::connect(system->notifier.get(), &QSocketNotifier::activated, [raw] { raw->Read(); });
    system_ = std::move(system);
    return true;
}

void MidiPort::Send(const std::array<uint8_t, 3>& bytes) {
    if (system_ == nullptr) return;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_midi_event_reset_encode(system_->encoder);
    if (snd_midi_event_encode(system_->encoder, bytes.data(), static_cast<long>(bytes.size()), &event) <= 0) return;
    snd_seq_ev_set_source(&event, system_->port);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_event_output_direct(system_->seq, &event);
}

}  // namespace nym::daemon
