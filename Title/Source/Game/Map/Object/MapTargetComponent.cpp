#include "Title/Source/Game/Map/Object/MapTargetComponent.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace {

TargetManager* MapTargetTable() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetTargetManager() : nullptr;
}

}  // namespace

MapTargetComponent::MapTargetComponent(ZKKR::ZKAllocator* heap) : MapEntityComponent(-1), m_heap(heap) {}

MapTargetComponent::MapTargetComponent(TargetCtrl* borrowed) : MapEntityComponent(-1), m_target(borrowed) {}

// A component destroyed without being finalised still marks its target released: the table must
// not keep offering a target whose entity is gone.
MapTargetComponent::~MapTargetComponent() {
    if (m_owned) TargetManager::ReleaseTarget(m_target);
    DropTarget();
}

ZKRF::ZKRuntimeClass* MapTargetComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapTargetComponent>();
}

bool MapTargetComponent::Initialize() {
    TargetManager* targets = MapTargetTable();
    if (targets == nullptr) return false;
    DropTarget();
    // The table keeps its own reference until its next update, which may come after the area
    // that made this entity has freed its heap: the control lives on the table's heap when it
    // has one.
    ZKKR::ZKAllocator* heap = targets->GetAllocator() != nullptr ? targets->GetAllocator() : m_heap;
    if (heap == nullptr) heap = ZKKR::GetDefaultHeap();
    TargetMapCtrl* target = new (heap) TargetMapCtrl();
    if (target == nullptr) return false;
    target->AddReference();
    m_target = target;
    m_owned = true;
    if (!target->SetEntity(GetOwner())) {
        DropTarget();
        return false;
    }
    targets->AddTarget(target);
    return true;
}

void MapTargetComponent::Finalize() {
    if (m_target == nullptr) return;
    if (m_owned && MapTargetTable() != nullptr) TargetManager::ReleaseTarget(m_target);
    DropTarget();
}

void MapTargetComponent::DropTarget() {
    TargetCtrl* target = m_target;
    const bool owned = m_owned;
    m_target = nullptr;
    m_owned = false;
    if (owned) GameObject::ReleaseReference(target);
}
