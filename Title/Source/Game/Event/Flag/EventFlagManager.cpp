/*
 * Turns a flag id into a block and a bit, finds the block's record in a hash and reads or changes
 * the bit in the buffer the record points to. Map entry and loading list records over the own or
 * the guest bytes, and leaving or unloading unlists them, so the same look-up serves both worlds.
 * A changed bit goes to the listeners first, then to the peers where the call sends it. Create
 * must come before map entry, since without a buffer no block can be listed. Saving, loading and a
 * new playthrough work on the own copy directly.
 */
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Flag/EventAreaSlots.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

// AcquireSlot hands the buffer's id arrays to EventAreaSlots, so both sides must agree on the
// array length and on the value that marks a free slot.
static_assert(EventFlagBuffer::kSlotCount == EventAreaSlots::kSlotCount && EventFlagBuffer::kFreeSlot == EventAreaSlots::kFreeSlot,
              "the slot ids follow the shared slot rules");

namespace EventFlagManagerDetail {

// The maps with special cases when their area loads, and what they read.
constexpr zk_int32 kBossRoomMapId = 0x0A120000;   // m10_18_00_00
// Block 11800, bit 81: the first area block of the map above, whose own bytes stay when the map
// unloads.
constexpr zk_uint32 kBossRoomFlag = 118000081;
constexpr zk_int32 kBossRoomGenerator = 844;
constexpr zk_int32 kRestLevelMapId = 0x0A0A0000;  // m10_10_00_00
constexpr zk_uint32 kRestLevelFlag = 110000086;
constexpr zk_int32 kRestLevelValue = 28;
constexpr zk_int32 kRestLevelBonfire = 10655;

// Bit 0 is the top bit of byte 0. For bit 81 the caller picks byte 81 / 8 = 10, and the mask here
// is 0x80 >> 1 = 0x40.
void SetBit(zk_uint8& byte, zk_uint32 bit, bool value) {
    const zk_uint8 mask = static_cast<zk_uint8>(0x80u >> (bit % 8));
    byte = value ? static_cast<zk_uint8>(byte | mask) : static_cast<zk_uint8>(byte & ~mask);
}

}  // namespace EventFlagManagerDetail

EventFlagManager::EventFlagManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_table("EventFlagManager", "EventFlagListParam", 4) {}

EventFlagManager::~EventFlagManager() {
    Destroy();
    ReleaseTable();
}

// Starts from Destroy, so a second call replaces the old objects instead of leaking them. Blocks
// 10 and 20 are not listed until OnMapEnter, and until then their flags read false.
void EventFlagManager::Create() {
    Destroy();
    m_buffer = new (m_allocator) EventFlagBuffer();
    m_actionCtrl = new (m_allocator) EventFlagActionCtrl(this);
}

void EventFlagManager::Destroy() {
    // Records left over point into the buffer about to go, so they go first.
    FreeAllBlocks();
    // The control's destructor unregisters its listeners, so they hold no pointer to it
    // afterwards.
    ZKKR::DeleteObject(m_actionCtrl, m_allocator);
    m_actionCtrl = nullptr;
    ZKKR::DeleteObject(m_buffer, m_allocator);
    m_buffer = nullptr;
    m_guest = 0;
    m_loadedFromSave = false;
}

// AA / 10 is an integer division and CC and DD play no part. 0x0A120000 has AA = 10 and BB = 18,
// giving 1 * 10000 + 1800 = 11800. The result is a multiple of 100, which leaves room for b + 1
// and b + 2 and lets ClearRestFlags pick blocks by their last two digits.
zk_uint32 EventFlagManager::AreaBlockOf(zk_int32 mapId) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    return ((id >> 24) & 0xFF) / 10 * 10000 + ((id >> 16) & 0xFF) * 100;
}

// Different ids can share a bucket, so the id itself is compared: blocks 20 and 11800 both hash to
// bucket 12.
EventFlagBlock* EventFlagManager::Find(zk_uint32 blockId) const {
    for (EventFlagBlock* block = m_buckets[BucketOf(blockId)]; block != nullptr; block = block->next)
        if (block->blockId == blockId) return block;
    return nullptr;
}

const EventFlagBlock* EventFlagManager::FindBlock(zk_uint32 blockId) const { return Find(blockId); }

bool EventFlagManager::GetFlag(zk_uint32 flagId) const {
    const EventFlagBlock* block = Find(BlockOf(flagId));
    const zk_uint32 bit = BitOf(flagId);
    // An area block has 25 bytes, so bits 0 to 199 exist and bit 200 and above read false. A
    // global block's 1250 bytes cover all 10000 bits.
    if (block == nullptr || bit / 8 >= block->size) return false;
    return (block->data[bit / 8] & (0x80u >> (bit % 8))) != 0;
}

// False means either that no present block holds the flag or that it already had the value; a
// caller cannot tell the two apart.
bool EventFlagManager::SetFlagRaw(zk_uint32 flagId, bool value) {
    EventFlagBlock* block = Find(BlockOf(flagId));
    const zk_uint32 bit = BitOf(flagId);
    if (block == nullptr || bit / 8 >= block->size) return false;
    zk_uint8& byte = block->data[bit / 8];
    const zk_uint8 before = byte;
    EventFlagManagerDetail::SetBit(byte, bit, value);
    // Comparing the whole byte is enough, because SetBit touches one bit. Leaving here keeps
    // repeated sets from reaching the listeners.
    if (byte == before) return false;
    // Told after the byte is written, so a listener that reads the flag back sees the new value.
    // It may change further flags from there, which nests another call.
    if (m_actionCtrl != nullptr) m_actionCtrl->Notify(flagId, value ? 1 : 0);
    return true;
}

// The guest test asks the live state, not the mark taken at map entry. With the filter, a guest
// may set 118000081 (118 in the millions) but not 100100, which lies in block 10.
bool EventFlagManager::SetEventFlag(zk_uint32 flagId, bool value) {
    // A guest changes the host's world only where it may.
    if (IsOnlineGuest() && !IsGuestWritable(flagId)) return false;
    if (!SetFlagRaw(flagId, value)) return false;
    // Reached for a real change only, so setting a flag to the value it already has costs no
    // packet.
    SendFlag(flagId, value);
    return true;
}

void EventFlagManager::SendFlag(zk_uint32 flagId, bool value) {
    if (!NetIsOnlineSetUp()) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    // The braces zero the last three bytes, which are sent too. Flag 100100 set to 1 goes out as
    // 04 87 01 00 01 00 00 00.
    zk_uint8 packet[kFlagPacketSize] = {};
    ZKUT::StoreLittleEndian32(packet, flagId);
    packet[4] = value ? 1 : 0;
    session->SendToAll(kFlagPacketType, packet, sizeof(packet));
}

void EventFlagManager::AddBlock(zk_uint32 blockId, zk_uint8* data, zk_uint32 size) {
    // A listed id keeps its first record and bytes. To point a block at other bytes, its old
    // record must be removed first.
    if (data == nullptr || Find(blockId) != nullptr) return;
    EventFlagBlock* block = new (m_allocator) EventFlagBlock();
    if (block == nullptr) return;
    block->data = data;
    block->size = size;
    block->blockId = blockId;
    EventFlagBlock*& head = m_buckets[BucketOf(blockId)];
    block->next = head;
    head = block;
}

void EventFlagManager::RemoveBlock(zk_uint32 blockId) {
    // Walks the links rather than the records, so unlinking the bucket's head and unlinking a
    // later record are the same assignment.
    for (EventFlagBlock** link = &m_buckets[BucketOf(blockId)]; *link != nullptr; link = &(*link)->next) {
        EventFlagBlock* block = *link;
        if (block->blockId != blockId) continue;
        *link = block->next;
        // Frees the record alone; the flag bytes belong to the buffer and keep their values.
        ZKKR::DeleteObject(block, m_allocator);
        return;
    }
}

void EventFlagManager::FreeAllBlocks() {
    for (EventFlagBlock*& head : m_buckets) {
        while (head != nullptr) {
            EventFlagBlock* block = head;
            // The head moves on before the record is deleted, since its next link dies with it.
            // The loop leaves each bucket null.
            head = block->next;
            ZKKR::DeleteObject(block, m_allocator);
        }
    }
}

// Computed afresh on each call. IsGuest instead answers the mark stored at map entry or leave,
// which is what the listed blocks follow.
bool EventFlagManager::IsOnlineGuest() {
    const GameWorld* game = GetGameWorld();
    return NetIsOnlineSetUp() && game != nullptr && game->GetReloadMark();
}

void EventFlagManager::OnMapEnter() {
    // Must be taken before the blocks are added, because IsGuest decides which copy they point
    // into.
    m_guest = IsOnlineGuest() ? 1 : 0;
    if (m_buffer == nullptr) return;
    AddBlock(kGlobalBlock10, IsGuest() ? m_buffer->guestBlock10 : m_buffer->ownBlock10, EventFlagBuffer::kGlobalBlockSize);
    AddBlock(kGlobalBlock20, IsGuest() ? m_buffer->guestBlock20 : m_buffer->ownBlock20, EventFlagBuffer::kGlobalBlockSize);
}

void EventFlagManager::OnMapLeave() {
    // Unlists the blocks of both kinds, then wipes the guest bytes so nothing of one host's world
    // shows in the next. The own bytes and own slot ids stay as they are.
    FreeAllBlocks();
    if (m_buffer != nullptr) m_buffer->ResetGuest();
    m_guest = IsOnlineGuest() ? 1 : 0;
}

zk_int32 EventFlagManager::AcquireSlot(zk_int32 mapId) {
    zk_int32 (&ids)[EventFlagBuffer::kSlotCount] = IsGuest() ? m_buffer->guestSlotMapIds : m_buffer->ownSlotMapIds;
    // The slots of maps no longer loaded are released. Their blocks may still be listed (the map
    // left without OnMapUnloaded), and they point into the bytes the new map takes, so they go
    // with the slot.
    return EventAreaSlots::Acquire(ids, mapId, [this, &ids](zk_int32 slot) {
        // Reads the old map from the slot, so this must run while the slot still carries that
        // map's id.
        const zk_uint32 b = AreaBlockOf(ids[slot]);
        RemoveBlock(b + 2);
        RemoveBlock(b + 1);
        if (IsGuest()) {
            RemoveBlock(b);
            std::memset(m_buffer->guestAreaBlocks[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->guestAreaBlocks1[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->guestAreaBlocks2[slot], 0, EventFlagBuffer::kAreaBlockSize);
        } else {
            // The new map starts with these flags clear. Block b is left alone here: in the own
            // copy its bytes are found by map index and do not belong to the slot.
            std::memset(m_buffer->ownAreaBlocks1[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->ownAreaBlocks2[slot], 0, EventFlagBuffer::kAreaBlockSize);
        }
    });
}

void EventFlagManager::OnAreaLoaded(zk_int32 mapId) {
    if (m_buffer == nullptr) return;
    const zk_int32 slot = AcquireSlot(mapId);
    // Every slot belongs to a map still loaded: the map gets no blocks rather than another map's.
    if (slot < 0) return;
    const zk_uint32 b = AreaBlockOf(mapId);
    if (IsGuest()) {
        m_buffer->guestSlotMapIds[slot] = mapId;
        AddBlock(b, m_buffer->guestAreaBlocks[slot], EventFlagBuffer::kAreaBlockSize);
        AddBlock(b + 1, m_buffer->guestAreaBlocks1[slot], EventFlagBuffer::kAreaBlockSize);
        AddBlock(b + 2, m_buffer->guestAreaBlocks2[slot], EventFlagBuffer::kAreaBlockSize);
        return;
    }
    m_buffer->ownSlotMapIds[slot] = mapId;
    const zk_int32 index = EventAreaSlots::MapIndexOf(mapId);
    // A map outside the map table has no place for lasting bytes, so it gets b + 1 and b + 2
    // without b.
    if (index >= 0) AddBlock(b, m_buffer->ownAreaBlocks[index], EventFlagBuffer::kAreaBlockSize);
    AddBlock(b + 1, m_buffer->ownAreaBlocks1[slot], EventFlagBuffer::kAreaBlockSize);
    AddBlock(b + 2, m_buffer->ownAreaBlocks2[slot], EventFlagBuffer::kAreaBlockSize);
    // Comes last because the cases read flags of the blocks just listed. The guest branch has
    // returned by now, so they run for the own world alone.
    RunMapCases(mapId);
}

void EventFlagManager::RunMapCases(zk_int32 mapId) {
    using namespace EventFlagManagerDetail;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    // While the flag is clear, the generator's dead count goes back to zero on each load of the
    // map; once it is set, the count is left alone.
    if (mapId == kBossRoomMapId && !GetFlag(kBossRoomFlag)) {
        EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
        EnemyGeneratorDeadCounter* counter = generators != nullptr ? generators->GetDeadCounter() : nullptr;
        const MapManager* maps = game->GetMapManager();
        const zk_int32 area = maps != nullptr ? maps->FindAreaIndex(mapId) : -1;
        if (counter != nullptr && counter->GetCount(area, kBossRoomGenerator) != 0)
            counter->ResetCount(area, kBossRoomGenerator);
    }
    if (mapId == kRestLevelMapId && GetFlag(kRestLevelFlag)) {
        const EventManager* events = game->GetEventManager();
        EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
        if (values == nullptr) return;
        const zk_int32 c = values->GetGlobalValue(kRestLevelValue);
        const zk_int32 d = events->GetBonfireRestLevel(kRestLevelBonfire);
        // Lifts the global value above the bonfire's level and never lowers it. With c = 3 and d =
        // 5 it becomes 6; on the next load 5 >= 6 fails and it stays 6.
        if (d >= c) values->SetGlobalValue(kRestLevelValue, d + 1);
    }
}

// The records go first, then the slot's bytes are zeroed. In the own world the flags of b + 1 and
// b + 2 are lost with the slot, while those of b return when the map loads again.
void EventFlagManager::OnMapUnloaded(zk_int32 mapId) {
    if (m_buffer == nullptr) return;
    const zk_uint32 b = AreaBlockOf(mapId);
    RemoveBlock(b + 2);
    RemoveBlock(b + 1);
    RemoveBlock(b);
    zk_int32* ids = IsGuest() ? m_buffer->guestSlotMapIds : m_buffer->ownSlotMapIds;
    for (zk_int32 slot = 0; slot < EventFlagBuffer::kSlotCount; ++slot) {
        if (ids[slot] != mapId) continue;
        ids[slot] = EventFlagBuffer::kFreeSlot;
        if (IsGuest()) {
            std::memset(m_buffer->guestAreaBlocks[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->guestAreaBlocks1[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->guestAreaBlocks2[slot], 0, EventFlagBuffer::kAreaBlockSize);
        } else {
            std::memset(m_buffer->ownAreaBlocks1[slot], 0, EventFlagBuffer::kAreaBlockSize);
            std::memset(m_buffer->ownAreaBlocks2[slot], 0, EventFlagBuffer::kAreaBlockSize);
        }
    }
}

void EventFlagManager::NotifyAll() {
    if (m_actionCtrl != nullptr) m_actionCtrl->NotifyAll();
}

// Only listed blocks are reached, in whichever copy they point into. Block 11802 matches; 10, 20,
// 11800 and 11801 do not. Each listener is told its current value, changed or not, and no packet
// is sent.
void EventFlagManager::ClearRestFlags() {
    for (EventFlagBlock* head : m_buckets)
        for (EventFlagBlock* block = head; block != nullptr; block = block->next)
            if (block->blockId % 100 == 2) std::memset(block->data, 0, block->size);
    NotifyAll();
}

// Goes around the guest filter of SetEventFlag, so the caller has to rule out a guest. A flag
// already set is not sent again.
bool EventFlagManager::SetAndSend(zk_uint32 flagId) {
    EventFlagBlock* block = Find(BlockOf(flagId));
    const zk_uint32 bit = BitOf(flagId);
    if (block == nullptr || bit / 8 >= block->size) return false;
    if (!SetFlagRaw(flagId, true)) return false;
    SendFlag(flagId, true);
    return true;
}

void EventFlagManager::BeginNextPlaythrough() {
    std::vector<zk_uint32> listed;
    // The set flags must be gathered before ResetOwn, which wipes the bytes they are read from.
    CollectListedIds(listed, kKeptFlagRowsLow, kKeptFlagRowsHigh);
    std::vector<zk_uint32> kept;
    for (zk_uint32 id : listed)
        if (GetFlag(id)) kept.push_back(id);
    if (m_buffer != nullptr) {
        zk_int32 held[EventFlagBuffer::kSlotCount];
        // ResetOwn also frees the slot ids, so they are copied out first.
        std::memcpy(held, m_buffer->ownSlotMapIds, sizeof(held));
        m_buffer->ResetOwn();
        // A slot whose blocks are still listed stays with its map: the kept flags go back into its
        // bytes, so the save must find them under that map and no other map may take the slot.
        for (zk_int32 slot = 0; slot < EventFlagBuffer::kSlotCount; ++slot) {
            if (held[slot] == EventFlagBuffer::kFreeSlot) continue;
            // Looks for b + 1 because b does not live in a slot. The pointer test confirms that
            // the record uses this very slot, not the guest copy or another slot.
            const EventFlagBlock* block = Find(AreaBlockOf(held[slot]) + 1);
            if (block != nullptr && block->data == m_buffer->ownAreaBlocks1[slot]) m_buffer->ownSlotMapIds[slot] = held[slot];
        }
    }
    // The kept flags come back quietly: only their listeners hear of them, the peers keep theirs.
    for (zk_uint32 id : kept) SetFlagRaw(id, true);
    // A guest stops here and does not mark the new playthrough in the host's world.
    const bool guest = IsOnlineGuest();
    if (guest) return;
    SetAndSend(kNewPlaythroughFlag);
    if (GetCurrentRound() > 2) SetAndSend(kLaterPlaythroughFlag);
}

void EventFlagManager::CollectListedIds(std::vector<zk_uint32>& ids, zk_uint32 low, zk_uint32 high) const {
    const ParamTable table = m_table.View();
    const zk_int32 count = table.GetRowCount();
    for (zk_int32 index = 0; index < count; ++index) {
        const ParamRowView row = table.GetRow(index);
        if (row.IsEmpty()) continue;
        // Relies on rows in ascending id order; a row out of order after this point would be
        // missed.
        if (row.id > high) break;
        if (row.id >= low) ids.push_back(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row.data)));
    }
}

// The ids are copied out first, so the table walk is over before any listener runs. Each flag
// still passes the guest filter and is sent if it changed.
void EventFlagManager::SetListedFlags(zk_uint32 low, zk_uint32 high, bool value) {
    std::vector<zk_uint32> ids;
    CollectListedIds(ids, low, high);
    for (zk_uint32 id : ids) SetEventFlag(id, value);
}

bool EventFlagManager::SaveFlags(zk_uint8* block, zk_size_t size, const zk_int32 (&mapIds)[kSaveMapEntryCount]) const {
    if (block == nullptr || size < kSaveBytes) return false;
    // Cleared up front, so a map without an own slot saves zeros. The map id in the first four
    // bytes of the entry is not written here. Entry 1 starts at 4580 + 316 = 4896, its blocks at
    // 4900 and 4928.
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) {
        zk_uint8* entry = block + kSaveMapEntriesOffset + k * kSaveMapEntrySize;
        std::memset(entry + kSaveMapEntryBlock1, 0, EventFlagBuffer::kAreaBlockSize);
        std::memset(entry + kSaveMapEntryBlock2, 0, EventFlagBuffer::kAreaBlockSize);
    }
    if (m_buffer == nullptr) {
        std::memset(block + kSaveBlock10Offset, 0, EventFlagBuffer::kGlobalBlockSize);
        std::memset(block + kSaveBlock20Offset, 0, EventFlagBuffer::kGlobalBlockSize);
        // sizeof does not evaluate its operand, so the null buffer is not read; it yields 42 * 25
        // = 1050 bytes.
        std::memset(block + kSaveAreaBlocksOffset, 0, sizeof(m_buffer->ownAreaBlocks));
        return true;
    }
    std::memcpy(block + kSaveBlock10Offset, m_buffer->ownBlock10, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(block + kSaveBlock20Offset, m_buffer->ownBlock20, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(block + kSaveAreaBlocksOffset, m_buffer->ownAreaBlocks, sizeof(m_buffer->ownAreaBlocks));
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) {
        zk_uint8* entry = block + kSaveMapEntriesOffset + k * kSaveMapEntrySize;
        for (zk_int32 slot = 0; slot < EventFlagBuffer::kSlotCount; ++slot) {
            // Without the first test, an unused entry marked -1 would match a free slot.
            if (mapIds[k] == EventFlagBuffer::kFreeSlot || m_buffer->ownSlotMapIds[slot] != mapIds[k]) continue;
            std::memcpy(entry + kSaveMapEntryBlock1, m_buffer->ownAreaBlocks1[slot], EventFlagBuffer::kAreaBlockSize);
            std::memcpy(entry + kSaveMapEntryBlock2, m_buffer->ownAreaBlocks2[slot], EventFlagBuffer::kAreaBlockSize);
            break;
        }
    }
    return true;
}

// Listed records need no update, since they point into the bytes being overwritten. Listeners are
// not told by this call.
bool EventFlagManager::LoadFlags(const zk_uint8* block, zk_size_t size, bool keepAreas) {
    if (block == nullptr || size < kSaveBytes || m_buffer == nullptr) return false;
    std::memcpy(m_buffer->ownBlock10, block + kSaveBlock10Offset, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(m_buffer->ownBlock20, block + kSaveBlock20Offset, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(m_buffer->ownAreaBlocks, block + kSaveAreaBlocksOffset, sizeof(m_buffer->ownAreaBlocks));
    m_loadedFromSave = true;
    // The global and first area blocks are already taken by now; what is kept is the slots with
    // their second and third blocks.
    if (keepAreas) return true;
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) {
        const zk_uint8* entry = block + kSaveMapEntriesOffset + k * kSaveMapEntrySize;
        const zk_int32 mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry));
        // An entry without a known map leaves the slot at its position unchanged.
        if (EventAreaSlots::MapIndexOf(mapId) < 0) continue;
        m_buffer->ownSlotMapIds[k] = mapId;
        std::memcpy(m_buffer->ownAreaBlocks1[k], entry + kSaveMapEntryBlock1, EventFlagBuffer::kAreaBlockSize);
        std::memcpy(m_buffer->ownAreaBlocks2[k], entry + kSaveMapEntryBlock2, EventFlagBuffer::kAreaBlockSize);
    }
    return true;
}

bool EventFlagManager::GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const {
    if (m_buffer == nullptr) return false;
    const zk_int32 index = EventAreaSlots::MapIndexOf(mapId);
    if (index < 0) return false;
    for (zk_int32 slot = 0; slot < EventFlagBuffer::kSlotCount; ++slot) {
        if (m_buffer->ownSlotMapIds[slot] != mapId) continue;
        // Packed without the gaps of the save layout: 1250 + 1250 + 3 * 25 = 2575 bytes.
        // ApplyAreaImage reads the same offsets, so the two must change together.
        std::memcpy(image, m_buffer->ownBlock10, EventFlagBuffer::kGlobalBlockSize);
        std::memcpy(image + 1250, m_buffer->ownBlock20, EventFlagBuffer::kGlobalBlockSize);
        std::memcpy(image + 2500, m_buffer->ownAreaBlocks[index], EventFlagBuffer::kAreaBlockSize);
        std::memcpy(image + 2525, m_buffer->ownAreaBlocks1[slot], EventFlagBuffer::kAreaBlockSize);
        std::memcpy(image + 2550, m_buffer->ownAreaBlocks2[slot], EventFlagBuffer::kAreaBlockSize);
        return true;
    }
    return false;
}

bool EventFlagManager::ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) {
    if (m_buffer == nullptr) return false;
    // Chosen before any copying, so a refused image leaves the guest copy untouched.
    const zk_int32 chosen = EventAreaSlots::ChooseImageSlot(m_buffer->guestSlotMapIds, mapId);
    if (chosen < 0) return false;
    std::memcpy(m_buffer->guestBlock10, image, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(m_buffer->guestBlock20, image + 1250, EventFlagBuffer::kGlobalBlockSize);
    std::memcpy(m_buffer->guestAreaBlocks[chosen], image + 2500, EventFlagBuffer::kAreaBlockSize);
    std::memcpy(m_buffer->guestAreaBlocks1[chosen], image + 2525, EventFlagBuffer::kAreaBlockSize);
    std::memcpy(m_buffer->guestAreaBlocks2[chosen], image + 2550, EventFlagBuffer::kAreaBlockSize);
    // The id ties the bytes to the map. No records are added here; OnAreaLoaded lists them.
    m_buffer->guestSlotMapIds[chosen] = mapId;
    // The copies bypass SetFlagRaw, so no single change was reported; every listener gets its
    // current value instead.
    NotifyAll();
    return true;
}

void EventFlagManager::HoldTable(ParamFileResourceObject* table) { m_table.Hold(table); }

void EventFlagManager::ReleaseTable() { m_table.Release(); }

// Looked up on each call and not cached, so it follows the game world when that is replaced.
EventFlagManager* EventFlagManager::GetCurrent() {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetFlagManager() : nullptr;
}
