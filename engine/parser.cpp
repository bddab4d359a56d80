#include "engine/parser.h"

namespace nym {

bool CDavizezData::Feed(const uint8_t*, std::size_t) { return false; }
void CDavizezData::Parse() {}
uint32_t CDavizezData::NextMessage(uint8_t*) { return 0; }
void CDavizezData::SetStep(int32_t) {}
void CDavizezData::SetSerial(uint32_t) {}

}  // namespace nym
