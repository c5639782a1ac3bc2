// What the resource objects ask of the application that is not in the tree yet: the heap that
// holds resource names and dependency lists, and the map manager's count of areas in their fifth
// state, which the game's memory watchdog reads. Each is a settable hook with a default, so the
// resource code works before the application and the map world exist.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ResourceHooks {

// The application's string heap (its heap 13). Default: the system heap's allocator.
ZKKR::ZKAllocator* GetStringHeapAllocator();
// Installs the string heap; null goes back to the default. Install it before the first resource
// object exists: names and dependency lists are freed to the heap that was current when they were
// made only if it is still the same heap.
void SetStringHeapAllocator(ZKKR::ZKAllocator* heap);

// Answers false when there is no game manager or it has no map manager; otherwise true, with the
// number of areas the map manager's area loader holds in state 5.
typedef bool (*LoadedAreaCountQuery)(zk_uint32* count);
// Default: none (no game manager). Null goes back to the default.
void SetLoadedAreaCountQuery(LoadedAreaCountQuery query);
// The installed query's answer; false without one.
bool QueryLoadedAreaCount(zk_uint32* count);

}  // namespace ResourceHooks
