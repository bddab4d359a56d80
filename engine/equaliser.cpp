// The speakers' equalisers: band settings forwarded to each record's
// SpeakerEq, sending the coefficients, and reading the bands back.
#include "engine/clock.h"
#include "engine/eq/band_words.h"
#include "engine/eq/payload.h"
#include "engine/frame.h"
#include "engine/remote.h"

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
bool CDavizezRemote::SetBqRate(uint16_t rate, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetRate(rate); }); }
bool CDavizezRemote::SetBqLevel(double v, uint16_t band, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetLevel(band, v); }); }
bool CDavizezRemote::SetBqWidth(double v, uint16_t band, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetWidth(band, v); }); }
bool CDavizezRemote::SetBqCFreq(double v, uint16_t band, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetCFreq(band, v); }); }
bool CDavizezRemote::SetBqSlope(uint16_t v, uint16_t band, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetSlope(band, v); }); }
bool CDavizezRemote::SetBqFilterType(uint32_t v, uint16_t band, uint8_t slot) { return WithEq(Slot(slot), false, [&](Eq& e) { return e.SetFilterType(band, v); }); }
double CDavizezRemote::GetBqLevel(uint16_t band, uint8_t slot) { return WithEq(Slot(slot), 0.0, [&](Eq& e) { return e.GetLevel(band); }); }
double CDavizezRemote::GetBqWidth(uint16_t band, uint8_t slot) { return WithEq(Slot(slot), 0.0, [&](Eq& e) { return e.GetWidth(band); }); }
double CDavizezRemote::GetBqCFreq(uint16_t band, uint8_t slot) { return WithEq(Slot(slot), 0.0, [&](Eq& e) { return e.GetCFreq(band); }); }
int32_t CDavizezRemote::GetBqSlope(uint16_t band, uint8_t slot) { return WithEq(Slot(slot), 0, [&](Eq& e) { return e.GetSlope(band); }); }
int32_t CDavizezRemote::GetBqFilterType(uint16_t band, uint8_t slot) { return WithEq(Slot(slot), 0, [&](Eq& e) { return e.GetFilterType(band); }); }

void CDavizezRemote::ForceBqUpdate(uint8_t slot) {
    if (CSpeaker* s = Slot(slot)) s->eq.ForceUpdate();
}

void CDavizezRemote::GetCoeffs(double* coeffs, uint16_t band, uint8_t slot) {
    CSpeaker* s = Slot(slot);
    if (s != nullptr && coeffs != nullptr) s->eq.Coeffs(band, coeffs);
}

void CDavizezRemote::SendBqUpdate(uint8_t slot, int32_t on) {
    CSpeaker* s = Slot(slot);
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
                transport_.WriteRaw(txBuffer_, frame::BuildCoefficients(txBuffer_, slot, eq::kBandGroup, payload, n));
                clock::Wait(100);
                s->eq.bandPending[band] = 0;
            }
        } else {
            const std::size_t n = eq::BuildTablePayload(s->eq, payload);
            transport_.WriteRaw(txBuffer_, frame::BuildCoefficients(txBuffer_, slot, eq::kTableGroup, payload, n));
            clock::Wait(50);
        }
    }
    SendSet(0, slot, kParBqRemote, remote);
    s->values[kParBqRemote] = remote;
    s->sentValues[kParBqRemote] = remote;
}

void CDavizezRemote::RefreshSpeakerEQ(uint8_t slot) {
    const CSpeaker* s = Slot(slot);
    if (s == nullptr || !s->Extended()) return;
    clock::Wait(100);
    eqRefreshPending_ = 1;
    for (int attempt = 0; attempt < kRefreshAttempts && eqRefreshPending_; ++attempt) {
        SendGet(slot, 0, 5, static_cast<int32_t>(eq::kBandWords));
        for (int poll = 0; poll < kRefreshPolls && eqRefreshPending_; ++poll) {
            clock::Wait(100);
            Tick();
        }
    }
}

void CDavizezRemote::EncodeBands(const CSpeaker& s, uint16_t* out) const { eq::EncodeBands(s.eq, out); }

void CDavizezRemote::ApplyBands(CSpeaker& s, const uint16_t* words) {
    eq::ApplyBands(s.eq, words);
    eqRefreshPending_ = 0;
}

void CDavizezRemote::ResetEqualisers() {
    for (uint8_t d = 0; d < kSpeakers; ++d) {
        CSpeaker* s = speakerSlots_[d];
        if (s == nullptr || d == myDeviceId_ || IsControllerSerial(s->serialNo) || s->present != 1) continue;
        s->eq.Reset();
    }
}

}  // namespace nym
