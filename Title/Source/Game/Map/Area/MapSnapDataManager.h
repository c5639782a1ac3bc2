// The saved state of the three most recently used areas: for each, an enemy snapshot and an
// object snapshot, fixed-size byte blocks written and read by the enemy save data, the state-act
// manager and the save system. The manager orders the three slots (slot 0 most recent), hands the
// blocks out by map id and, when a slot is reused or the game leaves the world, passes the object
// snapshot on to the state-act manager and clears both blocks. The map manager owns it.
//
// Main thread only. Every operation is O(3) over the slots plus the block copies.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MapManager;

class MapSnapDataManager {
public:
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_size_t kEnemySnapshotSize = 13328;
    static constexpr zk_size_t kObjectSnapshotSize = 24584;
    // The enemy snapshot's flag byte, set by MarkEnemySnapshots.
    static constexpr zk_size_t kEnemyFlagOffset = 6;
    // The object snapshot's data word (nonzero: the snapshot holds data), after its map id.
    static constexpr zk_size_t kObjectDataWordOffset = 4;

    // Three free slots over three zero-filled buffer pairs taken from the allocator (a pair the
    // allocator refuses leaves its slot unusable: stores and look-ups skip it). The map manager
    // (not owned; may be null) gives the area-release hook, the state-act manager and the
    // transition code.
    MapSnapDataManager(ZKKR::ZKAllocator* allocator, MapManager* maps);
    virtual ~MapSnapDataManager();
    MapSnapDataManager(const MapSnapDataManager&) = delete;
    MapSnapDataManager& operator=(const MapSnapDataManager&) = delete;

    // The player's map changed: the map's slot moves to position 0; an absent map takes position 0
    // with the last slot's buffers (flushed first when it holds an area).
    void Touch(zk_int32 mapId);
    // An area starts building: as Touch but at position 1 while slot 0 holds an area; a map in
    // slot 0 then exchanges places with slot 1.
    void Reserve(zk_int32 mapId);
    // Copies the block into the slot holding the map, else into the first free slot, which takes
    // the map; false, nothing changed, when every slot holds another map or the block is not
    // exactly the snapshot's size. For map id -1 the block goes into the first free slot, which
    // stays free.
    bool StoreEnemySnapshot(zk_int32 mapId, const zk_uint8* block, zk_size_t size);
    bool StoreObjectSnapshot(zk_int32 mapId, const zk_uint8* block, zk_size_t size);
    // The blocks of the slot holding the map (kEnemySnapshotSize and kObjectSnapshotSize bytes),
    // or null (also for -1).
    zk_uint8* GetEnemySnapshot(zk_int32 mapId);
    zk_uint8* GetObjectSnapshot(zk_int32 mapId);
    // The map ids of slots 0, 1 and 2.
    void GetSlotIds(zk_int32 (&out)[kSlotCount]) const;
    // Sets the flag byte of every enemy snapshot that begins with a map id other than -1.
    void MarkEnemySnapshots();
    // The area-release hook runs with the slot's map id; an object snapshot of that map holding
    // data goes to the state-act manager; then both blocks are zero-filled. Nothing outside 0-2.
    void Flush(zk_int32 slot);
    // Slots 2, 1, 0 holding areas are flushed; every slot becomes free with its own buffers back.
    void FlushAll();
    // On entering a world: the transition codes -2, 1, 2, 3, 5 and 6, and 4 while the online
    // context is in state 6, run FlushAll; other codes leave the slots alone.
    void OnTransition();
    // Whether a transition code with that online context state flushes the slots.
    static bool TransitionFlushes(zk_int32 code, zk_int32 onlineState);

private:
    struct Buffers {
        zk_uint8* enemy = nullptr;
        zk_uint8* object = nullptr;
    };
    struct Slot {
        zk_int32 mapId = -1;
        Buffers* buffers = nullptr;
    };
    zk_int32 FindSlot(zk_int32 mapId) const;
    // The slot's buffers move to the position; the slots between move back by one.
    void MoveSlot(zk_int32 from, zk_int32 to);
    // The map takes the position with the last slot's buffers (flushed first when it holds an
    // area); the slots from the position move back by one.
    void InsertAt(zk_int32 position, zk_int32 mapId);
    bool Store(zk_int32 mapId, const zk_uint8* block, zk_size_t size, bool enemy);
    bool IsSuspended(zk_int32 mapId) const;

    ZKKR::ZKAllocator* m_allocator;
    MapManager* m_maps;
    Slot m_slots[kSlotCount];
    Buffers m_buffers[kSlotCount];
};
