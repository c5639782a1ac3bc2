/*
 * Creates the navigation mesh entities of a map area and places the area's navigation graph in the
 * graph world. Build makes the entities from the layout's parts, then links them both ways with
 * the graph's part records; Clear undoes the links through the record each entity remembers.
 * RegisterGraph and UnregisterGraph are a separate pair that moves the graph to the area's origin
 * and back and holds a reference in between.
 */
#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"

#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaNaviMeshBuilderDetail {
constexpr zk_int32 kNavMeshPartType = 4;

NvNaviGraphWorld* GameGraphWorld() {
    const GameWorld* game = GetGameWorld();
    const NvNavigationSystem* navigation = game != nullptr ? game->GetNavigationSystem() : nullptr;
    return navigation != nullptr ? navigation->GetGraphWorld() : nullptr;
}

bool Holds(const NvNaviGraphWorld& world, const NvNaviGraphData* graph) {
    for (zk_int32 i = 0; i < world.GetGraphDataCount(); ++i)
        if (world.GetGraphData(i) == graph) return true;
    return false;
}
}  // namespace MapAreaNaviMeshBuilderDetail

MapAreaNaviMeshBuilder::MapAreaNaviMeshBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area,
                                               MapEntityFactory* factory, NvNaviGraphData* graph,
                                               NvNaviGraphWorld* world)
    : m_allocator(allocator), m_area(area), m_factory(factory), m_graph(graph), m_world(world) {}

MapAreaNaviMeshBuilder::~MapAreaNaviMeshBuilder() {
    // Clear writes into graph records, so it runs before UnregisterGraph gives up the reference
    // that may be keeping the graph alive.
    Clear();
    UnregisterGraph();
}

NvNaviGraphWorld* MapAreaNaviMeshBuilder::GetWorld() const {
    // Without a given world the game's is looked up on every call, so the answer can change or
    // become null between registering and unregistering.
    return m_world != nullptr ? m_world : MapAreaNaviMeshBuilderDetail::GameGraphWorld();
}

void MapAreaNaviMeshBuilder::RegisterGraph() {
    using namespace MapAreaNaviMeshBuilderDetail;
    if (m_registered != nullptr) return;
    NvNaviGraphData* graph = GetGraph();
    NvNaviGraphWorld* world = GetWorld();
    // These cases change nothing, so a later call can try again. A graph the world already holds
    // must not be moved a second time, and since m_registered stays null, this builder will not
    // take it out either.
    if (graph == nullptr || !graph->IsLoaded() || world == nullptr || Holds(*world, graph)) return;
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    const Vector4 origin = layout != nullptr ? layout->GetOrigin() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 offset{origin.x, origin.y, origin.z, 0.0f};
    // Moved before it is added, so the world receives the graph already in place. A refusal moves
    // it back.
    graph->Translate(offset);
    if (!world->AddGraphData(graph)) {
        graph->Translate(Vector4{-offset.x, -offset.y, -offset.z, 0.0f});
        ZKKR::TraceWithCategory("Map", "area %d: its navigation graph (area key %08x) was refused by the graph world",
                                m_area != nullptr ? m_area->mapId : -1, static_cast<unsigned>(graph->GetAreaKey()));
        return;
    }
    // Taken only once the world has accepted the graph; UnregisterGraph releases it.
    graph->AddRef();
    m_registered = graph;
    m_registeredWorld = world;
    // Kept so that the way back uses the same amount even if the layout is gone by then: an origin
    // of (100, 0, 50) is undone with (-100, 0, -50).
    m_offset = offset;
}

void MapAreaNaviMeshBuilder::UnregisterGraph() {
    if (m_registered == nullptr) return;
    NvNaviGraphData* graph = m_registered;
    m_registered = nullptr;
    // A world that is no longer the game's has shut down, and its shutdown took the graph out.
    if (GetWorld() == m_registeredWorld) m_registeredWorld->RemoveGraphData(graph);
    m_registeredWorld = nullptr;
    // Without this, registering the same graph again would add the origin on top of the earlier
    // move.
    graph->Translate(Vector4{-m_offset.x, -m_offset.y, -m_offset.z, 0.0f});
    m_offset = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // Last, because the graph may go with this reference.
    graph->Unref();
}

NvNaviGraphData* MapAreaNaviMeshBuilder::GetGraph() const {
    // A graph given at construction wins over the area's. The area's can change, which is why
    // UnregisterGraph works on m_registered instead of asking here.
    if (m_graph != nullptr) return m_graph;
    return m_area != nullptr ? m_area->GetView().naviGraph : nullptr;
}

void MapAreaNaviMeshBuilder::Build() {
    using namespace MapAreaNaviMeshBuilderDetail;
    // Building again replaces the earlier meshes; without a layout the builder ends up empty.
    Clear();
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    if (layout == nullptr) return;
    MapEntityFactory* factory = m_factory != nullptr ? m_factory : MapEntityFactory::FromArea(m_area);
    const zk_int32 parts = layout->GetPartCount(kNavMeshPartType);
    // Without a factory no entity is made. Invalid parts and parts the factory answers null for
    // are skipped.
    for (zk_int32 i = 0; i < parts && factory != nullptr; ++i) {
        const MsbPartEntry part = layout->GetPart(kNavMeshPartType, i);
        if (!part.IsValid()) continue;
        const MsbData* msb = part.GetData();
        const MsbModelEntry model = msb != nullptr ? msb->GetModel(part.GetModelIndex()) : MsbModelEntry();
        if (MapEntity* entity = factory->CreateNaviMesh(part, model)) m_meshes.Add(entity);
    }

    NvNaviGraphData* graph = GetGraph();
    // The meshes stay without links when the graph is not loaded; linking them later takes another
    // Build.
    if (graph == nullptr || !graph->IsLoaded()) return;
    for (zk_int32 r = 0; r < graph->GetPartCount(); ++r) {
        NvNaviGraphParts* record = graph->GetPart(r);
        // Unsigned, so the shift brings in zeros and not copies of the sign bit. The entity index
        // is a bit field inside the part key, and a record whose index finds no mesh is left
        // alone.
        const zk_uint32 word = static_cast<zk_uint32>(record->GetPartKey());
        const zk_int32 index = static_cast<zk_int32>((word >> kEntityIndexShift) & kEntityIndexMask);
        MapEntity* entity = GetMesh(index);
        if (entity == nullptr) continue;
        record->SetMapEntity(entity);
        if (MapNvmInfoComponent* info = GetMapNvmInfoComponent(entity)) info->naviMeshRecord = record;
    }
}

void MapAreaNaviMeshBuilder::Clear() {
    for (MapEntity* entity : m_meshes.entries) {
        MapNvmInfoComponent* info = entity != nullptr ? GetMapNvmInfoComponent(entity) : nullptr;
        if (info == nullptr || info->naviMeshRecord == nullptr) continue;
        // The record lives in the graph; it stops naming the entity that goes.
        auto* record = static_cast<NvNaviGraphParts*>(const_cast<void*>(info->naviMeshRecord));
        // The record may have been linked to another entity since, and that link must survive.
        if (record->GetMapEntity() == entity) record->SetMapEntity(nullptr);
        info->naviMeshRecord = nullptr;
    }
    // Comes after the loop, which still needs the entities to reach their records.
    m_meshes.Clear();
}
