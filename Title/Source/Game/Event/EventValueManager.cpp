/*
 * Keeps integer event values in two forms, global ones and ones per map area. The buffer holds an
 * own and a guest set, each cleared as a whole together with its slot ids. The area control owns
 * no storage: Bind gives it an array per map index, and each read or write is checked against that
 * binding first. Setters answer true only when a stored value really changed. The manager's own
 * operations read zero and report no change.
 */
#include "Title/Source/Game/Event/EventValueManager.h"

#include <cstring>

EventValueBuffer::EventValueBuffer() {
    ResetOwn();
    ResetGuest();
}

EventValueBuffer::~EventValueBuffer() = default;

void EventValueBuffer::ResetOwn() {
    std::memset(ownGlobalValues, 0, sizeof(ownGlobalValues));
    std::memset(ownAreaValues, 0, sizeof(ownAreaValues));
    // The ids need their own loop because a free slot is marked by kFreeSlot, not by the zero that
    // memset writes into the values.
    for (zk_int32& id : ownSlotMapIds) id = kFreeSlot;
}

void EventValueBuffer::ResetGuest() {
    std::memset(guestGlobalValues, 0, sizeof(guestGlobalValues));
    std::memset(guestAreaValues, 0, sizeof(guestAreaValues));
    for (zk_int32& id : guestSlotMapIds) id = kFreeSlot;
}

// False means either a bad index or a value already equal, so it can't be taken as an error by
// itself.
bool EventGlobalValueCtrl::Set(zk_int32 index, zk_int32 value) {
    if (!IsValid(index) || m_values[index] == value) return false;
    m_values[index] = value;
    return true;
}

// Only the pointer is kept, so the array must outlive the binding. Passing null unbinds the map
// index and forces the count to 0, whatever count was given.
void EventAreaValueCtrl::Bind(zk_int32 mapIndex, zk_int32* values, zk_int32 count) {
    if (mapIndex < 0 || mapIndex >= kMapIndexCount) return;
    m_entries[mapIndex].values = values;
    m_entries[mapIndex].count = values != nullptr ? count : 0;
}

bool EventAreaValueCtrl::IsBound(zk_int32 mapIndex) const {
    return mapIndex >= 0 && mapIndex < kMapIndexCount && m_entries[mapIndex].values != nullptr;
}

// Slot 0 is refused, so a count of 4 allows slots 1 to 3. IsBound runs first because it also
// checks mapIndex before the entry is read.
bool EventAreaValueCtrl::IsValid(zk_int32 mapIndex, zk_int32 slot) const {
    return IsBound(mapIndex) && slot > 0 && slot < m_entries[mapIndex].count;
}

// An invalid slot reads as 0, just like a stored 0; use IsValid to tell them apart.
zk_int32 EventAreaValueCtrl::Get(zk_int32 mapIndex, zk_int32 slot) const {
    return IsValid(mapIndex, slot) ? m_entries[mapIndex].values[slot] : 0;
}

bool EventAreaValueCtrl::Set(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    if (!IsValid(mapIndex, slot) || m_entries[mapIndex].values[slot] == value) return false;
    m_entries[mapIndex].values[slot] = value;
    return true;
}

EventValueManager::EventValueManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
EventValueManager::~EventValueManager() = default;
void EventValueManager::Create() {}
void EventValueManager::Destroy() {}
void EventValueManager::OnMapEnter() {}
void EventValueManager::OnMapLeave() {}
void EventValueManager::OnAreaLoaded(zk_int32 mapId) { (void)mapId; }
void EventValueManager::OnMapUnloaded(zk_int32 mapId) { (void)mapId; }
zk_int32 EventValueManager::GetGlobalValue(zk_int32 index) const {
    (void)index;
    return 0;
}
bool EventValueManager::SetGlobalValue(zk_int32 index, zk_int32 value) {
    (void)index;
    (void)value;
    return false;
}
bool EventValueManager::AddGlobalValue(zk_int32 index, zk_int32 delta) {
    (void)index;
    (void)delta;
    return false;
}
bool EventValueManager::SetGlobalValueQuiet(zk_int32 index, zk_int32 value) {
    (void)index;
    (void)value;
    return false;
}
zk_int32 EventValueManager::GetAreaValue(zk_int32 mapIndex, zk_int32 slot) const {
    (void)mapIndex;
    (void)slot;
    return 0;
}
bool EventValueManager::SetAreaValue(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    (void)mapIndex;
    (void)slot;
    (void)value;
    return false;
}
bool EventValueManager::SetAreaValueQuiet(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) {
    (void)mapIndex;
    (void)slot;
    (void)value;
    return false;
}
void EventValueManager::BeginNextPlaythrough(const EventFlagManager& flags) { (void)flags; }
bool EventValueManager::SaveValues(zk_uint8* block, zk_size_t size,
                                   const zk_int32 (&mapIds)[kSaveMapEntryCount]) const {
    (void)block;
    (void)size;
    (void)mapIds;
    return false;
}
bool EventValueManager::LoadValues(const zk_uint8* block, zk_size_t size, bool keepAreas) {
    (void)block;
    (void)size;
    (void)keepAreas;
    return false;
}
// On false the image has not been filled, so it must not be passed on.
bool EventValueManager::GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const {
    (void)image;
    (void)mapId;
    return false;
}
bool EventValueManager::ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) {
    (void)image;
    (void)mapId;
    return false;
}
