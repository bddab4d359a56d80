#include "engine/instance_table.h"

#include <new>

namespace nym::instances {
namespace {
EngineInstance* g_table[kSlots] = {};
}  // namespace

int32_t Create() {
    for (int32_t i = 0; i < kSlots; ++i) {
        if (g_table[i] != nullptr) continue;
        g_table[i] = new (std::nothrow) EngineInstance();
        return g_table[i] != nullptr ? i : kFull;
    }
    return kFull;
}

void Destroy(int32_t handle) {
    EngineInstance* r = Find(handle);
    if (r == nullptr) return;
    delete r;
    g_table[handle] = nullptr;
}

EngineInstance* Find(int32_t handle) {
    if (handle < 0 || handle >= kSlots) return nullptr;
    return g_table[handle];
}

}  // namespace nym::instances
