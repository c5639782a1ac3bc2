/*
 * Turns the parts of a map layout into entities with the components their kind calls for. For an
 * object it resolves the parameter rows, makes a bare entity, gathers components in a list on the
 * caller's stack and commits that list, which attaches them together and then sets them up one by
 * one. Between BeginList and CommitList the shared m_current says which list AddComponent fills,
 * so the two calls must be paired. Committing a prefab owner can lead back into this factory
 * through CreatePartsEntity, which builds a part from the owner's layout part and loader.
 */
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"

#include <cstring>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Stream/MapBackreadParts.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactoryComponents.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelRumbleCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Object/MapObjectParamQueries.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjRopeComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjSvrEventTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace MapEntityFactoryDetail {

// Instance kinds that choose a gimmick.
constexpr zk_uint8 kTreasureKinds[] = {1, 28, 29};
// Kept apart from kTreasureKinds because it gets a component of its own, although its row comes
// from the same treasure box table.
constexpr zk_uint8 kSvrEventTreasureKind = 36;
constexpr zk_uint8 kDoorKinds[] = {2, 3};
constexpr zk_uint8 kWhiteDoorKind = 6;
constexpr zk_uint8 kBonfireKind = 7;
constexpr zk_uint8 kTorchKinds[] = {10, 39};
// Rope, ladder and statue kinds have no parameter row: ResolveRows leaves gimmickRow empty for
// them and AddObjectComponents does not ask for one.
constexpr zk_uint8 kRopeKind = 5;
constexpr zk_uint8 kLadderKinds[] = {4, 18, 26};
constexpr zk_uint8 kStatueKind = 35;
// The GD row's flag byte; bit 0 makes a category-0 object take category 1's default row.
constexpr zk_size_t kGdFlagsAt = 9;
// Bytes 11 and 12: the two colour bytes an object's model instance starts with.
constexpr zk_size_t kGdColourAt = 11;

template <zk_size_t N>
bool IsOneOf(zk_uint8 kind, const zk_uint8 (&kinds)[N]) {
    for (zk_uint8 k : kinds)
        if (k == kind) return true;
    return false;
}

ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

// A component on the heap; null when it cannot be allocated (the list leaves it out).
template <class T, class... Args>
T* Make(ZKKR::ZKAllocator* heap, Args&&... args) {
    return new (HeapOf(heap)) T(std::forward<Args>(args)...);
}

// Does for a table held by the area what MapParamRow::Find does for the shared tables: the row's
// bytes and their count are put together as a MapParamRow. The row points into the table's memory,
// so it must not outlive the table.
MapParamRow AreaRowOf(const ParamTable& table, zk_uint32 id) {
    MapParamRow row;
    const ParamRowView view = table.GetRowById(id);
    row.data = static_cast<const zk_uint8*>(view.data);
    row.size = table.GetRowBytes(row.data);
    return row;
}

// The dynamic_cast to void* gives the address of the complete object, which is the block the
// allocator lookup has to be asked about; the address of a base subobject could differ from it.
void DeleteComponent(GameEntityComponent* component) {
    if (component != nullptr)
        ZKKR::DeleteObject(component, ZKKR::GetAllocatorOf(dynamic_cast<void*>(component)));
}

}  // namespace MapEntityFactoryDetail

// Without a container the tables come back in their default state, so the factory can still be
// used where no parameters are loaded.
MapEntityFactoryTables MapEntityFactoryTables::From(const MapParamContainer* params) {
    MapEntityFactoryTables tables;
    if (params == nullptr) return tables;
    tables.objectParam = params->GetTable(MapParamContainer::kMapObjectParam);
    tables.gdParam = params->GetTable(MapParamContainer::kMapObjectGDParam);
    tables.instanceTypeParam = params->GetTable(MapParamContainer::kMapObjectInstanceTypeParam);
    tables.doorParam = params->GetTable(MapParamContainer::kMapObjectDoorParam);
    tables.whiteDoorParam = params->GetTable(MapParamContainer::kMapObjectWhiteDoorParam);
    tables.bonfireParam = params->GetTable(MapParamContainer::kMapObjectBonfireParam);
    tables.torchParam = params->GetTable(MapParamContainer::kMapObjectTorchParam);
    tables.defaultInstanceParam = params->GetTable(MapParamContainer::kMapObjectDefaultInstanceParam);
    return tables;
}

// An exact match against a fixed list of object models: 252013 is in it and 252014 is not. A match
// withholds the cloth and sound components in AddObjectComponents.
bool MapObjBuildTraits::IsNoClothOrSound(zk_int32 objectId) {
    static constexpr zk_int32 kIds[] = {2000,   2010,   9011,   9113,   109100, 142121,
                                        239004, 249000, 249510, 252010, 252011, 252012,
                                        252013, 252020, 252021, 252022, 252121};
    for (zk_int32 id : kIds)
        if (id == objectId) return true;
    return false;
}

// --- Component list ---

void MapEntityComponentList::Begin(MapEntity* entity) {
    m_entity = entity;
    m_components.clear();
}

// The order matters: components are attached together, the cache is built, and only then does the
// first Initialize run, so a component can find siblings that were added after it. Set-up follows
// the order in which components were added.
void MapEntityComponentList::Commit() {
    if (m_entity == nullptr) return;
    if (!m_components.empty())
        m_entity->AddComponents(m_components.data(), static_cast<zk_int32>(m_components.size()));
    m_entity->RebuildComponentCache();
    // A component that refuses its set-up is left out and the entity goes on with the others. The
    // siblings set up before it may already have found it, so their set-ups are undone (last
    // first), the cache is rebuilt without it and the set-up starts again from the first: no
    // component keeps a sibling that left. Each refusal removes one component, so this ends.
    for (zk_uint32 i = 0; i < m_components.size();) {
        GameEntityComponent* component = m_components[i];
        // With components A, B and C where C refuses, C is finalized, then B and A; C is detached
        // and deleted, and A and B are initialized again. Initialize and Finalize must therefore
        // bear being run repeatedly, and Finalize must cope with a set-up that stopped halfway.
        if (component->Initialize()) {
            ++i;
            continue;
        }
        component->Finalize();
        for (zk_uint32 j = i; j > 0; --j) m_components[j - 1]->Finalize();
        m_entity->RemoveComponent(component, false);
        MapEntityFactoryDetail::DeleteComponent(component);
        // The list still holds the deleted pointer until this erase, so nothing may walk the list
        // between the two steps. The shorter list also lowers the bound of the loop.
        m_components.erase(m_components.begin() + i);
        m_entity->RebuildComponentCache();
        i = 0;
    }
    // On success the entity has the set and the list deletes nothing. On failure the components
    // are still the list's to destroy, which the steps below do.
    if (m_entity->SetComponents(m_components.data(), static_cast<zk_int32>(m_components.size()))) return;
    // The entity could not keep its set: it has none, and nothing it would never tear down stays
    // attached to it. Torn down as the entity tears its set down: every set-up undone before any
    // component leaves, last first.
    const zk_uint32 count = m_components.size();
    // Counting down from count and indexing with i - 1 keeps the unsigned counter from wrapping
    // below zero. Three separate passes are used so that a Finalize can still reach siblings that
    // are attached and alive.
    for (zk_uint32 i = count; i > 0; --i) m_components[i - 1]->Finalize();
    for (zk_uint32 i = count; i > 0; --i) m_entity->RemoveComponent(m_components[i - 1], false);
    for (zk_uint32 i = count; i > 0; --i) MapEntityFactoryDetail::DeleteComponent(m_components[i - 1]);
    m_components.clear();
    // Rebuilt once more because the cache would otherwise keep pointers to the components just
    // deleted.
    m_entity->RebuildComponentCache();
}

// --- Factory ---

struct MapEntityFactory::ObjectRows {
    // The rows are gathered once by ResolveRows and then read by AddObjectComponents and
    // FinishObject, so both decide from the same data. A row that was not looked up stays empty,
    // and Exists() tells the two cases apart.
    MapObjBuildTraits traits;
    MapParamRow objectRow;
    MapParamRow gdRow;
    MapParamRow instanceTypeRow;
    MapParamRow gimmickRow;
    zk_uint32 instanceId = 0;
    zk_uint8 instanceKind = 0;
};

MapEntityFactory::MapEntityFactory(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapAreaLayout* layout,
                                   MapObjChangeBehaviorListener* debrisListener)
    : MapEntityFactory(allocator, area, layout, debrisListener, MapEntityFactoryTables()) {
    // The container's tables are looked at when they are needed, so a table reloaded while the
    // area lives is never read through a stale view.
    const MapManager* maps = layout != nullptr ? layout->GetMapManager() : nullptr;
    // The pointer is borrowed from the manager, which has to outlive the factory. Without a layout
    // or a manager it is null, and GetTables then falls back to the default tables passed on
    // above.
    m_params = maps != nullptr ? &maps->GetParams() : nullptr;
}

MapEntityFactory::MapEntityFactory(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapAreaLayout* layout,
                                   MapObjChangeBehaviorListener* debrisListener,
                                   const MapEntityFactoryTables& tables)
    : m_allocator(allocator),
      m_area(area),
      m_layout(layout),
      m_debrisListener(debrisListener),
      m_tables(tables) {}

MapEntityFactory::~MapEntityFactory() = default;

// Builds the table set anew on each call when a container is known. Callers should take it once
// per piece of work, as ResolveRows does, and not store it.
MapEntityFactoryTables MapEntityFactory::GetTables() const {
    return m_params != nullptr ? MapEntityFactoryTables::From(m_params) : m_tables;
}

MapEntityFactory* MapEntityFactory::FromArea(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<MapEntityFactory*>(area->GetPart(MapAreaPart::EntityFactory))
                           : nullptr;
}

// Gives an entity with no layout data and no components, or null when the heap has no room;
// InitializeEntity and a committed list do the rest. The block is aligned to 16 bytes.
MapEntity* MapEntityFactory::NewEntity(zk_uint8 kind) {
    void* block = ZKKR::HeapNew(sizeof(MapEntity), 16, MapEntityFactoryDetail::HeapOf(m_allocator));
    if (block == nullptr) return nullptr;
    MapEntity* entity = new (block) MapEntity(m_allocator, kind);
    // Handles tell map hits from other map entities by this value.
    entity->SetPartType(kind);
    return entity;
}

// The layout's area is preferred, and the area given at construction stands in when there is no
// layout or the layout has none. Callers add components only when this returns true.
bool MapEntityFactory::InitializeEntity(MapEntity* entity, const MsbPartEntry& part,
                                        const MsbModelEntry& model) {
    MapAreaCtrl* area = m_layout != nullptr ? m_layout->GetArea() : m_area;
    if (area == nullptr) area = m_area;
    return entity->Initialize(area, part, model);
}

// m_current points at a list that lives on the caller's stack, so CommitList must run before that
// list goes out of scope. Lists do not nest: a second BeginList before the commit would redirect
// later AddComponent calls.
void MapEntityFactory::BeginList(MapEntityComponentList* list, MapEntity* entity) {
    list->Begin(entity);
    m_current = list;
}

void MapEntityFactory::CommitList(MapEntityComponentList* list) {
    // Cleared first: set-up steps may create further entities (a prefab owner's parts).
    m_current = nullptr;
    list->Commit();
}

// Takes ownership of the component whatever happens. A null from a failed Make is ignored, so
// callers need not test for it, and a component that arrives while no list is open is deleted at
// once.
void MapEntityFactory::AddComponent(GameEntityComponent* component) {
    if (component == nullptr) return;
    if (m_current == nullptr) {
        MapEntityFactoryDetail::DeleteComponent(component);
        return;
    }
    m_current->Add(component);
}

MapParamRow MapEntityFactory::FindInstanceRow(zk_int32 objectId, zk_uint32 instanceId) const {
    return FindInstanceRow(GetTables(), objectId, instanceId);
}

// Goes from the most specific row to the most general: the area's row for the instance id, the
// default row for the object id, then the default row of the object's category. The result can
// still be empty when even the category has no row.
MapParamRow MapEntityFactory::FindInstanceRow(const MapEntityFactoryTables& tables, zk_int32 objectId,
                                                      zk_uint32 instanceId) const {
    using namespace MapEntityFactoryDetail;
    // Id 0 means the part names no instance row, so the area's table is not asked. A non-zero id
    // that the table lacks also falls through to the defaults.
    if (instanceId != 0 && m_area != nullptr) {
        const MapParamRow row = AreaRowOf(m_area->GetView().mapObjectInstanceParam, instanceId);
        if (row.Exists()) return row;
    }
    MapParamRow row = MapParamRow::Find(tables.defaultInstanceParam, static_cast<zk_uint32>(objectId));
    if (row.Exists()) return row;
    zk_int32 category = GetDefaultInstanceCategory(objectId);
    if (category == 0) {
        const MapParamRow gd = MapParamRow::FindOrDefault(tables.gdParam, static_cast<zk_uint32>(objectId));
        // Only bit 0 counts: a flag byte of 5 (binary 101) gives category 1, while 4 (binary 100)
        // leaves it at 0.
        category = (gd.U8(kGdFlagsAt) & 1) != 0 ? 1 : 0;
    }
    return MapParamRow::Find(tables.defaultInstanceParam, static_cast<zk_uint32>(category));
}

MapObjBuildTraits MapEntityFactory::ResolveTraits(const MsbPartEntry& part,
                                                  const MsbModelEntry& model) const {
    return ResolveRows(part, model).traits;
}

// Reads data only and creates nothing, so it can run before the entity exists. Later look-ups
// depend on earlier ones: the model gives the object id, the part gives the instance id, and the
// instance row gives the kind that selects the gimmick table.
MapEntityFactory::ObjectRows MapEntityFactory::ResolveRows(const MsbPartEntry& part,
                                                           const MsbModelEntry& model) const {
    using namespace MapEntityFactoryDetail;
    const MapEntityFactoryTables tables = GetTables();
    ObjectRows rows;
    MapObjBuildTraits& traits = rows.traits;
    // A model entry that is invalid or has no name yields object id 0, and the look-ups below go
    // on with that id.
    traits.objectId = model.IsValid() && model.GetNameOffset() != 0 ? model.GetObjectModelNumber() : 0;
    const zk_uint32 id = static_cast<zk_uint32>(traits.objectId);
    rows.objectRow = MapParamRow::FindOrDefault(tables.objectParam, id);
    rows.gdRow = MapParamRow::FindOrDefault(tables.gdParam, id);

    const MsbData* msb = part.GetData();
    const zk_uint32 typeData = part.IsValid() ? part.GetTypeDataOffset() : 0;
    // The four bytes are checked to lie inside the layout data before they are read. A part
    // without them keeps an empty instance row, not even a default one, and so gets none of the
    // components that need an instance.
    if (typeData != 0 && msb != nullptr && msb->Contains(typeData, 4)) {
        rows.instanceId = msb->ReadU32(typeData);
        traits.instanceRow = FindInstanceRow(tables, traits.objectId, rows.instanceId);
    }
    const MapParamRow& instance = traits.instanceRow;
    rows.instanceKind = instance.U8(kInstanceKindAt);
    traits.lightweight = instance.Exists() && rows.instanceKind == kLightweightKind;
    traits.noClothOrSound = MapObjBuildTraits::IsNoClothOrSound(traits.objectId);

    if (instance.Exists() && rows.objectRow.Exists()) {
        rows.instanceTypeRow = MapParamRow::Find(tables.instanceTypeParam, instance.U32(kInstanceTypeAt));
        const zk_uint32 gimmickId = instance.U32(kGimmickParamAt);
        const zk_uint8 kind = rows.instanceKind;
        // Treasure box rows come from the area's own table, whereas the door, bonfire and torch
        // rows come from the shared tables; without an area a treasure box has no row.
        if (IsOneOf(kind, kTreasureKinds) || kind == kSvrEventTreasureKind) {
            if (m_area != nullptr) rows.gimmickRow = AreaRowOf(m_area->GetView().treasureBoxParam, gimmickId);
        } else if (IsOneOf(kind, kDoorKinds)) {
            rows.gimmickRow = MapParamRow::Find(tables.doorParam, gimmickId);
        } else if (kind == kWhiteDoorKind) {
            rows.gimmickRow = MapParamRow::Find(tables.whiteDoorParam, gimmickId);
        } else if (kind == kBonfireKind) {
            rows.gimmickRow = MapParamRow::Find(tables.bonfireParam, gimmickId);
        } else if (IsOneOf(kind, kTorchKinds)) {
            // Plain objects name their torch row only through a non-zero id; prefab parts always
            // look theirs up (the caller decides).
            rows.gimmickRow = MapParamRow::Find(tables.torchParam, gimmickId);
        }
    }
    return rows;
}

// Null means that the entity could not be allocated. If its set-up from the layout fails, the
// caller still receives the entity, but without components; the other creators treat the two
// failures the same way.
MapEntity* MapEntityFactory::CreateMapPiece(MapAreaSceneryLoader* loader, const MsbPartEntry& part) {
    MapEntity* entity = NewEntity(MapEntity::kKindMapPiece);
    if (entity == nullptr) return nullptr;
    if (!InitializeEntity(entity, part, loader != nullptr ? loader->model : MsbModelEntry())) return entity;
    MapEntityComponentList list;
    BeginList(&list, entity);
    AddComponent(MapEntityFactoryDetail::Make<MapPartsBackreadComponent>(m_allocator, loader));
    AddComponent(MapEntityFactoryDetail::Make<MapModelComponent>(m_allocator));
    CommitList(&list);
    return entity;
}

// The mesh link is the one component added, so the cache slots for backread and model stay null on
// a navigation mesh.
MapEntity* MapEntityFactory::CreateNaviMesh(const MsbPartEntry& part, const MsbModelEntry& model) {
    MapEntity* entity = NewEntity(MapEntity::kKindNavMesh);
    if (entity == nullptr) return nullptr;
    if (!InitializeEntity(entity, part, model)) return entity;
    MapEntityComponentList list;
    BeginList(&list, entity);
    AddComponent(MapEntityFactoryDetail::Make<MapNvmInfoComponent>(m_allocator));
    CommitList(&list);
    return entity;
}

MapEntity* MapEntityFactory::CreatePrefabOwner(MapAreaObjectLoader* loader, const MsbPartEntry& part) {
    MapEntity* entity = NewEntity(MapEntity::kKindPrefabOwner);
    if (entity == nullptr) return nullptr;
    if (!InitializeEntity(entity, part, loader != nullptr ? loader->model : MsbModelEntry())) return entity;
    // Without a loader or prefab data the owner component gets an empty project instead of the
    // entity being refused.
    const PrefabLib::PfPrefabProject prefab = loader != nullptr && loader->prefabData != nullptr
                                                  ? loader->prefabData->GetProject()
                                                  : PrefabLib::PfPrefabProject();
    MapEntityComponentList list;
    BeginList(&list, entity);
    // The allocator appears twice on purpose: Make uses the first to place the component, and the
    // second goes to the component's constructor. The same pattern recurs in the calls below.
    AddComponent(MapEntityFactoryDetail::Make<MapObjBackreadComponent>(m_allocator, m_allocator, loader));
    // The factory passes itself through its PrefabPartsEntityFactory interface, which is how the
    // owner component can ask for its parts by CreatePartsEntity.
    AddComponent(MapEntityFactoryDetail::Make<PrefabOwnerComponent>(
        m_allocator, prefab, static_cast<PrefabPartsEntityFactory*>(this)));
    CommitList(&list);
    return entity;
}

// Scans the layout's connect collision parts for one whose first type value names this part by its
// type index. If this part has index 12, a connect part whose value reads 12 makes the answer
// true.
bool MapEntityFactory::IsConnected(const MsbPartEntry& part) const {
    if (m_layout == nullptr) return false;
    constexpr zk_int32 kConnectCollisionType = 5;
    const zk_int32 index = part.GetTypeIndex();
    const zk_int32 count = m_layout->GetPartCount(kConnectCollisionType);
    for (zk_int32 i = 0; i < count; ++i) {
        const MsbPartEntry connect = m_layout->GetPart(kConnectCollisionType, i);
        const MsbData* msb = connect.GetData();
        const zk_uint32 at = connect.IsValid() ? connect.GetTypeDataOffset() : 0;
        // A connect part without readable type data is passed over, so it cannot match by accident
        // as index 0.
        if (at == 0 || msb == nullptr || !msb->Contains(at, 4)) continue;
        if (static_cast<zk_int32>(msb->ReadU32(at)) == index) return true;
    }
    return false;
}

MapEntity* MapEntityFactory::CreateHit(MapAreaHitLoader* low, MapAreaHitLoader* high,
                                       const MsbPartEntry& part, const void* hitGroupRow,
                                       zk_size_t hitGroupRowBytes) {
    using namespace MapEntityFactoryDetail;
    const bool connected = IsConnected(part);
    MapEntity* entity = NewEntity(MapEntity::kKindCollision);
    if (entity == nullptr) return nullptr;
    // The high loader's model is preferred, then the low loader's; with neither, the entity is set
    // up from an empty model entry.
    const MsbModelEntry model = high != nullptr ? high->GetModel() : low != nullptr ? low->GetModel() : MsbModelEntry();
    if (!InitializeEntity(entity, part, model)) return entity;
    MapEntityComponentList list;
    BeginList(&list, entity);
    AddComponent(Make<MapHitBackreadComponent>(m_allocator, m_allocator, low, high));
    AddComponent(Make<MapHitPhysicsComponent>(m_allocator));
    AddComponent(Make<MapHitDamageComponent>(m_allocator));
    AddComponent(Make<MapHitBrightnessComponent>(m_allocator, hitGroupRow, hitGroupRowBytes));
    AddComponent(Make<MapHitMaterialSlotComponent>(m_allocator, hitGroupRow, hitGroupRowBytes));
    // The connect component is added just for a collision part that a connect part refers to, so
    // GetMapHitConnectComponent gives null for the others.
    if (connected) AddComponent(Make<MapHitConnectComponent>(m_allocator, m_allocator, m_layout, part));
    CommitList(&list);
    return entity;
}

// Decides the component set for plain objects and prefab parts alike. The first half depends on
// the lightweight traits and on prefabPart, the second half on the instance row. The order of the
// calls is also the order of set-up, so moving one changes which siblings are already initialized.
void MapEntityFactory::AddObjectComponents(const ObjectRows& rows, MapAreaObjectLoader* loader,
                                           MapEntity* owner, zk_uint32 partIndex, bool prefabPart) {
    using namespace MapEntityFactoryDetail;
    ZKKR::ZKAllocator* heap = m_allocator;
    const MapObjBuildTraits& traits = rows.traits;
    const bool lightweight = traits.lightweight;
    // Prefab parts keep the components a character or an action reaches even when lightweight.
    const bool full = !lightweight || prefabPart;
    // A lightweight prefab part has full true but clothAndSound false; a lightweight plain object
    // has both false. Object 2000 with an ordinary kind has full true and clothAndSound false,
    // because its id is on the exclusion list.
    const bool clothAndSound = !lightweight && !traits.noClothOrSound;

    if (prefabPart)
        AddComponent(Make<MapPrefabPartsBackreadComponent>(heap, loader));
    else
        AddComponent(Make<MapObjBackreadComponent>(heap, heap, loader));
    MapModelComponent* model = Make<MapModelComponent>(heap);
    // Make can return null, so the model is tested before it is configured; AddComponent accepts
    // the null afterwards.
    if (model != nullptr) {
        model->SetShakesWhenHit(MapModelRumbleCtrl::HasRumbleParameters(rows.instanceTypeRow.data,
                                                                        rows.instanceTypeRow.size, nullptr, nullptr));
        model->SetInitialColourBytes(rows.gdRow.U8(kGdColourAt), rows.gdRow.U8(kGdColourAt + 1));
    }
    AddComponent(model);
    if (!lightweight) AddComponent(Make<MapMdlAnimationComponent>(heap));
    AddComponent(Make<MapObjPhysicsComponent>(heap, heap, traits.objectId, traits.instanceRow));
    if (clothAndSound) AddComponent(Make<MapClothComponent>(heap, heap));
    if (full) AddComponent(Make<MapSfxSlotComponent>(heap));
    // The sound id is read as unsigned and cast to signed, so stored bytes of FFFFFFFF arrive as
    // -1.
    if (clothAndSound)
        AddComponent(Make<MapSoundComponent>(
            heap, heap, static_cast<zk_int32>(rows.objectRow.U32(MapSoundComponent::kSoundIdOverrideAt))));
    AddComponent(Make<MapObjExtraComponent>(heap, traits.instanceRow));
    if (full) AddComponent(Make<MapTargetComponent>(heap));
    AddComponent(Make<MapDemoComponent>(heap));
    MapObjStateActRows stateActRows;
    stateActRows.instanceRow = traits.instanceRow;
    stateActRows.objectRow = rows.objectRow;
    stateActRows.gdRow = rows.gdRow;
    stateActRows.modelId = traits.objectId;
    if (prefabPart) {
        // The owner's component is already attached when its set-up asks for parts, so this search
        // finds it. If there is none, the part is built without a PrefabPartsComponent and
        // CreatePartsEntity leaves its matrix as the layout set it.
        PrefabOwnerComponent* prefabOwner =
            owner != nullptr ? owner->FindComponent<PrefabOwnerComponent>() : nullptr;
        if (prefabOwner != nullptr) {
            const PrefabLib::PfPrefabProject& prefab = prefabOwner->GetPrefab();
            AddComponent(Make<PrefabPartsComponent>(heap, partIndex, prefab.GetNode(partIndex), prefab));
        }
        AddComponent(Make<MapActionOwnershipComponent>(heap));
        AddComponent(Make<MapObjPrefabStateActComponent>(heap, stateActRows));
    } else {
        if (!lightweight) AddComponent(Make<MapActionOwnershipComponent>(heap));
        AddComponent(Make<MapObjStateActComponent>(heap, stateActRows));
    }

    const MapParamRow& instance = traits.instanceRow;
    // Everything below reads the instance row, so an object without one ends here and gets neither
    // a gimmick nor a bullet slot.
    if (!instance.Exists()) return;
    if (full) AddComponent(Make<MapObjChrOwnershipComponent>(heap));
    if (rows.instanceTypeRow.Exists() && rows.gdRow.Exists()) {
        AddComponent(Make<MapObjReactionComponent>(heap, instance, rows.objectRow, rows.gdRow,
                                                   rows.instanceTypeRow));
    }
    if (rows.objectRow.Exists() && (prefabPart || !lightweight) && rows.instanceId != 0)
        AddComponent(Make<MapObjEventTriggerComponent>(heap));

    const zk_uint8 kind = rows.instanceKind;
    const bool objectRow = rows.objectRow.Exists();
    // Records whether a gimmick component has been added. It holds back the general gimmick
    // further down and brings in the bullet slot at the end.
    bool gimmick = false;
    if (objectRow && rows.gimmickRow.Exists() && IsOneOf(kind, kTreasureKinds)) {
        AddComponent(Make<MapObjTreasureBoxComponent>(heap, rows.gimmickRow, instance, kind));
        gimmick = true;
    } else if (objectRow && rows.gimmickRow.Exists() && kind == kSvrEventTreasureKind) {
        AddComponent(Make<MapObjSvrEventTreasureBoxComponent>(heap, rows.gimmickRow, instance));
        gimmick = true;
    } else if (instance.U32(kItemDropAt) != 0) {
        // Reached also by a treasure kind whose row was not found. An item drop does not count as
        // a gimmick, so the general gimmick may still be added beside it.
        AddComponent(Make<MapObjItemDropComponent>(heap, instance));
    }
    if (objectRow) {
        // A door kind without a door row adds nothing here and leaves gimmick false, so it falls
        // back to the general gimmick unless it is lightweight.
        if (IsOneOf(kind, kDoorKinds) && rows.gimmickRow.Exists()) {
            AddComponent(Make<MapObjDoorComponent>(heap, static_cast<const void*>(rows.gimmickRow.data), kind, HeapOf(heap)));
            gimmick = true;
        }
        if (kind == kWhiteDoorKind && rows.gimmickRow.Exists()) {
            const MapObjWhiteDoorRow gate = MapObjWhiteDoorRow::FromBytes(rows.gimmickRow.data, rows.gimmickRow.size);
            // The gate record is a local, so its address is good only until this block ends.
            AddComponent(Make<MapObjWhiteDoorComponent>(heap, &gate, HeapOf(heap)));
            gimmick = true;
        }
        if (kind == kBonfireKind) {
            // The bonfire id is the object's instance id, the first value of its instance row; a
            // bonfire without a bonfire row reads its row's fields as 0.
            AddComponent(Make<MapObjBonfireComponent>(heap, rows.gimmickRow,
                                                      static_cast<zk_int32>(instance.U32(0))));
            gimmick = true;
        }
        if (kind == kRopeKind) {
            AddComponent(Make<MapObjRopeComponent>(heap));
            gimmick = true;
        }
        if (IsOneOf(kind, kLadderKinds)) {
            AddComponent(Make<MapObjLadderComponent>(heap, kind));
            gimmick = true;
        }
        if (IsOneOf(kind, kTorchKinds)) {
            AddComponent(Make<MapObjTorchComponent>(heap, rows.gimmickRow));
            gimmick = true;
        }
        if (kind == kStatueKind) {
            AddComponent(Make<MapObjStatueComponent>(heap));
            gimmick = true;
        }
    }
    // Tests lightweight and not full, so a lightweight prefab part does not get the general
    // gimmick although it has the other components that full allows.
    if (!gimmick && objectRow && !lightweight) {
        // The general gimmick: no active task slot, not kept while streamed out.
        AddComponent(Make<MapObjGimmickComponent>(heap, static_cast<zk_int8>(-1), static_cast<zk_uint8>(0)));
        gimmick = true;
    }
    // A non-zero bullet parameter is enough by itself, so a lightweight object without a gimmick
    // can still have the slot.
    if (gimmick || instance.U32(kBulletParamAt) != 0) AddComponent(Make<MapBulletSlotComponent>(heap));
}

// Runs after the components are committed and changes the entity's final placement. It is also
// called when the entity's set-up failed, so it relies on neither a cache nor a physics component
// being there.
void MapEntityFactory::FinishObject(MapEntity* entity, const ObjectRows& rows) {
    if (rows.instanceTypeRow.Exists() && rows.instanceTypeRow.U8(kWeightClassAt) != kImmovable) {
        Matrix44 matrix = entity->GetMatrix();
        // Moves the object by kLift along its own up axis, which is row 1 of the matrix. For an
        // upright object row 1 is (0, 1, 0) and only y grows; for one lying on its side with row 1
        // at (1, 0, 0) the shift is in x.
        matrix.row[3].x += kLift * matrix.row[1].x;
        matrix.row[3].y += kLift * matrix.row[1].y;
        matrix.row[3].z += kLift * matrix.row[1].z;
        entity->SetMatrix(matrix);
    }
    if (m_debrisListener == nullptr) return;
    // The physics component may be absent, for example because it refused its set-up and was taken
    // out by Commit, hence the test before the listener is added.
    MapObjPhysicsComponent* physics = entity->FindComponent<MapObjPhysicsComponent>();
    if (physics != nullptr) physics->AddChangeBehaviorListener(m_debrisListener);
}

MapEntity* MapEntityFactory::CreateObject(MapAreaObjectLoader* loader, const MsbPartEntry& part) {
    const MsbModelEntry model = loader != nullptr ? loader->model : MsbModelEntry();
    ObjectRows rows = ResolveRows(part, model);
    // A plain object names its torch row only through a non-zero gimmick id.
    if (MapEntityFactoryDetail::IsOneOf(rows.instanceKind, MapEntityFactoryDetail::kTorchKinds) &&
        rows.traits.instanceRow.U32(kGimmickParamAt) == 0)
        rows.gimmickRow = MapParamRow();
    MapEntity* entity = NewEntity(MapEntity::kKindObject);
    if (entity == nullptr) return nullptr;
    if (InitializeEntity(entity, part, model)) {
        MapEntityComponentList list;
        BeginList(&list, entity);
        // A plain object has no owner, and its part index of 0 is not read because prefabPart is
        // false.
        AddObjectComponents(rows, loader, nullptr, 0, false);
        CommitList(&list);
    }
    FinishObject(entity, rows);
    return entity;
}

// Creates one part of a prefab for its owner. The rows are resolved from the owner's layout part
// and model, so sibling parts share the same object id and instance row and differ by partIndex.
// An owner that is not a map entity gives null.
GameEntity* MapEntityFactory::CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) {
    MapEntity* ownerEntity = MapEntity::CastFrom(owner);
    if (ownerEntity == nullptr) return nullptr;
    const MapObjBackreadComponent* ownerBackread = ownerEntity->FindComponent<MapObjBackreadComponent>();
    MapAreaObjectLoader* loader = ownerBackread != nullptr ? ownerBackread->GetObjectLoader() : nullptr;
    const MsbPartEntry* ownerPart = ownerEntity->GetLayoutPartRecord();
    const MsbPartEntry part = ownerPart != nullptr ? *ownerPart : MsbPartEntry();
    // The loader's model comes first, and the model entry kept by the owner serves when the owner
    // has no object loader.
    const MsbModelEntry model = loader != nullptr ? loader->model : ownerEntity->GetModelEntry();
    // The torch row is kept here even for a gimmick id of 0, unlike in CreateObject.
    const ObjectRows rows = ResolveRows(part, model);
    MapEntity* entity = NewEntity(MapEntity::kKindPrefabPart);
    if (entity == nullptr) return nullptr;
    if (InitializeEntity(entity, part, model)) {
        MapEntityComponentList list;
        BeginList(&list, entity);
        AddObjectComponents(rows, loader, ownerEntity, partIndex, true);
        CommitList(&list);
        const PrefabPartsComponent* prefabPart = entity->FindComponent<PrefabPartsComponent>();
        if (prefabPart != nullptr) {
            Matrix44 world;
            prefabPart->ComputeWorldMatrix(&world);
            // Replaces the placement taken from the owner's layout part with the part's own place
            // in the prefab. This has to precede FinishObject, or the lift applied there would be
            // overwritten.
            entity->SetMatrix(world);
        }
    }
    FinishObject(entity, rows);
    return entity;
}
