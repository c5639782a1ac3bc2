/*
 * Moves the player-dropped packs between the live kind-2 pool and a fixed table of slots, and
 * turns that table, with the lot masks and stamps beside it, into a little-endian block and back.
 * SaveItem collects the pool before it writes; LoadItem reads the whole block before it rebuilds
 * the pool. While NetGetGameManagerFlag is set, pool and slots are not exchanged, so SaveItem
 * writes the slots as they last were.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

void MapItemPackStore::Reset() {
    for (MapItemPackPlacement& slot : m_slots) slot = MapItemPackPlacement();
    for (zk_uint16& mask : m_masks) mask = 0;
    for (zk_int32& id : m_stampIds) id = 0;
    for (zk_uint16& stamp : m_stamps) stamp = 0;
}

void MapItemPackStore::SaveDropped(const MapItemPackSystem& system) {
    if (NetGetGameManagerFlag()) return;
    for (MapItemPackPlacement& slot : m_slots) slot = MapItemPackPlacement();
    const MapItemPackPool* pool = system.GetPool(2);
    if (pool == nullptr) return;
    zk_int32 next = 0;
    for (const MapItemPack* pack : pool->GetActive()) {
        // A 33rd active pack is left out of the save.
        if (next >= kSlotCount) break;
        system.GetPlacement(pack->id, &m_slots[next++]);
    }
}

void MapItemPackStore::RestoreDropped(MapItemPackSystem& system) const {
    if (NetGetGameManagerFlag()) return;
    MapItemPackPool* pool = system.GetPool(2);
    if (pool == nullptr) return;
    // Without this a second restore would double the packs.
    pool->ClearAll();
    // Restored packs were this machine's all along: the others hear of them when they join.
    MapItemPackAnnouncer* announcer = system.GetAnnouncer();
    system.SetAnnouncer(nullptr);
    for (const MapItemPackPlacement& slot : m_slots) {
        const zk_int32 count = slot.contents.GetCount();
        if (count == 0) continue;
        bool named = true;
        // One zero id drops the whole slot: entries with ids 5, 0, 7 make no pack, not a pack of
        // two.
        for (zk_int32 i = 0; i < count; ++i) named = named && slot.contents.entries[i].itemId != 0;
        if (!named) continue;
        MapItemPackRequest request;
        request.kind = 2;
        request.contents = slot.contents;
        request.matrix = slot.GetMatrix();
        request.extra = slot.extra;
        const MapItemPackId id = system.Create(request);
        // It lies where it was saved: no fall.
        if (MapItemPack* pack = pool->Find(id)) pack->state = MapItemPack::kResting;
    }
    // Must be reached once the announcer was taken off, so the loop skips unusable slots with
    // continue and does not return.
    system.SetAnnouncer(announcer);
}

zk_uint16* MapItemPackStore::GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex) {
    if (specialType < 2 || specialType > 5 || lotIndex < 0 || lotIndex > 9) return nullptr;
    // Points into the table: what the caller writes there goes out with the next Write. Masks 10
    // to 49 are saved and loaded but not reached here.
    return &m_masks[lotIndex];
}

zk_uint16 MapItemPackStore::GetStamp(zk_int32 objectId) const {
    // Free entries hold id 0, so a key of 0 would match one of them.
    if (objectId <= 0) return 0;
    for (zk_int32 i = 0; i < kStampCount; ++i)
        if (m_stampIds[i] == objectId) return m_stamps[i];
    return 0;
}

void MapItemPackStore::SetStamp(zk_int32 objectId, zk_uint16 stamp) {
    if (objectId <= 0) return;
    zk_int32 target = -1;
    for (zk_int32 i = 0; i < kStampCount && target < 0; ++i)
        if (m_stampIds[i] == objectId) target = i;
    // Runs only when the whole table lacks the key: with ids 0, 7 a stamp for 7 goes to entry 1,
    // not to the free entry 0, so the key is not stored twice.
    for (zk_int32 i = 0; i < kStampCount && target < 0; ++i)
        if (m_stampIds[i] <= 0) target = i;
    if (target < 0) return;
    m_stampIds[target] = objectId;
    m_stamps[target] = stamp;
}

void MapItemPackStore::Write(zk_uint8* out) const {
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_slots[i].Write(out + i * MapItemPackPlacement::kByteSize);
    for (zk_int32 i = 0; i < kMaskCount; ++i) ZKUT::StoreLittleEndian16(out + kMaskOffset + i * 2, m_masks[i]);
    // Ids and stamps are two separate runs: entry 3 has its id at 4964 + 12 = 4976 and its stamp
    // at 4996 + 6 = 5002.
    for (zk_int32 i = 0; i < kStampCount; ++i) {
        ZKUT::StoreLittleEndian32(out + kStampIdOffset + i * 4, static_cast<zk_uint32>(m_stampIds[i]));
        ZKUT::StoreLittleEndian16(out + kStampOffset + i * 2, m_stamps[i]);
    }
}

MapItemPackStore::ReadResult MapItemPackStore::Read(const void* data, zk_size_t size) {
    if (data == nullptr || (size != kOldByteSize && size != kByteSize)) return ReadResult::kBadSize;
    const zk_uint8* in = static_cast<const zk_uint8*>(data);
    // Read into locals first, so a bad placement in slot 31 cannot leave slots 0 to 30 replaced.
    MapItemPackPlacement slots[kSlotCount];
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        if (MapItemPackPlacement::Read(in + i * MapItemPackPlacement::kByteSize, MapItemPackPlacement::kByteSize,
                                       &slots[i]) != MapItemPackReadResult::kOk)
            return ReadResult::kBadPlacement;
    }
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_slots[i] = slots[i];
    for (zk_int32 i = 0; i < kMaskCount; ++i) m_masks[i] = ZKUT::LoadLittleEndian16(in + kMaskOffset + i * 2);
    if (size == kByteSize) {
        for (zk_int32 i = 0; i < kStampCount; ++i) {
            m_stampIds[i] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(in + kStampIdOffset + i * 4));
            m_stamps[i] = ZKUT::LoadLittleEndian16(in + kStampOffset + i * 2);
        }
    }
    return ReadResult::kOk;
}

void MapItemPackStore::SaveItem(const MapItemPackSystem& system, zk_uint8* out) {
    SaveDropped(system);
    Write(out);
}

bool MapItemPackStore::LoadItem(MapItemPackSystem& system, zk_int32 format, const void* data, zk_size_t size) {
    if (NetGetGameManagerFlag()) return true;
    zk_size_t need = 0;
    if (format == kFormatOld) need = kOldByteSize;
    else if (format == kFormat) need = kByteSize;
    else return false;
    // Extra bytes are allowed, but Read wants an exact size, so it gets need: format 101 with 5012
    // bytes reads 4964 and the stamps stay.
    if (size < need || Read(data, need) != ReadResult::kOk) return false;
    RestoreDropped(system);
    return true;
}
