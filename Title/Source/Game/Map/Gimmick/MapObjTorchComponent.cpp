/*
 * Runs a countdown that puts a burning torch out. Light and the stream-in of the non-owning side
 * fill m_remaining from the row, Update drains it, and the owning side's stream-in subtracts the
 * time spent away. Initialize settles the two flags that steer this, so it must run before Update
 * or OnBackreadActivate.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapObjTorchComponentDetail {

zk_float32 AtLeastZero(zk_float32 value) { return value > 0.0f ? value : 0.0f; }

// The time the object's back-read component has spent in its present load state: the object
// back-read for objects, the prefab-part back-read otherwise; 0 without one.
zk_float32 TimeAway(const GameEntity* owner) {
    const MapEntity* map = MapEntity::CastFrom(owner);
    if (map == nullptr) return 0.0f;
    const ZKRF::ZKRuntimeClass* wanted = map->GetKind() == MapEntity::kKindObject
                                             ? ZKRF::GetRuntimeClassOf<MapObjBackreadComponent>()
                                             : ZKRF::GetRuntimeClassOf<MapPrefabPartsBackreadComponent>();
    // The class must match exactly: a component of a derived class is passed over, and the first
    // match ends the walk.
    for (GameEntityComponent* at = map->GetFirstComponent(); at != nullptr; at = at->GetNext())
        if (at->GetRuntimeClass() == wanted) return static_cast<const MapObjBackreadComponent*>(at)->GetTimeInState();
    return 0.0f;
}

}  // namespace MapObjTorchComponentDetail

MapObjTorchComponent::MapObjTorchComponent(const MapParamRow& torchRow)
    : MapObjGimmickComponent(kActiveTaskSlot, 0), m_row(torchRow) {}

ZKRF::ZKRuntimeClass* MapObjTorchComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjTorchComponent>();
}

bool MapObjTorchComponent::Initialize() {
    if (!MapObjGimmickComponent::Initialize()) {
        Finalize();
        return false;
    }
    // Offline the member keeps its default of 1, so this side owns the time.
    if (NetIsOnlineSetUp()) m_authoritative = NetGetGameManagerFlag() ? 0 : 1;
    // The row is tested first, so the burn time is not read from a missing row.
    m_burnsForEver = !m_row.Exists() || BurnTime() < 0.0f ? 1 : 0;
    return true;
}

void MapObjTorchComponent::Update(const GameFrameRecord* frame) {
    GameWorld* game = GetGameWorld();
    if (game == nullptr || !game->IsInGame()) return;
    MapObjGimmickComponent::Update(frame);
    // The countdown runs in every state and stops at zero: 0.01 left and a frame of 0.03 gives 0.
    // A null frame takes nothing off.
    m_remaining = MapObjTorchComponentDetail::AtLeastZero(m_remaining - (frame != nullptr ? frame->frameTime : 0.0f));
    if (m_burnsForEver == 0 && GetStateActState() == kStateBurning && m_remaining <= 0.0f) {
        SetStateActState(kStateOut);
        m_remaining = 0.0f;
    }
}

bool MapObjTorchComponent::GivesLight() { return GetStateActState() == kStateBurning; }

void MapObjTorchComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    MapObjGimmickComponent::OnBackreadActivate(component, level, streaming);
    // With 40 seconds left and 15 away, 25 remain; with 60 away the result is 0, and the next
    // in-game Update puts out a burning torch that has a time limit.
    if (m_authoritative != 0)
        m_remaining = MapObjTorchComponentDetail::AtLeastZero(m_remaining -
                                                              MapObjTorchComponentDetail::TimeAway(GetOwner()));
    else if (m_row.Exists())
        m_remaining = BurnTime();
}

zk_uint8 MapObjTorchComponent::GetInitialState() const {
    return !m_row.Exists() || m_row.U8(kLitAtStartAt) != 0 ? kStateBurning : kStateOut;
}

bool MapObjTorchComponent::Light(GameEntity* actor) {
    const MapCharacterServices& characters = GetMapCharacterServices();
    const ChrStatusRecord* status = characters.GetStatusRecord(characters.AsCharacter(actor));
    if (actor == nullptr || status == nullptr || !status->GetStatusFlag(ChrStatusFlag::ObjGenerate)) return false;
    // Lighting a torch that already burns restarts the full time and does not add to it. A
    // negative burn time is stored as it is, and m_burnsForEver keeps Update from putting the
    // torch out.
    SetStateActState(kStateBurning);
    if (m_row.Exists()) m_remaining = BurnTime();
    return true;
}
