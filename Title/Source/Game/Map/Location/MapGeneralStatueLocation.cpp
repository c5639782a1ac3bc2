/*
 * Snapping supplies the position and the ground handle, and placing hands the statue the
 * location's matrix with that ground's draw mask. Ground and statue are kept as handles and
 * resolved again at each use, not held as pointers. Placing before any ray has hit therefore
 * works, but with the empty mask.
 */
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"

#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/GameWorld.h"

MapGeneralStatueLocation::MapGeneralStatueLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup) {}

ZKRF::ZKRuntimeClass* MapGeneralStatueLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralStatueLocation>();
}

bool MapGeneralStatueLocation::SnapToGround() {
    Vector4 hit;
    GameEntity* ground = nullptr;
    // With the position at height 10 the ray runs from 11 down to 8. A miss changes nothing, so a
    // location snapped earlier keeps its place and ground and still answers true.
    if (ProbeGround(&hit, GetPosition(), kGroundRayUp, kGroundRayLength, &ground)) {
        SetPosition(hit.x, hit.y, hit.z);
        m_ground = GameEntityHandle::FromEntity(ground);
    }
    return !m_ground.IsEmpty();
}

MapGroupMask MapGeneralStatueLocation::GetGroundDrawMask() const {
    const MapEntity* ground = nullptr;
    if (m_ground.GetKind() == kGameEntityHandleMapEntity)
        ground = m_ground.GetMapEntity();
    else if (m_ground.GetKind() == kGameEntityHandleMapHit)
        ground = m_ground.GetMapHit();
    return ground != nullptr ? ground->GetDrawMask() : MapGroupMask();
}

MapObjStatueComponent* MapGeneralStatueLocation::FindStatueGimmick(GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjStatueComponent>() : nullptr;
}

void MapGeneralStatueLocation::PlaceStatue(MapObjStatueComponent* statue, const BloodstainParam* sign) {
    IBloodstainSetCtrl* bloodstains = GetBloodstainSetCtrl();
    if (bloodstains == nullptr) return;
    // Hidden before the new one is placed: if the same statue is passed again, the opposite order
    // would leave it hidden.
    if (MapObjStatueComponent* before = FindStatueGimmick(m_statue.GetEntity())) before->Hide();
    if (statue != nullptr) statue->Place(GetWorldMatrix(), GetGroundDrawMask());
    bloodstains->GetHandle(&m_recordId, sign);
    m_statue = statue != nullptr ? GameEntityHandle::FromEntity(statue->GetOwner()) : GameEntityHandle();
}
