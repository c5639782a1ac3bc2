/*
 * Keeps a list of broken objects in the order they broke and thins out their pieces when too many
 * remain. Update first calls CountRemaining, which fills in counts that are still unknown, and
 * then hands the total to Trim. A count is taken once per entry and afterwards only lowered by
 * what RemoveResting reports. Trim erases entries whose count is still unknown, so it relies on
 * that counting pass having run.
 */
#include "Title/Source/Game/Map/Area/MapAreaDebriCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

MapAreaDebriCtrl::MapAreaDebriCtrl(ZKKR::ZKAllocator* allocator)
    : m_entries(ZKStdAllocator<Entry>(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap())) {}

void MapAreaDebriCtrl::OnChangeBehavior(MapObjPhysicsComponent* physics, zk_int32 oldType, zk_int32 newType) {
    (void)oldType;
    if (newType != MapObjPhysicsComponent::kDebris || physics == nullptr) return;
    m_entries.push_back(Entry{physics, -1, -1});
}

void MapAreaDebriCtrl::OnPhysicsDestroyed(MapObjPhysicsComponent* physics) {
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->physics == physics ? m_entries.erase(it) : it + 1;
}

void MapAreaDebriCtrl::Update(zk_float32 frame, zk_int32 pass) {
    (void)frame;
    (void)pass;
    const zk_int32 total = CountRemaining();
    if (total > kTrimAbove) Trim(total);
}

zk_int32 MapAreaDebriCtrl::CountRemaining() {
    zk_int32 total = 0;
    for (Entry& entry : m_entries) {
        if (entry.count < 0) {
            const zk_int32 count = CountParts(entry.physics);
            if (count >= 0) {
                entry.count = count;
                entry.removed = 0;
            }
        }
        if (entry.count > 0) total += entry.count - entry.removed;
    }
    return total;
}

void MapAreaDebriCtrl::Trim(zk_int32 total) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->count > 0) {
            const zk_int32 removed = RemoveResting(it->physics);
            if (removed > 0) {
                it->removed += removed;
                total -= removed;
            }
        }
        const bool below = total < kTrimBelow;
        // Spent entries (and those that never reported pieces: -1 - -1) go.
        if (it->count - it->removed <= 0)
            it = m_entries.erase(it);
        else
            ++it;
        // The stop waits until the current entry is kept or erased. With 120 pieces and 75 taken
        // from a first entry of 80, the total falls to 45, that entry stays with 5 left and later
        // ones are untouched.
        if (below) return;
    }
}
