// The map's item-pack store: the player-dropped packs (kind 2) kept across saves, the taken-slot
// masks of the special item lots and the stamps of the server-event treasure boxes. Its byte form
// is one 5012-byte block (the save item writes it whole, format 102; format 101 ends before the
// stamp table). Reading a block takes bytes from a save: it checks every placement and clamps the
// contents' counts, and a block that fails leaves the store as it was.
//
// Main thread only; every operation walks at most the 32 slots or the eight stamps.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

class MapItemPackStore {
public:
    static constexpr zk_int32 kSlotCount = 32;
    static constexpr zk_int32 kMaskCount = 50;
    static constexpr zk_int32 kStampCount = 8;
    static constexpr zk_size_t kMaskOffset = kSlotCount * MapItemPackPlacement::kByteSize;  // 4864
    static constexpr zk_size_t kStampIdOffset = kMaskOffset + kMaskCount * 2;               // 4964
    static constexpr zk_size_t kStampOffset = kStampIdOffset + kStampCount * 4;             // 4996
    static constexpr zk_size_t kByteSize = kStampOffset + kStampCount * 2;                  // 5012
    // The older save format ends before the stamp table.
    static constexpr zk_size_t kOldByteSize = kStampIdOffset;
    static constexpr zk_int32 kFormatOld = 101;
    static constexpr zk_int32 kFormat = 102;

    enum class ReadResult : zk_int32 { kOk = 0, kBadSize, kBadPlacement };

    MapItemPackStore() { Reset(); }

    // Everything zero (the slots empty with extra value -1).
    void Reset();

    // Nothing while this machine plays in another's world. Clears the slots and writes the active
    // kind-2 packs into them in active-list order (at most 32).
    void SaveDropped(const MapItemPackSystem& system);
    // Nothing while this machine plays in another's world. Frees every active kind-2 pack at once,
    // then makes a resting pack of every slot with entries whose counted entries all name an item.
    void RestoreDropped(MapItemPackSystem& system) const;

    // The mask of a special lot: the lot index alone selects it (the four special types share the
    // first ten masks); null for a type outside 2 to 5 or an index outside 0 to 9.
    zk_uint16* GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex);

    // Keys of 0 or less are never stored; an absent key reads 0, and with all eight entries taken
    // a new key's stamp is dropped.
    zk_uint16 GetStamp(zk_int32 objectId) const;
    void SetStamp(zk_int32 objectId, zk_uint16 stamp);

    const MapItemPackPlacement& GetSlot(zk_int32 index) const { return m_slots[index]; }

    // Little-endian; out holds kByteSize bytes.
    void Write(zk_uint8* out) const;
    // kOldByteSize bytes (the stamp table stays) or kByteSize bytes; any other size is refused.
    ReadResult Read(const void* data, zk_size_t size);

    // The save item: SaveDropped, then the whole block (out holds kByteSize bytes).
    void SaveItem(const MapItemPackSystem& system, zk_uint8* out);
    // While this machine plays in another's world the block is skipped and the load succeeds;
    // else the format's bytes are read and the dropped packs restored. False for another format or
    // a block that fails to read (the store unchanged).
    bool LoadItem(MapItemPackSystem& system, zk_int32 format, const void* data, zk_size_t size);

private:
    MapItemPackPlacement m_slots[kSlotCount];
    zk_uint16 m_masks[kMaskCount];
    zk_int32 m_stampIds[kStampCount];
    zk_uint16 m_stamps[kStampCount];
};
