#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapGeneralLocationRules {
TargetManager* Targets() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetTargetManager() : nullptr;
}
}  // namespace MapGeneralLocationRules

MapGeneralLocation::MapGeneralLocation(const MapGeneralLocationSetup& setup)
    : m_region(setup.row), m_eventId(setup.eventId) {}

MapGeneralLocation::~MapGeneralLocation() {
    DropTarget();
}

ZKRF::ZKRuntimeClass* MapGeneralLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralLocation>();
}

bool MapGeneralLocation::Activate() {
    TargetManager* targets = MapGeneralLocationRules::Targets();
    if (targets == nullptr) return true;
    // A second activation replaces the target rather than leaving the first one registered.
    if (m_target != nullptr) {
        TargetManager::ReleaseTarget(m_target);
        DropTarget();
    }
    // The target lives on the table's heap: the area's heaps may go before the table drops a
    // released row.
    ZKKR::ZKAllocator* heap = targets->GetAllocator();
    m_target = heap != nullptr ? new (heap) TargetMapGeneralLocationCtrl()
                               : new (std::nothrow) TargetMapGeneralLocationCtrl();
    // Without memory the location still works; only the AI cannot aim at it.
    if (m_target == nullptr) return true;
    m_target->AddReference();
    m_target->SetEntity(this);
    targets->AddTarget(m_target);
    return true;
}

void MapGeneralLocation::Deactivate() {
    if (MapGeneralLocationRules::Targets() == nullptr || m_target == nullptr) return;
    TargetManager::ReleaseTarget(m_target);
    DropTarget();
}

void MapGeneralLocation::DropTarget() {
    if (m_target == nullptr) return;
    // The table may keep the control until its next update: it must not point at a location that
    // is gone by then.
    m_target->SetEntity(nullptr);
    GameObject::ReleaseReference(m_target);
    m_target = nullptr;
}

bool MapGeneralLocation::IsKindOf(const ZKRF::ZKRuntimeClass* cls) const {
    return ZKRF::IsInChain(GetRuntimeClass(), cls);
}

Vector4 MapGeneralLocation::GetPosition() const {
    const EventLocationRow& row = m_region.GetRow();
    return Vector4{row.position[0], row.position[1], row.position[2], 1.0f};
}

Vector4 MapGeneralLocation::GetAngles() const {
    const EventLocationRow& row = m_region.GetRow();
    return Vector4{row.rotation[0], row.rotation[1], row.rotation[2], 0.0f};
}

void MapGeneralLocation::SetPosition(zk_float32 x, zk_float32 y, zk_float32 z) {
    m_region.SetPosition(x, y, z);
}

bool MapGeneralLocation::ContainsEntity(const GameEntity* entity) const {
    if (entity == nullptr) return false;
    Matrix44 matrix = Matrix44::Identity();
    GetEntityWorldMatrix(&matrix, entity);
    const Vector4& t = matrix.row[3];
    return IsPointInside(Vector4{t.x, t.y, t.z, 1.0f});
}
