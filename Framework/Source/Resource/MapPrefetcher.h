// The map prefetcher: warms the file caches with the data files of the maps the player is likely
// to enter next. At world start it prefetches four hub maps once; afterwards it follows the map
// the player stands on and, once the player has stayed on one map for ten seconds, prefetches
// that map's neighbours from a fixed table.
//
// Contract: main thread only. It asks for files through a prefetch service (settable; the
// default forwards to the process's file loading service, GetFileLoadingService, whose prefetch
// takes no action; without a running service nothing is taken or pending). Each prefetched map costs four service calls; Update is O(1) apart from them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Where the prefetcher sends its reads.
class MapPrefetchService {
public:
    virtual ~MapPrefetchService() {}
    // Asks for one file of a map to be read ahead; true when the request was taken.
    virtual bool PrefetchFile(const zk_wchar* path, zk_int32 mapId) = 0;
    // Whether prefetch reads are still pending.
    virtual bool HasPrefetchPending() = 0;
};

class MapPrefetcher {
public:
    static constexpr zk_int32 kInitialMapCount = 4;
    static constexpr zk_int32 kMaxNeighbours = 6;
    static constexpr float kNeighbourDelay = 10.0f;  // seconds on one map before its neighbours

    MapPrefetcher();

    // The four hub maps, the first time; later calls only end prefetching once nothing is pending.
    void PrefetchInitialMaps();
    // Stores the map, prefetches it and then its neighbours.
    void SetPrefetchMap(zk_int32 mapId);
    // One frame of dt seconds: a change of the player's map restarts the ten-second countdown;
    // when it runs out the stored map's neighbours are prefetched. Prefetching ends once the
    // service has nothing pending.
    void Update(float dt);

    // The map's data files through the service; sets prefetching.
    void PrefetchMap(zk_int32 mapId);
    // Each neighbour of the map (not the map itself).
    void PrefetchNeighbours(zk_int32 mapId);

    // The neighbours of the first table row for the map, up to kMaxNeighbours into neighbours;
    // the count (0 for a map the table lacks).
    static zk_int32 GetNeighbours(zk_int32 mapId, zk_int32 (&neighbours)[kMaxNeighbours]);
    // The hub maps PrefetchInitialMaps prefetches, in order.
    static zk_int32 GetInitialMap(zk_int32 index);

    // Installs the service; null goes back to the default.
    static void SetService(MapPrefetchService* service);
    static MapPrefetchService* GetService();

    zk_int32 GetMapId() const { return m_mapId; }
    float GetCountdown() const { return m_countdown; }
    bool IsInitialPrefetchDone() const { return m_initialPrefetchDone != 0; }
    bool IsPrefetching() const { return m_prefetching != 0; }

private:
    void CheckPending();

    zk_int32 m_mapId;
    float m_countdown;
    zk_uint8 m_initialPrefetchDone;
    zk_uint8 m_prefetching;
};
