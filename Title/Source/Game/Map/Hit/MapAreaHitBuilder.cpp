/*
 * Build turns the layout's collision models into two parallel loader arrays, then pairs loaders
 * with parts by model index to create the entities in m_hits. The rest of the code reads that
 * list: the per-frame update polls each entity's back-read state, and the group calls filter
 * entities by their masks or collision group. ApplyGroups sets the part states, while the update
 * calls step the loaders and refresh the cached loaded and settled flags. Entities hold pointers
 * into the loader arrays, so the arrays stay fixed until Clear has dropped the entities.
 */
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"

#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Navigation/MapAreaVisibilityGroups.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaHitBuilderDetail {

// The seventh group mask of the area: its core navigation groups.
constexpr zk_int32 kCoreNavigationMask = 6;

// Compares the four words pairwise, so bits match only at the same word and position: a = {0, 4,
// 0, 0} meets b = {1, 6, 0, 0} through bit 2 of the second word. An all-zero mask meets nothing.
bool SharesBit(const zk_uint32 (&a)[4], const MapGroupMask& b) {
    for (zk_int32 i = 0; i < 4; ++i)
        if ((a[i] & b.words[i]) != 0) return true;
    return false;
}

// An entity without a back-read component counts as not loaded, so a single one keeps m_allLoaded
// false.
bool HasFullLevel(const MapEntity* entity) {
    const MapBackreadComponent* backread = entity->GetBackreadComponent();
    return backread != nullptr && backread->GetLoadState() >= 3;
}

// The group's HitGroupParam row and its size; null without a table or row.
const void* FindHitGroupRow(const MapAreaCtrl* area, zk_int32 group, zk_size_t* bytes) {
    *bytes = 0;
    if (area == nullptr) return nullptr;
    const ParamTable& table = area->GetView().hitGroupParam;
    const ParamRowView row = table.GetRowById(static_cast<zk_uint32>(group));
    // The size stays 0 on this path, so a null row is always paired with zero bytes.
    if (row.IsEmpty()) return nullptr;
    *bytes = table.GetRowBytes(row.data);
    return row.data;
}

}  // namespace MapAreaHitBuilderDetail

MapAreaHitBuilder::MapAreaHitBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources,
                                     MapEntityFactory* factory)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_area(area),
      m_resources(resources),
      m_factory(factory) {}

// Clear reads the area's table pointer, so a non-null area must still be alive when the builder is
// destroyed.
MapAreaHitBuilder::~MapAreaHitBuilder() { Clear(); }

MapAreaHitLoader* MapAreaHitBuilder::GetHighLoader(zk_int32 i) const {
    return i >= 0 && i < m_highCount ? &m_high[i] : nullptr;
}

MapAreaHitLoader* MapAreaHitBuilder::GetLowLoader(zk_int32 i) const {
    return i >= 0 && i < m_lowCount ? &m_low[i] : nullptr;
}

// A factory given at construction wins; otherwise the area is asked again on each call, so nothing
// is cached here.
MapEntityFactory* MapAreaHitBuilder::GetFactory() const {
    return m_factory != nullptr ? m_factory : MapEntityFactory::FromArea(m_area);
}

MapAreaHitLoader* MapAreaHitBuilder::NewLoaders(zk_int32 slots) {
    if (slots <= 0) return nullptr;
    void* block = m_allocator->AllocateAligned(sizeof(MapAreaHitLoader) * static_cast<zk_size_t>(slots), 16);
    if (block == nullptr) return nullptr;
    MapAreaHitLoader* loaders = static_cast<MapAreaHitLoader*>(block);
    // Every slot is constructed now, including those that no model will fill, which lets
    // FreeLoaders destroy the whole array without knowing which were set up.
    for (zk_int32 i = 0; i < slots; ++i) new (&loaders[i]) MapAreaHitLoader();
    return loaders;
}

// Runs one destructor per constructed slot, not per loader in use: with 5 slots and 4 successful
// set-ups, 5 destructors run. m_loaderSlots must therefore keep its value until both arrays are
// freed.
void MapAreaHitBuilder::FreeLoaders(MapAreaHitLoader*& loaders, zk_int32& count) {
    count = 0;
    if (loaders == nullptr) return;
    for (zk_int32 i = 0; i < m_loaderSlots; ++i) loaders[i].~MapAreaHitLoader();
    m_allocator->Free(loaders);
    loaders = nullptr;
}

// Matches on the model's position among all the layout's models, not on the array index. The two
// arrays can hold the same model at different indices, because a failed set-up on one side shifts
// the later ones.
MapAreaHitLoader* MapAreaHitBuilder::FindLoader(MapAreaHitLoader* loaders, zk_int32 count, zk_int32 modelPosition) {
    for (zk_int32 i = 0; i < count; ++i)
        if (loaders[i].GetModelPosition() == modelPosition) return &loaders[i];
    return nullptr;
}

void MapAreaHitBuilder::Build() {
    using namespace MapAreaHitBuilderDetail;
    Clear();
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    const MsbData* msb = layout != nullptr ? layout->GetMsbData() : nullptr;
    // The earlier Clear has already run, so a missing area, layout or map data leaves the builder
    // empty and the area without this table.
    if (msb == nullptr) return;

    m_loaderSlots = layout->GetModelCount(MsbPartEntry::kTypeCollision);
    m_high = NewLoaders(m_loaderSlots);
    m_low = NewLoaders(m_loaderSlots);
    const zk_int32 models = msb->GetEntryCount(kMsbModels);
    for (zk_int32 i = 0; i < models; ++i) {
        const MsbModelEntry model = msb->GetModel(i);
        if (model.GetModelType() != MsbPartEntry::kTypeCollision) continue;
        // The count grows only when Setup succeeds, so a failed slot is tried again with the next
        // collision model and the first m_highCount loaders are all usable. i is the position
        // among models of every type, the number that parts refer to.
        if (m_high != nullptr && m_highCount < m_loaderSlots &&
            m_high[m_highCount].Setup(m_allocator, m_area, m_resources, i, false, model))
            ++m_highCount;
        if (m_low != nullptr && m_lowCount < m_loaderSlots &&
            m_low[m_lowCount].Setup(m_allocator, m_area, m_resources, i, true, model))
            ++m_lowCount;
    }

    const zk_int32 parts = layout->GetPartCount(MsbPartEntry::kTypeCollision);
    MapEntityFactory* factory = GetFactory();
    // The count is clamped before the cast because a negative value would become a huge unsigned
    // size.
    m_hits.entries.reserve(static_cast<zk_size_t>(parts > 0 ? parts : 0));
    for (zk_int32 i = 0; i < parts && factory != nullptr; ++i) {
        const MsbPartEntry part = layout->GetPart(MsbPartEntry::kTypeCollision, i);
        if (!part.IsValid()) continue;
        MapAreaHitLoader* high = FindLoader(m_high, m_highCount, part.GetModelIndex());
        MapAreaHitLoader* low = FindLoader(m_low, m_lowCount, part.GetModelIndex());
        if (high == nullptr || low == nullptr) continue;
        zk_size_t rowBytes = 0;
        // A part without a row still gets its entity; CreateHit then receives null and 0 bytes.
        const void* row = FindHitGroupRow(m_area, part.GetCollisionGroup(), &rowBytes);
        if (MapEntity* entity = factory->CreateHit(low, high, part, row, rowBytes)) m_hits.Add(entity);
    }
    // Published after the list is filled, and also when it ended up empty. Skipped parts leave no
    // gap, so an index in the table can be lower than the part's index in the layout.
    m_area->mapHitTable = &m_hits;
}

void MapAreaHitBuilder::Clear() {
    // The entities point at the loaders: they go first.
    if (m_area != nullptr && m_area->mapHitTable == &m_hits) m_area->mapHitTable = nullptr;
    // Entities are dropped before either loader array is freed, and m_loaderSlots is reset only
    // after both, since FreeLoaders counts its destructor calls by it.
    m_hits.Clear();
    FreeLoaders(m_high, m_highCount);
    FreeLoaders(m_low, m_lowCount);
    m_loaderSlots = 0;
    m_allLoaded = false;
    m_allLoadedBefore = false;
    m_allSettled = false;
}

void MapAreaHitBuilder::Update(zk_float32 frame, zk_int32 pass) {
    (void)frame;
    if (pass == 0)
        Update();
    else
        UpdateHighLoaders();
}

// Steps the low loaders first, then recomputes both flags from the entities. With no entities both
// flags end up true, so an empty area also reports its collision ready.
void MapAreaHitBuilder::Update() {
    using namespace MapAreaHitBuilderDetail;
    m_allLoaded = false;
    m_allSettled = true;
    for (zk_int32 i = 0; i < m_lowCount; ++i) m_low[i].Update();

    GameWorld* game = GetGameWorld();
    bool everyLoaded = true;
    for (zk_int32 i = 0; i < m_hits.GetCount(); ++i) {
        const MapEntity* entity = m_hits.entries[i];
        const bool full = HasFullLevel(entity);
        // One unsettled entity decides the flag, so later ones are no longer asked; the loop
        // itself goes on because the load check needs every entity.
        if (m_allSettled) {
            const MapBackreadComponent* backread = entity->GetBackreadComponent();
            if (backread == nullptr || !backread->IsSettled()) m_allSettled = false;
        }
        if (full) continue;
        everyLoaded = false;
        const MsbPartEntry* part = entity->GetLayoutPartRecord();
        // Starts at zero so that an entity without a part record shares no bit and never raises
        // the pending flag, although it still counts as not loaded.
        zk_uint32 floors[4] = {};
        if (part != nullptr) part->GetFloorGroups(floors);
        if (game != nullptr && m_area != nullptr && SharesBit(floors, m_area->groupMasks[kCoreNavigationMask]))
            game->SetLoadingPending(true);
    }
    m_allLoaded = everyLoaded;
    // Fires on the change from not all loaded to all loaded. If an entity loses its shape and
    // regains it, the call is made again; while everything stays loaded it is not repeated.
    if (m_allLoaded && !m_allLoadedBefore && game != nullptr && m_area != nullptr)
        game->OnAreaCollisionReady(m_area->mapId);
    m_allLoadedBefore = m_allLoaded;
}

void MapAreaHitBuilder::UpdateHighLoaders() {
    for (zk_int32 i = 0; i < m_highCount; ++i) m_high[i].Update();
}

// Asks the entities afresh instead of returning m_allSettled, which is only as recent as the last
// Update. True when there are none.
bool MapAreaHitBuilder::IsSettled() const {
    for (zk_int32 i = 0; i < m_hits.GetCount(); ++i) {
        const MapBackreadComponent* backread = m_hits.entries[i]->GetBackreadComponent();
        if (backread == nullptr || !backread->IsSettled()) return false;
    }
    return true;
}

// Entities off the mask, or without a part record, cannot hold the result back; an all-zero mask
// gives true.
bool MapAreaHitBuilder::AreHitsLoaded(const MapGroupMask& mask) const {
    using namespace MapAreaHitBuilderDetail;
    for (zk_int32 i = 0; i < m_hits.GetCount(); ++i) {
        const MsbPartEntry* part = m_hits.entries[i]->GetLayoutPartRecord();
        zk_uint32 display[4] = {};
        if (part != nullptr) part->GetDisplayGroups(display);
        if (SharesBit(display, mask) && !HasFullLevel(m_hits.entries[i])) return false;
    }
    return true;
}

// Appends without clearing, so results of several calls can be gathered in one vector.
void MapAreaHitBuilder::CollectByGroup(zk_int32 group, std::vector<MapEntity*>* out) const {
    if (out == nullptr) return;
    for (zk_int32 i = 0; i < m_hits.GetCount(); ++i) {
        const MsbPartEntry* part = m_hits.entries[i]->GetLayoutPartRecord();
        if (part != nullptr && part->GetCollisionGroup() == group) out->push_back(m_hits.entries[i]);
    }
}

void MapAreaHitBuilder::SetGroupBrightness(zk_int32 group, zk_int32 mode) const {
    std::vector<MapEntity*> hits;
    CollectByGroup(group, &hits);
    for (MapEntity* hit : hits)
        if (MapHitBrightnessComponent* brightness = hit->FindComponent<MapHitBrightnessComponent>())
            brightness->SetMode(mode);
}

void MapAreaHitBuilder::SetGroupSlotVariant(zk_int32 group, zk_int32 slot, zk_int32 variant) const {
    std::vector<MapEntity*> hits;
    CollectByGroup(group, &hits);
    for (MapEntity* hit : hits)
        if (MapHitMaterialSlotComponent* slots = hit->FindComponent<MapHitMaterialSlotComponent>())
            slots->SetSlotVariant(slot, variant);
}

// With playerFlag 0 no entity reaches state 3, not even the floor; in the floor area each one then
// gets 2. Without an area there is nothing to wait for, so it returns true.
bool MapAreaHitBuilder::ApplyGroups(MapEntity* floor, zk_int32 floorArea, zk_uint8 playerFlag) {
    if (m_area == nullptr) return true;
    const MapGroupMask& far = m_area->groupMasks[MapAreaInfo::kFarNavigationGroups];
    const MapGroupMask& visible = m_area->groupMasks[MapAreaInfo::kCollisionVisibleGroups];
    const bool inFloorArea = floorArea == m_area->slot;
    bool ready = true;
    for (MapEntity* entity : m_hits.entries) {
        if (entity == nullptr) continue;
        zk_int32 drawState = 1;
        if (playerFlag != 0 && (entity->GetNavigationGroups().Meets(far) || entity == floor))
            drawState = 3;
        else if (inFloorArea || entity->GetDisplayGroups().Meets(visible) || entity->GetFloorGroups().Meets(visible))
            drawState = 2;
        entity->SetPartState(drawState);
        // Active parts need their high-detail shape, visible ones the low-detail one.
        if (drawState != 1 && entity->TestPartState(drawState == 3 ? 1 : 0) == 0) ready = false;
    }
    return ready;
}

// The area's slot indexes masks, so the array needs kAreaCount entries and a slot outside that
// range is refused. Bits are only added, which lets several areas accumulate into one array.
void MapAreaHitBuilder::CollectGroups(const MapGroupMask& navigation, MapGroupMask* masks) {
    if (masks == nullptr || m_area == nullptr || m_area->slot < 0 || m_area->slot >= MapNaviGroupSet::kAreaCount)
        return;
    if (navigation.IsZero()) return;
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    MapGroupMask& into = masks[m_area->slot];
    for (const MapEntity* entity : m_hits.entries) {
        if (entity == nullptr || !entity->GetNavigationGroups().Meets(navigation)) continue;
        into |= entity->GetFloorGroups();
        // Receives the whole array rather than this area's entry, and is skipped when there is no
        // game or map manager.
        if (map != nullptr) map->ConnectFloorGroups(entity, masks);
    }
}
