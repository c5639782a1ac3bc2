/*
 * Carries a map entity from set-up to teardown and answers what other code asks of it in between.
 * Initialize copies what it needs out of the layout records and builds the component cache;
 * SetComponents then takes the back-read component from that cache and keeps an array of the
 * attached components. Finalize undoes both, and the destructor runs it too. The draw mask is held
 * twice, as four 32-bit words and as two 64-bit words, and the code that sets one sets the other.
 * Level queries are passed to the back-read component and model queries to the model component,
 * with a neutral answer when it is absent.
 */
#include "Title/Source/Game/Map/Entity/MapEntity.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactoryComponents.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"

namespace MapEntityDetail {

// Runs while the GameEntity base is being constructed, so it is a free function that touches no
// member of the entity. Groups given by the caller win over the game world's.
GameEntityUpdateGroups* DefaultUpdateGroups(GameEntityUpdateGroups* groups) {
    if (groups != nullptr) return groups;
    GameWorld* manager = GetGameWorld();
    return manager != nullptr ? manager->GetEntityUpdateGroups() : nullptr;
}

// Allocation and release both resolve the heap here, so a null allocator leads to the default heap
// on both sides and a block returns to the heap it came from.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

// The part's zone from its layout record; a part without one (no record, or a value outside
// 1..16) lies in the area's first zone, said once for the area.
zk_uint8 ZoneOf(MapAreaCtrl& area, const MsbPartEntry& part) {
    const zk_uint8 zone = part.IsValid() ? part.GetZone() : 0;
    if (zone >= 1 && zone <= MapEntity::kZoneCount) return zone;
    // The flag sits on the area, not the part, so a layout with hundreds of zoneless parts writes
    // one trace line.
    if (!area.zoneDefaulted) {
        area.zoneDefaulted = true;
        ZKKR::TraceWithCategory("Map", "area %08x: a part names no zone (1-16); it lies in zone %u",
                                static_cast<unsigned>(area.mapId), static_cast<unsigned>(MapEntity::kDefaultZone));
    }
    return MapEntity::kDefaultZone;
}

}  // namespace MapEntityDetail

MapEntity::MapEntity(ZKKR::ZKAllocator* allocator, zk_uint8 kind, GameEntityUpdateGroups* groups)
    : GameEntity(MapEntityDetail::DefaultUpdateGroups(groups)), m_allocator(allocator), m_kind(kind) {}

// The qualified call names this class's own version. It has to run here, while the members and the
// component chain that it takes apart still exist.
MapEntity::~MapEntity() { MapEntity::Finalize(); }

ZKRF::ZKRuntimeClass* MapEntity::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<MapEntity>(); }

// Writes the mask directly instead of through SetDrawMask, so neither the model component nor the
// change callback hears of the first mask. A null area leaves map id, zone and slots as they were.
bool MapEntity::Initialize(MapAreaCtrl* area, const MsbPartEntry& part, const MsbModelEntry& model) {
    m_area = area;
    SetLayoutPartRecord(part);
    m_modelEntry = model;
    m_matrix = part.IsValid() ? part.GetMatrix() : Matrix44::Identity();
    MapGroupMask mask;
    if (part.IsValid()) part.GetDrawGroups(mask.words);
    m_drawMask = mask;
    // Word 0 fills the low half and word 1 the high half: words 1 and 2 give 0x0000000200000001.
    drawGroups[0] = mask.words[0] | (static_cast<zk_uint64>(mask.words[1]) << 32);
    drawGroups[1] = mask.words[2] | (static_cast<zk_uint64>(mask.words[3]) << 32);
    if (area != nullptr) {
        m_mapId = area->mapId;
        zoneByte = MapEntityDetail::ZoneOf(*area, part);
        // A negative slot leaves both slot fields unchanged. The block slot keeps 16 bits but the
        // area slot only 6, so slot 70 is stored as 70 and as 6.
        if (area->slot >= 0) {
            m_blockSlot = static_cast<zk_uint16>(area->slot);
            SetAreaSlot(static_cast<zk_uint8>(area->slot));
        }
    }
    // A second Initialize reuses the cache object and only builds it again.
    if (m_cache == nullptr) {
        m_cache = new (MapEntityDetail::HeapOf(m_allocator)) MapEntityComponentCache(m_kind);
        if (m_cache == nullptr) return false;
    }
    m_cache->Build(*this);
    return true;
}

void MapEntity::RebuildComponentCache() {
    if (m_cache != nullptr) m_cache->Build(*this);
}

// Call this after the cache was built with the components attached, because the back-read pointer
// is looked up first. Replacing an earlier array frees only its pointers, not the components they
// name. A count of 0 keeps no array and still succeeds.
bool MapEntity::SetComponents(GameEntityComponent* const* components, zk_int32 count) {
    m_backread = GetMapBackreadComponent(this);
    ReleaseComponentArray();
    if (count > 0 && components != nullptr) {
        void* block = ZKKR::HeapNew(sizeof(GameEntityComponent*) * static_cast<zk_size_t>(count),
                                    alignof(GameEntityComponent*), MapEntityDetail::HeapOf(m_allocator));
        if (block == nullptr) return false;
        m_components = static_cast<GameEntityComponent**>(block);
        for (zk_int32 i = 0; i < count; ++i) m_components[i] = components[i];
        m_componentCount = static_cast<zk_uint16>(count);
    }
    return true;
}

void MapEntity::ReleaseComponentArray() {
    if (m_components != nullptr) ZKKR::HeapDelete(m_components, MapEntityDetail::HeapOf(m_allocator));
    m_components = nullptr;
    m_componentCount = 0;
}

void MapEntity::ReleaseCache() {
    if (m_cache != nullptr) ZKKR::DeleteObject(m_cache, MapEntityDetail::HeapOf(m_allocator));
    m_cache = nullptr;
}

// Works in three passes: every component is finalized while its siblings are still attached, then
// all are detached, and only then is any deleted. Merging the passes would let a component's
// Finalize meet siblings that are already gone. Pointers and count end up cleared, so a repeated
// call finds nothing to do.
void MapEntity::Finalize() {
    if (m_backread != nullptr) m_backread->NotifyDestroy();
    m_backread = nullptr;
    for (zk_int32 i = m_componentCount - 1; i >= 0; --i)
        if (m_components[i] != nullptr) m_components[i]->Finalize();
    for (zk_int32 i = m_componentCount - 1; i >= 0; --i)
        if (m_components[i] != nullptr) RemoveComponent(m_components[i], false);
    for (zk_int32 i = m_componentCount - 1; i >= 0; --i) {
        GameEntityComponent* component = m_components[i];
        // The cast to void* yields the start of the complete object, whatever base the pointer
        // refers to, and the allocator is looked up from that address.
        if (component != nullptr) ZKKR::DeleteObject(component, ZKKR::GetAllocatorOf(dynamic_cast<void*>(component)));
    }
    ReleaseComponentArray();
    ReleaseCache();
    m_area = nullptr;
    SetLayoutPartRecord(MsbPartEntry());
    m_modelEntry = MsbModelEntry();
}

void MapEntity::SetChangeCallback(ChangeCallback callback, void* data) {
    // Prefab chains are short; the bound stops one that loops back on itself.
    constexpr zk_int32 kMaxChain = 64;
    MapEntity* entity = this;
    for (zk_int32 step = 0; entity != nullptr && step < kMaxChain; ++step) {
        entity->m_changeCallback = callback;
        entity->m_changeData = data;
        if (entity->m_kind != kKindPrefabPart) break;
        const PrefabOwnerComponent* owner = entity->FindComponent<PrefabOwnerComponent>();
        MapEntity* next = owner != nullptr ? owner->GetOwner(0) : nullptr;
        // Catches an owner that is the starting entity or the current one; a loop that closes
        // further up is ended by the step limit.
        if (next == this || next == entity) break;
        entity = next;
    }
}

// Computed from the record on each call, so it still gives the placed transform after SetMatrix
// has moved the entity.
void MapEntity::GetLayoutMatrix(Matrix44* out) const {
    if (out != nullptr) *out = m_partRecord.IsValid() ? m_partRecord.GetMatrix() : Matrix44::Identity();
}

// The model component is told before the new mask is stored, and the callback comes last, so a
// listener that reads the entity sees both forms of the new mask.
void MapEntity::SetDrawMask(const MapGroupMask& mask) {
    if (mask == m_drawMask) return;
    if (MapModelComponent* model = GetMapModelComponent(this)) model->SetDrawMask(mask);
    m_drawMask = mask;
    drawGroups[0] = mask.words[0] | (static_cast<zk_uint64>(mask.words[1]) << 32);
    drawGroups[1] = mask.words[2] | (static_cast<zk_uint64>(mask.words[3]) << 32);
    if (m_changeCallback != nullptr) m_changeCallback(this, m_changeData);
}

// The masks are zeroed first, so an empty record leaves no groups of the previous part behind.
// Display groups set through SetDisplayGroups are overwritten as well.
void MapEntity::SetLayoutPartRecord(const MsbPartEntry& part) {
    m_partRecord = part;
    m_displayGroups = MapGroupMask();
    m_floorGroups = MapGroupMask();
    m_navigationGroups = MapGroupMask();
    if (!part.IsValid()) return;
    part.GetDisplayGroups(m_displayGroups.words);
    part.GetFloorGroups(m_floorGroups.words);
    part.GetNavigationGroups(m_navigationGroups.words);
}

bool MapEntity::IsInAreaGroups() const {
    GameWorld* manager = GetGameWorld();
    MapManager* maps = manager != nullptr ? manager->GetMapManager() : nullptr;
    if (maps == nullptr) return false;
    // Looks the area up by slot at each call instead of using the stored area pointer, so the
    // answer follows whichever area the manager has there now.
    const MapAreaCtrl* area = maps->GetAreaCtrl(m_blockSlot);
    if (area == nullptr) return false;
    for (zk_int32 i = 0; i < 4; ++i)
        if ((m_drawMask.words[i] & area->groupMasks[0].words[i]) != 0) return true;
    return false;
}

// Prefab parts are let through as well as objects; the tier comes from the object group in the
// part record.
zk_int32 MapEntity::GetItemLevel() const {
    if (m_kind != kKindObject && m_kind != kKindPrefabPart) return 0;
    return MapItemLot::GetLotTier(m_partRecord.GetObjectGroup());
}

void MapEntity::GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) {
    if (MapModelComponent* model = GetMapModelComponent(this)) model->GetDummyPolyInfo(id, out, m_matrix);
}

void* MapEntity::QueryAction(const void* record) {
    (void)record;
    return nullptr;
}

bool MapEntity::IsLevelAvailable(zk_int32 index) const {
    if (m_backread == nullptr) return false;
    // Each level takes three load states: index -1 or 0 needs state 3, index 1 needs 6, index 2
    // needs 9.
    const zk_int32 n = index == -1 ? 0 : index;
    return m_backread->GetLoadState() >= 3 * (n + 1);
}

void MapEntity::SetPartState(zk_int32 value) {
    if (m_backread != nullptr) m_backread->SetWantedLevel(value);
}

zk_uint8 MapEntity::TestPartState(zk_int32 value) const {
    return m_backread != nullptr && m_backread->IsReady(value) ? 1 : 0;
}

bool MapEntity::NotifyPart() { return m_backread != nullptr && m_backread->IsSettled(); }

ZKRF::ZKRuntimeClass* PXUserDataMapEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PXUserDataMapEntity>();
}

PXUserDataMapEntity* GetMapEntityUserData(const PXEntity* entity) {
    PXUserData* userData = entity != nullptr ? entity->GetUserData() : nullptr;
    // The runtime class check is what makes the static_cast below valid, since a body's user data
    // may belong to another kind of owner.
    if (userData == nullptr ||
        !ZKRF::IsInChain(userData->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PXUserDataMapEntity>()))
        return nullptr;
    return static_cast<PXUserDataMapEntity*>(userData);
}

// Within this list MapEntityComponent is named and linked before the back-read and physics
// components that use it as their base; keep a new class after its base in the same way.
void RegisterTitleMapModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<PXUserDataMapEntity>(ZKRF_NAMES("PXUserDataMapEntity"));
    ZKRF::LinkBaseClass<PXUserDataMapEntity, PXUserDataGameEntity>();
    ZKRF::NameClass<MapEntity>(ZKRF_NAMES("MapEntity"));
    ZKRF::LinkBaseClass<MapEntity, GameEntity>();
    ZKRF::NameClass<MapEntityComponent>(ZKRF_NAMES("MapEntityComponent"));
    ZKRF::LinkBaseClass<MapEntityComponent, GameEntityComponent>();
    ZKRF::NameClass<MapBackreadComponent>(ZKRF_NAMES("MapBackreadComponent"));
    ZKRF::LinkBaseClass<MapBackreadComponent, MapEntityComponent>();
    ZKRF::NameClass<MapPhysicsComponent>(ZKRF_NAMES("MapPhysicsComponent"));
    ZKRF::LinkBaseClass<MapPhysicsComponent, MapEntityComponent>();
    RegisterMapEntityComponentClasses();
    RegisterMapEntityFactoryComponents();
    RegisterMapObjCollideComponents();
    RegisterMapObjBreakCtrlClasses();
    RegisterMapBackreadComponents();
    RegisterMapObjGimmickComponents();
    RegisterMapObjDoorComponents();
    RegisterMapObjWhiteDoorComponents();
    RegisterMapGiClasses();
    MapAreaFiles::RegisterMapAreaFileClasses();
    RegisterMapGeneralLocationClasses();
}
