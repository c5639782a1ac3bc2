// An area's navigation meshes: one navigation-mesh map entity per navigation-mesh part of its
// layout, made by the area's entity factory, each linked both ways with the mesh record of the
// area's navigation graph that names it (the entity index in bits 17-23 of the record's first
// word). Clear unlinks before it lets the entities go.
//
// Build is O(parts + records). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class MapEntityFactory;
class NvNaviGraphData;

class MapAreaNaviMeshBuilder : public MapAreaComponent {
public:
    // The entity index a mesh record's first word carries.
    static constexpr zk_int32 kEntityIndexShift = 17;
    static constexpr zk_uint32 kEntityIndexMask = 0x7F;

    // factory: the one that makes the entities (null: the area's own); graph: the navigation graph
    // to link (null: the area's, from its files).
    MapAreaNaviMeshBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapEntityFactory* factory = nullptr,
                           NvNaviGraphData* graph = nullptr);
    ~MapAreaNaviMeshBuilder() override;
    MapAreaNaviMeshBuilder(const MapAreaNaviMeshBuilder&) = delete;
    MapAreaNaviMeshBuilder& operator=(const MapAreaNaviMeshBuilder&) = delete;

    void Start() override { Build(); }
    // Clears, makes the entities, then links the graph's records.
    void Build();
    // Unlinks every record from its entity, then drops the entities.
    void Clear();

    zk_int32 GetMeshCount() const { return m_meshes.GetCount(); }
    MapEntity* GetMesh(zk_int32 i) const { return i >= 0 && i < m_meshes.GetCount() ? m_meshes.entries[i] : nullptr; }
    const MapEntityTable& GetMeshes() const { return m_meshes; }

private:
    NvNaviGraphData* GetGraph() const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    MapEntityFactory* m_factory;
    NvNaviGraphData* m_graph;
    MapEntityTable m_meshes;
};
