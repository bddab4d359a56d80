#include "engine/transport.h"

namespace nym {

int32_t CDavizezBaseCom::ReadAvailable(uint8_t*) { return 0; }
bool CDavizezBaseCom::WaitForToken(uint16_t) { return false; }
bool CDavizezBaseCom::PollToken(uint32_t&) { return false; }
bool CDavizezBaseCom::ProbePort(uint16_t) { return false; }

void CDavizezCom::SendFrame(uint8_t, uint8_t, uint8_t*) {}
void CDavizezCom::WriteRaw(const uint8_t*, std::size_t) {}
void CDavizezCom::SendConnectRequest() {}
bool CDavizezCom::OpenPort(uint16_t, bool) { return true; }
bool CDavizezCom::OpenAndDetect(uint16_t, bool) { return false; }
void CDavizezCom::SetSerial(uint32_t) {}

}  // namespace nym
