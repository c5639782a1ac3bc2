/*
 * Ties a map action's updates to the streaming of its object. Initialize finds the ownership
 * component and joins the back-read listeners; a stream-in then puts the component in its task
 * slot and adds the proxy to the entity, and a stream-out undoes both. The proxy is a member, so
 * the entity only borrows it.
 */
#include "Title/Source/Game/Map/Object/MapActionComponent.h"

#include "Title/Source/Game/World/Entity/GameEntity.h"

MapActionComponent::MapActionComponent(zk_int32 priority, zk_uint8 objectKind)
    : MapEntityComponent(-1),
      MapActionHandle(priority),
      m_proxy(kProxyTaskSlot, this, &MapActionComponent::UpdateProxy),
      m_objectKind(objectKind) {}

MapActionComponent::~MapActionComponent() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    // The proxy is destroyed with this object, so it has to be off the entity's component list
    // first.
    DetachProxy();
}

ZKRF::ZKRuntimeClass* MapActionComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapActionComponent>();
}

bool MapActionComponent::Initialize() {
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return true;
    // A null ownership turns RequestOwnership into a no-op, which is how the excluded kind stays
    // out of the competition.
    ownership = m_objectKind == kNoOwnershipKind ? nullptr : owner->FindComponent<MapActionOwnershipComponent>();
    MapBackreadComponent* backread = owner->FindComponent<MapBackreadComponent>();
    // The listener test keeps a repeated Initialize from registering twice.
    if (backread != nullptr && !backread->HasListener(this)) backread->AddListener(this);
    return true;
}

void MapActionComponent::Finalize() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
    if (ownership != nullptr && (priorityAndFlags & kListed) != 0) ownership->RemoveHandle(this);
    ownership = nullptr;
}

void MapActionComponent::OnDetach() {
    if (!m_proxyAttached) return;
    SetUpdateGroup(-1);
    DetachProxy();
}

void MapActionComponent::Update(const GameFrameRecord* frame) { UpdateAction(frame); }

void MapActionComponent::OnBackreadActivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    if (streaming != 1) return;
    SetUpdateGroup(kTaskSlot);
    AttachProxy();
}

void MapActionComponent::OnBackreadDeactivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    if (streaming != 1) return;
    SetUpdateGroup(-1);
    DetachProxy();
}

void MapActionComponent::AttachProxy() {
    if (m_proxyAttached) return;
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return;
    owner->AddComponent(&m_proxy);
    m_proxyAttached = true;
}

void MapActionComponent::DetachProxy() {
    if (!m_proxyAttached) return;
    // The entity is taken from the proxy itself, so the removal goes to the entity the proxy is
    // on.
    if (GameEntity* owner = m_proxy.GetOwner()) owner->RemoveComponent(&m_proxy, false);
    m_proxyAttached = false;
}
