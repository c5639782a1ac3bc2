// The cost function the navigation graph search uses: edge costs come from the graph world,
// the heuristic is twice the straight distance from a node to the goal. It has no state of its
// own; the graph world is passed with every query.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"

class NvNaviGraphParts;

// The navigation graph world as the estimator reads it: 36-byte node records whose first three
// floats are the node's position, and the costs between nodes. The navigation graph implements it;
// tests fill their own.
// A cost updater of one area's navigation graph; what the nearest-part search answers on it and
// the searches it was given (position, radius, limit).
struct NvCostUpdater {
    zk_int32 areaKey = -1;
    zk_int32 nearestPart = -1;
    struct Search {
        zk_float32 position[3];
        zk_float32 radius;
        zk_int32 limit;
    };
    std::vector<Search> searches;
};

class NvNaviGraphWorld {
public:
    static constexpr zk_size_t kNodeRecordSize = 36;
    virtual ~NvNaviGraphWorld() {}

    virtual zk_float32 GetEdgeCost(zk_int32 from, zk_int32 to) const;
    virtual zk_float32 GetSecondCost(zk_int32 from, zk_int32 to) const;
    virtual zk_int32 GetNodeValue(zk_int32 node) const;
    virtual zk_int32 GetNodeFlags(zk_int32 node) const;
    // The node's record, or null for a node outside the world.
    const zk_uint8* GetNodeRecord(zk_int32 node) const;
    zk_int32 GetNodeCount() const { return static_cast<zk_int32>(m_records.size() / kNodeRecordSize); }

    // Test filling: a node at the position (the rest of its record zero), an edge's two costs.
    void AddNode(zk_float32 x, zk_float32 y, zk_float32 z);
    void SetEdge(zk_int32 from, zk_int32 to, zk_float32 cost, zk_float32 secondCost);
    // The cost updater of the area key (null: the area has no graph); tests add them (not owned).
    NvCostUpdater* FindCostUpdater(zk_int32 areaKey) const;
    void AddCostUpdater(NvCostUpdater* updater) { m_updaters.push_back(updater); }

private:
    struct Edge {
        zk_int32 from;
        zk_int32 to;
        zk_float32 cost;
        zk_float32 secondCost;
    };
    std::vector<zk_uint8> m_records;
    std::vector<Edge> m_edges;
    std::vector<NvCostUpdater*> m_updaters;
};

// Records the search on the updater and answers its nearest part (-1 without an updater); the
// distance output, when given, is set to 0.
zk_int32 NvFindNearestPart(NvCostUpdater* updater, const zk_float32 (&position)[3], zk_float32 radius,
                           zk_int32 limit, zk_float32* distance);

class NvNaviGraphCostEstimator {
public:
    // The cost that marks an edge as closed.
    static constexpr zk_float32 kClosedCost = 3.4028235e38f;

    virtual ~NvNaviGraphCostEstimator() {}
    // The cost of moving between two nodes of a part through the triangle whose flags are given
    // (kClosedCost: impassable); here the distance between the two node positions.
    virtual zk_float32 EdgeCost(const NvNaviGraphParts& part, zk_int32 from, zk_int32 to, zk_uint32 flags,
                                zk_uint32 bits) const;
    virtual zk_float32 GetEdgeCost(const NvNaviGraphWorld& world, zk_int32 from, zk_int32 to) const;
    // Twice the length of (node position, 0) - goal over all four components; the largest float
    // for a node outside the world.
    virtual zk_float32 GetHeuristic(const NvNaviGraphWorld& world, zk_int32 node,
                                    const zk_float32 (&goal)[4]) const;
    virtual zk_float32 GetSecondCost(const NvNaviGraphWorld& world, zk_int32 from, zk_int32 to) const;
    virtual bool IsPassable(const NvNaviGraphWorld& world, zk_int32 from, zk_int32 to) const;
    virtual zk_int32 GetNodeValue(const NvNaviGraphWorld& world, zk_int32 node) const;
    virtual zk_int32 GetNodeFlags(const NvNaviGraphWorld& world, zk_int32 node) const;
};
