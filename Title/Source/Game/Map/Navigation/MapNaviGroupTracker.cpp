/*
 * Turns the nodes a navigation search reaches around a position into group masks per area, and
 * ties that work to the game's navigation system. SetPosition chooses the start node; Update then
 * collects a finished search, requests the next, feeds the last good result to both sets and
 * gathers the core masks from set B. The tracker knows navigation only through an interface,
 * implemented by the adapter near the end. The adapter looks the graph world up at the time of a
 * call instead of keeping it, so a world that appears or goes is noticed.
 */
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvBackreadSearch.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapNaviGroupTrackerDetail {
const MapGroupMask kNoGroups;
}  // namespace MapNaviGroupTrackerDetail

// The sets are built from the member m_allocator, not the parameter, so a null argument gives them
// the default heap too. This relies on m_allocator being declared before them.
MapNaviGroupTracker::MapNaviGroupTracker(ZKKR::ZKAllocator* allocator, MapNaviGroupNavigation* navigation)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_navigation(navigation),
      m_setA(m_allocator),
      m_setB(m_allocator) {}

// Hands the search back through m_navigation, so the navigation object must outlive the tracker.
MapNaviGroupTracker::~MapNaviGroupTracker() { StopSearch(); }

void MapNaviGroupTracker::SetPosition(const Vector4& position, zk_int32 navigationIndex) {
    m_previousPosition = m_position;
    m_position = position;
    // An index given by the caller is taken unchecked. When the lookup finds nothing the index
    // stays -1, which holds back new requests in Update while the sets keep advancing.
    if (HasWorld() && navigationIndex == -1) {
        const zk_int32 area = m_navigation->FindPlayerMeshArea();
        if (area >= 0) navigationIndex = m_navigation->FindNearestNode(area, position, kStartRadius, kStartCandidates);
    }
    m_navigationIndex = navigationIndex;
}

// If no search can be made m_search stays null, and Update tries again the next time it wants to
// request one.
void MapNaviGroupTracker::StartSearch() {
    StopSearch();
    if (m_navigation != nullptr) m_search = m_navigation->CreateSearch();
}

// m_reported is kept, so Update goes on feeding the last result to the sets after the search has
// gone.
void MapNaviGroupTracker::StopSearch() {
    m_inFlight = 0;
    if (m_search == nullptr) return;
    MapNaviGroupSearch* search = m_search;
    m_search = nullptr;
    if (m_navigation != nullptr) m_navigation->DestroySearch(search);
}

const MapGroupMask& MapNaviGroupTracker::GetCoreMask(zk_int32 areaIndex) const {
    return areaIndex >= 0 && areaIndex < kAreaCount ? m_coreMasks[areaIndex] : MapNaviGroupTrackerDetail::kNoGroups;
}

bool MapNaviGroupTracker::Update(zk_float32 frameTime) {
    bool arrived = false;
    if (m_inFlight != 0 && m_search != nullptr && m_search->IsDone()) {
        // A failed search keeps the last good result.
        if (!m_search->IsFailed()) {
            // A search that succeeds with no results still empties the map; the sets' nodes then
            // go untouched and begin to leave.
            m_reported.clear();
            const zk_int32 count = m_search->GetResultCount();
            for (zk_int32 i = 0; i < count; ++i) {
                zk_int32 node = -1;
                zk_float32 distance = 0.0f;
                // An id already present keeps its first distance.
                if (m_search->GetResult(i, &node, &distance)) m_reported.emplace(node, distance);
            }
        }
        // Cleared for a failed search as well, so the block below can request again in this same
        // update; the return value is true in that case too.
        m_inFlight = 0;
        arrived = true;
    }

    const bool world = HasWorld();
    if (m_inFlight == 0 && m_navigationIndex != -1 && world) {
        if (m_search == nullptr) StartSearch();
        if (m_search != nullptr) {
            // One search serves both sets, so it must cover the wider one: far radii of 30 and 40
            // ask for 40, and AddNode drops what lies beyond the narrower set's 30.
            const zk_float32 radius = m_setA.farRadius > m_setB.farRadius ? m_setA.farRadius : m_setB.farRadius;
            m_search->Request(m_navigationIndex, radius);
            m_inFlight = 1;
        }
    }

    if (world) {
        // Repeated every update, not only when a result arrives: Advance clears each node's
        // touched mark and takes the id from a node not reported since the last Advance, so
        // skipping one update would make the nodes start leaving.
        for (const auto& [node, distance] : m_reported) {
            const void* entry = m_navigation->FindEntry(node);
            if (entry == nullptr) continue;
            m_setA.AddNode(node, entry, distance);
            m_setB.AddNode(node, entry, distance);
        }
    }
    // Without a world the sets still advance, so their nodes time out, but with a null source
    // their masks stay empty.
    const MapNaviGroupSource* source = world ? m_navigation : nullptr;
    m_setA.Advance(frameTime, source);
    m_setB.Advance(frameTime, source);

    for (MapGroupMask& mask : m_coreMasks) mask = MapGroupMask();
    // A node that lost its id (-1) finds no entity: only the nodes that still have one are looked up.
    for (const MapNaviGroupNode* node = m_setB.GetFirstWithId(); node != nullptr && source != nullptr;
         node = node->nextWithId) {
        // Written as a negation so that a NaN distance is rejected too. The node's state is not
        // asked: with the default delays a new node at distance 8 starts its timer at 0.136 of 0.2
        // and may still be entering, yet its groups already count here.
        if (!(node->distance <= kCoreRadius)) continue;
        zk_int32 area = -1;
        MapGroupMask groups;
        if (source->FindNodeGroups(node->nodeId, area, groups) && area >= 0 && area < kAreaCount)
            m_coreMasks[area] |= groups;
    }
    return arrived;
}

// ---- The game's navigation system.

namespace MapNaviGroupTrackerDetail {

NvNavigationSystem* GameNavigation() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetNavigationSystem() : nullptr;
}

// From here to the end of the namespace the plain name GameWorld means this function and hides the
// global class; GameNavigation, above it, can still use the class name.
NvNaviGraphWorld* GameWorld() {
    NvNavigationSystem* navigation = GameNavigation();
    return navigation != nullptr ? navigation->GetGraphWorld() : nullptr;
}

// A backread search of the navigation system; its results are parts named by their keys, which
// are also the keys of their entries in the graph world.
class BackreadSearch : public MapNaviGroupSearch {
public:
    // Takes over the search entity, which the destructor releases. The system pointer is compared
    // with the current system there before it is used.
    BackreadSearch(NvNavigationSystem* system, NvBackreadSearch* search) : m_system(system), m_search(search) {}
    ~BackreadSearch() override {
        // The system releases its entities itself when it goes first.
        if (GameNavigation() == m_system) m_system->ReleaseEntity(m_search);
    }
    void Request(zk_int32 startNode, zk_float32 radius) override { m_search->Request(startNode, radius); }
    bool IsDone() const override { return m_search->IsFinished(); }
    bool IsFailed() const override { return m_search->IsFailed(); }
    zk_int32 GetResultCount() const override { return m_search->GetResultCount(); }
    bool GetResult(zk_int32 index, zk_int32* nodeId, zk_float32* distance) const override {
        if (index < 0 || index >= m_search->GetResultCount()) return false;
        const NvBackreadSearch::PartCost result = m_search->GetResult(index);
        *nodeId = static_cast<zk_int32>(result.partKey);
        *distance = result.cost;
        return true;
    }

private:
    NvNavigationSystem* m_system;
    NvBackreadSearch* m_search;
};

class GameNavigationAdapter : public MapNaviGroupNavigation {
public:
    bool HasWorld() const override { return GameWorld() != nullptr; }
    const void* FindEntry(zk_int32 nodeId) const override {
        const NvNaviGraphWorld* world = GameWorld();
        return world != nullptr ? world->FindPart(NvPartKeyOf(nodeId)) : nullptr;
    }
    bool FindNodeGroups(zk_int32 nodeId, zk_int32& areaIndex, MapGroupMask& groups) const override {
        // FindEntry returns an untyped pointer, so this cast holds only while FindEntry returns
        // the graph world's part.
        const auto* part = static_cast<const NvNaviGraphParts*>(FindEntry(nodeId));
        const MapEntity* entity = part != nullptr ? MapEntity::CastFrom(part->GetMapEntity()) : nullptr;
        const MsbPartEntry* record = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
        // The record is null whenever the entity is, so testing it first keeps GetArea from being
        // called on a null entity.
        if (record == nullptr || entity->GetArea() == nullptr) return false;
        areaIndex = entity->GetAreaSlot();
        record->GetNavigationGroups(groups.words);
        return true;
    }
    // The player's navigation location names no mesh entity of its own yet: the start node comes
    // from the location index alone.
    zk_int32 FindPlayerMeshArea() const override { return -1; }
    zk_int32 FindNearestNode(zk_int32 areaIndex, const Vector4& position, zk_float32 radius,
                             zk_int32 candidates) const override {
        // The graph's nearest-triangle search walks the part trees and needs no candidate cap.
        (void)candidates;
        const NvNaviGraphWorld* world = GameWorld();
        if (world == nullptr) return -1;
        return NvFindNearestPart(world->FindGraphData(NvAreaKey(areaIndex)), position, radius,
                                 NvBackreadSearch::kDefaultCapabilityBits, nullptr);
    }
    MapNaviGroupSearch* CreateSearch() override {
        NvNavigationSystem* navigation = GameNavigation();
        NvBackreadSearch* search = navigation != nullptr ? navigation->CreateEntity<NvBackreadSearch>(16) : nullptr;
        if (search == nullptr) return nullptr;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* block = heap->AllocateAligned(sizeof(BackreadSearch), alignof(BackreadSearch));
        // The entity already exists at this point and has no wrapper to release it, so it is given
        // back here.
        if (block == nullptr) {
            navigation->ReleaseEntity(search);
            return nullptr;
        }
        return new (block) BackreadSearch(navigation, search);
    }
    void DestroySearch(MapNaviGroupSearch* search) override {
        if (search == nullptr) return;
        // The virtual destructor releases the navigation system's entity using members stored in
        // the block, so it must run before the block is freed to the heap CreateSearch took it
        // from.
        search->~MapNaviGroupSearch();
        ZKKR::GetDefaultHeap()->Free(search);
    }
};

}  // namespace MapNaviGroupTrackerDetail

MapNaviGroupNavigation* GetGameNaviGroupNavigation() {
    static MapNaviGroupTrackerDetail::GameNavigationAdapter adapter;
    return &adapter;
}
