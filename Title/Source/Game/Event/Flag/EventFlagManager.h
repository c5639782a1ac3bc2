// The event flags: the world's persistent one-bit facts. Flag id n lies in block n / 10000 at bit
// n % 10000, most significant bit first (byte bit / 8, mask 0x80 >> bit % 8); a block covers only
// its size times 8 bits. Blocks 10 and 20 (1250 bytes each) exist from OnMapEnter to OnMapLeave;
// each loaded map mAA_BB_CC_DD adds blocks b, b+1 and b+2 of 25 bytes, b = (AA / 10) * 10000 +
// BB * 100. The block records hash by (block id * 137) % 31 and point into EventFlagBuffer, in the
// own copy or, while the player is a guest in another player's world, the guest copy.
//
// A flag outside every present block reads false and cannot be set; nothing is reported. Look-ups
// are O(bucket); a change tells the flag's listeners (EventFlagActionCtrl) and, in online play,
// the peers (packet 32). Owned by the event manager. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class EventFlagActionCtrl;
class EventFlagBuffer;
class ParamFileResourceObject;

// One present flag block: its bytes (in the buffer, never in the record), their count, its id and
// the next record of its bucket.
struct EventFlagBlock {
    zk_uint8* data = nullptr;
    zk_uint32 size = 0;
    zk_uint32 blockId = 0;
    EventFlagBlock* next = nullptr;
};

class EventFlagManager {
public:
    static constexpr zk_uint32 kBucketCount = 31;
    static constexpr zk_uint32 kFlagsPerBlock = 10000;
    static constexpr zk_uint32 kGlobalBlock10 = 10;
    static constexpr zk_uint32 kGlobalBlock20 = 20;
    static constexpr zk_int32 kMapIndexCount = 42;
    // The flags BeginNextPlaythrough sets: every new playthrough, and from the third on.
    static constexpr zk_uint32 kNewPlaythroughFlag = 100100;
    static constexpr zk_uint32 kLaterPlaythroughFlag = 100110;
    // The rows of the flag list table that name the flags and the values a new playthrough keeps.
    static constexpr zk_uint32 kKeptFlagRowsLow = 10000000;
    static constexpr zk_uint32 kKeptFlagRowsHigh = 10009999;
    // The event-flag packet: flag id, value byte, three zero bytes.
    static constexpr zk_uint8 kFlagPacketType = 32;
    static constexpr zk_size_t kFlagPacketSize = 8;

    // The flag part of the event save block: block 10, block 20, the 42 first area blocks, and in
    // each of the three map entries (316 bytes from 4580, map id first) the second and third area
    // blocks of the map.
    static constexpr zk_size_t kSaveBlock10Offset = 0;
    static constexpr zk_size_t kSaveBlock20Offset = 1252;
    static constexpr zk_size_t kSaveAreaBlocksOffset = 2504;
    static constexpr zk_size_t kSaveMapEntriesOffset = 4580;
    static constexpr zk_size_t kSaveMapEntrySize = 316;
    static constexpr zk_size_t kSaveMapEntryBlock1 = 4;
    static constexpr zk_size_t kSaveMapEntryBlock2 = 32;
    static constexpr zk_int32 kSaveMapEntryCount = 3;
    // The bytes SaveFlags and LoadFlags reach: up to the end of the third map entry.
    static constexpr zk_size_t kSaveBytes = kSaveMapEntriesOffset + kSaveMapEntryCount * kSaveMapEntrySize;

    // The flag image of a map for a joining peer: block 10, block 20, then the map's b, b+1, b+2.
    static constexpr zk_size_t kAreaImageSize = 2575;

    // Empty: no buffer, no action control, no blocks, not a guest.
    explicit EventFlagManager(ZKKR::ZKAllocator* allocator);
    virtual ~EventFlagManager();
    EventFlagManager(const EventFlagManager&) = delete;
    EventFlagManager& operator=(const EventFlagManager&) = delete;

    // The buffer (all zero, slots free) and the action control; buckets cleared, not a guest.
    void Create();
    // Deletes both, buckets cleared, not a guest (OnMapLeave freed the block records before).
    void Destroy();

    static zk_uint32 BlockOf(zk_uint32 flagId) { return flagId / kFlagsPerBlock; }
    static zk_uint32 BitOf(zk_uint32 flagId) { return flagId % kFlagsPerBlock; }
    // The first area block of a packed map id mAA_BB_CC_DD: (AA / 10) * 10000 + BB * 100.
    static zk_uint32 AreaBlockOf(zk_int32 mapId);
    static zk_uint32 BucketOf(zk_uint32 blockId) { return (blockId * 137u) % kBucketCount; }

    bool GetFlag(zk_uint32 flagId) const;
    // Sets or clears the bit (value non-zero sets); when the byte changed, tells the listeners.
    // Answers whether it changed. What a peer's flag packet applies.
    bool SetFlagRaw(zk_uint32 flagId, bool value);
    // A guest may change only flags of area blocks; a change goes to the peers in online play.
    bool SetEventFlag(zk_uint32 flagId, bool value);
    // The guest filter: the area flags of maps (nine-digit ids) and the first three blocks of each
    // hundred, never the global blocks 10 and 20.
    static bool IsGuestWritable(zk_uint32 flagId) {
        return !((flagId / 1000000) % 1000 == 0 && (flagId / 10000) % 100 >= 3);
    }

    // A record over size bytes of data unless a block of that id exists; nothing when the record
    // cannot be allocated.
    void AddBlock(zk_uint32 blockId, zk_uint8* data, zk_uint32 size);
    void RemoveBlock(zk_uint32 blockId);
    // The record of the block, or null.
    const EventFlagBlock* FindBlock(zk_uint32 blockId) const;

    // Takes the guest mark and adds blocks 10 and 20 over the copy it chooses.
    void OnMapEnter();
    // Frees every block record, resets the guest copy and takes the guest mark again.
    void OnMapLeave();
    // The map's three area blocks in a slot of the chosen copy, then the map's special cases.
    void OnAreaLoaded(zk_int32 mapId);
    // Removes the map's three blocks and frees its slot (the own copy keeps block b's bytes).
    void OnMapUnloaded(zk_int32 mapId);
    // Every block of an id ending in 02 zeroed (the third area blocks), then NotifyAll.
    void ClearRestFlags();
    // Keeps only the set flags the flag list names, then marks the new playthrough. Own slots whose
    // blocks are listed keep their maps.
    void BeginNextPlaythrough();

    // Appends the first word of every row of the flag list table with an id in [low, high], in
    // table order; the walk stops at the first row above high.
    void CollectListedIds(std::vector<zk_uint32>& ids, zk_uint32 low, zk_uint32 high) const;
    // SetEventFlag(word, value) for the same rows.
    void SetListedFlags(zk_uint32 low, zk_uint32 high, bool value);

    // The flag part of the event save block (at least kSaveBytes at block; false otherwise, and
    // nothing written). Without a buffer the parts are zero.
    bool SaveFlags(zk_uint8* block, zk_size_t size, const zk_int32 (&mapIds)[kSaveMapEntryCount]) const;
    // Reads it back; unless keepAreas, the map entries whose map has a map index 0-41 fill the
    // own slots of their position. False (nothing read) for a short block or without a buffer.
    bool LoadFlags(const zk_uint8* block, zk_size_t size, bool keepAreas);
    // Whether LoadFlags took a saved block since the last Create (the play continues from a save).
    bool IsLoadedFromSave() const { return m_loadedFromSave; }

    // The flag image of the map from the own copy; false unless an own slot holds the map and its
    // map index is 0-41.
    bool GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const;
    // Stores a received image in the guest copy (the map's slot, else the first free one), then
    // NotifyAll; false when no guest slot is free.
    bool ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId);

    // The flag list table ("param:/EventFlagListParam.param"), held as a counted use.
    void HoldTable(ParamFileResourceObject* table);
    // Drops the table (also done by the destructor).
    void ReleaseTable();
    const CheckedParamTable& GetTable() const { return m_table; }

    EventFlagActionCtrl* GetActionCtrl() const { return m_actionCtrl; }
    EventFlagBuffer* GetBuffer() const { return m_buffer; }
    // Set while the blocks point into the guest copy.
    bool IsGuest() const { return m_guest != 0; }

    // Online play is set up and the game manager reports guest mode.
    static bool IsOnlineGuest();
    // The flag manager of the game manager's event manager, or null without either.
    static EventFlagManager* GetCurrent();

private:
    EventFlagBlock* Find(zk_uint32 blockId) const;
    void FreeAllBlocks();
    void NotifyAll();
    // The slot of the map in the chosen copy, making one when needed; -1 when every slot holds a
    // map that is still loaded.
    zk_int32 AcquireSlot(zk_int32 mapId);
    void RunMapCases(zk_int32 mapId);
    // Sets the flag in its block without the guest filter, tells the listeners and the peers.
    bool SetAndSend(zk_uint32 flagId);
    static void SendFlag(zk_uint32 flagId, bool value);

    ZKKR::ZKAllocator* m_allocator;
    EventFlagActionCtrl* m_actionCtrl = nullptr;
    EventFlagBuffer* m_buffer = nullptr;
    bool m_loadedFromSave = false;
    EventFlagBlock* m_buckets[kBucketCount] = {};
    zk_uint32 m_guest = 0;
    CheckedParamTable m_table;
};
