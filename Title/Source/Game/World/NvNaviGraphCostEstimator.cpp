/*
 * Answers cost queries over a directed graph held in flat lists: nodes as fixed-size byte records,
 * edges in a vector searched front to back. The estimator forwards its world queries to the
 * NvNaviGraphWorld passed in, and computes only the heuristic and EdgeCost itself. kClosedCost,
 * the largest finite float, joins the two classes: an edge that was not set, an edge closed on
 * purpose and the heuristic of a node outside the world all give it.
 */
#include "Title/Source/Game/World/NvNaviGraphCostEstimator.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

zk_float32 NvNaviGraphWorld::GetEdgeCost(zk_int32 from, zk_int32 to) const {
    // Edges have a direction: after SetEdge(1, 2, ...) the pair 2 to 1 still costs kClosedCost
    // until it is set as well.
    for (const Edge& edge : m_edges)
        if (edge.from == from && edge.to == to) return edge.cost;
    return NvNaviGraphCostEstimator::kClosedCost;
}

zk_float32 NvNaviGraphWorld::GetSecondCost(zk_int32 from, zk_int32 to) const {
    for (const Edge& edge : m_edges)
        if (edge.from == from && edge.to == to) return edge.secondCost;
    return NvNaviGraphCostEstimator::kClosedCost;
}

zk_int32 NvNaviGraphWorld::GetNodeValue(zk_int32 node) const {
    return GetNodeRecord(node) ? node : -1;
}
zk_int32 NvNaviGraphWorld::GetNodeFlags(zk_int32 node) const {
    return GetNodeRecord(node) ? 0 : -1;
}

const zk_uint8* NvNaviGraphWorld::GetNodeRecord(zk_int32 node) const {
    if (node < 0 || node >= GetNodeCount()) return nullptr;
    // Node 2 starts at byte 72. The pointer leads into m_records, so an AddNode that grows the
    // vector can leave it dangling.
    return m_records.data() + static_cast<zk_size_t>(node) * kNodeRecordSize;
}

void NvNaviGraphWorld::AddNode(zk_float32 x, zk_float32 y, zk_float32 z) {
    const zk_size_t at = m_records.size();
    // The new node's index is the node count before the call. The position fills the first 12
    // bytes and the other 24 stay zero.
    m_records.resize(at + kNodeRecordSize, 0);
    const zk_float32 position[3] = {x, y, z};
    std::memcpy(m_records.data() + at, position, sizeof(position));
}

void NvNaviGraphWorld::SetEdge(zk_int32 from, zk_int32 to, zk_float32 cost, zk_float32 secondCost) {
    // Overwriting a known pair keeps one entry per pair, so the first match the getters find is
    // the only one.
    for (Edge& edge : m_edges)
        if (edge.from == from && edge.to == to) {
            edge.cost = cost;
            edge.secondCost = secondCost;
            return;
        }
    m_edges.push_back(Edge{from, to, cost, secondCost});
}

zk_float32 NvNaviGraphCostEstimator::GetEdgeCost(const NvNaviGraphWorld& world, zk_int32 from,
                                                 zk_int32 to) const {
    return world.GetEdgeCost(from, to);
}

zk_float32 NvNaviGraphCostEstimator::GetHeuristic(const NvNaviGraphWorld& world, zk_int32 node,
                                                  const zk_float32 (&goal)[4]) const {
    const zk_uint8* record = world.GetNodeRecord(node);
    if (!record) return kClosedCost;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Records are plain bytes, so the floats are copied out rather than read through a cast
    // pointer. The fourth component stays 0, which means a goal with a non-zero fourth component
    // adds to the distance.
    std::memcpy(position, record, sizeof(zk_float32) * 3);
    zk_float32 sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const zk_float32 d = position[i] - goal[i];
        sum += d * d;
    }
    // A node at the origin and the goal (3, 4, 0, 0) give a sum of 25 and a result of 10.
    return 2.0f * std::sqrt(sum);
}

zk_float32 NvNaviGraphCostEstimator::GetSecondCost(const NvNaviGraphWorld& world, zk_int32 from,
                                                   zk_int32 to) const {
    return world.GetSecondCost(from, to);
}

bool NvNaviGraphCostEstimator::IsPassable(const NvNaviGraphWorld& world, zk_int32 from, zk_int32 to) const {
    // The exact comparison works because kClosedCost is stored and returned unchanged, not
    // calculated.
    return world.GetEdgeCost(from, to) != kClosedCost;
}

zk_int32 NvNaviGraphCostEstimator::GetNodeValue(const NvNaviGraphWorld& world, zk_int32 node) const {
    return world.GetNodeValue(node);
}

zk_int32 NvNaviGraphCostEstimator::GetNodeFlags(const NvNaviGraphWorld& world, zk_int32 node) const {
    return world.GetNodeFlags(node);
}

NvCostUpdater* NvNaviGraphWorld::FindCostUpdater(zk_int32 areaKey) const {
    // AddCostUpdater stores null pointers too, hence the test. With a repeated key the updater
    // added first wins.
    for (NvCostUpdater* updater : m_updaters)
        if (updater != nullptr && updater->areaKey == areaKey) return updater;
    return nullptr;
}

zk_int32 NvFindNearestPart(NvCostUpdater* updater, const zk_float32 (&position)[3], zk_float32 radius,
                           zk_int32 limit, zk_float32* distance) {
    if (distance != nullptr) *distance = 0.0f;
    if (updater == nullptr) return -1;
    // The radius and limit are only recorded; they do not filter the answer.
    updater->searches.push_back({{position[0], position[1], position[2]}, radius, limit});
    return updater->nearestPart;
}

zk_float32 NvNaviGraphCostEstimator::EdgeCost(const NvNaviGraphParts& part, zk_int32 from, zk_int32 to, zk_uint32,
                                              zk_uint32) const {
    const Vector4 a = part.GetNodePosition(from);
    const Vector4 b = part.GetNodePosition(to);
    const zk_float32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
