// The navigation group tracker of a map world: it keeps a navigation search running back to back
// from the player's place on the navigation graph (a new search starts in the update in which a
// result arrives), feeds the last result's nodes into two proximity sets every update, and keeps
// per area the groups of the nodes found within the core radius. The world turns the sets' masks
// into the areas' masks and requests (MapWorld::DistributeGroups).
//
// The search runs inside the navigation system; the tracker only starts it and polls its done and
// failed bits once an update. Update is O(reported nodes + set nodes). Main thread only.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Navigation/MapAreaVisibilityGroups.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"

namespace ZKKR {
class ZKAllocator;
}

// One search of the navigation system: the nodes reachable from a start node within a radius,
// each with its distance.
class MapNaviGroupSearch {
public:
    virtual ~MapNaviGroupSearch() = default;
    // Restarts the search only when the start or the radius changed.
    virtual void Request(zk_int32 startNode, zk_float32 radius) = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsFailed() const = 0;
    virtual zk_int32 GetResultCount() const = 0;
    // False (outputs untouched) for an index outside the results.
    virtual bool GetResult(zk_int32 index, zk_int32* nodeId, zk_float32* distance) const = 0;
};

// What the tracker asks of the navigation system: its world's entries and meshes, the player's
// navigation mesh, and searches. The node groups come from MapNaviGroupSource.
class MapNaviGroupNavigation : public MapNaviGroupSource {
public:
    // Whether a navigation world exists now; without one the tracker never searches.
    virtual bool HasWorld() const = 0;
    // The world's entry of the node (null: none).
    virtual const void* FindEntry(zk_int32 nodeId) const = 0;
    // The area index of the navigation-mesh entity the player's navigation location is on; -1.
    virtual zk_int32 FindPlayerMeshArea() const = 0;
    // The node of the area's navigation mesh nearest the position within the radius, looking at
    // no more than the candidate count; -1 when none.
    virtual zk_int32 FindNearestNode(zk_int32 areaIndex, const Vector4& position, zk_float32 radius,
                                     zk_int32 candidates) const = 0;
    // A new search (null when none can be made); DestroySearch takes it back.
    virtual MapNaviGroupSearch* CreateSearch() = 0;
    virtual void DestroySearch(MapNaviGroupSearch* search) = 0;
};

class alignas(16) MapNaviGroupTracker {
public:
    static constexpr zk_int32 kAreaCount = MapNaviGroupSet::kAreaCount;
    // Nodes of set B within this distance make up the core masks.
    static constexpr zk_float32 kCoreRadius = 10.0f;
    // The start node is looked for this far from the position, among this many candidates.
    static constexpr zk_float32 kStartRadius = 10.0f;
    static constexpr zk_int32 kStartCandidates = 64;

    // navigation: null means no navigation world (nothing is searched, the sets stay empty).
    MapNaviGroupTracker(ZKKR::ZKAllocator* allocator, MapNaviGroupNavigation* navigation);
    ~MapNaviGroupTracker();
    MapNaviGroupTracker(const MapNaviGroupTracker&) = delete;
    MapNaviGroupTracker& operator=(const MapNaviGroupTracker&) = delete;

    // Keeps the previous position and takes the new one. With a navigation world an index of -1
    // is looked up from the player's navigation mesh (nearest node within 10.0); the index found
    // (or the one given) becomes the search start.
    void SetPosition(const Vector4& position, zk_int32 navigationIndex);
    // Destroys any search and makes a new one; StopSearch only destroys it.
    void StartSearch();
    void StopSearch();
    // Takes an arrived result, starts the next search, re-adds the reported nodes, advances both
    // sets and rebuilds the core masks. True in the update in which a result arrived.
    bool Update(zk_float32 frameTime);

    const MapNaviGroupSet& GetNearSet() const { return m_setA; }
    const MapNaviGroupSet& GetFarSet() const { return m_setB; }
    MapNaviGroupSet& GetNearSet() { return m_setA; }
    MapNaviGroupSet& GetFarSet() { return m_setB; }
    // The empty mask outside 0-41.
    const MapGroupMask& GetCoreMask(zk_int32 areaIndex) const;
    const std::map<zk_int32, zk_float32>& GetReportedNodes() const { return m_reported; }
    zk_int32 GetNavigationIndex() const { return m_navigationIndex; }
    const Vector4& GetPosition() const { return m_position; }
    const Vector4& GetPreviousPosition() const { return m_previousPosition; }
    bool IsSearchInFlight() const { return m_inFlight != 0; }
    const MapNaviGroupSearch* GetSearch() const { return m_search; }

private:
    bool HasWorld() const { return m_navigation != nullptr && m_navigation->HasWorld(); }

    ZKKR::ZKAllocator* m_allocator;
    MapNaviGroupNavigation* m_navigation;
    zk_int32 m_navigationIndex = -1;
    Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_previousPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint8 m_inFlight = 0;
    MapNaviGroupSet m_setA;
    MapNaviGroupSet m_setB;
    MapGroupMask m_coreMasks[kAreaCount];
    std::map<zk_int32, zk_float32> m_reported;
    MapNaviGroupSearch* m_search = nullptr;
};

// The game's navigation system behind the tracker: the game manager's navigation world and its
// backread searches. Stateless; one shared instance.
MapNaviGroupNavigation* GetGameNaviGroupNavigation();
