/*
 * Turns map ids into file requests. A prefetcher gets a map's four paths from MapWorldHooks and
 * hands them one by one to the current service, which all prefetchers share. Its own state is the
 * followed map, a countdown to that map's neighbours and two flags. Update drives the countdown
 * and must run each frame; the other entry points issue requests at once. Whether a request was
 * taken is not looked at: the prefetching flag is raised by asking and lowered when the service
 * reports nothing pending.
 */
#include "Framework/Source/Resource/MapPrefetcher.h"

#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

namespace MapPrefetcherTables {

// Same byte layout as MapWorldHooks::MakeMapId, which the look-up relies on when it compares ids:
// Map(10, 15, 0, 0) is 0x0A0F0000.
constexpr zk_int32 Map(zk_uint32 a, zk_uint32 b, zk_uint32 c, zk_uint32 d) {
    return static_cast<zk_int32>((a << 24) | (b << 16) | (c << 8) | d);
}

constexpr zk_int32 kInitialMaps[MapPrefetcher::kInitialMapCount] = {
    Map(10, 10, 0, 0), Map(10, 15, 0, 0), Map(10, 23, 0, 0), Map(10, 29, 0, 0)};

struct NeighbourRow {
    zk_int32 map;
    zk_int32 count;
    zk_int32 neighbours[MapPrefetcher::kMaxNeighbours];
};

// Links are followed only in the direction written: 20,10 leads to 10,10, but the row of 10,10
// lists only 10,4. A row with count 0 acts like a missing row. A new link needs count raised with
// it, because entries past count are not read.
constexpr NeighbourRow kNeighbours[] = {
    {Map(10, 2, 0, 0), 1, {Map(10, 4, 0, 0)}},
    {Map(10, 4, 0, 0), 6,
     {Map(10, 2, 0, 0), Map(10, 10, 0, 0), Map(10, 23, 0, 0), Map(10, 29, 0, 0), Map(10, 31, 0, 0), Map(10, 34, 0, 0)}},
    {Map(10, 10, 0, 0), 1, {Map(10, 4, 0, 0)}},
    {Map(10, 14, 0, 0), 1, {Map(10, 33, 0, 0)}},
    {Map(10, 15, 0, 0), 2, {Map(10, 27, 0, 0), Map(10, 32, 0, 0)}},
    {Map(10, 16, 0, 0), 1, {Map(10, 18, 0, 0)}},
    {Map(10, 17, 0, 0), 2, {Map(10, 19, 0, 0), Map(10, 23, 0, 0)}},
    {Map(10, 18, 0, 0), 2, {Map(10, 16, 0, 0), Map(10, 30, 0, 0)}},
    {Map(10, 19, 0, 0), 1, {Map(10, 17, 0, 0)}},
    {Map(10, 23, 0, 0), 2, {Map(10, 4, 0, 0), Map(10, 17, 0, 0)}},
    {Map(10, 25, 0, 0), 1, {Map(10, 34, 0, 0)}},
    {Map(10, 27, 0, 0), 1, {Map(10, 15, 0, 0)}},
    {Map(10, 29, 0, 0), 2, {Map(10, 4, 0, 0), Map(10, 32, 0, 0)}},
    {Map(10, 30, 0, 0), 2, {Map(10, 18, 0, 0), Map(10, 31, 0, 0)}},
    {Map(10, 31, 0, 0), 2, {Map(10, 4, 0, 0), Map(10, 30, 0, 0)}},
    {Map(10, 32, 0, 0), 4, {Map(10, 15, 0, 0), Map(10, 29, 0, 0), Map(10, 33, 0, 0), Map(20, 21, 0, 0)}},
    {Map(10, 33, 0, 0), 2, {Map(10, 14, 0, 0), Map(10, 32, 0, 0)}},
    {Map(10, 34, 0, 0), 2, {Map(10, 4, 0, 0), Map(10, 25, 0, 0)}},
    {Map(20, 10, 0, 0), 1, {Map(10, 10, 0, 0)}},
    {Map(20, 11, 0, 0), 2, {Map(20, 21, 0, 0), Map(20, 24, 0, 0)}},
    {Map(20, 21, 0, 0), 2, {Map(10, 32, 0, 0), Map(20, 11, 0, 0)}},
    {Map(20, 24, 0, 0), 1, {Map(20, 11, 0, 0)}},
    {Map(20, 26, 0, 0), 0, {}},
    {Map(40, 3, 0, 0), 0, {}},
};
static_assert(sizeof kNeighbours / sizeof kNeighbours[0] == 24, "the neighbour table has 24 rows");

// The process's file loading service, while one runs; without it nothing is taken or pending.
class FileLoadingPrefetchService : public MapPrefetchService {
public:
    bool PrefetchFile(const zk_wchar* path, zk_int32 mapId) override {
        // Looked up on every call rather than kept, so a service that starts or stops later is
        // noticed.
        FileLoadingService* service = GetFileLoadingService();
        FileLoadingQueueSet* queues = service != nullptr ? service->GetQueueSet() : nullptr;
        return queues != nullptr && queues->PrefetchFile(path, static_cast<zk_uint32>(mapId));
    }
    bool HasPrefetchPending() override {
        const FileLoadingService* service = GetFileLoadingService();
        return service != nullptr && service->HasPrefetchPending();
    }
};

FileLoadingPrefetchService g_defaultService;
// SetService keeps this non-null, which is why callers use it without a check. The pointer is
// borrowed: an installed service must outlive its use here.
MapPrefetchService* g_service = &g_defaultService;

}  // namespace MapPrefetcherTables

// Starting at kNoMap with a zero countdown means that Update stays idle until the query first
// answers a real map.
MapPrefetcher::MapPrefetcher() : m_mapId(MapWorldHooks::kNoMap), m_countdown(0.0f), m_initialPrefetchDone(0), m_prefetching(0) {}

void MapPrefetcher::SetService(MapPrefetchService* service) {
    MapPrefetcherTables::g_service = service != nullptr ? service : &MapPrefetcherTables::g_defaultService;
}

MapPrefetchService* MapPrefetcher::GetService() { return MapPrefetcherTables::g_service; }

zk_int32 MapPrefetcher::GetInitialMap(zk_int32 index) {
    return index >= 0 && index < kInitialMapCount ? MapPrefetcherTables::kInitialMaps[index] : MapWorldHooks::kNoMap;
}

zk_int32 MapPrefetcher::GetNeighbours(zk_int32 mapId, zk_int32 (&neighbours)[kMaxNeighbours]) {
    for (const MapPrefetcherTables::NeighbourRow& row : MapPrefetcherTables::kNeighbours) {
        if (row.map != mapId) continue;
        // Slots past the returned count are left untouched, so a caller with an uninitialised
        // array may read only that many.
        for (zk_int32 i = 0; i < row.count; ++i) neighbours[i] = row.neighbours[i];
        return row.count;
    }
    return 0;
}

void MapPrefetcher::PrefetchMap(zk_int32 mapId) {
    MapWorldHooks::MapDataPaths paths;
    MapWorldHooks::BuildMapDataPaths(mapId, paths);
    for (zk_int32 i = 0; i < MapWorldHooks::kMapDataFileCount; ++i)
        MapPrefetcherTables::g_service->PrefetchFile(paths.path[i], mapId);
    m_prefetching = 1;
}

void MapPrefetcher::PrefetchNeighbours(zk_int32 mapId) {
    zk_int32 neighbours[kMaxNeighbours];
    const zk_int32 count = GetNeighbours(mapId, neighbours);
    for (zk_int32 i = 0; i < count; ++i) PrefetchMap(neighbours[i]);
}

void MapPrefetcher::PrefetchInitialMaps() {
    if (m_initialPrefetchDone == 0) {
        for (zk_int32 mapId : MapPrefetcherTables::kInitialMaps) PrefetchMap(mapId);
        // Returning here leaves the prefetching flag set after the first call, whatever the
        // service took; the pending check starts with the next call.
        m_initialPrefetchDone = 1;
        return;
    }
    CheckPending();
}

void MapPrefetcher::SetPrefetchMap(zk_int32 mapId) {
    // Stored first so that an Update finding the player on this same map sees no change and starts
    // no new countdown.
    m_mapId = mapId;
    PrefetchMap(mapId);
    PrefetchNeighbours(mapId);
}

void MapPrefetcher::Update(float dt) {
    // Leaving every map also counts as a change: the countdown runs for kNoMap, finds no row and
    // requests nothing.
    const zk_int32 current = MapWorldHooks::QueryPlayerMap();
    if (current != m_mapId) {
        m_mapId = current;
        m_countdown = kNeighbourDelay;
    }
    // Zero means idle. The frame that sees a change already counts: with dt 0.016 the countdown
    // goes from 10 to 9.984.
    if (m_countdown > 0.0f) {
        m_countdown -= dt;
        if (m_countdown <= 0.0f) {
            PrefetchNeighbours(m_mapId);
            // The last step usually overshoots, say 0.010 - 0.016 = -0.006. Resetting to zero
            // returns to the idle value, so the neighbours are requested once per countdown.
            m_countdown = 0.0f;
        }
    }
    CheckPending();
}

void MapPrefetcher::CheckPending() {
    // The flag is tested first, so an idle prefetcher does not query the service.
    if (m_prefetching != 0 && !MapPrefetcherTables::g_service->HasPrefetchPending()) m_prefetching = 0;
}
