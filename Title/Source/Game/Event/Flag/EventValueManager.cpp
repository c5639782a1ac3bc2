/*
 * Stores event counters in one buffer with an own and a guest copy, and reaches them through two
 * control objects that hold pointers into it. OnMapEnter fixes which copy is used and creates the
 * controls, OnAreaLoaded gives a map a slot and binds its values, and OnMapUnloaded and OnMapLeave
 * undo this. A normal set goes through a control, and only a real change is sent to the peers; the
 * quiet sets stop before sending. Save, load and image calls work on the buffer directly, so they
 * need no controls and send nothing. The controls must be deleted before the buffer.
 */
#include "Title/Source/Game/Event/Flag/EventValueManager.h"

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/Flag/EventAreaSlots.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

// The slot id arrays are handed to the EventAreaSlots functions, so both classes must agree on the
// array length and on the id of a free slot.
static_assert(EventValueBuffer::kSlotCount == EventAreaSlots::kSlotCount && EventValueBuffer::kFreeSlot == EventAreaSlots::kFreeSlot,
              "the slot ids follow the shared slot rules");

EventValueBuffer::EventValueBuffer() {
    ResetOwn();
    ResetGuest();
}

EventValueBuffer::~EventValueBuffer() = default;

void EventValueBuffer::ResetOwn() {
    std::memset(ownGlobalValues, 0, sizeof(ownGlobalValues));
    std::memset(ownAreaValues, 0, sizeof(ownAreaValues));
    for (zk_int32& id : ownSlotMapIds) id = kFreeSlot;
}

void EventValueBuffer::ResetGuest() {
    std::memset(guestGlobalValues, 0, sizeof(guestGlobalValues));
    std::memset(guestAreaValues, 0, sizeof(guestAreaValues));
    for (zk_int32& id : guestSlotMapIds) id = kFreeSlot;
}

// An equal value counts as no change. SetGlobalValue relies on this answer to keep repeated writes
// of one value off the network.
bool EventGlobalValueCtrl::Set(zk_int32 index, zk_int32 value) {
    if (!IsValid(index) || m_values[index] == value) return false;
    m_values[index] = value;
    return true;
}

// Null values also force the count to 0, so an unbound entry has no valid slot. The control only
// borrows the pointer and never frees it.
void EventAreaValueCtrl::Bind(zk_int32 mapIndex, zk_int32* values, zk_int32 count) {
    if (mapIndex < 0 || mapIndex >= kMapIndexCount) return;
    m_entries[mapIndex].values = values;
    m_entries[mapIndex].count = values != nullptr ? count : 0;
}

bool EventAreaValueCtrl::IsBound(zk_int32 mapIndex) const {
    return mapIndex >= 0 && mapIndex < kMapIndexCount && m_entries[mapIndex].values != nullptr;
}

// IsBound comes first because it also checks the map index that the count look-up uses. With a
// count of 64, slots 1 to 63 pass.
bool EventAreaValueCtrl::IsValid(zk_int32 mapIndex, zk_int32 slot) const {
    return IsBound(mapIndex) && slot > 0 && slot < m_entries[mapIndex].count;
}

zk_int32 EventAreaValueCtrl::Get(zk_int32 mapIndex, zk_int32 slot) const {
    return IsValid(mapIndex, slot) ? m_entries[mapIndex].values[slot] : 0;
}

bool EventAreaValueCtrl::Set(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    if (!IsValid(mapIndex, slot) || m_entries[mapIndex].values[slot] == value) return false;
    m_entries[mapIndex].values[slot] = value;
    return true;
}

EventValueManager::EventValueManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

EventValueManager::~EventValueManager() { Destroy(); }

void EventValueManager::Create() {
    // Makes a repeated Create start over instead of leaking the earlier buffer. The controls stay
    // null until OnMapEnter, so until then reads answer 0.
    Destroy();
    m_buffer = new (m_allocator) EventValueBuffer();
}

void EventValueManager::Destroy() {
    // The controls point into the buffer.
    DeleteControls();
    ZKKR::DeleteObject(m_buffer, m_allocator);
    m_buffer = nullptr;
    m_guest = 0;
}

void EventValueManager::DeleteControls() {
    ZKKR::DeleteObject(m_areaCtrl, m_allocator);
    m_areaCtrl = nullptr;
    ZKKR::DeleteObject(m_globalCtrl, m_allocator);
    m_globalCtrl = nullptr;
}

void EventValueManager::OnMapEnter() {
    // Taken first because IsGuest picks the copy below. The mark then holds until OnMapLeave, so
    // loading, unloading and binding all address the same copy during one map.
    m_guest = EventFlagManager::IsOnlineGuest() ? 1 : 0;
    if (m_buffer == nullptr) return;
    // A second OnMapEnter replaces the controls; the new area control starts with nothing bound,
    // so maps need OnAreaLoaded again.
    DeleteControls();
    zk_int32* globals = IsGuest() ? m_buffer->guestGlobalValues : m_buffer->ownGlobalValues;
    m_globalCtrl = new (m_allocator) EventGlobalValueCtrl(globals, EventValueBuffer::kGlobalCount);
    m_areaCtrl = new (m_allocator) EventAreaValueCtrl();
}

void EventValueManager::OnMapLeave() {
    DeleteControls();
    // Only the guest copy is cleared; the own values and slot ids outlast the map.
    if (m_buffer != nullptr) m_buffer->ResetGuest();
    m_guest = EventFlagManager::IsOnlineGuest() ? 1 : 0;
}

// The caller must have checked the buffer and the area control, as both are used here without a
// test. The new id is not written here; OnAreaLoaded does that once it has the slot.
zk_int32 EventValueManager::AcquireSlot(zk_int32 mapId) {
    zk_int32 (&ids)[EventValueBuffer::kSlotCount] = IsGuest() ? m_buffer->guestSlotMapIds : m_buffer->ownSlotMapIds;
    zk_int32 (*values)[EventValueBuffer::kAreaCount] = IsGuest() ? m_buffer->guestAreaValues : m_buffer->ownAreaValues;
    // A released map may still be bound (it left without OnMapUnloaded); its binding points into
    // the values the new map takes, so it goes with the slot.
    return EventAreaSlots::Acquire(ids, mapId, [this, &ids, values](zk_int32 slot) {
        // Reads the old map's id, so it has to run before OnAreaLoaded overwrites ids[slot].
        const zk_int32 index = EventAreaSlots::MapIndexOf(ids[slot]);
        if (index >= 0) m_areaCtrl->Unbind(index);
        // The pointer is to whole rows of 64 values, so sizeof(values[slot]) is one map's 256
        // bytes, not the size of a pointer.
        std::memset(values[slot], 0, sizeof(values[slot]));
    });
}

void EventValueManager::OnAreaLoaded(zk_int32 mapId) {
    if (m_areaCtrl == nullptr || m_buffer == nullptr) return;
    const zk_int32 slot = AcquireSlot(mapId);
    // Every slot belongs to a map still loaded: the map gets no values rather than another map's.
    if (slot < 0) return;
    zk_int32* ids = IsGuest() ? m_buffer->guestSlotMapIds : m_buffer->ownSlotMapIds;
    zk_int32 (*values)[EventValueBuffer::kAreaCount] = IsGuest() ? m_buffer->guestAreaValues : m_buffer->ownAreaValues;
    ids[slot] = mapId;
    const zk_int32 index = EventAreaSlots::MapIndexOf(mapId);
    // A map without a map index keeps its slot but gets no binding, so its values cannot be
    // reached by index.
    if (index >= 0) m_areaCtrl->Bind(index, values[slot], EventValueBuffer::kAreaCount);
}

void EventValueManager::OnMapUnloaded(zk_int32 mapId) {
    if (m_areaCtrl == nullptr || m_buffer == nullptr) return;
    const zk_int32 index = EventAreaSlots::MapIndexOf(mapId);
    // Unbinding comes before the slot is freed, so no binding is left on values that another map
    // may take.
    if (index >= 0) m_areaCtrl->Unbind(index);
    zk_int32* ids = IsGuest() ? m_buffer->guestSlotMapIds : m_buffer->ownSlotMapIds;
    zk_int32 (*values)[EventValueBuffer::kAreaCount] = IsGuest() ? m_buffer->guestAreaValues : m_buffer->ownAreaValues;
    // Runs over all the slots without stopping at the first match, so a map id held twice is freed
    // everywhere.
    for (zk_int32 slot = 0; slot < EventValueBuffer::kSlotCount; ++slot) {
        if (ids[slot] != mapId) continue;
        ids[slot] = EventValueBuffer::kFreeSlot;
        std::memset(values[slot], 0, sizeof(values[slot]));
    }
}

zk_int32 EventValueManager::GetGlobalValue(zk_int32 index) const {
    return m_globalCtrl != nullptr ? m_globalCtrl->Get(index) : 0;
}

bool EventValueManager::SetGlobalValue(zk_int32 index, zk_int32 value) {
    if (!SetGlobalValueQuiet(index, value)) return false;
    SendGlobal(index, value);
    return true;
}

bool EventValueManager::AddGlobalValue(zk_int32 index, zk_int32 delta) {
    // Without this check an invalid index would be read as 0 and a sum formed for nothing; it
    // answers false at once.
    if (m_globalCtrl == nullptr || !m_globalCtrl->IsValid(index)) return false;
    // The sum is formed in 64 bits because a 32-bit one could overflow before the clamp. For
    // example 2147483640 + 10 gives 2147483650 and is stored as 2147483647. A counter already at
    // that limit does not change, so the answer is false and nothing is sent.
    const zk_int64 sum = static_cast<zk_int64>(m_globalCtrl->Get(index)) + delta;
    const zk_int64 low = -2147483647LL - 1;
    const zk_int64 high = 2147483647LL;
    const zk_int32 value = static_cast<zk_int32>(sum < low ? low : (sum > high ? high : sum));
    return SetGlobalValue(index, value);
}

bool EventValueManager::SetGlobalValueQuiet(zk_int32 index, zk_int32 value) {
    return m_globalCtrl != nullptr && m_globalCtrl->Set(index, value);
}

zk_int32 EventValueManager::GetAreaValue(zk_int32 mapIndex, zk_int32 slot) const {
    return m_areaCtrl != nullptr ? m_areaCtrl->Get(mapIndex, slot) : 0;
}

bool EventValueManager::SetAreaValue(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    if (!SetAreaValueQuiet(mapIndex, slot, value)) return false;
    SendArea(mapIndex, slot, value);
    return true;
}

bool EventValueManager::SetAreaValueQuiet(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    return m_areaCtrl != nullptr && m_areaCtrl->Set(mapIndex, slot, value);
}

void EventValueManager::SendGlobal(zk_int32 index, zk_int32 value) const {
    // A guest's global values are its own: the host's world does not take them.
    if (!NetIsOnlineSetUp() || EventFlagManager::IsOnlineGuest()) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 packet[kGlobalValuePacketSize] = {};
    // One byte is enough: valid indices are 1 to 255. A value of 1000 follows at bytes 16 to 19 as
    // E8 03 00 00, and the bytes between stay 0.
    packet[0] = static_cast<zk_uint8>(index);
    ZKUT::StoreLittleEndian32(packet + 16, static_cast<zk_uint32>(value));
    session->SendToAll(kGlobalValuePacketType, packet, sizeof(packet));
}

// Unlike SendGlobal this has no guest test, so a guest's area changes go out as well.
void EventValueManager::SendArea(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) const {
    const MapManager* maps = EventAreaSlots::Maps();
    if (!NetIsOnlineSetUp() || maps == nullptr) return;
    const GameWorld* game = GetGameWorld();
    const NetBasicManagerGame* online = game != nullptr ? game->GetNetBasicManagerGame() : nullptr;
    if (online != nullptr && online->GetMapMatchMark()) {
        // The session shares one map: a value of another map means nothing to the peers.
        NetSummonManager* summons = NetGetSummonManager();
        // Stays -1 without a summon manager, and then nothing is sent. The packet names the slot
        // but not the map, so the map has to be compared on this side.
        zk_int32 watched = -1;
        if (summons != nullptr) summons->GetWatchedId(watched);
        if (watched == -1 || maps->GetAreaMapId(mapIndex) != watched) return;
    }
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 packet[kAreaValuePacketSize] = {};
    packet[0] = static_cast<zk_uint8>(slot);
    ZKUT::StoreLittleEndian32(packet + 4, static_cast<zk_uint32>(value));
    session->SendToAll(kAreaValuePacketType, packet, sizeof(packet));
}

// Works in the order read, reset, write back. The kept values are read through the global control,
// so without one they are taken as 0 and the writes at the end do nothing.
void EventValueManager::BeginNextPlaythrough(const EventFlagManager& flags) {
    std::vector<zk_uint32> listed;
    flags.CollectListedIds(listed, kKeptValueRowsLow, kKeptValueRowsHigh);
    std::vector<zk_int32> kept(listed.size(), 0);
    for (zk_size_t k = 0; k < listed.size(); ++k) kept[k] = GetGlobalValue(static_cast<zk_int32>(listed[k]));
    if (m_buffer != nullptr) {
        zk_int32 held[EventValueBuffer::kSlotCount];
        // ResetOwn frees the slot ids too, so they are copied first to be put back for the bound
        // maps.
        std::memcpy(held, m_buffer->ownSlotMapIds, sizeof(held));
        m_buffer->ResetOwn();
        // A slot still bound stays with its map, so no other map loading later shares its values.
        for (zk_int32 slot = 0; slot < EventValueBuffer::kSlotCount && m_areaCtrl != nullptr; ++slot) {
            const zk_int32 index = EventAreaSlots::MapIndexOf(held[slot]);
            // Comparing addresses tells whether the map is bound to exactly this own slot; a
            // binding into the guest copy does not match. The reset clears the arrays in place, so
            // the bound pointers stay valid.
            if (held[slot] != EventValueBuffer::kFreeSlot && index >= 0 &&
                m_areaCtrl->GetBoundValues(index) == m_buffer->ownAreaValues[slot])
                m_buffer->ownSlotMapIds[slot] = held[slot];
        }
    }
    for (zk_size_t k = 0; k < listed.size(); ++k) {
        const zk_int32 index = static_cast<zk_int32>(listed[k]);
        // After the reset an own value is 0, so a kept 7 is a change and is sent, while a kept 0
        // is not. An id listed twice is sent once, as the second write finds the value already
        // there.
        if (SetGlobalValueQuiet(index, kept[k])) SendGlobal(index, kept[k]);
    }
}

// Saves the own copy even while the player is a guest. Only values are written; the map id at the
// start of each entry, which LoadValues reads, is left alone.
bool EventValueManager::SaveValues(zk_uint8* block, zk_size_t size,
                                   const zk_int32 (&mapIds)[kSaveMapEntryCount]) const {
    if (block == nullptr || size < kSaveBytes) return false;
    for (zk_int32 i = 0; i < EventValueBuffer::kGlobalCount; ++i) {
        const zk_int32 value = m_buffer != nullptr ? m_buffer->ownGlobalValues[i] : 0;
        ZKUT::StoreLittleEndian32(block + kSaveGlobalValuesOffset + 4 * i, static_cast<zk_uint32>(value));
    }
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) {
        // Entry 1 has its values at 4580 + 316 + 60 = 4956. The 256 global values end at 3556 +
        // 1024 = 4580, just where the entries begin.
        zk_uint8* values = block + kSaveMapEntriesOffset + k * kSaveMapEntrySize + kSaveMapEntryValues;
        const zk_int32* source = nullptr;
        // Looks the map up by id, so the order of the entries follows mapIds and not the slots.
        // The free id is ruled out because it would match any free slot; such an entry, like a map
        // without a slot, gets zeros.
        for (zk_int32 slot = 0; m_buffer != nullptr && slot < EventValueBuffer::kSlotCount && source == nullptr; ++slot)
            if (mapIds[k] != EventValueBuffer::kFreeSlot && m_buffer->ownSlotMapIds[slot] == mapIds[k])
                source = m_buffer->ownAreaValues[slot];
        for (zk_int32 i = 0; i < EventValueBuffer::kAreaCount; ++i)
            ZKUT::StoreLittleEndian32(values + 4 * i, static_cast<zk_uint32>(source != nullptr ? source[i] : 0));
    }
    return true;
}

bool EventValueManager::LoadValues(const zk_uint8* block, zk_size_t size, bool keepAreas) {
    if (block == nullptr || size < kSaveBytes || m_buffer == nullptr) return false;
    // Written straight into the buffer, past the change test, so no packet goes out. A global
    // control on the own copy sees the new values at once, as it points to the same array.
    for (zk_int32 i = 0; i < EventValueBuffer::kGlobalCount; ++i)
        m_buffer->ownGlobalValues[i] =
            static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block + kSaveGlobalValuesOffset + 4 * i));
    if (keepAreas) return true;
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) {
        const zk_uint8* entry = block + kSaveMapEntriesOffset + k * kSaveMapEntrySize;
        const zk_int32 mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry));
        // A map the map manager does not know (index -1) has no place here, as with the flags.
        if (EventAreaSlots::MapIndexOf(mapId) < 0) continue;
        // Entry k goes to slot k, whatever map the slot held before; a skipped entry leaves its
        // slot as it was.
        m_buffer->ownSlotMapIds[k] = mapId;
        for (zk_int32 i = 0; i < EventValueBuffer::kAreaCount; ++i)
            m_buffer->ownAreaValues[k][i] =
                static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry + kSaveMapEntryValues + 4 * i));
    }
    return true;
}

// Uses the own copy whatever the guest mark says. The checks and the slot search come before the
// first write, so a false answer leaves the image untouched.
bool EventValueManager::GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const {
    if (m_buffer == nullptr || EventAreaSlots::MapIndexOf(mapId) < 0) return false;
    for (zk_int32 slot = 0; slot < EventValueBuffer::kSlotCount; ++slot) {
        if (m_buffer->ownSlotMapIds[slot] != mapId) continue;
        for (zk_int32 i = 0; i < EventValueBuffer::kGlobalCount; ++i)
            ZKUT::StoreLittleEndian32(image + 4 * i, static_cast<zk_uint32>(m_buffer->ownGlobalValues[i]));
        // The map's values follow the 256 global ones: 256 * 4 = 1024, and 64 * 4 more make the
        // 1280 bytes of the image.
        for (zk_int32 i = 0; i < EventValueBuffer::kAreaCount; ++i)
            ZKUT::StoreLittleEndian32(image + 1024 + 4 * i, static_cast<zk_uint32>(m_buffer->ownAreaValues[slot][i]));
        return true;
    }
    return false;
}

bool EventValueManager::ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) {
    if (m_buffer == nullptr) return false;
    // The slot is chosen before anything is stored, so a refusal leaves the guest copy as it was,
    // its global values included.
    const zk_int32 chosen = EventAreaSlots::ChooseImageSlot(m_buffer->guestSlotMapIds, mapId);
    if (chosen < 0) return false;
    for (zk_int32 i = 0; i < EventValueBuffer::kGlobalCount; ++i)
        m_buffer->guestGlobalValues[i] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(image + 4 * i));
    for (zk_int32 i = 0; i < EventValueBuffer::kAreaCount; ++i)
        m_buffer->guestAreaValues[chosen][i] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(image + 1024 + 4 * i));
    // Marks the slot as the map's but binds nothing; reads by map index need the binding that
    // OnAreaLoaded makes.
    m_buffer->guestSlotMapIds[chosen] = mapId;
    return true;
}
