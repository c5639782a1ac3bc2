// An area's layout indexed for the builders and controls: the layout's entries by type and kind
// (constant-time look-up by index within the type), its points with world matrices and shapes, its
// routes linked into a graph, its layers, its origin offset and the neighbouring maps its connect
// collisions lead to. Load is O(entries + routes²); look-ups are O(1). Everything lives on the
// layout's allocator, exactly as long as the layout; a failed allocation leaves that collection
// empty and the load carries on. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Area/MapAreaData.h"
#include "Title/Source/Game/Map/Environment/MapEnvCtrl.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKKR {
class ZKAllocator;
}
struct MapAreaCtrl;
class MapManager;

// A point of the layout: its entry and world matrix (rotation about x, then z, then y; no scale).
class MapPoint {
public:
    MapPoint() : m_matrix(Matrix44::Identity()) {}
    virtual ~MapPoint() = default;
    void Init(const MsbPointEntry& entry);
    const MsbPointEntry& GetEntry() const { return m_entry; }
    const Matrix44& GetMatrix() const { return m_matrix; }
    zk_int32 GetShape() const { return m_entry.GetShape(); }

    // Circles, spheres and cylinders: the radius; 0 otherwise.
    zk_float32 GetRadius() const;
    // Cylinders: the height; 0 otherwise.
    zk_float32 GetHeight() const;
    // Spheres: the centre (the point's position when world, else the origin) with the radius as w;
    // zeros otherwise.
    Vector4 GetSphere(bool world) const;
    // Rectangles and boxes: the corners (-w/2, 0, -d/2) and (w/2, h, d/2) (h 0 for rectangles),
    // moved by the point's position when world; the rotation is not applied. Otherwise two zero
    // corners with w 1.
    void GetBox(bool world, Vector4* minimum, Vector4* maximum) const;
    // Rectangles and boxes: half extents (w/2, h/2, d/2), the three axis rows (the matrix's when
    // world, else identity) and the centre (position plus the turned offset (0, h/2, 0)); all
    // zeros otherwise.
    struct OrientedBox {
        Vector4 halfExtents{0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 axes[3] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
        Vector4 centre{0.0f, 0.0f, 0.0f, 0.0f};
    };
    OrientedBox GetOrientedBox(bool world) const;
    // Whether a world position lies inside the point's shape as an event movement point tests it:
    // circle and cylinder by horizontal distance (the cylinder also by height), rectangle and box
    // by the oriented box; spheres and other shapes never.
    bool Contains(const Vector4& position) const;

private:
    MsbPointEntry m_entry;
    Matrix44 m_matrix;
};

// A route between two points, with the routes that start where it ends.
class MapRoute {
public:
    static constexpr zk_float32 kNoSuccessorWeight = 1000000.0f;
    explicit MapRoute(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~MapRoute() = default;
    MapRoute(const MapRoute&) = delete;
    MapRoute& operator=(const MapRoute&) = delete;

    bool Init(const MsbRouteEntry& entry, const Vector4& start, const Vector4& end);
    // The routes that follow this one (not owned: the layout keeps one list per point, shared by
    // every route that ends there); the weight becomes 1 when there is any.
    void SetSuccessors(MapRoute* const* successors, zk_int32 count);

    const MsbRouteEntry& GetEntry() const { return m_entry; }
    const Vector4& GetStart() const { return m_start; }
    const Vector4& GetEnd() const { return m_end; }
    zk_float32 GetWeight() const { return m_weight; }
    zk_int32 GetSuccessorCount() const { return m_successorCount; }
    MapRoute* GetSuccessor(zk_int32 i) const { return i >= 0 && i < m_successorCount ? m_successors[i] : nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MsbRouteEntry m_entry;
    Vector4 m_start{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_end{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 m_weight = kNoSuccessorWeight;
    MapRoute* const* m_successors = nullptr;
    zk_int32 m_successorCount = 0;
};

class MapLayer {
public:
    MapLayer() = default;
    explicit MapLayer(const MsbLayerEntry& entry) : m_entry(entry) {}
    virtual ~MapLayer() = default;
    const MsbLayerEntry& GetEntry() const { return m_entry; }

private:
    MsbLayerEntry m_entry;
};

class MapAreaLayout {
public:
    static constexpr zk_int32 kPartTypeCount = 6;
    static constexpr zk_int32 kModelTypeCount = 5;
    static constexpr zk_int32 kEventTypeCount = 8;
    static constexpr zk_int32 kPointKindCount = 16;
    static constexpr zk_int32 kMaxNeighbours = 6;
    // The part type whose entries are the area's start points (they carry no type data and make
    // no entity).
    static constexpr zk_int32 kStartPointPartType = 2;

    // area gives the map id and block slot (not owned; may be null: no map, slot -1).
    MapAreaLayout(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area);
    ~MapAreaLayout();
    MapAreaLayout(const MapAreaLayout&) = delete;
    MapAreaLayout& operator=(const MapAreaLayout&) = delete;

    // Builds everything from the layout (which it may write: object model numbers and the display
    // masks its multiplayer conditions clear). A null layout builds an empty one. True.
    bool Load(MsbData* msb);
    // Frees the cube-environment regions, layers, routes, points and every table.
    void Clear();

    zk_int32 GetMapId() const;
    zk_int32 GetBlockSlot() const;
    // The game manager's map manager; null without one.
    MapManager* GetMapManager() const;
    MapAreaCtrl* GetArea() const { return m_area; }
    const MsbData* GetMsbData() const { return m_msb; }

    // Entries by type (or kind) and index within it; empty entries outside the tables and in
    // slots no entry filled.
    zk_int32 GetPartCount(zk_int32 type) const;
    MsbPartEntry GetPart(zk_int32 type, zk_int32 index) const;
    zk_int32 GetModelCount(zk_int32 type) const;
    MsbModelEntry GetModel(zk_int32 type, zk_int32 index) const;
    zk_int32 GetEventCount(zk_int32 type) const;
    MsbEventEntry GetEvent(zk_int32 type, zk_int32 index) const;
    zk_int32 GetPointCount(zk_int32 kind) const;
    MsbPointEntry GetPointEntry(zk_int32 kind, zk_int32 index) const;
    MapPoint* GetPoint(zk_int32 kind, zk_int32 index) const;

    zk_int32 GetNeighbourCount() const { return m_neighbourCount; }
    zk_int32 GetNeighbour(zk_int32 i) const { return i >= 0 && i < m_neighbourCount ? m_neighbours[i] : -1; }
    const Vector4& GetOrigin() const { return m_origin; }
    // What the game manager reads of the area: the origin (w 1) and the start points (the start
    // point parts in their type's index order: position, and the rotation as a unit quaternion).
    // The layout records no block links and no entry list, so those stay empty.
    const MapAreaData& GetAreaData() const { return m_areaData; }

    // Every point of the layout in section order.
    zk_int32 GetPointTotal() const { return m_pointCount; }
    MapPoint* GetPointAt(zk_int32 i) const { return i >= 0 && i < m_pointCount ? &m_points[i] : nullptr; }
    zk_int32 GetRouteCount() const { return m_routeCount; }
    MapRoute* GetRoute(zk_int32 i) const { return i >= 0 && i < m_routeCount ? m_routes[i] : nullptr; }
    zk_int32 GetLayerCount() const { return m_layerCount; }
    const MapLayer* GetLayer(zk_int32 i) const { return i >= 0 && i < m_layerCount ? &m_layers[i] : nullptr; }

    // Appends (up to capacity) every point of the kind; answers how many points the kind has.
    zk_int32 CollectPoints(MapPoint** out, zk_int32 capacity, zk_int32 kind) const;
    // The cube-environment regions of the layout, in the map manager's region manager while the
    // layout is loaded (none without a map manager).
    const MapAreaCubeEnvSet& GetCubeEnvSet() const { return m_cubeEnvs; }
    // Lets the environment control apply the layout's environment events to the draw system's
    // scene light and fog records (to none without a draw system); the second form to the given
    // tables (either may be null). True.
    bool ApplyEnvironment();
    bool ApplyEnvironment(SceneLightRecordTable* lights, SceneFogRecordTable* fog);
    const MapEnvCtrl& GetEnvCtrl() const { return m_env; }

private:
    // One table of entry offsets (0: empty slot) by index within a type.
    struct Table {
        zk_int32 count = 0;
        zk_uint32* entries = nullptr;
    };
    void FillTable(Table* tables, zk_int32 typeCount, MsbSectionKind section, zk_int32 (*typeOf)(const MsbData&, zk_uint32),
                   zk_int32 (*indexOf)(const MsbData&, zk_uint32));
    void FreeTables(Table* tables, zk_int32 typeCount);
    void ApplyMultiplayCondition(zk_uint32 part);
    void BuildPoints();
    void BuildRoutes();
    void BuildLayers();
    void WriteObjectModelNumbers();
    void SumOrigin();
    void CollectNeighbours();
    void BuildAreaData();
    static zk_uint32 EntryAt(const Table& table, zk_int32 index);

    ZKKR::ZKAllocator* m_allocator;
    MapAreaCtrl* m_area;
    MsbData* m_msb = nullptr;
    Table m_parts[kPartTypeCount];
    Table m_models[kModelTypeCount];
    Table m_events[kEventTypeCount];
    Table m_pointEntries[kPointKindCount];
    MapPoint** m_pointTables[kPointKindCount] = {};
    zk_int32 m_neighbourCount = 0;
    zk_int32 m_neighbours[kMaxNeighbours] = {};
    Vector4 m_origin{0.0f, 0.0f, 0.0f, 0.0f};
    MapPoint* m_points = nullptr;
    zk_int32 m_pointCount = 0;
    MapRoute** m_routes = nullptr;
    zk_int32 m_routeCount = 0;
    // The routes ordered by start point (by index within a point): the routes starting at one
    // point lie together, and are the successors of every route ending there.
    MapRoute** m_routesByStart = nullptr;
    MapLayer* m_layers = nullptr;
    zk_int32 m_layerCount = 0;
    MapAreaData m_areaData;
    MapAreaCubeEnvSet m_cubeEnvs;
    MapEnvCtrl m_env;
};
