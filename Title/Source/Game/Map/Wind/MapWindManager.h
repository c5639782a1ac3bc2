// The map wind manager: every live wind of the map and every object that reacts to wind. Each
// frame it updates the winds and tells each reactor which winds reach it. Reactors are kept in
// the cells of a hashed grid, so each is tested only against the point winds of its own cell plus
// the large and directional winds, and a cell is evaluated again only when something in it
// changed (enabled reactors are updated every frame). Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"

class ParamTable;
class MapWindGrid;
class MapWindGridCell;

// What reacts to the winds near it. Reactors join the manager on attach (AddReactor) and leave it
// on destruction (RemoveReactor); each frame the manager hands a reactor the winds that reach it,
// by descending priority (only when something changed, or every frame while it is enabled), and
// then lets it apply them once.
class MapWindReactor {
public:
    virtual zk_int32 GetKind() const = 0;
    // The centre of the object's world-space bounding box (w 1).
    virtual void GetBounds(Vector4* centre) const = 0;
    virtual bool IsEnabled() const = 0;
    // The winds that reach the reactor now (count 0: none); valid until the manager's next update.
    virtual void UpdateWind(MapWind* const* winds, zk_int32 count) = 0;
    virtual void UpdateWindSecondary(zk_float32 frameTime) = 0;
    virtual ~MapWindReactor();

    // Kept by the manager: the cell that holds the reactor and whether it is placed again.
    MapWindGridCell* windCell = nullptr;
    bool windReplace = true;
    // Two words for the implementing classes.
    zk_uint16 groupIds[2] = {0, 0xFFFF};
};

class MapWindGridCell {
public:
    static constexpr zk_uint16 kFlagDirty = 0x1;
    static constexpr zk_uint16 kFlagEvaluated = 0x2;

    Vector4 boxMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 boxMax{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int16 x = 0;
    zk_int16 y = 0;
    zk_int16 z = 0;
    zk_uint16 flags = kFlagDirty;
    std::vector<MapWindReactor*> reactors;
    std::vector<MapPointWind*> winds;
    MapWindGridCell* next = nullptr;
};

// The hashed grid: cells made on demand, found through a bucket of their indices.
class MapWindGrid {
public:
    // Point winds whose bounds cover more than this many cells are kept in the large list.
    static constexpr zk_int32 kLargeCellCount = 16;

    MapWindGrid(const Vector4& origin, zk_float32 cellSize, const Vector4& extent, zk_int32 countX,
                zk_int32 countY, zk_int32 countZ, zk_int32 bucketCount);
    MapWindGrid(const MapWindGrid&) = delete;
    MapWindGrid& operator=(const MapWindGrid&) = delete;
    ~MapWindGrid();

    static zk_uint32 BucketOf(zk_int32 x, zk_int32 y, zk_int32 z, zk_int32 bucketCount);
    // The cell indices of a position, each limited to the grid (outside: the nearest edge cell).
    void CellOf(const Vector4& at, zk_int32 index[3]) const;
    MapWindGridCell* FindCell(zk_int32 x, zk_int32 y, zk_int32 z) const;
    MapWindGridCell* FindOrCreateCell(zk_int32 x, zk_int32 y, zk_int32 z);

    void PlaceWind(MapPointWind* wind);
    void RemoveWind(MapPointWind* wind);
    void PlaceReactor(MapWindReactor* reactor);
    void RemoveReactor(MapWindReactor* reactor);
    // Evaluates every cell for the directional winds given; frees the cells left empty.
    void UpdateCells(const std::vector<MapTargetDirectionalWind*>& directionals);
    // Marks every cell dirty (a wind that reaches every cell went).
    void MarkAllDirty();

    zk_int32 GetBucketCount() const { return static_cast<zk_int32>(m_buckets.size()); }
    zk_int32 GetCellCount() const { return m_cellCount; }
    const std::vector<MapPointWind*>& GetLargeWinds() const { return m_large; }

private:
    void UpdateCell(MapWindGridCell& cell, const std::vector<MapTargetDirectionalWind*>& directionals);

    Vector4 m_origin;
    zk_float32 m_cellSize;
    Vector4 m_extent;
    zk_int32 m_counts[3];
    std::vector<MapWindGridCell*> m_buckets;
    zk_int32 m_cellCount = 0;
    std::vector<MapPointWind*> m_large;
    // The winds handed to one reactor, kept to spare an allocation per reactor.
    std::vector<MapWind*> m_scratch;
};

class MapWindManager {
public:
    static constexpr zk_float32 kGridExtent = 5000.0f;
    static constexpr zk_int32 kGridCells = 50;
    static constexpr zk_int32 kGridBuckets = 13;
    // "MapTargetDirParam" rows from this id on make no wind.
    static constexpr zk_uint32 kFirstUnusedRowId = 0x7FFF;
    // A "MapTargetDirParam" row: direction x, y, z, minimum and maximum strength, minimum and
    // maximum frequency, priority (f32 each).
    static constexpr zk_size_t kDirParamRowSize = 32;

    // Random values come from the generator given, or from the game manager's.
    explicit MapWindManager(XorShiftRandom* random = nullptr);
    MapWindManager(const MapWindManager&) = delete;
    MapWindManager& operator=(const MapWindManager&) = delete;
    virtual ~MapWindManager();

    // Creates the grid: 5000 units on each axis centred on the world origin, cells of 100.
    void Init();
    void Update(zk_float32 frameTime);

    // A new wind with the next serial number, active, reaching kinds 0 to 4 and marked moved; the
    // manager holds one reference until it handles the remove request, and the caller may take
    // one of its own (AddRef) and set the remove request (SetBit0b) when done.
    MapPointWind* CreatePointWind();
    MapTargetDirectionalWind* CreateDirectionalWind();
    MapTargetDirectionalWind* CreateAreaDirectionalWind(zk_int16 areaNumber, zk_uint32 rowId);
    // One global directional wind per row of the area's "MapTargetDirParam" table; answers the
    // number made. Rows too short to hold a row are skipped.
    zk_int32 AddAreaWinds(zk_int16 areaNumber, const ParamTable& table);
    void RemoveAreaWinds(zk_int16 areaNumber);

    // A reactor joins once; removing one that is not there does nothing.
    void AddReactor(MapWindReactor* reactor);
    void RemoveReactor(MapWindReactor* reactor);

    const std::vector<MapPointWind*>& GetPointWinds() const { return m_points; }
    const std::vector<MapTargetDirectionalWind*>& GetDirectionalWinds() const { return m_directionals; }
    const std::vector<MapWindReactor*>& GetReactors() const { return m_reactors; }
    MapWindGrid* GetGrid() const { return m_grid; }
    zk_uint16 GetSerialCounter() const { return m_serial; }
    void SetSerialCounter(zk_uint16 value) { m_serial = value; }

private:
    zk_uint16 NextSerial();
    XorShiftRandom& Random();

    std::vector<MapPointWind*> m_points;
    std::vector<MapTargetDirectionalWind*> m_directionals;
    std::vector<MapWindReactor*> m_reactors;
    MapWindGrid* m_grid = nullptr;
    zk_uint16 m_serial = 0;
    XorShiftRandom* m_random;
    XorShiftRandom m_ownRandom;
};
