/*
 * Lays out one allocation of character records for a map block, fills it from the block's
 * generators and a stored entry, and saves it again as the map's enemy snapshot. Build must run
 * before the area controller's Bind, because Bind compares record counts and then hands out
 * pointers into the array. Clear saves first and then frees, while the destructor and a new Build
 * free without saving. These paths all end in FreeRecords, which unhooks the controller before the
 * records go. Record i belongs to generator i throughout, and the transfer functions rely on that
 * order.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyGeneratorAreaChrStatusDetail {
// The allocation's header: the block start and the record count, two 64-bit words here, so the
// records after it stay 8-byte aligned.
constexpr zk_size_t kBlockHeaderSize = 16;
constexpr zk_size_t kBlockAlignment = 8;
}  // namespace EnemyGeneratorAreaChrStatusDetail

// Resets out before the checks, so a refused entry is left empty rather than half filled. On
// success records points into the caller's bytes, which must outlive the entry.
bool EnemyGeneratorStoredEntry::Parse(const zk_uint8* bytes, zk_size_t size, EnemyGeneratorStoredEntry* out) {
    if (out == nullptr) return false;
    *out = EnemyGeneratorStoredEntry();
    if (bytes == nullptr || size < kHeaderSize) return false;
    const zk_uint32 count = ZKUT::LoadLittleEndian16(bytes + 4);
    if (count > kMaxRecords) return false;
    // Dividing the bytes present avoids a product that could overflow. With 120 bytes, (120 - 16)
    // / 52 gives 2, so a count of 2 passes and a count of 3 is refused.
    if ((size - kHeaderSize) / EnemyGeneratorChrRecord::kStoredSize < count) return false;
    out->mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes));
    out->count = count;
    out->resetByte = bytes[6];
    out->records = bytes + kHeaderSize;
    return true;
}

EnemyGeneratorAreaChrStatus::EnemyGeneratorAreaChrStatus(ZKKR::ZKAllocator* heap, EnemyGeneratorManager* manager)
    : m_heap(heap), m_manager(manager) {}

// Nothing is saved here; a caller that wants the snapshot written has to call Clear first.
EnemyGeneratorAreaChrStatus::~EnemyGeneratorAreaChrStatus() { FreeRecords(); }

bool EnemyGeneratorAreaChrStatus::Build(EnemyGeneratorAreaCtrl* areaCtrl, const EnemyGeneratorStoredEntry* stored) {
    using namespace EnemyGeneratorAreaChrStatusDetail;
    // This also unbinds a controller still attached to the old records, so Bind has to be called
    // again after a rebuild.
    FreeRecords();
    if (areaCtrl == nullptr) return false;
    m_mapId = areaCtrl->GetMapId();
    const zk_uint32 count = areaCtrl->GetCount();
    // An empty block keeps its map id, so Clear still writes an entry for the map, with a count of
    // 0.
    if (count == 0) return true;
    void* block = m_heap != nullptr
                      ? m_heap->AllocateAligned(kBlockHeaderSize + count * sizeof(EnemyGeneratorChrRecord), kBlockAlignment)
                      : nullptr;
    if (block == nullptr) {
        // With the map id back at -1, a later Clear skips the snapshot instead of overwriting the
        // map's with an empty one.
        m_mapId = -1;
        return false;
    }
    zk_uint8* bytes = static_cast<zk_uint8*>(block);
    void* start = block;
    const zk_uint64 header[2] = {reinterpret_cast<zk_uint64>(start), count};
    std::memcpy(bytes, header, sizeof(header));
    m_block = block;
    m_records = reinterpret_cast<EnemyGeneratorChrRecord*>(bytes + kBlockHeaderSize);
    EnemyGeneratorDeadCounter* counter = m_manager != nullptr ? m_manager->GetDeadCounter() : nullptr;
    for (zk_uint32 i = 0; i < count; ++i) {
        EnemyGeneratorChrRecord* record = new (&m_records[i]) EnemyGeneratorChrRecord();
        // Counting up after each construction keeps m_count equal to the number of live records,
        // which is what FreeRecords destroys.
        m_count = i + 1;
        EnemyGeneratorCtrl* generator = areaCtrl->GetGenerator(i);
        // The generator is null for a table row the controller skipped. Such a row still gets a
        // record, so later indices stay in step.
        record->InitFromGenerator(generator);
        // The counter receives addresses inside the record. They hold while the block lives,
        // because the array is never grown or moved.
        if (counter != nullptr && generator != nullptr)
            counter->BindEntry(generator->GetBlockSlot(), generator->GetId(), &record->packWords,
                               &record->itemPackLink);
    }
    if (stored == nullptr || stored->records == nullptr) return true;
    // Both run in ascending id order, so one cursor walks the stored records once.
    zk_uint32 cursor = 0;
    // The cap also covers an entry that was filled in without going through Parse.
    const zk_uint32 storedCount =
        stored->count < EnemyGeneratorStoredEntry::kMaxRecords ? stored->count : EnemyGeneratorStoredEntry::kMaxRecords;
    // With records 10, 20, 30 and stored ids 10, 30, the cursor matches at 10, moves on to 30
    // while handling 20, finds no match there, and matches at 30. The cursor does not go back, so
    // a record out of ascending order would miss its stored data.
    for (zk_uint32 i = 0; i < m_count; ++i) {
        EnemyGeneratorChrRecord& record = m_records[i];
        if (record.id == 0 || record.GetGenerator() == nullptr) continue;
        while (cursor < storedCount && EnemyGeneratorChrRecord::StoredId(stored->Record(cursor)) < record.id) ++cursor;
        if (cursor >= storedCount) break;
        const zk_uint8* item = stored->Record(cursor);
        if (EnemyGeneratorChrRecord::StoredId(item) != record.id) continue;
        // A stored record that places its character nowhere leaves the record fresh.
        if (!EnemyGeneratorChrRecord::StoredIsSound(item)) continue;
        zk_uint8 copy[EnemyGeneratorChrRecord::kStoredSize];
        // ReadStored works on a local copy, so the stored bytes stay as they were.
        std::memcpy(copy, item, sizeof(copy));
        record.ReadStored(copy);
    }
    return true;
}

// Byte 6 of the header stays 0, so an entry written here parses back with a reset byte of 0. A
// full entry of 256 records takes 16 + 256 * 52 = 13328 bytes.
void EnemyGeneratorAreaChrStatus::WriteStoredEntry(std::vector<zk_uint8>* out) const {
    if (out == nullptr) return;
    out->assign(EnemyGeneratorStoredEntry::kHeaderSize, 0);
    ZKUT::StoreLittleEndian32(out->data(), static_cast<zk_uint32>(m_mapId));
    zk_uint16 stored = 0;
    for (zk_uint32 i = 0; i < m_count && stored < EnemyGeneratorStoredEntry::kMaxRecords; ++i) {
        if (m_records[i].id <= 0) continue;
        zk_uint8 item[EnemyGeneratorChrRecord::kStoredSize];
        m_records[i].WriteStored(item);
        out->insert(out->end(), item, item + sizeof(item));
        ++stored;
    }
    // The count is known only after records without a positive id are skipped. The data pointer is
    // fetched again because the inserts may have moved the buffer.
    ZKUT::StoreLittleEndian16(out->data() + 4, stored);
}

// The saving has to come before FreeRecords, which drops the records and the map id it needs.
void EnemyGeneratorAreaChrStatus::Clear() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    MapSnapDataManager* snaps = maps != nullptr ? maps->GetSnapDataManager() : nullptr;
    if (GetNetManagerRegistry() != nullptr && !NetGetGameManagerFlag() && snaps != nullptr && m_mapId != -1) {
        // The stored entry fills the map's enemy snapshot; the rest of the block stays zero.
        std::vector<zk_uint8> entry;
        WriteStoredEntry(&entry);
        entry.resize(MapSnapDataManager::kEnemySnapshotSize, 0);
        snaps->StoreEnemySnapshot(m_mapId, entry.data(), entry.size());
    }
    FreeRecords();
}

void EnemyGeneratorAreaChrStatus::AttachArea(EnemyGeneratorAreaCtrl* areaCtrl) { m_areaCtrl = areaCtrl; }

// Cuts only the links. The records and map id stay, so Clear can still save the block after its
// controller is gone. It does not call back into the controller, which clears its own side.
void EnemyGeneratorAreaChrStatus::DetachArea() {
    for (zk_uint32 i = 0; i < m_count; ++i) m_records[i].ForgetGenerator();
    m_areaCtrl = nullptr;
}

void EnemyGeneratorAreaChrStatus::FreeRecords() {
    // Unbind nulls the record pointers held by the generators, so it must run while the records
    // still exist. The comparison keeps a controller that now serves another status from losing
    // that binding.
    if (m_areaCtrl != nullptr && m_areaCtrl->GetChrStatus() == this) m_areaCtrl->Unbind();
    m_areaCtrl = nullptr;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        // The records were made with placement new, so their destructors are called by hand before
        // the block is freed. A second call finds a count of 0 and a null block and does nothing.
        m_records[i].ReleaseStatusAbnormalities();
        m_records[i].~EnemyGeneratorChrRecord();
    }
    if (m_block != nullptr && m_heap != nullptr) m_heap->Free(m_block);
    m_block = nullptr;
    m_records = nullptr;
    m_count = 0;
    m_mapId = -1;
}

EnemyGeneratorChrRecord* EnemyGeneratorAreaChrStatus::FindById(zk_int32 id) const {
    for (zk_uint32 i = 0; i < m_count; ++i)
        if (m_records[i].id == id) return &m_records[i];
    return nullptr;
}

// Records without a generator are exported too, since an item carries its record's place only by
// its position in the list.
void EnemyGeneratorAreaChrStatus::ExportRecords(std::vector<zk_uint8>* out) const {
    if (out == nullptr) return;
    out->clear();
    out->reserve(m_count * EnemyGeneratorChrRecord::kTransferSize);
    for (zk_uint32 i = 0; i < m_count; ++i) {
        zk_uint8 item[EnemyGeneratorChrRecord::kTransferSize];
        m_records[i].WriteTransfer(item);
        out->insert(out->end(), item, item + sizeof(item));
    }
}

zk_uint32 EnemyGeneratorAreaChrStatus::ImportRecords(const zk_uint8* items, zk_size_t size) {
    if (items == nullptr) return 0;
    // A trailing partial item is ignored: 110 bytes hold two 52-byte items and the last 6 are not
    // read. Taking the smaller of items and records bounds both arrays.
    const zk_size_t available = size / EnemyGeneratorChrRecord::kTransferSize;
    const zk_uint32 n = available < m_count ? static_cast<zk_uint32>(available) : m_count;
    zk_uint32 read = 0;
    for (zk_uint32 i = 0; i < n; ++i) {
        zk_uint8 item[EnemyGeneratorChrRecord::kTransferSize];
        std::memcpy(item, items + i * EnemyGeneratorChrRecord::kTransferSize, sizeof(item));
        if (m_records[i].ReadTransfer(item)) ++read;
    }
    return read;
}

void EnemyGeneratorAreaChrStatus::ResetAll() {
    for (zk_uint32 i = 0; i < m_count; ++i) {
        EnemyGeneratorChrRecord& record = m_records[i];
        EnemyGeneratorCtrl* generator = record.GetGenerator();
        if (generator == nullptr) continue;
        // Reads the death and the generator's state, so it has to come before Replace and Reset
        // below.
        if (record.IsDead() && generator->state != EnemyGeneratorState::Registered &&
            generator->CanSpawnMoreCountingDead())
            generator->AddAreaWeight(1.0f);
        generator->Replace();
        generator->CancelSign();
        record.Reset();
    }
}

// Unlike ResetAll, this does not skip records without a generator.
void EnemyGeneratorAreaChrStatus::RefreshLinks() {
    for (zk_uint32 i = 0; i < m_count; ++i) m_records[i].RefreshLink();
}

void EnemyGeneratorAreaChrStatus::UnlinkVisible() {
    for (zk_uint32 i = 0; i < m_count; ++i) m_records[i].HideIfVisible();
}
