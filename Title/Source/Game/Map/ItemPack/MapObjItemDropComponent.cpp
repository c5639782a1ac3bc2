/*
 * Gives a map object an item pack lying at it. The component rolls a lot through
 * MapObjLotPack::Place on the first activation its backread component reports with streaming 1,
 * then shows and hides the pack with later activations and the model's visibility. Between
 * showings the lot lives in the pack's link, from which a new pack is built. A spawn matrix is
 * worked out apart from the pack and reaches a live one through Follow on each Update. The game's
 * managers are reached through a services object that SetServices can replace.
 */
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapObjItemDropDetail {

MapObjLotPackServices* s_services = nullptr;

}  // namespace MapObjItemDropDetail

// Null while the world or its map manager is missing; IsAlive and Place test for that.
MapItemPackSystem* MapObjLotPackServices::GetPackSystem() const {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetItemPackSystem() : nullptr;
}

bool MapObjLotPackServices::IsOnlineSetUp() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetNetBasicManager() != nullptr;
}

bool MapObjLotPackServices::IsOnlineReady() const {
    // The online basic manager keeps no ready flag yet: ready once it is there.
    return IsOnlineSetUp();
}

bool MapObjLotPackServices::GetGameManagerFlag() const {
    return NetGetGameManagerFlag();
}

zk_int32 MapObjLotPackServices::GetPlayerStatusValue(zk_int32 index) const {
    // The player's game data keeps no status values yet.
    (void)index;
    return 1;
}

zk_float32 MapObjLotPackServices::NextRandomUnit() {
    GameWorld* game = GetGameWorld();
    // Without a world the draw is a fixed 0.
    return game != nullptr ? game->GetRandom().GetFloat() : 0.0f;
}

zk_int32 MapObjLotPackServices::GetCommonInt(zk_int32 index) const {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetEventCommonInt(index) : 0;
}

bool MapObjLotPackServices::GetServerEventNumber(zk_uint16* out) const {
    // No network parameter container holds the server's event number yet.
    (void)out;
    return false;
}

// Agrees with the next two: with no table, GetStamp reads 0 and SetStamp keeps nothing.
bool MapObjLotPackServices::HasStampTable() const {
    return false;
}

zk_uint16 MapObjLotPackServices::GetStamp(zk_uint32 objectId) const {
    (void)objectId;
    return 0;
}

void MapObjLotPackServices::SetStamp(zk_uint32 objectId, zk_uint16 stamp) {
    (void)objectId;
    (void)stamp;
}

void MapObjLotPackServices::FireBullet(GameEntity* object, zk_int32 bulletId) {
    MapBulletSlotComponent* slot =
        object != nullptr ? object->FindComponent<MapBulletSlotComponent>() : nullptr;
    if (slot != nullptr) slot->Fire(bulletId, bulletId, 3);
}

MapObjLotPackServices& MapObjLotPackServices::Default() {
    static MapObjLotPackServices services;
    return services;
}

void MapObjLotPacks::SetServices(MapObjLotPackServices* services) {
    // Only the pointer is kept: the object must outlive its use here, and null brings back the
    // default set.
    MapObjItemDropDetail::s_services = services;
}

MapObjLotPackServices& MapObjLotPacks::GetServices() {
    return MapObjItemDropDetail::s_services != nullptr ? *MapObjItemDropDetail::s_services
                                                       : MapObjLotPackServices::Default();
}

// A non-null id is not enough, since its pack may have left the system. True also proves that the
// pack system exists, which Drop and Follow rely on when they use it without a test.
bool MapObjLotPack::IsAlive() const {
    const MapItemPackSystem* packs = MapObjLotPacks::GetServices().GetPackSystem();
    return packs != nullptr && !m_link.id.IsNull() && packs->Exists(m_link.id);
}

void MapObjLotPack::Show(GameEntity* owner) {
    // Set even when no pack gets made, so it tells that showing was asked for, not that a pack
    // lies there.
    m_shown = true;
    MapItemPackOwner::ShowLinkPack(m_link, GameEntityHandle::FromMapEntity(MapEntity::CastFrom(owner)), 0,
                                   m_spawnMatrix);
}

void MapObjLotPack::Hide() {
    m_shown = false;
    // The lot stays in the link, so the next Show can build the pack again from the slots left.
    MapItemPackOwner::HideLinkPack(m_link);
}

void MapObjLotPack::Drop(bool immediate) {
    if (IsAlive()) MapObjLotPacks::GetServices().GetPackSystem()->Remove(m_link.id, immediate);
    // Cleared whether or not a pack was alive; the rest of the link stays for Reset or Restore to
    // replace.
    m_link.id = MapItemPackId::Null();
}

void MapObjLotPack::Reset() {
    // A reset object's pack goes at once: it is not picked up or faded out.
    Drop(true);
    // Comes after Drop, which needs the link's id to find the pack.
    m_link.Reset();
    m_shown = false;
}

void MapObjLotPack::Restore(zk_int32 lotId, zk_uint32 saveWord) {
    Drop(false);
    // Only the link is loaded; a pack appears when Show next builds one from it.
    m_link.Load(saveWord, lotId);
}

bool MapObjLotPack::Place(MapEntity* entity, const MapParamRow& instanceRow, zk_int32 flag, bool stateTwo) {
    if (IsAlive()) return false;
    // Must precede the request, which copies m_spawnMatrix as the pack's starting place.
    ComputeSpawnPoint(entity, 1.0f);
    MapObjLotPackServices& services = MapObjLotPacks::GetServices();
    const zk_int32 lotType = flag != 0 ? kMapItemLotSvrEvent : kMapItemLotOther;
    MapItemLotChoice choice;
    MapItemLot::MakeItemLot(&choice, instanceRow, entity != nullptr ? entity->GetItemLevel() : 0, flag != 0);
    // A choice of no lot (id 0) stays no lot; only a real choice is swapped.
    if (stateTwo && choice.lotId != 0) choice.lotId = kStateTwoLotId;

    MapItemLotRequest lot;
    lot.lotType = lotType;
    lot.lotId = choice.lotId;
    lot.bonus = choice.bonus;
    lot.excludedMask = m_link.offeredMask;
    lot.bonusFlag = 0;
    if (!MapItemLot::RollLot(lot)) return false;

    MapItemPackSystem* packs = services.GetPackSystem();
    if (packs == nullptr) return false;
    MapItemPackRequest request;
    request.kind = 0;
    request.contents = lot.contents;
    request.matrix = m_spawnMatrix;
    request.creator = GameEntityHandle::FromMapEntity(entity);
    // A freshly rolled pack is given motion; ShowLinkPack sets none of these when it rebuilds one.
    request.gravity = MapItemPackRequest::kGravity;
    request.forwardSpeed = MapItemPackRequest::kForwardSpeed;
    request.deceleration = MapItemPackRequest::kDeceleration;
    const MapItemPackId id = packs->Create(request);
    if (id.IsNull()) return false;
    // Done last, so a failed roll or creation leaves the link as it was; only the spawn matrix has
    // changed by then.
    m_link.TakeLot(id, lot);
    return true;
}

void MapObjLotPack::ComputeSpawnPoint(GameEntity* entity, zk_float32 factor) {
    const Matrix44 m = GetEntityDummyPolyMatrix(entity, kSpawnDummyPoly);
    const Vector4 at = m.row[3];
    Vector4 target = at;
    if (MapItemPackSystem* packs = MapObjLotPacks::GetServices().GetPackSystem()) {
        // The ray runs from above down to the dummy point and ends there, so floor below that
        // point is not found and the target stays the point itself.
        const Vector4 from{at.x, at.y + kFloorRayLift, at.z, 1.0f};
        const MapItemPackRayHit hit = packs->GetServices().CastRay(kFloorRayLayer, from, at);
        if (hit.hit) target = Vector4{hit.point.x, hit.point.y, hit.point.z, 1.0f};
    }
    // 0 gives the dummy point, 1 the hit: with at.y 10, a hit at 10.4 and factor 0.5 the pack lies
    // at 10.2. The rotation stays the dummy's.
    const zk_float32 f = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
    m_spawnMatrix = m;
    m_spawnMatrix.row[3] = Vector4{at.x + (target.x - at.x) * f, at.y + (target.y - at.y) * f,
                                   at.z + (target.z - at.z) * f, 1.0f};
}

void MapObjLotPack::Follow() const {
    if (IsAlive()) MapObjLotPacks::GetServices().GetPackSystem()->SetMatrix(m_link.id, m_spawnMatrix);
}

bool IsMapObjModelShown(const GameEntity* entity) {
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map == nullptr) return false;
    // The component cache answers where the entity has one; a search of the chain otherwise.
    const MapModelComponent* model = GetMapModelComponent(map);
    if (model == nullptr) model = map->FindComponent<MapModelComponent>();
    return model != nullptr && model->IsVisible();
}

MapObjItemDropComponent::MapObjItemDropComponent(const MapParamRow& instanceRow)
    : MapEntityComponent(10), m_instanceRow(instanceRow) {}

MapObjItemDropComponent::~MapObjItemDropComponent() {
    // Takes this object off the backread component's listeners before it goes, so no call reaches
    // it afterwards.
    Finalize();
}

ZKRF::ZKRuntimeClass* MapObjItemDropComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjItemDropComponent>();
}

bool MapObjItemDropComponent::Initialize() {
    // A second Initialize would otherwise leave the first registration in place.
    Finalize();
    MapEntity* map = MapEntity::CastFrom(GetOwner());
    MapBackreadComponent* backread = map != nullptr ? map->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) {
        backread->AddListener(this);
        m_listening = backread;
    }
    m_pack.Reset();
    return true;
}

void MapObjItemDropComponent::Finalize() {
    if (m_listening != nullptr) m_listening->RemoveListener(this);
    m_listening = nullptr;
}

void MapObjItemDropComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    m_pack.Follow();
}

bool MapObjItemDropComponent::IsShowable() const {
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    return map != nullptr && map->IsLevelAvailable(-1) && IsMapObjModelShown(map);
}

void MapObjItemDropComponent::ShowOrHide(bool visible) {
    if (!visible) {
        m_pack.Hide();
        return;
    }
    m_pack.Show(GetOwner());
    // Changes only m_spawnMatrix; the pack itself moves there at the next Update.
    if (m_pack.IsAlive()) m_pack.ComputeSpawnPoint(GetOwner(), 1.0f);
}

void MapObjItemDropComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level,
                                                 zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming != 1) return;
    if (m_spawned == 0) {
        // Slots already offered mean the link holds a lot from before, so none is rolled and
        // ShowOrHide rebuilds the pack from what is left.
        if (m_pack.GetOfferedMask() == 0)
            m_pack.Place(MapEntity::CastFrom(GetOwner()), m_instanceRow, 0, false);
        // Set even when Place made nothing, so a later activation does not roll again; RespawnLot
        // still can.
        m_spawned = 1;
    }
    ShowOrHide(IsMapObjModelShown(GetOwner()));
}

void MapObjItemDropComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                                   zk_uint8 streaming) {
    (void)component;
    (void)level;
    if (streaming == 1) m_pack.Hide();
}

void MapObjItemDropComponent::OnModelVisibility(bool visible) {
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    // Goes by the visibility passed in rather than asking the model.
    ShowOrHide(visible && map != nullptr && map->IsLevelAvailable(-1));
}

void MapObjItemDropComponent::RespawnLot() {
    // Place refuses while a pack is alive, so the old one must go first.
    m_pack.Reset();
    m_pack.Place(MapEntity::CastFrom(GetOwner()), m_instanceRow, 0, false);
    ShowOrHide(IsShowable());
}

void MapObjItemDropComponent::Reposition() {
    m_pack.ComputeSpawnPoint(GetOwner(), 1.0f);
}

void RegisterMapObjItemDropComponent() {
    // Names the runtime class that GetRuntimeClass returns; the next line ties it to its base.
    ZKRF::NameClass<MapObjItemDropComponent>(ZKRF_NAMES("MapObjItemDropComponent"));
    ZKRF::LinkBaseClass<MapObjItemDropComponent, MapEntityComponent>();
}
