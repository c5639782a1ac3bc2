#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"

#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

namespace MapAreaNaviMeshBuilderDetail {
constexpr zk_int32 kNavMeshPartType = 4;
}  // namespace MapAreaNaviMeshBuilderDetail

MapAreaNaviMeshBuilder::MapAreaNaviMeshBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area,
                                               MapEntityFactory* factory, NvNaviGraphData* graph)
    : m_allocator(allocator), m_area(area), m_factory(factory), m_graph(graph) {}

MapAreaNaviMeshBuilder::~MapAreaNaviMeshBuilder() { Clear(); }

NvNaviGraphData* MapAreaNaviMeshBuilder::GetGraph() const {
    if (m_graph != nullptr) return m_graph;
    return m_area != nullptr ? m_area->GetView().naviGraph : nullptr;
}

void MapAreaNaviMeshBuilder::Build() {
    using namespace MapAreaNaviMeshBuilderDetail;
    Clear();
    const MapAreaLayout* layout = m_area != nullptr ? m_area->GetLayout() : nullptr;
    if (layout == nullptr) return;
    MapEntityFactory* factory = m_factory != nullptr ? m_factory : MapEntityFactory::FromArea(m_area);
    const zk_int32 parts = layout->GetPartCount(kNavMeshPartType);
    for (zk_int32 i = 0; i < parts && factory != nullptr; ++i) {
        const MsbPartEntry part = layout->GetPart(kNavMeshPartType, i);
        if (!part.IsValid()) continue;
        const MsbData* msb = part.GetData();
        const MsbModelEntry model = msb != nullptr ? msb->GetModel(part.GetModelIndex()) : MsbModelEntry();
        if (MapEntity* entity = factory->CreateNaviMesh(part, model)) m_meshes.Add(entity);
    }

    NvNaviGraphData* graph = GetGraph();
    if (graph == nullptr || !graph->IsLoaded()) return;
    for (zk_int32 r = 0; r < graph->GetPartCount(); ++r) {
        NvNaviGraphParts* record = graph->GetPart(r);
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
        if (record->GetMapEntity() == entity) record->SetMapEntity(nullptr);
        info->naviMeshRecord = nullptr;
    }
    m_meshes.Clear();
}
