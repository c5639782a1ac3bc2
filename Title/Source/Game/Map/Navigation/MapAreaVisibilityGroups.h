// The proximity sets of the navigation group tracker: the navigation-mesh nodes the search finds
// near the player enter a set after a delay that shrinks with their distance, stay while they are
// reported within the far radius and leave after a delay once they are not. The nodes in or leaving
// a set open their navigation-mesh parts' navigation groups in the set's mask of that part's area.
// Main thread only. Advance is O(nodes) over one array, in memory order; AddNode is O(nodes that
// still have their id), not O(nodes): while the reported nodes change, the list fills with nodes
// that have lost theirs and are leaving, and a search's report can find none of those.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"

namespace ZKKR {
class ZKAllocator;
}

// Where a set finds the navigation-mesh part of a node.
class MapNaviGroupSource {
public:
    virtual ~MapNaviGroupSource() = default;
    // The area index and navigation groups of the node's navigation-mesh entity; false when the
    // node has none.
    virtual bool FindNodeGroups(zk_int32 nodeId, zk_int32& areaIndex, MapGroupMask& groups) const = 0;
};

struct MapNaviGroupNode {
    enum State : zk_uint8 { kEntering = 1, kIn = 2, kLeaving = 3 };

    MapNaviGroupNode* next = nullptr;
    // -1 once the node was not reported in an update.
    zk_int32 nodeId = -1;
    const void* entry = nullptr;
    zk_uint8 touched = 0;
    zk_uint8 previouslyTouched = 0;
    zk_uint8 state = kEntering;
    zk_float32 timer = 0.0f;
    zk_float32 distance = 0.0f;
    // The next node, in list order, that still has its id: the nodes a report can find. A node
    // that lost its id stays in the list until it has left but is never found again.
    MapNaviGroupNode* nextWithId = nullptr;
};

class MapNaviGroupSet {
public:
    static constexpr zk_int32 kAreaCount = 42;

    explicit MapNaviGroupSet(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MapNaviGroupSet() { Clear(); }
    MapNaviGroupSet(const MapNaviGroupSet&) = delete;
    MapNaviGroupSet& operator=(const MapNaviGroupSet&) = delete;

    // A node reported by the search at the distance (entry: the navigation world's entry of the
    // node, nothing without one). A known node takes the report; a new one enters only within the
    // near radius.
    void AddNode(zk_int32 nodeId, const void* entry, zk_float32 distance);
    // Moves every node's timer and state on by the frame time and rebuilds the masks.
    void Advance(zk_float32 frameTime, const MapNaviGroupSource* source);
    void Clear();

    const MapGroupMask& GetMask(zk_int32 areaIndex) const;
    // The list from its head; nodes move when the set changes (AddNode, Advance), so a node
    // pointer holds only until then.
    const MapNaviGroupNode* GetHead() const { return m_head; }
    // The nodes that still have their id, in list order, through nextWithId.
    const MapNaviGroupNode* GetFirstWithId() const { return m_firstWithId; }
    const MapNaviGroupNode* FindNode(zk_int32 nodeId) const;
    zk_int32 GetNodeCount() const { return m_count; }
    // The nodes the set has room for without growing.
    zk_int32 GetCapacity() const { return m_capacity; }

    zk_float32 nearRadius = 25.0f;
    zk_float32 farRadius = 30.0f;
    zk_float32 enterDelay = 0.2f;
    zk_float32 leaveDelay = 1.3f;

private:
    // Room for one more node: the array grows to twice its size (16 nodes at first). False when
    // the allocator refuses.
    bool Grow();
    // Moves the nodes into an array of that many; false (nothing changed) when the allocator
    // refuses or they would not fit.
    bool Resize(zk_int32 capacity);
    // Points every node's next at the node before it in the array, and the head at the last.
    void LinkInOrder();

    ZKKR::ZKAllocator* m_allocator;
    // The list's nodes from its last (index 0) to its head (index m_count - 1): a new node goes
    // at the end, and Advance compacts the array in place, so the walk it makes every update
    // reads memory in order whatever the nodes' age.
    MapNaviGroupNode* m_nodes = nullptr;
    zk_int32 m_count = 0;
    zk_int32 m_capacity = 0;
    MapNaviGroupNode* m_head = nullptr;
    MapNaviGroupNode* m_firstWithId = nullptr;
    MapGroupMask m_masks[kAreaCount];
};
