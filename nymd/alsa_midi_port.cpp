#include "nymd/alsa_midi_port.h"

#include <alsa/asoundlib.h>
#include <poll.h>

namespace nym::daemon {

AlsaMidiPort::~AlsaMidiPort() {
    notifier_.reset();
    if (decoder_ != nullptr) snd_midi_event_free(decoder_);
    if (encoder_ != nullptr) snd_midi_event_free(encoder_);
    if (seq_ != nullptr) snd_seq_close(seq_);
}

bool AlsaMidiPort::Open(Input input, QString* why) {
    if (const int rc = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK); rc < 0) {
        seq_ = nullptr;
        *why = QString("no ALSA sequencer: %1").arg(snd_strerror(rc));
        return false;
    }
    snd_seq_set_client_name(seq_, "NYM Control");
    port_ = snd_seq_create_simple_port(
        seq_, "NYM Control",
        SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    constexpr long kBuffer = 64;  // a few messages: ours are three bytes
    if (port_ < 0 || snd_midi_event_new(kBuffer, &decoder_) < 0 || snd_midi_event_new(kBuffer, &encoder_) < 0) {
        *why = "the sequencer gave no port";
        return false;
    }
    snd_midi_event_no_status(decoder_, 1);  // whole messages: the decoder keeps running status itself
    input_ = std::move(input);
    pollfd fd{};
    if (snd_seq_poll_descriptors(seq_, &fd, 1, POLLIN) != 1) {
        *why = "the sequencer gave no descriptor";
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    return true;
}

void AlsaMidiPort::Read() {
    snd_seq_event_t* event = nullptr;
    while (snd_seq_event_input(seq_, &event) >= 0 && event != nullptr) {
        unsigned char bytes[16];
        const long n = snd_midi_event_decode(decoder_, bytes, sizeof bytes, event);
        if (n > 0) input_(bytes, static_cast<std::size_t>(n));
        event = nullptr;
    }
}

void AlsaMidiPort::Send(const std::array<uint8_t, 3>& bytes) {
    if (seq_ == nullptr) return;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_midi_event_reset_encode(encoder_);
    if (snd_midi_event_encode(encoder_, bytes.data(), static_cast<long>(bytes.size()), &event) <= 0) return;
    snd_seq_ev_set_source(&event, port_);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_event_output_direct(seq_, &event);
}

}  // namespace nym::daemon
