// An area's navigation meshes: one navigation-mesh map entity per navigation-mesh part of its
// layout, made by the area's entity factory, each linked both ways with the mesh record of the
// area's navigation graph that names it (the entity index in bits 17-23 of the record's first
// word). Clear unlinks before it lets the entities go.
//
// While the builder stands, the area's graph is moved to the layout's origin and registered with
// the navigation graph world, so searches and location finders see the area; the builder goes
// before the area's files, and takes the graph out of the world (and moves it back) first, so no
// search meets a graph whose memory has gone.
//
// Build is O(parts + records); registration is O(parts + gates + vertices). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class MapEntityFactory;
class NvNaviGraphData;
class NvNaviGraphWorld;

class MapAreaNaviMeshBuilder : public MapAreaComponent {
public:
    // The entity index a mesh record's first word carries.
    static constexpr zk_int32 kEntityIndexShift = 17;
    static constexpr zk_uint32 kEntityIndexMask = 0x7F;

    // factory: the one that makes the entities (null: the area's own); graph: the navigation graph
    // to link (null: the area's, from its files); world: the graph world to register it with (null:
    // the game's navigation system's, looked up when the builder starts and again when it goes).
    MapAreaNaviMeshBuilder(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, MapEntityFactory* factory = nullptr,
                           NvNaviGraphData* graph = nullptr, NvNaviGraphWorld* world = nullptr);
    // Clears, then takes the graph out of the world.
    ~MapAreaNaviMeshBuilder() override;
    MapAreaNaviMeshBuilder(const MapAreaNaviMeshBuilder&) = delete;
    MapAreaNaviMeshBuilder& operator=(const MapAreaNaviMeshBuilder&) = delete;

    // Registers the graph, then builds.
    void Start() override {
        RegisterGraph();
        Build();
    }
    // Clears, makes the entities, then links the graph's records.
    void Build();
    // Unlinks every record from its entity, then drops the entities.
    void Clear();

    zk_int32 GetMeshCount() const { return m_meshes.GetCount(); }
    MapEntity* GetMesh(zk_int32 i) const { return i >= 0 && i < m_meshes.GetCount() ? m_meshes.entries[i] : nullptr; }
    const MapEntityTable& GetMeshes() const { return m_meshes; }

    // Moves the loaded graph by the layout's origin and adds it to the graph world; nothing without
    // a loaded graph or a world, or when the world holds this graph already (another area
    // registered it). A graph the world refuses (its slots full, its area or keys registered
    // already) is moved back, with a line, and the area goes without one.
    void RegisterGraph();
    // Takes the registered graph out of its world (unless that world has gone: its shutdown took
    // every graph out) and moves it back.
    void UnregisterGraph();
    // The graph this builder registered, or null.
    NvNaviGraphData* GetRegisteredGraph() const { return m_registered; }

private:
    NvNaviGraphData* GetGraph() const;
    // The injected world, else the game's.
    NvNaviGraphWorld* GetWorld() const;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    MapEntityFactory* m_factory;
    NvNaviGraphData* m_graph;
    NvNaviGraphWorld* m_world;
    MapEntityTable m_meshes;
    // One reference held while registered, so the graph can still be moved back after the world
    // let go of it.
    NvNaviGraphData* m_registered = nullptr;
    NvNaviGraphWorld* m_registeredWorld = nullptr;
    Vector4 m_offset{0.0f, 0.0f, 0.0f, 0.0f};
};
