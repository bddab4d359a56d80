#include "engine/message_queue.h"

namespace nym {

bool CMidiDataQue::Push(const uint8_t*) { return false; }
bool CMidiDataQue::Pop(uint8_t*) { return false; }
void CMidiDataQue::Reset() {
    count_ = 0;
    dataRing_.Reset();
    lengthRing_.Reset();
}

}  // namespace nym
