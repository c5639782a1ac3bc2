/*
 * Ties a component to its owner in two separate spans: the back-read chain from Initialize to
 * Finalize, and the user data's map entity from OnAttached to OnDetach.
 */
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"

MapPhysicsComponent::~MapPhysicsComponent() { LeaveBackread(); }

ZKRF::ZKRuntimeClass* MapPhysicsComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPhysicsComponent>();
}

bool MapPhysicsComponent::Initialize() {
    // Leaving first keeps a repeated Initialize from adding this listener twice.
    LeaveBackread();
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

void MapPhysicsComponent::Finalize() { LeaveBackread(); }

void MapPhysicsComponent::LeaveBackread() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

void MapPhysicsComponent::OnAttached() { m_userData.SetMapEntity(MapEntity::CastFrom(GetOwner())); }

void MapPhysicsComponent::OnDetach() { m_userData.SetMapEntity(nullptr); }
