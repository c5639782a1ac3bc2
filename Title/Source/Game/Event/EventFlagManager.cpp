/*
 * Answers for the event flags while holding no flag storage: reads give false, writes change
 * nothing and report false, and the block, map, save and load calls leave their arguments alone.
 * What does work is AreaBlockOf, a pure calculation, and HoldTable with ReleaseTable, which keep
 * the flag list table that EventManager acquires and releases.
 */
#include "Title/Source/Game/Event/EventFlagManager.h"

EventFlagManager::EventFlagManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_table("EventFlagManager", "EventFlagListParam", 4) {}

EventFlagManager::~EventFlagManager() { ReleaseTable(); }

void EventFlagManager::Create() {}
void EventFlagManager::Destroy() {}

zk_uint32 EventFlagManager::AreaBlockOf(zk_int32 mapId) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    // Divides the top byte of the map id by ten and takes the next byte whole. For 0x15140000 that
    // is 21 / 10 = 2 and 20, so 2 * 10000 + 20 * 100 = 22000; the integer division drops the 1,
    // and the two low bytes play no part.
    return ((id >> 24) & 0xFF) / 10 * 10000 + ((id >> 16) & 0xFF) * 100;
}

bool EventFlagManager::GetFlag(zk_uint32 flagId) const {
    (void)flagId;
    return false;
}
bool EventFlagManager::SetFlagRaw(zk_uint32 flagId, bool value) {
    (void)flagId;
    (void)value;
    return false;
}
bool EventFlagManager::SetEventFlag(zk_uint32 flagId, bool value) {
    (void)flagId;
    (void)value;
    return false;
}
void EventFlagManager::AddBlock(zk_uint32 blockId, zk_uint8* data, zk_uint32 size) {
    (void)blockId;
    (void)data;
    (void)size;
}
void EventFlagManager::RemoveBlock(zk_uint32 blockId) { (void)blockId; }
const EventFlagBlock* EventFlagManager::FindBlock(zk_uint32 blockId) const { return Find(blockId); }
EventFlagBlock* EventFlagManager::Find(zk_uint32 blockId) const {
    (void)blockId;
    // No block is found for any id, so FindBlock answers null as well.
    return nullptr;
}
void EventFlagManager::OnMapEnter() {}
void EventFlagManager::OnMapLeave() {}
void EventFlagManager::OnAreaLoaded(zk_int32 mapId) { (void)mapId; }
void EventFlagManager::OnMapUnloaded(zk_int32 mapId) { (void)mapId; }
void EventFlagManager::ClearRestFlags() {}
void EventFlagManager::BeginNextPlaythrough() {}
void EventFlagManager::CollectListedIds(std::vector<zk_uint32>& ids, zk_uint32 low, zk_uint32 high) const {
    (void)ids;
    (void)low;
    (void)high;
}
void EventFlagManager::SetListedFlags(zk_uint32 low, zk_uint32 high, bool value) {
    (void)low;
    (void)high;
    (void)value;
}
bool EventFlagManager::SaveFlags(zk_uint8* block, zk_size_t size, const zk_int32 (&mapIds)[kSaveMapEntryCount]) const {
    (void)block;
    (void)size;
    (void)mapIds;
    // The block is not written, so in EventManager::SaveEvents the flag part keeps the zeros set
    // there.
    return false;
}
bool EventFlagManager::LoadFlags(const zk_uint8* block, zk_size_t size, bool keepAreas) {
    (void)block;
    (void)size;
    (void)keepAreas;
    return false;
}
bool EventFlagManager::GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const {
    (void)image;
    (void)mapId;
    return false;
}
bool EventFlagManager::ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) {
    (void)image;
    (void)mapId;
    return false;
}
void EventFlagManager::HoldTable(ParamFileResourceObject* table) { m_table.Hold(table); }
void EventFlagManager::ReleaseTable() { m_table.Release(); }
bool EventFlagManager::IsOnlineGuest() { return false; }
