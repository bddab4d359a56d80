#include "engine/serial/comm.h"

namespace nym {

CComm::~CComm() { Close(); }
bool CComm::Open(uint16_t) { return false; }
void CComm::Close() {}
bool CComm::Configure() { return false; }
bool CComm::ReadByte(uint8_t&) { return false; }
void CComm::Write(const uint8_t*, std::size_t) {}
void CComm::Flush() {}
int32_t CComm::CountPorts() { return 0; }
bool CComm::PortName(uint16_t, char*, int32_t) { return false; }

}  // namespace nym
