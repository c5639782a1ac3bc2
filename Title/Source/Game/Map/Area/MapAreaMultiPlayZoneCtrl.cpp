/*
 * Groups one map's play-area rows into zones, each holding its row ids and a running weight. The
 * constructor does all the building: it picks out the map's rows, sorts them by zone id and cuts
 * the sorted list into one zone per run of equal ids. A zone's starting weight comes from the map
 * queries, and later changes go through a linear search by zone id. Negative starting weights and
 * negative changes are also passed, as positive magnitudes, to the online context when one exists.
 */
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaMultiPlayZoneCtrlDetail {
struct RowRef {
    zk_uint32 rowId;
    zk_int32 zoneId;
};
// Assembles the id from four bytes, lowest first, so the row needs no alignment: bytes 2C 01 00 00
// give 300.
zk_int32 ReadZoneId(const void* row) {
    const auto* bytes = static_cast<const zk_uint8*>(row);
    return static_cast<zk_int32>(static_cast<zk_uint32>(bytes[0]) | static_cast<zk_uint32>(bytes[1]) << 8 |
                                 static_cast<zk_uint32>(bytes[2]) << 16 | static_cast<zk_uint32>(bytes[3]) << 24);
}
}  // namespace MapAreaMultiPlayZoneCtrlDetail

MapAreaMultiPlayZoneCtrl::MapAreaMultiPlayZoneCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapId,
                                                   const ParamTable* playAreaTable)
    : m_allocator(allocator) {
    if (allocator != nullptr && playAreaTable != nullptr && playAreaTable->IsLoaded()) Build(mapId, *playAreaTable);
}

MapAreaMultiPlayZoneCtrl::~MapAreaMultiPlayZoneCtrl() { DropZones(); }

// The top two bytes of the map id select a block of 100 row ids: 0x0A010000 gives area 10 and
// block 1, so rows 100100 to 100199 match.
bool MapAreaMultiPlayZoneCtrl::IsRowOfMap(zk_uint32 rowId, zk_int32 mapId) {
    const zk_uint32 area = (static_cast<zk_uint32>(mapId) >> 24) & 0xFFu;
    const zk_uint32 block = (static_cast<zk_uint32>(mapId) >> 16) & 0xFFu;
    return rowId / 100u == area * 100u + block;
}

void MapAreaMultiPlayZoneCtrl::Build(zk_int32 mapId, const ParamTable& table) {
    using MapAreaMultiPlayZoneCtrlDetail::RowRef;
    const zk_int32 rows = table.GetRowCount();
    if (rows <= 0) return;
    auto* refs = static_cast<RowRef*>(m_allocator->Allocate(sizeof(RowRef) * static_cast<zk_size_t>(rows)));
    if (refs == nullptr) return;
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty() || !IsRowOfMap(row.id, mapId)) continue;
        // The zone id is the row's first field; a row that cannot hold it is not a zone row.
        if (table.GetRowBytes(row.data) < sizeof(zk_int32)) continue;
        refs[count++] = RowRef{row.id, MapAreaMultiPlayZoneCtrlDetail::ReadZoneId(row.data)};
    }
    // Grouping below relies on equal zone ids being adjacent; the stable sort also keeps a zone's
    // rows in table order.
    std::stable_sort(refs, refs + count, [](const RowRef& a, const RowRef& b) { return a.zoneId < b.zoneId; });

    // Counts the runs first so the zone array is allocated once at its exact size: sorted ids 5,
    // 5, 9 make two zones, covering [0, 2) and [2, 3).
    zk_int32 zones = 0;
    for (zk_int32 i = 0; i < count; ++i)
        if (i == 0 || refs[i].zoneId != refs[i - 1].zoneId) ++zones;
    if (zones > 0) {
        m_zones = static_cast<Zone*>(m_allocator->Allocate(sizeof(Zone) * static_cast<zk_size_t>(zones)));
        bool ok = m_zones != nullptr;
        for (zk_int32 start = 0; ok && start < count;) {
            zk_int32 end = start + 1;
            while (end < count && refs[end].zoneId == refs[start].zoneId) ++end;
            Zone* zone = new (&m_zones[m_zoneCount]) Zone();
            // Counted before its row ids are allocated, so that if this allocation fails DropZones
            // still visits the zone and skips its null list.
            ++m_zoneCount;
            zone->allocator = m_allocator;
            zone->zoneId = refs[start].zoneId;
            zone->rowIds =
                static_cast<zk_uint32*>(m_allocator->Allocate(sizeof(zk_uint32) * static_cast<zk_size_t>(end - start)));
            if (zone->rowIds == nullptr) {
                ok = false;
                break;
            }
            for (zk_int32 k = start; k < end; ++k) zone->rowIds[zone->rowCount++] = refs[k].rowId;
            zone->weight = SumUnsetBonfireWeights(zone->zoneId);
            if (zone->weight < 0.0f) ReportLoweredWeight(-zone->weight);
            start = end;
        }
        // All or nothing: one failed allocation discards the zones already built.
        if (!ok) DropZones();
    }
    m_allocator->Free(refs);
}

void MapAreaMultiPlayZoneCtrl::DropZones() {
    for (zk_int32 i = 0; i < m_zoneCount; ++i)
        if (m_zones[i].rowIds != nullptr) m_zones[i].allocator->Free(m_zones[i].rowIds);
    if (m_zones != nullptr) m_allocator->Free(m_zones);
    // Resetting both members lets the destructor run this again harmlessly after a failed build.
    m_zones = nullptr;
    m_zoneCount = 0;
}

void MapAreaMultiPlayZoneCtrl::AddWeight(zk_int32 zoneId, zk_float32 delta) {
    for (zk_int32 i = 0; i < m_zoneCount; ++i) {
        if (m_zones[i].zoneId != zoneId) continue;
        m_zones[i].weight += delta;
        // Reports the size of the change, not the resulting weight; an unknown zone id reports
        // nothing.
        if (delta < 0.0f) ReportLoweredWeight(-delta);
        return;
    }
}

zk_float32 MapAreaMultiPlayZoneCtrl::GetWeight(zk_int32 zoneId) const {
    for (zk_int32 i = 0; i < m_zoneCount; ++i)
        if (m_zones[i].zoneId == zoneId) return m_zones[i].weight;
    return 0.0f;
}

void MapAreaMultiPlayZoneCtrl::ReportLoweredWeight(zk_float32 magnitude) {
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr ? game->GetNetBasicManager() : nullptr;
    NetManagerContext* context = net != nullptr ? net->GetNetContext() : nullptr;
    if (context != nullptr) context->TallyZoneWeight(magnitude);
}
