/*
 * Keeps live records and a byte block side by side and moves map objects' item states between
 * them. Add copies an object's present state and lot into a record, and Store turns the records
 * into the block. Loading takes two steps: Load takes the bytes and empties the records, then
 * Apply pushes each saved record onto its live object and lists that object again. Apply can run
 * repeatedly on one block, passing over handles that name no object yet.
 */
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace MapObjItemStateListDetail {

MapObjStateActComponent* StateActOf(MapEntity* entity) {
    // The component kept on the entity is preferred; the search runs only when none is kept.
    // Callers test the result for null.
    MapObjStateActComponent* kept = entity->GetKeptStateActComponent();
    return kept != nullptr ? kept : entity->FindComponent<MapObjStateActComponent>();
}

}  // namespace MapObjItemStateListDetail

void MapObjItemStateList::Init() {
    m_completeSave = 0;
    Clear();
}

void MapObjItemStateList::Clear() {
    for (Record& record : m_records) record = Record();
    m_count = 0;
    std::memset(m_block, 0, sizeof(m_block));
    m_format = 0;
}

bool MapObjItemStateList::AddRecord(const Record& record) {
    if (m_count >= kRecordCapacity) return false;
    m_records[m_count++] = record;
    return true;
}

// Takes a snapshot: later changes to the object do not reach its record. Duplicates are not
// checked here, which is why Apply asks Find first.
bool MapObjItemStateList::Add(MapEntity* entity) {
    if (entity == nullptr || m_count >= kRecordCapacity) return false;
    Record record;
    record.handle = GameEntityHandle::FromMapEntity(entity);
    if (MapObjStateActComponent* stateAct = MapObjItemStateListDetail::StateActOf(entity))
        record.state = stateAct->GetState();
    if (const MapItemPackLink* link = MapItemPackOwner::FindLink(record.handle)) {
        record.offeredMask = link->offeredMask;
        record.lotId = link->lotId;
    }
    return AddRecord(record);
}

zk_int32 MapObjItemStateList::Find(const GameEntityHandle& handle) const {
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_records[i].handle == handle) return i;
    return -1;
}

void MapObjItemStateList::Remove(const MapEntity* entity) {
    if (entity == nullptr) return;
    const zk_int32 at = Find(GameEntityHandle::FromMapEntity(entity));
    if (at < 0) return;
    // Shifting down keeps the list order that Store writes out. With 5 records and at = 1, records
    // 2 to 4 move to slots 1 to 3, then slot 4 is blanked and the count becomes 4.
    for (zk_int32 i = at; i + 1 < m_count; ++i) m_records[i] = m_records[i + 1];
    m_records[--m_count] = Record();
}

void MapObjItemStateList::Store() {
    if (NetGetGameManagerFlag()) return;
    if (m_completeSave != 0) Clear();
    // Zeroing first leaves no bytes of an earlier, longer list behind the last record.
    std::memset(m_block, 0, sizeof(m_block));
    for (zk_int32 i = 0; i < m_count; ++i) {
        const Record& record = m_records[i];
        // Record 2 starts at byte 24: handle at 24, state at 28, mask at 30, lot id at 32.
        // ReadRecord relies on the same offsets.
        zk_uint8* out = m_block + static_cast<zk_size_t>(i) * kRecordSize;
        ZKUT::StoreLittleEndian32(out, record.handle.GetWord());
        out[4] = record.state;
        out[5] = 0;
        ZKUT::StoreLittleEndian16(out + 6, record.offeredMask);
        ZKUT::StoreLittleEndian32(out + 8, static_cast<zk_uint32>(record.lotId));
    }
    ZKUT::StoreLittleEndian32(m_block + kCountOffset, static_cast<zk_uint32>(m_count));
}

bool MapObjItemStateList::Load(zk_int32 format, const void* data, zk_size_t size) {
    if (NetGetGameManagerFlag()) return true;
    if (format != kFormat && format != kFormatOld) return false;
    if (data == nullptr || size != kByteSize) return false;
    // Clear zeroes the block too, so it has to run before the copy. The records stay empty until
    // Apply fills them.
    Clear();
    std::memcpy(m_block, data, kByteSize);
    m_format = format;
    return true;
}

MapObjItemStateList::Record MapObjItemStateList::ReadRecord(const zk_uint8* block, zk_int32 index) {
    const zk_uint8* in = block + static_cast<zk_size_t>(index) * kRecordSize;
    Record record;
    record.handle = GameEntityHandle(ZKUT::LoadLittleEndian32(in));
    record.state = in[4];
    record.offeredMask = ZKUT::LoadLittleEndian16(in + 6);
    record.lotId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(in + 8));
    return record;
}

zk_int32 MapObjItemStateList::ReadCount(const zk_uint8* block) {
    const zk_uint32 count = ZKUT::LoadLittleEndian32(block + kCountOffset);
    // The comparison is unsigned, so a stored 0xFFFFFFFF gives 128 rather than -1, and Apply stays
    // within the record area.
    return count > static_cast<zk_uint32>(kRecordCapacity) ? kRecordCapacity : static_cast<zk_int32>(count);
}

void MapObjItemStateList::Apply() {
    if (m_format != kFormat && m_format != kFormatOld) return;
    const zk_int32 count = ReadCount(m_block);
    for (zk_int32 i = 0; i < count; ++i) {
        const Record record = ReadRecord(m_block, i);
        MapEntity* entity = record.handle.GetMapEntity();
        if (entity == nullptr) continue;
        // State and link are restored before Add below, because Add reads both back from the
        // object.
        if (MapObjStateActComponent* stateAct = MapObjItemStateListDetail::StateActOf(entity))
            stateAct->ForceState(record.state);
        if (MapItemPackLink* link = MapItemPackOwner::FindLink(record.handle)) {
            if (m_format == kFormat)
                link->SetTakenFromSave(record.lotId, record.offeredMask);
            else
                link->SetTakenFromOldSave(record.lotId);
        }
        // Every area's set-up applies the whole block: an object applied before stays listed once.
        if (Find(record.handle) < 0) Add(entity);
    }
}
