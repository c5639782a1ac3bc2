/*
 * Keeps one static vector of gates per block slot, shared by the whole program. Add refuses a gate
 * found in any slot, so a gate is listed at most once and must be removed before it can move. The
 * pointers are borrowed, so a gate has to be removed before it is destroyed.
 */
#include "Title/Source/Game/Map/MapAreaWhiteDoorCtrl.h"

#include <algorithm>

#include "Title/Source/Game/Map/MapObjWhiteDoorComponent.h"

// Indexes without a range check; callers validate the slot or loop below kSlotCount.
std::vector<MapObjWhiteDoorComponent*>& MapAreaWhiteDoorCtrl::List(zk_int32 blockSlot) {
    static std::vector<MapObjWhiteDoorComponent*> lists[kSlotCount];
    return lists[blockSlot];
}

bool MapAreaWhiteDoorCtrl::Add(zk_int32 blockSlot, MapObjWhiteDoorComponent* gate) {
    if (gate == nullptr || blockSlot < 0 || blockSlot >= kSlotCount || Contains(gate)) return false;
    List(blockSlot).push_back(gate);
    return true;
}

void MapAreaWhiteDoorCtrl::Remove(MapObjWhiteDoorComponent* gate) {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        std::vector<MapObjWhiteDoorComponent*>& list = List(slot);
        list.erase(std::remove(list.begin(), list.end(), gate), list.end());
    }
}

bool MapAreaWhiteDoorCtrl::Contains(const MapObjWhiteDoorComponent* gate) {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<MapObjWhiteDoorComponent*>& list = List(slot);
        if (std::find(list.begin(), list.end(), gate) != list.end()) return true;
    }
    return false;
}

zk_int32 MapAreaWhiteDoorCtrl::GetCount(zk_int32 blockSlot) {
    if (blockSlot < 0 || blockSlot >= kSlotCount) return 0;
    return static_cast<zk_int32>(List(blockSlot).size());
}

void MapAreaWhiteDoorCtrl::Update(zk_int32 blockSlot, zk_float32 frameTime) {
    if (blockSlot < 0 || blockSlot >= kSlotCount) return;
    // A gate's pass update never changes the list, but a copy keeps the walk safe regardless.
    const std::vector<MapObjWhiteDoorComponent*> gates = List(blockSlot);
    // A gate removed during this walk is still updated from the copy, so no gate may be destroyed
    // by another's pass update.
    for (MapObjWhiteDoorComponent* gate : gates) gate->UpdatePass(frameTime);
}

void MapAreaWhiteDoorCtrl::Clear() {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) List(slot).clear();
}
