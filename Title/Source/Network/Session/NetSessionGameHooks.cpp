#include "Title/Source/Network/Session/NetSessionGameHooks.h"

#include <atomic>

namespace NetSessionGameHooksDetail {

// Read from the main thread and the library's event thread (the list events choose at random).
std::atomic<zk_int32 (*)()> g_phase{nullptr};
std::atomic<zk_uint32 (*)()> g_nextRandom{nullptr};

}  // namespace NetSessionGameHooksDetail

void NetSetSessionGameHooks(const NetSessionGameHooks& hooks) {
    NetSessionGameHooksDetail::g_phase.store(hooks.phase);
    NetSessionGameHooksDetail::g_nextRandom.store(hooks.nextRandom);
}

zk_int32 NetSessionGamePhase() {
    zk_int32 (*phase)() = NetSessionGameHooksDetail::g_phase.load();
    return phase != nullptr ? phase() : -1;
}

bool NetSessionGameRandom(zk_uint32& value) {
    zk_uint32 (*nextRandom)() = NetSessionGameHooksDetail::g_nextRandom.load();
    if (nextRandom == nullptr) return false;
    value = nextRandom();
    return true;
}
