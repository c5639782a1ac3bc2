/*
 * Counts placeholder runs per action id in one shared array of atomics, so several threads can
 * count at once without a lock.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionPlaceholdersStandIn.h"

#include <atomic>

namespace FFX {

namespace FXActionPlaceholdersStandIn {
std::atomic<zk_uint32> counts[kBasicActionCount];
}  // namespace FXActionPlaceholdersStandIn

void CountPlaceholderAction(zk_uint32 actionId) {
    // Ids at or past the table size are dropped, which keeps the index inside the array.
    if (actionId < kBasicActionCount)
        FXActionPlaceholdersStandIn::counts[actionId].fetch_add(1, std::memory_order_relaxed);
}

zk_uint32 GetPlaceholderActionCount(zk_uint32 actionId) {
    return actionId < kBasicActionCount ? FXActionPlaceholdersStandIn::counts[actionId].load() : 0;
}

void ResetPlaceholderActionCounts() {
    for (auto& count : FXActionPlaceholdersStandIn::counts) count.store(0);
}

}  // namespace FFX
