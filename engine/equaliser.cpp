// The speakers' equalisers: band settings, coefficient sending, read-back.
#include "engine/remote.h"

namespace nym {

bool CDavizezRemote::SetBqRate(uint16_t, uint8_t) { return false; }
bool CDavizezRemote::SetBqLevel(double, uint16_t, uint8_t) { return false; }
bool CDavizezRemote::SetBqWidth(double, uint16_t, uint8_t) { return false; }
bool CDavizezRemote::SetBqCFreq(double, uint16_t, uint8_t) { return false; }
bool CDavizezRemote::SetBqSlope(uint16_t, uint16_t, uint8_t) { return false; }
bool CDavizezRemote::SetBqFilterType(uint32_t, uint16_t, uint8_t) { return false; }
double CDavizezRemote::GetBqLevel(uint16_t, uint8_t) { return 0.0; }
double CDavizezRemote::GetBqWidth(uint16_t, uint8_t) { return 0.0; }
double CDavizezRemote::GetBqCFreq(uint16_t, uint8_t) { return 0.0; }
int32_t CDavizezRemote::GetBqSlope(uint16_t, uint8_t) { return 0; }
int32_t CDavizezRemote::GetBqFilterType(uint16_t, uint8_t) { return 0; }
void CDavizezRemote::ForceBqUpdate(uint8_t) {}
void CDavizezRemote::SendBqUpdate(uint8_t, int32_t) {}
void CDavizezRemote::GetCoeffs(double*, uint16_t, uint8_t) {}
void CDavizezRemote::RefreshSpeakerEQ(uint8_t) {}
void CDavizezRemote::EncodeBands(const CSpeaker&, uint16_t*) const {}
void CDavizezRemote::ApplyBands(CSpeaker&, const uint16_t*) {}
void CDavizezRemote::ResetEqualisers() {}

}  // namespace nym
