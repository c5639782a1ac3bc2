/*
 * Turns the raw map file of an area into tables that can be searched by type and index, and
 * answers questions about its points, routes, parts and events. Load clears the old state, builds
 * points, routes and layers, sorts the entries into tables and then derives the origin,
 * neighbours, start points and cube environments from them. The tables hold offsets into the file
 * data, so that data must outlive the layout's use of it. Some steps also write into the data.
 * Arrays come from the layout's allocator and go back to it in Clear, which the destructor calls
 * too.
 */
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetParamRecordFlags.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"

namespace MapAreaLayoutDetail {

// Arrays on the layout's allocator: zero-filled for plain data, default-constructed for objects.
template <class T>
T* AllocateArray(ZKKR::ZKAllocator* allocator, zk_int32 count) {
    // No allocator, no items and no memory all give null, which callers take as an empty array.
    // Each item is built with T(), so offset tables start at 0 and pointer tables at null;
    // unfilled slots are recognised by that later.
    if (allocator == nullptr || count <= 0) return nullptr;
    void* block = allocator->Allocate(sizeof(T) * static_cast<zk_size_t>(count));
    if (block == nullptr) return nullptr;
    T* items = static_cast<T*>(block);
    for (zk_int32 i = 0; i < count; ++i) new (&items[i]) T();
    return items;
}

template <class T>
void FreeArray(ZKKR::ZKAllocator* allocator, T*& items, zk_int32 count) {
    // The count must still be the one used for the allocation, so callers reset their counts only
    // after this call. The pointer is set to null, which makes a second call harmless.
    if (items == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) items[i].~T();
    allocator->Free(items);
    items = nullptr;
}

// Types and indices are read as signed numbers, so a stored byte of 0xFF becomes -1 and falls out
// at the range checks. This reader and the next serve the model section as well as the parts.
zk_int32 PartType(const MsbData& data, zk_uint32 at) { return static_cast<zk_int8>(data.ReadU8(static_cast<zk_uint64>(at) + 0x04)); }
zk_int32 PartIndex(const MsbData& data, zk_uint32 at) { return static_cast<zk_int16>(data.ReadU16(static_cast<zk_uint64>(at) + 0x06)); }
zk_int32 EventType(const MsbData& data, zk_uint32 at) { return static_cast<zk_int8>(data.ReadU8(static_cast<zk_uint64>(at) + 0x08)); }
zk_int32 EventIndex(const MsbData& data, zk_uint32 at) { return static_cast<zk_int16>(data.ReadU16(static_cast<zk_uint64>(at) + 0x0A)); }
zk_int32 PointKind(const MsbData& data, zk_uint32 at) { return static_cast<zk_int8>(data.ReadU8(static_cast<zk_uint64>(at) + 0x06)); }
zk_int32 PointIndex(const MsbData& data, zk_uint32 at) { return static_cast<zk_int16>(data.ReadU16(static_cast<zk_uint64>(at) + 0x08)); }

Vector4 Translation(const Matrix44& m) { return {m.row[3].x, m.row[3].y, m.row[3].z, 1.0f}; }

}  // namespace MapAreaLayoutDetail

// ---- MapPoint ------------------------------------------------------------------------------------

void MapPoint::Init(const MsbPointEntry& entry) {
    m_entry = entry;
    // An invalid entry leaves the point at the origin without any turn.
    m_matrix = entry.IsValid() ? entry.GetMatrix() : Matrix44::Identity();
}

zk_float32 MapPoint::GetRadius() const {
    // The first shape value is a radius only for these three shapes. For a box or rectangle it is
    // the width, so other shapes answer 0 instead of passing it on.
    const zk_int32 shape = GetShape();
    return shape == MsbPointEntry::kCircle || shape == MsbPointEntry::kSphere || shape == MsbPointEntry::kCylinder
               ? m_entry.GetShapeValue(0)
               : 0.0f;
}

zk_float32 MapPoint::GetHeight() const {
    return GetShape() == MsbPointEntry::kCylinder ? m_entry.GetShapeValue(1) : 0.0f;
}

Vector4 MapPoint::GetSphere(bool world) const {
    if (GetShape() != MsbPointEntry::kSphere) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 centre = world ? MapAreaLayoutDetail::Translation(m_matrix) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // The centre is in x, y and z and the radius in w. Any shape but a sphere gives all zeros.
    return {centre.x, centre.y, centre.z, GetRadius()};
}

// Gives the lowest and highest corner of a box that stands on its point. Width 4, depth 6 and
// height 2 give (-2, 0, -3) and (2, 2, 3). With world set the corners are moved by the point's
// position but not turned; GetOrientedBox is the one that carries the rotation. Other shapes give
// two corners at the origin even in world space, and either output may be null.
void MapPoint::GetBox(bool world, Vector4* minimum, Vector4* maximum) const {
    const zk_int32 shape = GetShape();
    Vector4 low{0.0f, 0.0f, 0.0f, 1.0f}, high{0.0f, 0.0f, 0.0f, 1.0f};
    if (shape == MsbPointEntry::kRectangle || shape == MsbPointEntry::kBox) {
        const zk_float32 width = m_entry.GetShapeValue(0), depth = m_entry.GetShapeValue(1);
        const zk_float32 height = shape == MsbPointEntry::kBox ? m_entry.GetShapeValue(2) : 0.0f;
        low = {-width * 0.5f, 0.0f, -depth * 0.5f, 1.0f};
        high = {width * 0.5f, height, depth * 0.5f, 1.0f};
        if (world) {
            const Vector4 t = MapAreaLayoutDetail::Translation(m_matrix);
            low = {low.x + t.x, low.y + t.y, low.z + t.z, 1.0f};
            high = {high.x + t.x, high.y + t.y, high.z + t.z, 1.0f};
        }
    }
    if (minimum != nullptr) *minimum = low;
    if (maximum != nullptr) *maximum = high;
}

MapPoint::OrientedBox MapPoint::GetOrientedBox(bool world) const {
    OrientedBox box;
    const zk_int32 shape = GetShape();
    // Shapes without a box return the OrientedBox as it was default-made, so callers need to know
    // the shape before using the result.
    if (shape != MsbPointEntry::kRectangle && shape != MsbPointEntry::kBox) return box;
    const zk_float32 width = m_entry.GetShapeValue(0), depth = m_entry.GetShapeValue(1);
    const zk_float32 height = shape == MsbPointEntry::kBox ? m_entry.GetShapeValue(2) : 0.0f;
    box.halfExtents = {width * 0.5f, height * 0.5f, depth * 0.5f, 0.0f};
    const Matrix44 frame = world ? m_matrix : Matrix44::Identity();
    // The first three matrix rows are the box's own axes and the fourth is its position. In local
    // space the identity matrix takes their place.
    for (int i = 0; i < 3; ++i) box.axes[i] = {frame.row[i].x, frame.row[i].y, frame.row[i].z, 0.0f};
    // The box stands on the point: its centre is half its height up the point's own y axis.
    const zk_float32 up = height * 0.5f;
    box.centre = {frame.row[3].x + box.axes[1].x * up, frame.row[3].y + box.axes[1].y * up,
                  frame.row[3].z + box.axes[1].z * up, 1.0f};
    return box;
}

// Tests a world position against the point's shape. The round shapes are measured upright along
// the world axes from the point's position, while boxes are tested along their own turned axes.
bool MapPoint::Contains(const Vector4& position) const {
    const Vector4 t = MapAreaLayoutDetail::Translation(m_matrix);
    const zk_float32 dx = position.x - t.x, dz = position.z - t.z;
    const zk_float32 radius = GetRadius();
    switch (GetShape()) {
    case MsbPointEntry::kCircle:
        // Squared distances spare a square root. Height plays no part for a circle, and a position
        // exactly on the rim is outside.
        return dx * dx + dz * dz < radius * radius;
    case MsbPointEntry::kCylinder: {
        const zk_float32 above = position.y - t.y;
        // A cylinder reaches from its point upwards: with height 3 at y 10 it takes in 10 to 13,
        // both ends included.
        return above >= 0.0f && above <= GetHeight() && dx * dx + dz * dz < radius * radius;
    }
    case MsbPointEntry::kRectangle:
    case MsbPointEntry::kBox: {
        const OrientedBox box = GetOrientedBox(true);
        const zk_float32 d[3] = {position.x - box.centre.x, position.y - box.centre.y, position.z - box.centre.z};
        const zk_float32 half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
        for (int i = 0; i < 3; ++i) {
            // The offset from the centre is projected onto each axis and compared with that half
            // extent. Being outside along one axis is enough to fail, and a position right on a
            // face counts as inside.
            const zk_float32 along = d[0] * box.axes[i].x + d[1] * box.axes[i].y + d[2] * box.axes[i].z;
            if (along < -half[i] || along > half[i]) return false;
        }
        return true;
    }
    default:
        // A sphere point is never entered: only the shapes above are tested.
        return false;
    }
}

// ---- MapRoute ------------------------------------------------------------------------------------

bool MapRoute::Init(const MsbRouteEntry& entry, const Vector4& start, const Vector4& end) {
    m_entry = entry;
    m_start = start;
    m_end = end;
    return true;
}

void MapRoute::SetSuccessors(MapRoute* const* successors, zk_int32 count) {
    // The list is not copied: the pointer leads into the layout's index of routes by start point,
    // which has to stay in place while the route is in use. An empty run is stored as null with
    // count 0 and gets the special weight.
    m_successors = count > 0 ? successors : nullptr;
    m_successorCount = count > 0 ? count : 0;
    m_weight = m_successorCount > 0 ? 1.0f : kNoSuccessorWeight;
}

// ---- MapAreaLayout -------------------------------------------------------------------------------

MapAreaLayout::MapAreaLayout(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area)
    : m_allocator(allocator), m_area(area), m_cubeEnvs(allocator), m_env(allocator) {}

MapAreaLayout::~MapAreaLayout() { Clear(); }

zk_int32 MapAreaLayout::GetMapId() const { return m_area != nullptr ? m_area->mapId : MapWorldHooks::kNoMap; }

bool MapAreaLayout::ApplyEnvironment() {
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    RaveloSceneLighting* lighting = draw != nullptr ? draw->GetOwnSceneLighting() : nullptr;
    // Without a draw system or scene lighting the environment is still applied, only with no light
    // and fog tables to write to.
    if (lighting == nullptr) return ApplyEnvironment(nullptr, nullptr);
    return ApplyEnvironment(&lighting->GetLights(), &lighting->GetFog());
}

bool MapAreaLayout::ApplyEnvironment(SceneLightRecordTable* lights, SceneFogRecordTable* fog) {
    return m_env.Apply(*this, lights, fog);
}

zk_int32 MapAreaLayout::GetBlockSlot() const { return m_area != nullptr ? m_area->slot : -1; }

MapManager* MapAreaLayout::GetMapManager() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

void MapAreaLayout::FreeTables(Table* tables, zk_int32 typeCount) {
    for (zk_int32 t = 0; t < typeCount; ++t) {
        MapAreaLayoutDetail::FreeArray(m_allocator, tables[t].entries, tables[t].count);
        tables[t].count = 0;
    }
}

// Brings the layout back to its empty state and may be called on one that never loaded anything.
// The file data itself is not freed, only forgotten.
void MapAreaLayout::Clear() {
    using namespace MapAreaLayoutDetail;
    m_cubeEnvs.Clear();
    FreeArray(m_allocator, m_layers, m_layerCount);
    m_layerCount = 0;
    // Each route is its own allocation, so the routes are destroyed one by one before the array of
    // pointers to them goes.
    for (zk_int32 i = 0; i < m_routeCount; ++i) {
        if (m_routes[i] == nullptr) continue;
        m_routes[i]->~MapRoute();
        m_allocator->Free(m_routes[i]);
    }
    FreeArray(m_allocator, m_routes, m_routeCount);
    FreeArray(m_allocator, m_routesByStart, m_routeCount);
    m_routeCount = 0;
    FreeArray(m_allocator, m_points, m_pointCount);
    m_pointCount = 0;
    // The point tables have no count of their own and borrow that of the entry tables. They must
    // go first, because FreeTables sets those counts to 0.
    for (zk_int32 k = 0; k < kPointKindCount; ++k) FreeArray(m_allocator, m_pointTables[k], m_pointEntries[k].count);
    FreeTables(m_parts, kPartTypeCount);
    FreeTables(m_models, kModelTypeCount);
    FreeTables(m_events, kEventTypeCount);
    FreeTables(m_pointEntries, kPointKindCount);
    m_neighbourCount = 0;
    m_origin = {0.0f, 0.0f, 0.0f, 0.0f};
    m_areaData = MapAreaData{};
    m_msb = nullptr;
}

// Replaces whatever was loaded before. Null data counts as a successful load of an empty layout.
// The result is true in every case: an array that finds no memory is left empty and does not fail
// the load.
bool MapAreaLayout::Load(MsbData* msb) {
    using namespace MapAreaLayoutDetail;
    Clear();
    m_msb = msb;
    if (msb == nullptr) return true;
    // Points come before routes because each route looks up the positions of its two end points
    // among them.
    BuildPoints();
    BuildRoutes();
    BuildLayers();
    FillTable(m_parts, kPartTypeCount, kMsbParts, PartType, PartIndex);
    for (zk_int32 i = 0; i < m_msb->GetEntryCount(kMsbParts); ++i) ApplyMultiplayCondition(m_msb->GetEntryOffset(kMsbParts, i));
    FillTable(m_models, kModelTypeCount, kMsbModels, PartType, PartIndex);
    FillTable(m_events, kEventTypeCount, kMsbEvents, EventType, EventIndex);
    FillTable(m_pointEntries, kPointKindCount, kMsbPoints, PointKind, PointIndex);
    // Each kind's point table mirrors its entry table.
    for (zk_int32 i = 0; i < m_pointCount; ++i) {
        const zk_uint32 at = m_points[i].GetEntry().GetOffset();
        const zk_int32 kind = PointKind(*m_msb, at), index = PointIndex(*m_msb, at);
        // Two points may claim the same kind and index. The entry table keeps the later one, and
        // comparing offsets here makes the point table choose the same one.
        if (kind < 0 || kind >= kPointKindCount || EntryAt(m_pointEntries[kind], index) != at) continue;
        if (m_pointTables[kind] == nullptr)
            m_pointTables[kind] = AllocateArray<MapPoint*>(m_allocator, m_pointEntries[kind].count);
        if (m_pointTables[kind] != nullptr) m_pointTables[kind][index] = &m_points[i];
    }
    WriteObjectModelNumbers();
    // The origin has to be summed before BuildAreaData copies it.
    SumOrigin();
    CollectNeighbours();
    BuildAreaData();
    MapManager* manager = GetMapManager();
    m_cubeEnvs.Build(*this, manager != nullptr ? manager->GetRegionManager() : nullptr);
    return true;
}

// Sorts the entries of one section into a table for each type, in two passes: the first counts the
// entries of each type so the tables can be sized, the second puts each offset at the index stored
// in its entry. The counts start from the zeros that Clear leaves behind.
void MapAreaLayout::FillTable(Table* tables, zk_int32 typeCount, MsbSectionKind section,
                              zk_int32 (*typeOf)(const MsbData&, zk_uint32), zk_int32 (*indexOf)(const MsbData&, zk_uint32)) {
    const zk_int32 entries = m_msb->GetEntryCount(section);
    for (zk_int32 i = 0; i < entries; ++i) {
        const zk_int32 type = typeOf(*m_msb, m_msb->GetEntryOffset(section, i));
        if (type >= 0 && type < typeCount) ++tables[type].count;
    }
    for (zk_int32 t = 0; t < typeCount; ++t) {
        tables[t].entries = MapAreaLayoutDetail::AllocateArray<zk_uint32>(m_allocator, tables[t].count);
        // Without room for the table the type has no entries.
        if (tables[t].entries == nullptr) tables[t].count = 0;
    }
    for (zk_int32 i = 0; i < entries; ++i) {
        const zk_uint32 at = m_msb->GetEntryOffset(section, i);
        const zk_int32 type = typeOf(*m_msb, at), index = indexOf(*m_msb, at);
        // An index is valid only below the number of entries of its type. Two entries with indices
        // 0 and 2 make a table of size 2, so the second is dropped and slot 1 stays 0. If both say
        // 0, the later one wins.
        if (type < 0 || type >= typeCount || index < 0 || index >= tables[type].count) continue;
        tables[type].entries[index] = at;
    }
}

// Hides a part whose multiplayer condition does not hold by clearing its display groups in the
// file data. Values outside 1 to 3 mean no condition here.
void MapAreaLayout::ApplyMultiplayCondition(zk_uint32 part) {
    const zk_int8 condition = static_cast<zk_int8>(m_msb->ReadU8(static_cast<zk_uint64>(part) + 0x6A));
    if (condition < 1 || condition > 3) return;
    // The record's flags count only while the game is online; offline both are clear.
    const NetParamRecordFlags* online = NetGetParamRecordFlags();
    const bool isOnline = online != nullptr && online->IsOnline();
    const bool first = isOnline && online->IsRecordFlagSet(0);
    const bool second = isOnline && online->IsRecordFlagSet(1);
    // Condition 1 shows the part only while both flags are clear, condition 2 needs the first flag
    // and condition 3 the second. Offline, parts with condition 1 therefore stay visible while
    // those with 2 or 3 are hidden.
    const bool hide = (condition == 1 && (first || second)) || (condition == 2 && !first) || (condition == 3 && !second);
    if (hide) m_msb->Clear(static_cast<zk_uint64>(part) + MsbPartEntry::kDisplayGroupsAt, 16);
}

void MapAreaLayout::BuildPoints() {
    const zk_int32 count = m_msb->GetEntryCount(kMsbPoints);
    m_points = MapAreaLayoutDetail::AllocateArray<MapPoint>(m_allocator, count);
    if (m_points == nullptr) return;
    m_pointCount = count;
    for (zk_int32 i = 0; i < count; ++i) m_points[i].Init(m_msb->GetPoint(i));
}

// Makes the route graph in two stages: first every route with the positions of its ends, then the
// links from each route to those that can follow it.
void MapAreaLayout::BuildRoutes() {
    using namespace MapAreaLayoutDetail;
    const zk_int32 count = m_msb->GetEntryCount(kMsbRoutes);
    m_routes = AllocateArray<MapRoute*>(m_allocator, count);
    if (m_routes == nullptr) return;
    m_routeCount = count;
    // A point index outside the layout's points places that end at the origin.
    const auto positionOf = [this](zk_int32 point) {
        const MapPoint* p = GetPointAt(point);
        return p != nullptr ? Translation(p->GetMatrix()) : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    };
    for (zk_int32 i = 0; i < count; ++i) {
        void* block = m_allocator->Allocate(sizeof(MapRoute));
        if (block == nullptr) {
            // One route missing would break the graph: the area keeps none.
            for (zk_int32 j = 0; j < i; ++j) {
                m_routes[j]->~MapRoute();
                m_allocator->Free(m_routes[j]);
            }
            FreeArray(m_allocator, m_routes, m_routeCount);
            m_routeCount = 0;
            return;
        }
        m_routes[i] = new (block) MapRoute(m_allocator);
        const MsbRouteEntry entry = m_msb->GetRoute(i);
        m_routes[i]->Init(entry, positionOf(entry.GetStartPoint()), positionOf(entry.GetEndPoint()));
    }
    // The successors of a route are the routes that start where it ends, in route order. Many
    // routes may share one point, so the routes are indexed by start point once and every route
    // ending at a point takes that point's run of the index: time n log n and memory n, where
    // matching every pair would take n squared of both.
    m_routesByStart = AllocateArray<MapRoute*>(m_allocator, count);
    // Without memory for the index the routes are kept, but none of them is given successors.
    if (m_routesByStart == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) m_routesByStart[i] = m_routes[i];
    const auto startOf = [](const MapRoute* route) { return route->GetEntry().GetStartPoint(); };
    // The sort must be stable so that routes sharing a start point keep their route order within
    // the run.
    std::stable_sort(m_routesByStart, m_routesByStart + count,
                     [&startOf](const MapRoute* a, const MapRoute* b) { return startOf(a) < startOf(b); });
    for (zk_int32 r = 0; r < count; ++r) {
        const zk_int16 end = m_routes[r]->GetEntry().GetEndPoint();
        // The two searches mark the run of routes starting at this end point. With sorted start
        // points 1, 3, 3, 7, a route ending at 3 gets the two in the middle. One ending at 5 gets
        // an empty run, as both searches stop at the 7.
        MapRoute** first = std::lower_bound(m_routesByStart, m_routesByStart + count, end,
                                            [&startOf](const MapRoute* a, zk_int16 point) { return startOf(a) < point; });
        MapRoute** last = std::upper_bound(first, m_routesByStart + count, end,
                                           [&startOf](zk_int16 point, const MapRoute* a) { return point < startOf(a); });
        m_routes[r]->SetSuccessors(first, static_cast<zk_int32>(last - first));
    }
}

void MapAreaLayout::BuildLayers() {
    const zk_int32 count = m_msb->GetEntryCount(kMsbLayers);
    m_layers = MapAreaLayoutDetail::AllocateArray<MapLayer>(m_allocator, count);
    if (m_layers == nullptr) return;
    m_layerCount = count;
    for (zk_int32 i = 0; i < count; ++i) m_layers[i] = MapLayer(m_msb->GetLayer(i));
}

// Reads the number out of each object model's name once and stores it in the model's data, so it
// can be read there without parsing the name again.
void MapAreaLayout::WriteObjectModelNumbers() {
    for (zk_int32 i = 0; i < m_msb->GetEntryCount(kMsbModels); ++i) {
        const MsbModelEntry model = m_msb->GetModel(i);
        const zk_uint32 data = model.GetObjectDataOffset();
        // An offset of 0 means the model has no object data to write to.
        if (data == 0) continue;
        // Object model names are a few characters; a longer name is no object model name.
        zk_wchar name[16];
        // A name that does not fit the buffer gives -1, which is stored as 0xFFFFFFFF.
        const zk_int32 number = model.CopyName(name, 16) ? MapWorldHooks::ParseObjectModelName(name) : -1;
        m_msb->WriteU32(data, static_cast<zk_uint32>(number));
    }
}

// Adds up the offsets of all events: (100, 0, 0) and (0, 5, 0) give an origin of (100, 5, 0).
// Without events the origin stays at zero.
void MapAreaLayout::SumOrigin() {
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; i < m_msb->GetEntryCount(kMsbEvents); ++i) {
        const Vector4 offset = m_msb->GetEvent(i).GetOriginOffset();
        sum = {sum.x + offset.x, sum.y + offset.y, sum.z + offset.z, 0.0f};
    }
    m_origin = sum;
}

// Gathers the ids of the maps that this area's connection parts name, each once and in part order.
// It stops when the list is full, so further neighbours are left out. The count must be 0 on
// entry, as Clear leaves it.
void MapAreaLayout::CollectNeighbours() {
    const zk_int32 own = GetMapId();
    for (zk_int32 i = 0; i < m_msb->GetEntryCount(kMsbParts) && m_neighbourCount < kMaxNeighbours; ++i) {
        const MsbPartEntry part = m_msb->GetPart(i);
        if (part.GetPartType() != 5) continue;
        zk_int8 numbers[4];
        part.GetConnectedMapNumbers(numbers);
        zk_int32 bytes[4];
        // A negative number is taken as 0, so 12, -1, 0, 0 makes the same id as 12, 0, 0, 0.
        for (int b = 0; b < 4; ++b) bytes[b] = numbers[b] < 0 ? 0 : numbers[b];
        const zk_int32 mapId = MapWorldHooks::MakeMapId(bytes[0], bytes[1], bytes[2], bytes[3]);
        // A part that names the area's own map is not a neighbour.
        if (mapId == own) continue;
        bool known = false;
        for (zk_int32 n = 0; n < m_neighbourCount && !known; ++n) known = m_neighbours[n] == mapId;
        if (!known) m_neighbours[m_neighbourCount++] = mapId;
    }
}

// Collects the origin and the start points in the plain form that MapAreaData holds, starting from
// a fresh record.
void MapAreaLayout::BuildAreaData() {
    m_areaData = MapAreaData{};
    m_areaData.origin[0] = m_origin.x;
    m_areaData.origin[1] = m_origin.y;
    m_areaData.origin[2] = m_origin.z;
    const zk_int32 count = GetPartCount(kStartPointPartType);
    for (zk_int32 i = 0; i < count; ++i) {
        const MsbPartEntry part = GetPart(kStartPointPartType, i);
        // Empty table slots are skipped, so a start point's place in the list can be lower than
        // its part index.
        if (!part.IsValid()) continue;
        MapStartPoint point;
        const Vector4 position = part.GetPosition();
        point.position[0] = position.x;
        point.position[1] = position.y;
        point.position[2] = position.z;
        // The rotation alone: a start point's scale means nothing.
        const Matrix44 matrix = MakeMsbPartMatrix(position, part.GetRotation(), Vector4{1.0f, 1.0f, 1.0f, 0.0f});
        Vector4 q{0.0f, 0.0f, 0.0f, 1.0f};
        Matrix44::ToUnitQuaternion(&q, &matrix);
        point.rotation[0] = q.x;
        point.rotation[1] = q.y;
        point.rotation[2] = q.z;
        point.rotation[3] = q.w;
        m_areaData.startPoints.push_back(point);
    }
}

// An offset of 0 stands for no entry, both for an index outside the table and for a slot that was
// never filled.
zk_uint32 MapAreaLayout::EntryAt(const Table& table, zk_int32 index) {
    return index >= 0 && index < table.count ? table.entries[index] : 0;
}

zk_int32 MapAreaLayout::GetPartCount(zk_int32 type) const {
    return type >= 0 && type < kPartTypeCount ? m_parts[type].count : 0;
}
// An unknown type gives a default-made entry, while a bad index or an empty slot of a known type
// gives one at offset 0. GetModel, GetEvent and GetPointEntry work the same way. The count from
// GetPartCount is the table size and includes empty slots, so check an entry with IsValid before
// reading it.
MsbPartEntry MapAreaLayout::GetPart(zk_int32 type, zk_int32 index) const {
    return type >= 0 && type < kPartTypeCount ? MsbPartEntry(m_msb, EntryAt(m_parts[type], index)) : MsbPartEntry();
}
zk_int32 MapAreaLayout::GetModelCount(zk_int32 type) const {
    return type >= 0 && type < kModelTypeCount ? m_models[type].count : 0;
}
MsbModelEntry MapAreaLayout::GetModel(zk_int32 type, zk_int32 index) const {
    return type >= 0 && type < kModelTypeCount ? MsbModelEntry(m_msb, EntryAt(m_models[type], index)) : MsbModelEntry();
}
zk_int32 MapAreaLayout::GetEventCount(zk_int32 type) const {
    return type >= 0 && type < kEventTypeCount ? m_events[type].count : 0;
}
MsbEventEntry MapAreaLayout::GetEvent(zk_int32 type, zk_int32 index) const {
    return type >= 0 && type < kEventTypeCount ? MsbEventEntry(m_msb, EntryAt(m_events[type], index)) : MsbEventEntry();
}
zk_int32 MapAreaLayout::GetPointCount(zk_int32 kind) const {
    return kind >= 0 && kind < kPointKindCount ? m_pointEntries[kind].count : 0;
}
MsbPointEntry MapAreaLayout::GetPointEntry(zk_int32 kind, zk_int32 index) const {
    return kind >= 0 && kind < kPointKindCount ? MsbPointEntry(m_msb, EntryAt(m_pointEntries[kind], index))
                                               : MsbPointEntry();
}
// Returns the built point and not its raw entry, and null for an empty slot. The pointer leads
// into the layout's own array and is lost at the next Load or Clear.
MapPoint* MapAreaLayout::GetPoint(zk_int32 kind, zk_int32 index) const {
    if (kind < 0 || kind >= kPointKindCount || m_pointTables[kind] == nullptr) return nullptr;
    return index >= 0 && index < m_pointEntries[kind].count ? m_pointTables[kind][index] : nullptr;
}

// Writes matching points in file order and returns how many exist, even beyond the capacity. With
// room for 2 and 3 matches it writes 2 and returns 3. A null output only counts, so a caller can
// size its array first. This walks all points and also finds those whose index was refused by the
// tables.
zk_int32 MapAreaLayout::CollectPoints(MapPoint** out, zk_int32 capacity, zk_int32 kind) const {
    zk_int32 found = 0;
    for (zk_int32 i = 0; i < m_pointCount; ++i) {
        if (m_points[i].GetEntry().GetKind() != kind) continue;
        if (out != nullptr && found < capacity) out[found] = &m_points[i];
        ++found;
    }
    return found;
}
