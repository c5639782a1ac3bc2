/*
 * Keeps one byte per key in a process-wide array, with the same range test on reading and writing,
 * so that a key such as -1 or 2 never indexes the array.
 */
#include "Title/Source/Game/World/Data/PlayerCounterStandIn.h"

namespace PlayerCounterStandIn {
zk_uint8 g_counters[kPlayerCounterKeyCount] = {};
}  // namespace PlayerCounterStandIn

zk_uint8 GetPlayerCounter(zk_int32 key) {
    return key >= 0 && key < kPlayerCounterKeyCount ? PlayerCounterStandIn::g_counters[key] : 0;
}

void SetPlayerCounter(zk_int32 key, zk_uint8 value) {
    if (key >= 0 && key < kPlayerCounterKeyCount) PlayerCounterStandIn::g_counters[key] = value;
}

void ResetPlayerCounters() {
    for (zk_uint8& counter : PlayerCounterStandIn::g_counters) counter = 0;
}
