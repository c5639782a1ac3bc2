/*
 * Keeps per-area snapshots in three slots ordered by recent use. A slot is only a map id and a
 * pointer to a buffer pair, so reordering moves pointers and never snapshot bytes. Touch and
 * Reserve decide the order and push out the last slot when a new map needs room; Store and the
 * getters find a slot by map id and leave the order alone. Whatever leaves goes through Flush,
 * which hands object data to the state-act manager before the buffers are cleared.
 */
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapStateActManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace MapSnapDataManagerDetail {
zk_uint8* AllocateZeroed(ZKKR::ZKAllocator* allocator, zk_size_t size) {
    void* block = allocator != nullptr ? allocator->AllocateAligned(size, 16) : nullptr;
    if (block != nullptr) std::memset(block, 0, size);
    return static_cast<zk_uint8*>(block);
}
}  // namespace MapSnapDataManagerDetail

MapSnapDataManager::MapSnapDataManager(ZKKR::ZKAllocator* allocator, MapManager* maps)
    : m_allocator(allocator), m_maps(maps) {
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        m_buffers[i].enemy = MapSnapDataManagerDetail::AllocateZeroed(allocator, kEnemySnapshotSize);
        m_buffers[i].object = MapSnapDataManagerDetail::AllocateZeroed(allocator, kObjectSnapshotSize);
        m_slots[i].buffers = &m_buffers[i];
    }
}

// Frees through m_buffers because the slots' pointers may have changed places; this way each block
// is freed once. A block that is not null came from the allocator, so that pointer needs no test.
MapSnapDataManager::~MapSnapDataManager() {
    for (Buffers& buffers : m_buffers) {
        if (buffers.enemy != nullptr) m_allocator->Free(buffers.enemy);
        if (buffers.object != nullptr) m_allocator->Free(buffers.object);
        buffers = Buffers{};
    }
}

bool MapSnapDataManager::IsSuspended(zk_int32 mapId) const {
    // A guest in another player's world keeps the host's areas out of its own slots.
    const MapManagerHost* host = m_maps != nullptr ? m_maps->GetHost() : nullptr;
    return mapId == -1 || (GetNetManagerRegistry() != nullptr && host != nullptr && host->IsGuestInOtherWorld());
}

zk_int32 MapSnapDataManager::FindSlot(zk_int32 mapId) const {
    // -1 marks a free slot, so searching for it would otherwise find one and treat it as holding a
    // map.
    if (mapId == -1) return -1;
    for (zk_int32 i = 0; i < kSlotCount; ++i)
        if (m_slots[i].mapId == mapId) return i;
    return -1;
}

// With slots A, B, C, moving 2 to 0 gives C, A, B and moving 0 to 1 gives B, A, C. The copy is
// taken first because the first shift overwrites the slot at from.
void MapSnapDataManager::MoveSlot(zk_int32 from, zk_int32 to) {
    const Slot moved = m_slots[from];
    if (from > to) {
        for (zk_int32 i = from; i > to; --i) m_slots[i] = m_slots[i - 1];
    } else {
        for (zk_int32 i = from; i < to; ++i) m_slots[i] = m_slots[i + 1];
    }
    m_slots[to] = moved;
}

// With A, B, C, inserting D at 0 flushes C and gives D, A, B; at 1 it gives A, D, B. Flush leaves
// the old id in the slot, so the id is written here afterwards.
void MapSnapDataManager::InsertAt(zk_int32 position, zk_int32 mapId) {
    const zk_int32 last = kSlotCount - 1;
    if (m_slots[last].mapId != -1) Flush(last);
    MoveSlot(last, position);
    m_slots[position].mapId = mapId;
}

void MapSnapDataManager::Touch(zk_int32 mapId) {
    if (IsSuspended(mapId)) return;
    const zk_int32 slot = FindSlot(mapId);
    if (slot >= 0)
        MoveSlot(slot, 0);
    else
        InsertAt(0, mapId);
}

void MapSnapDataManager::Reserve(zk_int32 mapId) {
    if (IsSuspended(mapId)) return;
    // Slot 0 stays with the current map while another area builds. With A, B, C, reserving C gives
    // A, C, B, reserving A gives B, A, C, and reserving B changes nothing.
    const zk_int32 position = m_slots[0].mapId != -1 ? 1 : 0;
    const zk_int32 slot = FindSlot(mapId);
    if (slot < 0)
        InsertAt(position, mapId);
    else if (slot > position)
        MoveSlot(slot, position);
    else if (slot < position)
        MoveSlot(0, 1);  // the map in slot 0 exchanges places with slot 1
}

bool MapSnapDataManager::Store(zk_int32 mapId, const zk_uint8* block, zk_size_t size, bool enemy) {
    if (block == nullptr || size != (enemy ? kEnemySnapshotSize : kObjectSnapshotSize)) return false;
    zk_int32 slot = FindSlot(mapId);
    if (slot < 0) {
        for (zk_int32 i = 0; i < kSlotCount && slot < 0; ++i)
            if (m_slots[i].mapId == -1) slot = i;
        if (slot < 0) return false;
    }
    zk_uint8* target = enemy ? m_slots[slot].buffers->enemy : m_slots[slot].buffers->object;
    if (target == nullptr) return false;
    // Set only after the buffer was found, so a refused store does not claim a free slot.
    if (mapId != -1) m_slots[slot].mapId = mapId;
    std::memcpy(target, block, size);
    return true;
}

bool MapSnapDataManager::StoreEnemySnapshot(zk_int32 mapId, const zk_uint8* block, zk_size_t size) {
    return Store(mapId, block, size, true);
}

bool MapSnapDataManager::StoreObjectSnapshot(zk_int32 mapId, const zk_uint8* block, zk_size_t size) {
    return Store(mapId, block, size, false);
}

// The pointer leads into the slot's buffer, not to a copy. Once the slot is flushed and reused,
// the same memory serves another map, so it should be fetched again rather than kept.
zk_uint8* MapSnapDataManager::GetEnemySnapshot(zk_int32 mapId) {
    const zk_int32 slot = FindSlot(mapId);
    return slot >= 0 ? m_slots[slot].buffers->enemy : nullptr;
}

zk_uint8* MapSnapDataManager::GetObjectSnapshot(zk_int32 mapId) {
    const zk_int32 slot = FindSlot(mapId);
    return slot >= 0 ? m_slots[slot].buffers->object : nullptr;
}

void MapSnapDataManager::GetSlotIds(zk_int32 (&out)[kSlotCount]) const {
    for (zk_int32 i = 0; i < kSlotCount; ++i) out[i] = m_slots[i].mapId;
}

void MapSnapDataManager::MarkEnemySnapshots() {
    for (Slot& slot : m_slots) {
        zk_uint8* enemy = slot.buffers->enemy;
        if (enemy != nullptr && static_cast<zk_int32>(ZKUT::LoadLittleEndian32(enemy)) != -1)
            enemy[kEnemyFlagOffset] = 1;
    }
}

void MapSnapDataManager::Flush(zk_int32 slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    const zk_int32 mapId = m_slots[slot].mapId;
    MapManagerHost* host = m_maps != nullptr ? m_maps->GetHost() : nullptr;
    // Runs while the slot still carries its id and its data, so a snapshot stored for this map
    // during the call is still passed on below.
    if (host != nullptr) host->ReleaseArea(mapId);
    Buffers* buffers = m_slots[slot].buffers;
    zk_uint8* object = buffers->object;
    // The id inside the block must match the slot's, and the data word must be set; a block that
    // is still zero-filled fails the second test and is not handed over.
    if (object != nullptr && static_cast<zk_int32>(ZKUT::LoadLittleEndian32(object)) == mapId &&
        ZKUT::LoadLittleEndian32(object + kObjectDataWordOffset) != 0) {
        if (MapStateActManager* stateActs = m_maps != nullptr ? m_maps->GetStateActManager() : nullptr)
            stateActs->StoreSnapshot(mapId, object, kObjectSnapshotSize);
    }
    if (buffers->enemy != nullptr) std::memset(buffers->enemy, 0, kEnemySnapshotSize);
    if (object != nullptr) std::memset(object, 0, kObjectSnapshotSize);
}

void MapSnapDataManager::FlushAll() {
    // Goes from the least recently used slot to the most recent.
    for (zk_int32 slot = kSlotCount - 1; slot >= 0; --slot)
        if (m_slots[slot].mapId != -1) Flush(slot);
    // Undoes the pointer exchanges of earlier moves, so slot i is back on buffer pair i.
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_slots[i] = Slot{-1, &m_buffers[i]};
}

// Code 4 alone depends on the online state: 4 with state 6 flushes, 4 with state 5 does not, while
// code 1 flushes with either.
bool MapSnapDataManager::TransitionFlushes(zk_int32 code, zk_int32 onlineState) {
    switch (code) {
        case -2:
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
            return true;
        case 4:
            return onlineState == 6;
        default:
            return false;
    }
}

void MapSnapDataManager::OnTransition() {
    MapManagerHost* host = m_maps != nullptr ? m_maps->GetHost() : nullptr;
    if (host != nullptr && TransitionFlushes(host->GetTransitionCode(), host->GetOnlineContextState())) FlushAll();
}
