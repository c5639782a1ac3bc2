// The character records of one map block's generators: one EnemyGeneratorChrRecord per generator
// of the block's EnemyGeneratorAreaCtrl (record i for generator i), built from the generators and
// the block's stored entry, stored again for the map when the block is destroyed (Clear), and
// exported to / imported from a joining player in the 52-byte transfer form.
//
// The records are one contiguous allocation from the heap; look-ups by id are linear.
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"

namespace ZKKR {
class ZKAllocator;
}
class EnemyGeneratorAreaCtrl;
class EnemyGeneratorManager;

// A block's stored entry as the map's snap data keeps it: a 16-byte header (int32 map id, uint16
// record count, uint8 reset byte, zeros) and the 52-byte stored records in ascending id order.
// Read bounded: a count above 256 or beyond the bytes given makes the entry invalid.
struct EnemyGeneratorStoredEntry {
    static constexpr zk_size_t kHeaderSize = 16;
    static constexpr zk_uint32 kMaxRecords = 256;

    const zk_uint8* records = nullptr;
    zk_uint32 count = 0;
    zk_int32 mapId = -1;
    zk_uint8 resetByte = 0;

    // False (the entry left empty) for bytes too short for the header or for the records the
    // header counts, or for a count above 256.
    static bool Parse(const zk_uint8* bytes, zk_size_t size, EnemyGeneratorStoredEntry* out);
    // Stored record i (i below count).
    const zk_uint8* Record(zk_uint32 i) const { return records + i * EnemyGeneratorChrRecord::kStoredSize; }
};

class EnemyGeneratorAreaChrStatus {
public:
    EnemyGeneratorAreaChrStatus(ZKKR::ZKAllocator* heap, EnemyGeneratorManager* manager);
    virtual ~EnemyGeneratorAreaChrStatus();
    EnemyGeneratorAreaChrStatus(const EnemyGeneratorAreaChrStatus&) = delete;
    EnemyGeneratorAreaChrStatus& operator=(const EnemyGeneratorAreaChrStatus&) = delete;

    // One record per generator of areaCtrl, each from its generator, then the stored records of
    // the matching ids (stored: null for none). Count 0 succeeds empty; false (and cleared) when
    // memory runs out.
    bool Build(EnemyGeneratorAreaCtrl* areaCtrl, const EnemyGeneratorStoredEntry* stored);
    // Stores every record with a positive id for the block's map (unless a guest, or without the
    // network layer or the map's snap data), then releases the records' status effects and frees
    // them: count 0, map id -1.
    void Clear();

    EnemyGeneratorChrRecord* GetRecord(zk_uint32 i) const { return i < m_count ? &m_records[i] : nullptr; }
    EnemyGeneratorChrRecord* FindById(zk_int32 id) const;
    zk_uint32 GetCount() const { return m_count; }
    zk_int32 GetMapId() const { return m_mapId; }

    // The stored entry of the records (header and records with a positive id, in record order).
    void WriteStoredEntry(std::vector<zk_uint8>* out) const;
    // One 52-byte transfer item per record, in record order.
    void ExportRecords(std::vector<zk_uint8>* out) const;
    // Reads min(items, count) items into records 0..; an item with a non-finite position or yaw
    // is dropped (its record kept). Answers the number of records read.
    zk_uint32 ImportRecords(const zk_uint8* items, zk_size_t size);

    // Every record whose generator exists: a dead one whose generator may still spawn counting
    // the death gives its area weight back; the generator is placed again, its sign job cancelled,
    // and the record reset.
    void ResetAll();
    void RefreshLinks();
    void UnlinkVisible();

    // The area controller bound to the records (its Bind), and its going: the records forget
    // their generators. Each side unhooks the other when it goes first.
    void AttachArea(EnemyGeneratorAreaCtrl* areaCtrl);
    void DetachArea();

private:
    void FreeRecords();

    ZKKR::ZKAllocator* m_heap;
    EnemyGeneratorManager* m_manager;
    // The area controller bound to the records (each side unhooks the other when it goes).
    EnemyGeneratorAreaCtrl* m_areaCtrl = nullptr;
    // The allocation: a two-word header (block start, count), then the records.
    void* m_block = nullptr;
    EnemyGeneratorChrRecord* m_records = nullptr;
    zk_uint32 m_count = 0;
    zk_int32 m_mapId = -1;
};
