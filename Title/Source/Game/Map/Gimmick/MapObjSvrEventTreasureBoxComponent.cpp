/*
 * Compares the box's stored stamp with the server's current number whenever the base class asks
 * for the lot, places a lot or none, and then stores the number as the new stamp. The base state
 * handling decides when SpawnItemLot runs, and the inherited PlaceLot does the placing.
 * Separately, m_list records membership in the area's list from Initialize until Finalize or
 * destruction.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjSvrEventTreasureBoxComponent.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"

MapObjSvrEventTreasureBoxComponent::MapObjSvrEventTreasureBoxComponent(const MapParamRow& treasureRow,
                                                                       const MapParamRow& instanceRow)
    : MapObjTreasureBoxComponent(treasureRow, instanceRow, kSvrEventKind) {}

MapObjSvrEventTreasureBoxComponent::~MapObjSvrEventTreasureBoxComponent() {
    // Finalize clears m_list, so this acts just for a box destroyed while still listed.
    if (m_list != nullptr) m_list->Leave(this);
    m_list = nullptr;
}

ZKRF::ZKRuntimeClass* MapObjSvrEventTreasureBoxComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjSvrEventTreasureBoxComponent>();
}

bool MapObjSvrEventTreasureBoxComponent::Initialize() {
    if (!MapObjTreasureBoxComponent::Initialize()) return false;
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    MapAreaSvrEventTreasureBoxCtrl* list =
        map != nullptr ? FindAreaSvrEventTreasureBoxCtrl(map->GetArea()) : nullptr;
    // A box with no map entity or no list for its area still sets up; it is merely unlisted.
    if (list != nullptr) {
        list->Enter(this);
        m_list = list;
    }
    return true;
}

void MapObjSvrEventTreasureBoxComponent::Finalize() {
    if (m_list != nullptr) m_list->Leave(this);
    m_list = nullptr;
    MapObjTreasureBoxComponent::Finalize();
}

zk_uint32 MapObjSvrEventTreasureBoxComponent::GetObjectId() const {
    // The object's instance id, the first value of its instance row.
    const MapEntity* map = MapEntity::CastFrom(GetOwner());
    const MapParamRow& row = GetInstanceRow();
    if (map == nullptr || map->GetPartType() != 1 || !row.Holds(0, 4)) return 0;
    const zk_int32 id = static_cast<zk_int32>(row.U32(0));
    // An id of 0xFFFFFFFF reads as -1 and gives 0, which the callers take as having no stamp.
    return id > 0 ? static_cast<zk_uint32>(id) : 0;
}

zk_uint16 MapObjSvrEventTreasureBoxComponent::GetServerEventNumber() const {
    zk_uint16 number = 0;
    return MapObjLotPacks::GetServices().GetServerEventNumber(&number) ? number : 0;
}

zk_uint16 MapObjSvrEventTreasureBoxComponent::GetStamp() const {
    const zk_uint32 id = GetObjectId();
    return id != 0 ? MapObjLotPacks::GetServices().GetStamp(id) : 0;
}

void MapObjSvrEventTreasureBoxComponent::SpawnItemLot() {
    MapObjLotPackServices& services = MapObjLotPacks::GetServices();
    zk_uint16 current = 0;
    const bool hasContainer = services.GetServerEventNumber(&current);
    const bool hasTable = services.HasStampTable();
    const zk_uint16 stamp = hasTable ? GetStamp() : 0;
    // A stamp ahead of the server's number: the box is not tracked and keeps its stamp.
    const bool tracked = !hasTable || stamp == 0 || (hasContainer && current >= stamp);
    if (!tracked) return;
    // With stamp 3 and number 5, flag 1 is used and 5 is stored; with both at 5 nothing is placed.
    // An unstamped box also takes flag 1 once the number is above 0, and flag 0 when the number is
    // 0 or online is set up but not ready.
    const bool newer = services.IsOnlineSetUp() && !services.IsOnlineReady() ? false : stamp < current;
    if (newer)
        PlaceLot(1);
    else if (stamp == 0)
        PlaceLot(0);
    const zk_uint32 id = GetObjectId();
    if (hasTable && id != 0) services.SetStamp(id, current);
}

void RegisterMapObjSvrEventTreasureBoxComponent() {
    ZKRF::NameClass<MapObjSvrEventTreasureBoxComponent>(ZKRF_NAMES("MapObjSvrEventTreasureBoxComponent"));
    ZKRF::LinkBaseClass<MapObjSvrEventTreasureBoxComponent, MapObjTreasureBoxComponent>();
}
