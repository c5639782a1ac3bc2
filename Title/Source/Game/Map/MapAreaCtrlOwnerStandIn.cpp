/*
 * Makes area owners through a replaceable factory and switches each between idle and built on
 * update, by whether the area is requested. A new owner starts out requested, so unless
 * SetRequested says otherwise its first update makes it built; Setup puts it back to idle.
 */
#include "Title/Source/Game/Map/MapAreaCtrlOwnerStandIn.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace MapAreaCtrlOwnerStandInDetail {

MapAreaCtrlOwner* CreateStandIn(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
    void* block = allocator->AllocateAligned(sizeof(MapAreaCtrlOwner), alignof(MapAreaCtrlOwner));
    return block != nullptr ? new (block) MapAreaCtrlOwner(allocator, manager) : nullptr;
}

MapAreaCtrlOwnerFactory g_factory = nullptr;

}  // namespace MapAreaCtrlOwnerStandInDetail

MapAreaCtrlOwner::MapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager)
    : m_allocator(allocator), m_manager(manager) {}

void MapAreaCtrlOwner::DeleteSelf() {
    // The allocator is copied out first because the member is gone once the destructor has run.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~MapAreaCtrlOwner();
    allocator->Free(this);
}

bool MapAreaCtrlOwner::Setup(zk_int32 mapId, zk_int32 slot) {
    m_ownerState = kStateIdle;
    m_mapId = mapId;
    m_slot = slot;
    return true;
}

void MapAreaCtrlOwner::Update(zk_float32 frame) {
    (void)frame;
    m_ownerState = m_requested != 0 ? kStateBuilt : kStateIdle;
}

bool MapAreaCtrlOwner::IsSettled() const {
    return m_ownerState == kStateIdle || m_ownerState == kStateBuilt;
}

MapAreaCtrlOwner* CreateMapAreaCtrlOwner(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
    using namespace MapAreaCtrlOwnerStandInDetail;
    // The factory is looked up on each call, so a change affects only owners made afterwards.
    return (g_factory != nullptr ? g_factory : &CreateStandIn)(allocator, manager);
}

void SetMapAreaCtrlOwnerFactory(MapAreaCtrlOwnerFactory factory) {
    MapAreaCtrlOwnerStandInDetail::g_factory = factory;
}
