/*
 * Decides once per update which requesting action handle holds the object. Handles sit in an
 * intrusive singly linked list: RequestOwnership sets a request bit and links the handle on its
 * first request, and Update consumes the bits, unlinks handles that did not ask again and hands
 * the object to the best one left. The links live in the handles, so a handle must leave the list
 * before it dies.
 */
#include "Title/Source/Game/Map/Object/MapActionOwnershipComponent.h"

#include "Title/Source/Game/World/Entity/GameEntity.h"

MapActionHandle::~MapActionHandle() {
    if (ownership != nullptr) ownership->RemoveHandle(this);
}

void MapActionHandle::RequestOwnership() {
    if (ownership == nullptr) return;
    priorityAndFlags |= kRequested;
    // The listed bit outlives Update while the handle keeps asking, so later requests set just the
    // request bit and the handle keeps its place in the list.
    if ((priorityAndFlags & kListed) == 0) ownership->AppendHandle(this);
}

MapActionOwnershipComponent::~MapActionOwnershipComponent() {
    for (MapActionHandle* handle = m_handles; handle != nullptr;) {
        // The next link is read before it is cleared, or the walk would stop at the first handle.
        MapActionHandle* next = handle->nextHandle;
        handle->nextHandle = nullptr;
        handle->priorityAndFlags &= ~(MapActionHandle::kRequested | MapActionHandle::kListed);
        // With a null ownership the handle's destructor makes no call into this destroyed
        // component.
        handle->ownership = nullptr;
        handle = next;
    }
    m_handles = nullptr;
    m_owner = nullptr;
}

ZKRF::ZKRuntimeClass* MapActionOwnershipComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapActionOwnershipComponent>();
}

bool MapActionOwnershipComponent::Initialize() {
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr && !backread->HasListener(this)) backread->AddListener(this);
    return true;
}

void MapActionOwnershipComponent::Finalize() {
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->RemoveListener(this);
}

void MapActionOwnershipComponent::OnDetach() {
    if (!m_inTaskSlot) return;
    SetUpdateGroup(-1);
    m_inTaskSlot = false;
}

void MapActionOwnershipComponent::OnBackreadActivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    if (streaming != 1) return;
    SetUpdateGroup(kTaskSlot);
    m_inTaskSlot = true;
}

void MapActionOwnershipComponent::OnBackreadDeactivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    if (streaming != 1) return;
    SetUpdateGroup(-1);
    m_inTaskSlot = false;
}

void MapActionOwnershipComponent::AppendHandle(MapActionHandle* handle) {
    // Linking a listed handle again would damage the list: with A, B listed, appending A would end
    // the list at A and lose B.
    if (handle == nullptr || (handle->priorityAndFlags & MapActionHandle::kListed) != 0) return;
    MapActionHandle** link = &m_handles;
    while (*link != nullptr) link = &(*link)->nextHandle;
    *link = handle;
    handle->nextHandle = nullptr;
    handle->ownership = this;
    handle->priorityAndFlags |= MapActionHandle::kListed;
}

void MapActionOwnershipComponent::RemoveHandle(MapActionHandle* handle) {
    if (handle == nullptr) return;
    for (MapActionHandle** link = &m_handles; *link != nullptr; link = &(*link)->nextHandle) {
        if (*link != handle) continue;
        *link = handle->nextHandle;
        break;
    }
    handle->nextHandle = nullptr;
    handle->priorityAndFlags &= ~(MapActionHandle::kRequested | MapActionHandle::kListed);
    // This runs even when the loop found nothing, because an owner that refused to let go can be
    // off the list.
    if (m_owner == handle) m_owner = nullptr;
}

void MapActionOwnershipComponent::Update(const GameFrameRecord*) {
    MapActionHandle* best = nullptr;
    for (MapActionHandle** link = &m_handles; *link != nullptr;) {
        MapActionHandle* handle = *link;
        if ((handle->priorityAndFlags & MapActionHandle::kRequested) != 0) {
            handle->priorityAndFlags &= ~MapActionHandle::kRequested;
            // The strict comparison leaves a tie with the earlier handle. Priority 5 with both
            // bits set is stored as 23, and the shift by two gives 5 back.
            if (best == nullptr || handle->GetPriority() > best->GetPriority()) best = handle;
            link = &handle->nextHandle;
            continue;
        }
        // The link is not advanced here, since it already holds the next handle after the
        // unlinking.
        handle->priorityAndFlags &= ~(MapActionHandle::kRequested | MapActionHandle::kListed);
        *link = handle->nextHandle;
        handle->nextHandle = nullptr;
        // A dropped owner stays the owner until the hand-over below decides.
    }
    if (best == m_owner) return;
    // The old owner is asked while it is still recorded as the owner. If it refuses, nothing
    // changes and the next Update asks again, even when no handle wants the object.
    if (m_owner != nullptr && m_owner->OnOwnershipLost()) return;
    m_owner = best;
    if (m_owner != nullptr) m_owner->OnOwnershipGained();
}
