// What the flag and the value managers share about the three area slots of a copy: the map
// manager's answers (map index, loaded maps), the slot a loading map takes and the slot a peer's
// area image fills. A slot id is the map id it holds or kFreeSlot. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapManager;

class EventAreaSlots {
public:
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_int32 kFreeSlot = -1;
    static constexpr zk_int32 kMapIndexCount = 42;

    // The game manager's map manager, or null.
    static MapManager* Maps();
    // The map index 0-41 of the map, -1 when the map manager does not know it (or does not exist).
    static zk_int32 MapIndexOf(zk_int32 mapId);
    static bool IsLoadedMap(zk_int32 mapId);

    // The slot holding the map, else a free one; when none is free, release(slot) is called for
    // each slot whose map is no longer loaded (its id then freed) and a free slot is looked for
    // again. -1 when every slot holds a map that is still loaded.
    template <class Release>
    static zk_int32 Acquire(zk_int32 (&ids)[kSlotCount], zk_int32 mapId, Release&& release) {
        for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
            if (ids[slot] == mapId) return slot;
        const zk_int32 free = FirstFree(ids);
        if (free >= 0) return free;
        for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
            if (IsLoadedMap(ids[slot])) continue;
            release(slot);
            ids[slot] = kFreeSlot;
        }
        return FirstFree(ids);
    }

    // The slot a received image of the map fills: the one holding the map, else the first free
    // one; -1 when none.
    static zk_int32 ChooseImageSlot(const zk_int32 (&ids)[kSlotCount], zk_int32 mapId);

private:
    static zk_int32 FirstFree(const zk_int32 (&ids)[kSlotCount]);
};
