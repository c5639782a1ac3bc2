// The map objects whose item state the save keeps: every map object whose item pack was picked up
// is listed with its state-act state and its owner link's lot, so a load can put the object back
// as taken. The map manager holds one list.
//
// Its byte form is one 1540-byte block: 128 records of 12 bytes (little-endian: the entity handle,
// the state byte, a zero byte, the offered-slot mask, the lot id), then the record count. The save
// item writes it whole (format 101); format 100 blocks keep only the lot id of a record's link.
//
// While this machine plays in another's world nothing is stored and a read block is skipped.
// Main thread only; every operation walks at most the 128 records.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapEntity;

class MapObjItemStateList {
public:
    static constexpr zk_int32 kRecordCapacity = 128;
    static constexpr zk_size_t kRecordSize = 12;
    static constexpr zk_size_t kCountOffset = kRecordCapacity * kRecordSize;  // 1536
    static constexpr zk_size_t kByteSize = kCountOffset + 4;                  // 1540
    static constexpr zk_int32 kFormatOld = 100;
    static constexpr zk_int32 kFormat = 101;

    struct Record {
        GameEntityHandle handle;
        zk_uint8 state = 0;
        zk_uint16 offeredMask = 0;
        zk_int32 lotId = 0;
    };

    MapObjItemStateList() { Init(); }

    // Complete-save flag cleared, then Clear.
    void Init();
    // No records, the block and its count zero, no format.
    void Clear();

    // Appends the entity's record: its handle, its state-act state (0 without one) and its owner
    // link's offered mask and lot id (0 without a link). False for null or a full list.
    bool Add(MapEntity* entity);
    // Removes the first record of the entity's handle.
    void Remove(const MapEntity* entity);

    zk_int32 GetCount() const { return m_count; }
    const Record& GetRecord(zk_int32 index) const { return m_records[index]; }

    // Set before each save: true when no boss battle is under way, so the save empties the list.
    void SetCompleteSave(bool complete) { m_completeSave = complete ? 1 : 0; }
    bool IsCompleteSave() const { return m_completeSave != 0; }

    // Nothing while this machine plays in another's world. A complete save first clears the list;
    // then the block is rebuilt from the records in list order with their count.
    void Store();
    // The block as Store last left it or a load read it (kByteSize bytes).
    const zk_uint8* GetBlock() const { return m_block; }
    // The block's format of the last read (0 when none).
    zk_int32 GetFormat() const { return m_format; }

    // While this machine plays in another's world the block is skipped and the read succeeds.
    // Otherwise false, changing nothing, for a format other than 100 or 101 or a size other than
    // kByteSize; else the list is cleared and the block and its format taken.
    bool Load(zk_int32 format, const void* data, zk_size_t size);

    // For every record of the read block (a count above 128 reads as 128) whose handle names a
    // live map object: its state-act component is given the state, its owner link is marked taken
    // from the record (the offered mask only for format 101), and it is listed again unless it
    // already is. Nothing without a read block.
    void Apply();

    // The record at index of a block (little-endian), and the block's count clamped to 128.
    static Record ReadRecord(const zk_uint8* block, zk_int32 index);
    static zk_int32 ReadCount(const zk_uint8* block);

private:
    bool AddRecord(const Record& record);
    zk_int32 Find(const GameEntityHandle& handle) const;

    zk_uint8 m_completeSave = 0;
    zk_int32 m_count = 0;
    Record m_records[kRecordCapacity];
    zk_uint8 m_block[kByteSize];
    zk_int32 m_format = 0;
};
