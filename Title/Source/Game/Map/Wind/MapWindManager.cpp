/*
 * Keeps the map's point winds, directional winds and wind reactors in step once per frame.
 * MapWindManager owns one reference to each wind and the grid itself, while reactors are borrowed
 * and have to leave before they die. An update drops the winds marked for removal, advances the
 * rest, files moved winds and reactors into grid cells, and lets the cells hand each affected
 * reactor its sorted winds. Winds and cells point at each other, as do reactors and cells, so both
 * sides change together. The moved and kinds-changed bits carry news from winds to cells and are
 * cleared only after the cells have read them.
 */
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/GameWorld.h"

MapWindReactor::~MapWindReactor() = default;

namespace MapWindManagerDetail {

// Copies the bytes instead of casting the pointer, so a row need not be aligned for a float. The
// caller has to make sure that four bytes exist at the offset.
zk_float32 ReadFloat(const void* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

// A priority that is not a number sorts last, so the order stays a strict one.
zk_float32 SortKey(zk_float32 priority) {
    return priority == priority ? priority : -std::numeric_limits<zk_float32>::infinity();
}

// Removes the first match and keeps the order of the rest, which decides ties between winds of
// equal priority. An item that is not in the list changes nothing.
template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end()) list.erase(at);
}

}  // namespace MapWindManagerDetail

// ---- grid ----

MapWindGrid::MapWindGrid(const Vector4& origin, zk_float32 cellSize, const Vector4& extent, zk_int32 countX,
                         zk_int32 countY, zk_int32 countZ, zk_int32 bucketCount)
    : m_origin(origin),
      m_cellSize(cellSize),
      m_extent(extent),
      m_counts{countX, countY, countZ},
      m_buckets(static_cast<zk_size_t>(std::max(1, bucketCount)), nullptr) {}

// Reactors and winds outlive the grid, so their links back into the cells are cut before each cell
// is deleted. A wind that lies in several cells has its list cleared more than once, which does no
// harm.
MapWindGrid::~MapWindGrid() {
    for (MapWindGridCell*& head : m_buckets) {
        while (head != nullptr) {
            MapWindGridCell* cell = head;
            head = cell->next;
            for (MapWindReactor* reactor : cell->reactors) reactor->windCell = nullptr;
            for (MapPointWind* wind : cell->winds) wind->cells.clear();
            delete cell;
        }
    }
    for (MapPointWind* wind : m_large)
        wind->flags = static_cast<zk_uint16>(wind->flags & ~MapWind::kFlagLarge);
}

// The products are unsigned, so large indices wrap instead of overflowing. With 13 buckets, cell
// (1, 0, 0) gives 73856093 % 13 = 12 and cell (0, 1, 0) gives 19349663 % 13 = 8. Different cells
// can share a bucket, which is why FindCell still compares the indices.
zk_uint32 MapWindGrid::BucketOf(zk_int32 x, zk_int32 y, zk_int32 z, zk_int32 bucketCount) {
    const zk_uint32 hash = (static_cast<zk_uint32>(x) * 73856093u) ^ (static_cast<zk_uint32>(y) * 19349663u) ^
                           (static_cast<zk_uint32>(z) * 83492791u);
    return bucketCount > 0 ? hash % static_cast<zk_uint32>(bucketCount) : 0;
}

void MapWindGrid::CellOf(const Vector4& at, zk_int32 index[3]) const {
    const zk_float32 coordinates[3] = {at.x - m_origin.x, at.y - m_origin.y, at.z - m_origin.z};
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        const zk_float32 cells = coordinates[axis] / m_cellSize;
        const zk_int32 last = std::max(0, m_counts[axis] - 1);
        // Compared as floats first, so positions far outside (or not numbers) never overflow.
        if (!(cells >= 0.0f))
            index[axis] = 0;
        else if (cells >= static_cast<zk_float32>(last))
            index[axis] = last;
        else
            index[axis] = static_cast<zk_int32>(cells);
    }
}

MapWindGridCell* MapWindGrid::FindCell(zk_int32 x, zk_int32 y, zk_int32 z) const {
    for (MapWindGridCell* cell = m_buckets[BucketOf(x, y, z, GetBucketCount())]; cell != nullptr;
         cell = cell->next)
        if (cell->x == x && cell->y == y && cell->z == z) return cell;
    return nullptr;
}

// The new cell goes to the head of its bucket and starts dirty. The caller is expected to put a
// wind or reactor into it, since UpdateCells frees a cell that holds neither.
MapWindGridCell* MapWindGrid::FindOrCreateCell(zk_int32 x, zk_int32 y, zk_int32 z) {
    if (MapWindGridCell* cell = FindCell(x, y, z)) return cell;
    auto* cell = new MapWindGridCell();
    cell->x = static_cast<zk_int16>(x);
    cell->y = static_cast<zk_int16>(y);
    cell->z = static_cast<zk_int16>(z);
    // The box follows from the indices: with origin -2500 and size 100, index 26 spans 100 to 200
    // on that axis.
    cell->boxMin = Vector4{m_origin.x + m_cellSize * static_cast<zk_float32>(x),
                           m_origin.y + m_cellSize * static_cast<zk_float32>(y),
                           m_origin.z + m_cellSize * static_cast<zk_float32>(z), 1.0f};
    cell->boxMax =
        Vector4{cell->boxMin.x + m_cellSize, cell->boxMin.y + m_cellSize, cell->boxMin.z + m_cellSize, 1.0f};
    MapWindGridCell*& head = m_buckets[BucketOf(x, y, z, GetBucketCount())];
    cell->next = head;
    head = cell;
    ++m_cellCount;
    return cell;
}

// Files a wind under the cells its bounds cover, or in the large list when there are too many. It
// first works out whether anything would change and returns early if not, so a wind that moves
// within its cells costs no list edits. The large flag has to agree with membership of m_large,
// because the early return relies on it.
void MapWindGrid::PlaceWind(MapPointWind* wind) {
    if (wind == nullptr) return;
    Vector4 low, high;
    wind->GetBounds(&low, &high);
    zk_int32 from[3], to[3];
    CellOf(low, from);
    CellOf(high, to);
    // Counts the covered cells as a product over the axes: 2 x 2 x 4 = 16 still goes into cells, 3
    // x 3 x 2 = 18 makes the wind large.
    zk_int32 covered = 1;
    for (zk_int32 axis = 0; axis < 3; ++axis) covered *= std::max(0, to[axis] - from[axis]) + 1;
    const bool large = covered > kLargeCellCount;
    const bool wasLarge = (wind->flags & MapWind::kFlagLarge) != 0;
    if (large == wasLarge) {
        bool same = true;
        // The cells are visited in the same x, y, z order in which the filing loop below fills
        // wind->cells, so comparing position by position is enough. Changing one loop's order
        // without the other would make every unchanged wind look moved.
        if (!large) {
            zk_size_t at = 0;
            for (zk_int32 x = from[0]; x <= to[0]; ++x)
                for (zk_int32 y = from[1]; y <= to[1]; ++y)
                    for (zk_int32 z = from[2]; z <= to[2]; ++z) {
                        MapWindGridCell* cell = FindOrCreateCell(x, y, z);
                        if (at >= wind->cells.size() || wind->cells[at] != cell) same = false;
                        ++at;
                    }
            if (at != wind->cells.size()) same = false;
        } else {
            same = std::find(m_large.begin(), m_large.end(), wind) != m_large.end();
        }
        if (same) return;
    }
    // The old links go first, whichever kind they were. RemoveWind also marks the cells the wind
    // leaves as dirty, so their reactors get a list without it.
    RemoveWind(wind);
    if (large) {
        m_large.insert(m_large.begin(), wind);
        wind->flags |= MapWind::kFlagLarge;
        return;
    }
    wind->flags = static_cast<zk_uint16>(wind->flags & ~MapWind::kFlagLarge);
    for (zk_int32 x = from[0]; x <= to[0]; ++x)
        for (zk_int32 y = from[1]; y <= to[1]; ++y)
            for (zk_int32 z = from[2]; z <= to[2]; ++z) {
                MapWindGridCell* cell = FindOrCreateCell(x, y, z);
                cell->winds.push_back(wind);
                cell->flags |= MapWindGridCell::kFlagDirty;
                wind->cells.push_back(cell);
            }
}

void MapWindGrid::RemoveWind(MapPointWind* wind) {
    if (wind == nullptr) return;
    auto large = std::find(m_large.begin(), m_large.end(), wind);
    if (large != m_large.end()) {
        m_large.erase(large);
        // A large wind belongs to every cell: each has to hand its reactors a list without it.
        MarkAllDirty();
    }
    // The cells are marked dirty but not freed here, even when this empties them; UpdateCells does
    // that while it walks the buckets.
    for (MapWindGridCell* cell : wind->cells) {
        MapWindManagerDetail::EraseOne(cell->winds, wind);
        cell->flags |= MapWindGridCell::kFlagDirty;
    }
    wind->cells.clear();
}

// Files the reactor by the centre of its bounds, so it is always in exactly one cell however big
// it is. Setting windReplace even when the cell stays the same makes UpdateCell hand it a new
// list, since its centre may have crossed the edge of a wind.
void MapWindGrid::PlaceReactor(MapWindReactor* reactor) {
    if (reactor == nullptr) return;
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    reactor->GetBounds(&centre);
    zk_int32 index[3];
    CellOf(centre, index);
    MapWindGridCell* cell = FindOrCreateCell(index[0], index[1], index[2]);
    if (reactor->windCell != cell) {
        // Has to come before the insertion: it uses windCell to find the old cell and then sets it
        // to null.
        RemoveReactor(reactor);
        cell->reactors.insert(cell->reactors.begin(), reactor);
        reactor->windCell = cell;
    }
    reactor->windReplace = true;
}

void MapWindGrid::RemoveReactor(MapWindReactor* reactor) {
    if (reactor == nullptr || reactor->windCell == nullptr) return;
    MapWindManagerDetail::EraseOne(reactor->windCell->reactors, reactor);
    reactor->windCell = nullptr;
}

void MapWindGrid::MarkAllDirty() {
    for (MapWindGridCell* head : m_buckets)
        for (MapWindGridCell* cell = head; cell != nullptr; cell = cell->next)
            cell->flags |= MapWindGridCell::kFlagDirty;
}

// Decides whether the cell's surroundings changed, then rebuilds the wind list of each reactor
// that needs it. The change bits are only read here, because the same wind may concern many other
// cells; the manager clears them after the whole grid has been walked.
void MapWindGrid::UpdateCell(MapWindGridCell& cell,
                             const std::vector<MapTargetDirectionalWind*>& directionals) {
    constexpr zk_uint16 kChangeBits = MapWind::kFlagMoved | MapWind::kFlagKindsChanged;
    bool changed = (cell.flags & MapWindGridCell::kFlagDirty) != 0;
    // A cell's first evaluation counts as a change, whatever its other flags say.
    if ((cell.flags & MapWindGridCell::kFlagEvaluated) == 0) {
        changed = true;
        cell.flags |= MapWindGridCell::kFlagEvaluated;
    }
    for (MapWind* wind : m_large) changed = changed || (wind->flags & kChangeBits) != 0;
    for (MapWind* wind : directionals) changed = changed || (wind->flags & kChangeBits) != 0;
    for (MapWind* wind : cell.winds) changed = changed || (wind->flags & kChangeBits) != 0;
    // UpdateWind is called while this vector is being walked, so an implementation must not add,
    // move or remove reactors from inside it.
    for (MapWindReactor* reactor : cell.reactors) {
        // A disabled reactor that was not placed again keeps the list it was last given as long as
        // nothing around it changed.
        if (!reactor->windReplace && !reactor->IsEnabled() && !changed) continue;
        const zk_int32 kind = reactor->GetKind();
        Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
        reactor->GetBounds(&centre);
        // One array serves all reactors in turn, so the pointer given to UpdateWind holds this
        // reactor's winds only until the next reactor is handled.
        m_scratch.clear();
        auto consider = [&](MapWind* wind) {
            if (wind->IsActive() && wind->Reaches(kind) && wind->Contains(centre)) m_scratch.push_back(wind);
        };
        for (MapWind* wind : m_large) consider(wind);
        for (MapWind* wind : directionals) consider(wind);
        for (MapWind* wind : cell.winds) consider(wind);
        // Highest priority first; equal priorities keep the order large, directional, cell.
        // Priorities 2, 5, NaN, 5 come out as 5, 5, 2, NaN.
        std::stable_sort(m_scratch.begin(), m_scratch.end(), [](const MapWind* a, const MapWind* b) {
            return MapWindManagerDetail::SortKey(a->priority) > MapWindManagerDetail::SortKey(b->priority);
        });
        reactor->UpdateWind(m_scratch.empty() ? nullptr : m_scratch.data(),
                            static_cast<zk_int32>(m_scratch.size()));
    }
    cell.flags = static_cast<zk_uint16>(cell.flags & ~MapWindGridCell::kFlagDirty);
}

void MapWindGrid::UpdateCells(const std::vector<MapTargetDirectionalWind*>& directionals) {
    for (MapWindGridCell*& head : m_buckets) {
        // Walks the links rather than the cells, so a cell can be cut out of its chain without
        // knowing the one before it. After a deletion the link already leads to the next cell and
        // must not be advanced.
        MapWindGridCell** link = &head;
        while (*link != nullptr) {
            MapWindGridCell* cell = *link;
            UpdateCell(*cell, directionals);
            // No wind or reactor points at a cell whose two lists are empty, so nothing is left
            // dangling when it is deleted.
            if (cell->reactors.empty() && cell->winds.empty()) {
                *link = cell->next;
                delete cell;
                --m_cellCount;
                continue;
            }
            link = &cell->next;
        }
    }
}

// ---- manager ----

MapWindManager::MapWindManager(XorShiftRandom* random) : m_random(random) {}

MapWindManager::~MapWindManager() {
    for (MapPointWind* wind : m_points) {
        // The wind leaves the grid before Unref, which may drop the last reference. A wind that
        // someone else still holds is left without links to cells.
        if (m_grid != nullptr) m_grid->RemoveWind(wind);
        wind->Unref();
    }
    for (MapTargetDirectionalWind* wind : m_directionals) wind->Unref();
    for (MapWindReactor* reactor : m_reactors) {
        if (m_grid != nullptr) m_grid->RemoveReactor(reactor);
        reactor->windCell = nullptr;
    }
    delete m_grid;
}

// Winds and reactors may be registered before the grid exists; they are filed here. A second call
// does nothing.
void MapWindManager::Init() {
    if (m_grid != nullptr) return;
    const zk_float32 half = kGridExtent * 0.5f;
    m_grid =
        new MapWindGrid(Vector4{-half, -half, -half, 1.0f}, kGridExtent / static_cast<zk_float32>(kGridCells),
                        Vector4{kGridExtent, kGridExtent, kGridExtent, 0.0f}, kGridCells, kGridCells,
                        kGridCells, kGridBuckets);
    for (MapPointWind* wind : m_points) m_grid->PlaceWind(wind);
    for (MapWindReactor* reactor : m_reactors) m_grid->PlaceReactor(reactor);
}

// Prefers the generator passed to the constructor, then the game world's, looked up on each call,
// and falls back to the manager's own when there is neither.
XorShiftRandom& MapWindManager::Random() {
    if (m_random != nullptr) return *m_random;
    if (GameWorld* game = GetGameWorld()) return game->GetRandom();
    return m_ownRandom;
}

// The first serial is 1. After 0xFFFF comes 0 and the count starts over, so a wind that lives long
// enough can share its serial with a newer one.
zk_uint16 MapWindManager::NextSerial() {
    if (m_serial == 0xFFFF) {
        m_serial = 1;
        return 0;
    }
    return ++m_serial;
}

MapPointWind* MapWindManager::CreatePointWind() {
    auto* wind = new MapPointWind();
    wind->AddRef();
    wind->serial = NextSerial();
    // The flags are assigned before PlaceWind, which may add the large bit; assigning them
    // afterwards would lose it. The moved bit makes the next update file the wind again, after the
    // caller has set its position.
    wind->flags = MapWind::kCreationFlags | MapWind::kFlagMoved;
    m_points.push_back(wind);
    if (m_grid != nullptr) m_grid->PlaceWind(wind);
    return wind;
}

// Directional winds are not filed in the grid; UpdateCells receives the whole list and tests them
// against each reactor it refreshes.
MapTargetDirectionalWind* MapWindManager::CreateDirectionalWind() {
    auto* wind = new MapTargetDirectionalWind();
    wind->AddRef();
    wind->serial = NextSerial();
    wind->flags = MapWind::kCreationFlags | MapWind::kFlagMoved;
    m_directionals.push_back(wind);
    return wind;
}

MapTargetDirectionalWind* MapWindManager::CreateAreaDirectionalWind(zk_int16 areaNumber, zk_uint32 rowId) {
    MapTargetDirectionalWind* wind = CreateDirectionalWind();
    wind->windFlags |= MapTargetDirectionalWind::kFlagGlobal;
    wind->areaNumber = areaNumber;
    wind->rowId = rowId;
    return wind;
}

zk_int32 MapWindManager::AddAreaWinds(zk_int16 areaNumber, const ParamTable& table) {
    using MapWindManagerDetail::ReadFloat;
    zk_int32 made = 0;
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty() || row.id >= kFirstUnusedRowId) continue;
        // The last field read starts at byte 28 and ends at 32, the size required here, so the
        // reads below stay inside the row.
        if (table.GetRowBytes(row.data) < kDirParamRowSize) continue;
        MapTargetDirectionalWind* wind = CreateAreaDirectionalWind(areaNumber, row.id);
        wind->origin = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        wind->radius = 0.0f;
        wind->direction =
            Vector4{ReadFloat(row.data, 0), ReadFloat(row.data, 4), ReadFloat(row.data, 8), 0.0f};
        // One value fills both the minimum strength and the trough, and the next one both the
        // maximum and the crest.
        wind->strength.minStrength = wind->strength.trough = ReadFloat(row.data, 12);
        wind->strength.maxStrength = wind->strength.crest = ReadFloat(row.data, 16);
        wind->strength.minFrequency = ReadFloat(row.data, 20);
        wind->strength.maxFrequency = ReadFloat(row.data, 24);
        wind->priority = ReadFloat(row.data, 28);
        wind->flags |= MapWind::kFlagKindsChanged;
        ++made;
    }
    return made;
}

// Only requests the removal; the next Update takes the winds out of the list and drops the
// manager's reference.
void MapWindManager::RemoveAreaWinds(zk_int16 areaNumber) {
    for (MapTargetDirectionalWind* wind : m_directionals)
        if (wind->areaNumber == areaNumber) wind->SetBit0b();
}

// Joining before Init is allowed, as Init files the reactors already in the list.
void MapWindManager::AddReactor(MapWindReactor* reactor) {
    if (reactor == nullptr || std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end())
        return;
    m_reactors.insert(m_reactors.begin(), reactor);
    reactor->windReplace = true;
    if (m_grid != nullptr) m_grid->PlaceReactor(reactor);
}

void MapWindManager::RemoveReactor(MapWindReactor* reactor) {
    if (reactor == nullptr) return;
    if (m_grid != nullptr) m_grid->RemoveReactor(reactor);
    reactor->windCell = nullptr;
    MapWindManagerDetail::EraseOne(m_reactors, reactor);
}

// The order matters: winds advance and are filed first, then reactors are filed, then cells are
// evaluated, then reactors apply their winds, and only then are the frame's marks cleared.
void MapWindManager::Update(zk_float32 frameTime) {
    XorShiftRandom& random = Random();
    auto expire = [frameTime](MapWind* wind) {
        if (wind->lifetime == MapWind::kUnlimited) return;
        wind->lifetime -= frameTime;
        // Runs after the wind's own update, and the request is handled one update later. With a
        // lifetime of 0.05 and frames of 0.033, the second update brings it below zero and the
        // third removes the wind.
        if (wind->lifetime <= 0.0f) wind->SetBit0b();
    };
    for (auto it = m_points.begin(); it != m_points.end();) {
        MapPointWind* wind = *it;
        if ((wind->flags & MapWind::kFlagRemove) != 0) {
            if (m_grid != nullptr) m_grid->RemoveWind(wind);
            it = m_points.erase(it);
            wind->Unref();
            continue;
        }
        wind->Update(frameTime, random);
        if ((wind->flags & MapWind::kFlagMoved) != 0 && m_grid != nullptr) m_grid->PlaceWind(wind);
        expire(wind);
        ++it;
    }
    for (auto it = m_directionals.begin(); it != m_directionals.end();) {
        MapTargetDirectionalWind* wind = *it;
        if ((wind->flags & MapWind::kFlagRemove) != 0) {
            // Every cell hands out the directional winds: none may keep this one.
            if (m_grid != nullptr) m_grid->MarkAllDirty();
            it = m_directionals.erase(it);
            wind->Unref();
            continue;
        }
        wind->Update(frameTime, random);
        expire(wind);
        ++it;
    }
    if (m_grid != nullptr) {
        // A disabled reactor is not filed again unless windReplace is set, so its cell does not
        // follow it if it moves.
        for (MapWindReactor* reactor : m_reactors)
            if (reactor->windReplace || reactor->IsEnabled()) m_grid->PlaceReactor(reactor);
        m_grid->UpdateCells(m_directionals);
    }
    for (MapWindReactor* reactor : m_reactors) reactor->UpdateWindSecondary(frameTime);
    constexpr zk_uint16 kFrameBits = MapWind::kFlagMoved | MapWind::kFlagKindsChanged;
    // Clearing these bits earlier would hide the changes from the cells. Winds created between
    // updates keep their moved bit until the next one has used it.
    for (MapWind* wind : m_points) wind->flags = static_cast<zk_uint16>(wind->flags & ~kFrameBits);
    for (MapWind* wind : m_directionals) wind->flags = static_cast<zk_uint16>(wind->flags & ~kFrameBits);
    for (MapWindReactor* reactor : m_reactors) reactor->windReplace = false;
}
