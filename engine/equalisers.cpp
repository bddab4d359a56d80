// The speakers' equalisers: band settings forwarded to each record's
// SpeakerEq, sending the coefficients, and reading the bands back.
#include "engine/clock.h"
#include "engine/eq/band_words.h"
#include "engine/eq/payload.h"
#include "engine/frame.h"
#include "engine/equalisers.h"

namespace nym {
namespace {
constexpr int kRefreshAttempts = 5;
constexpr int kRefreshPolls = 10;

// Forwards to the equaliser of a slot's record; fallback for a bad or empty slot.
template <class R, class F>
R WithEq(CSpeaker* s, R fallback, F f) {
    return s != nullptr ? f(s->eq) : fallback;
}

}  // namespace

using Eq = eq::SpeakerEq;
bool Equalisers::SetBqRate(uint16_t rate, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetRate(rate); }); }
bool Equalisers::SetBqLevel(double v, uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetLevel(band, v); }); }
bool Equalisers::SetBqWidth(double v, uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetWidth(band, v); }); }
bool Equalisers::SetBqCFreq(double v, uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetCFreq(band, v); }); }
bool Equalisers::SetBqSlope(uint16_t v, uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetSlope(band, v); }); }
bool Equalisers::SetBqFilterType(uint32_t v, uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), false, [&](Eq& e) { return e.SetFilterType(band, v); }); }
double Equalisers::GetBqLevel(uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), 0.0, [&](Eq& e) { return e.GetLevel(band); }); }
double Equalisers::GetBqWidth(uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), 0.0, [&](Eq& e) { return e.GetWidth(band); }); }
double Equalisers::GetBqCFreq(uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), 0.0, [&](Eq& e) { return e.GetCFreq(band); }); }
int32_t Equalisers::GetBqSlope(uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), 0, [&](Eq& e) { return e.GetSlope(band); }); }
int32_t Equalisers::GetBqFilterType(uint16_t band, uint8_t slot) { return WithEq(speakers_.Slot(slot), 0, [&](Eq& e) { return e.GetFilterType(band); }); }

void Equalisers::ForceBqUpdate(uint8_t slot) {
    if (CSpeaker* s = speakers_.Slot(slot)) s->eq.ForceUpdate();
}

void Equalisers::GetCoeffs(double* coeffs, uint16_t band, uint8_t slot) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s != nullptr && coeffs != nullptr) s->eq.Coeffs(band, coeffs);
}

void Equalisers::SendBqUpdate(uint8_t slot, int32_t on) {
    CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr) return;
    const uint16_t remote = on ? 1 : 0;
    if (on) {
        if (!s->eq.BuildFixedTable()) return;  // nothing unsound is sent
        uint8_t payload[eq::kTablePayloadBytes];
        if (s->Extended()) {
            for (uint16_t band = 0; band < eq::kBands; ++band) {
                if (!s->eq.bandPending[band]) continue;
                clock::Wait(100);
                const std::size_t n = eq::BuildBandPayload(s->eq, band, payload);
                link_.SendTx(frame::BuildCoefficients(link_.TxBuffer(), slot, eq::kBandGroup, payload, n));
                clock::Wait(100);
                s->eq.bandPending[band] = 0;
            }
        } else {
            const std::size_t n = eq::BuildTablePayload(s->eq, payload);
            link_.SendTx(frame::BuildCoefficients(link_.TxBuffer(), slot, eq::kTableGroup, payload, n));
            clock::Wait(50);
        }
    }
    link_.SendSet(0, slot, kParBqRemote, remote);
    s->values[kParBqRemote] = remote;
    s->sentValues[kParBqRemote] = remote;
}

void Equalisers::RefreshSpeakerEQ(uint8_t slot) {
    const CSpeaker* s = speakers_.Slot(slot);
    if (s == nullptr || !s->Extended()) return;
    clock::Wait(100);
    speakers_.AwaitBands();
    for (int attempt = 0; attempt < kRefreshAttempts && speakers_.BandsAwaited(); ++attempt) {
        link_.SendGet(slot, 0, 5, static_cast<int32_t>(eq::kBandWords));
        for (int poll = 0; poll < kRefreshPolls && speakers_.BandsAwaited(); ++poll) {
            clock::Wait(100);
            driver_.Tick();
        }
    }
}

void Equalisers::ResetAll() {
    for (uint8_t d = 0; d < kSpeakers; ++d) {
        CSpeaker* s = speakers_.Slot(d);
        if (s == nullptr || d == link_.MyDeviceId() || IsControllerSerial(s->serialNo) || s->present != 1) continue;
        s->eq.Reset();
    }
}

}  // namespace nym
