// Straightening node paths: from an anchor node, straight corridors as wide as the agent's
// clearance towards nodes farther along the path replace the nodes they make unnecessary. One
// pass tests at most four targets, each with at most four bounded walks.
#include <cmath>

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

namespace NvNaviNodePathSmoothingDetail {
constexpr zk_int32 kWalkStepLimit = 128;
constexpr zk_int32 kTargetsPerPass = 4;

// Height is dropped, so directions and lengths are worked out in the x-z plane.
Vector4 Flat(const NvNaviGraphParts& part, zk_int32 node) {
    const Vector4 p = part.GetNodePosition(node);
    return Vector4{p.x, 0.0f, p.z, 0.0f};
}

bool CrossesNode(const NvNaviGraphParts& part, zk_int32 node, const Vector4& from, const Vector4& to) {
    const NvNaviGraphNode record = part.GetNode(node);
    return NvSegmentCrossesEdge(from, to, part.GetVertex(record.vertexA), part.GetVertex(record.vertexB));
}

// A straight walk from the anchor node towards the target node over the triangles the agent may
// cross and that do not stop a straight walk; it succeeds once the target is a neighbour.
bool NvWalkToNode(const NvNaviGraphParts& part, zk_int32 anchor, zk_int32 target, zk_int32 side, const Vector4& from,
                  const Vector4& to, zk_uint32 bits, zk_int32 stepLimit, const NvNaviGraphCostEstimator& estimator) {
    zk_int32 current = anchor;
    for (zk_int32 step = 0;; ++step) {
        // This bound ends a walk that never meets the target: a limit of 128 lets it look at 129
        // nodes at most, the anchor included.
        if (step > stepLimit) return false;
        const NvNaviGraphNode record = part.GetNode(current);
        const zk_int32 s = side != 0 ? 1 : 0;
        if (record.neighbour[s][0] == target || record.neighbour[s][1] == target) return true;
        const zk_uint32 flags = part.GetNodeSideFlags(current, s);
        zk_int32 next = kNvNoIndex;
        for (const zk_int16 neighbour : record.neighbour[s]) {
            if (neighbour == kNvNoIndex || estimator.IsBlockingKind(flags)) continue;
            // The negated less-than makes a NaN cost count as impassable too.
            if (!(estimator.EdgeCost(part, current, neighbour, flags, bits) < kNvImpassableCost)) continue;
            if (CrossesNode(part, neighbour, from, to)) {
                next = neighbour;
                break;
            }
        }
        if (next == kNvNoIndex) return false;
        const NvNaviGraphNode crossed = part.GetNode(next);
        // A node lists its neighbours on two sides. The walk continues on the side opposite the
        // node it came from, so it moves on instead of turning back.
        side = crossed.neighbour[0][0] == current || crossed.neighbour[0][1] == current ? 1 : 0;
        current = next;
    }
}

// Which side of the anchor faces the target is not known here, so both are tried.
bool LineClear(const NvNaviNodePathSmoothingContext& c, zk_int32 anchor, zk_int32 target, const Vector4& from,
               const Vector4& to) {
    for (zk_int32 side = 0; side < 2; ++side)
        if (NvWalkToNode(*c.part, anchor, target, side, from, to, c.capabilityBits, kWalkStepLimit, *c.estimator))
            return true;
    return false;
}

// Drops the entries from..anchor-1; the anchor and the entries towards the start move down.
void Remove(NvNaviNodePathSmoothingContext& c, zk_int32 from) {
    const zk_int32 removed = c.anchorIndex - from;
    if (removed <= 0) return;
    // The ranges can overlap, so copying has to run upwards. With anchor 9 and from 7, entries 7
    // and 8 go, 9 moves to 7 and 10 to 8. An agent index of 10 becomes 8, and one of 8 becomes 7,
    // where the anchor now stands. The caller sets anchorIndex.
    for (zk_int32 i = c.anchorIndex; i < c.count; ++i) {
        c.nodes[i - removed] = c.nodes[i];
        c.flags[i - removed] = c.flags[i];
    }
    c.count -= removed;
    if (c.agentIndex >= c.anchorIndex)
        c.agentIndex -= removed;
    else if (c.agentIndex > from)
        c.agentIndex = from;
}
}  // namespace NvNaviNodePathSmoothingDetail

void NvNaviNodePathSmoothingTask::Execute(MtTaskContext*) {
    Smooth(static_cast<NvNaviNodePathSmoothingContext&>(*m_context));
}

void NvNaviNodePathSmoothingTask::Smooth(NvNaviNodePathSmoothingContext& c) {
    using namespace NvNaviNodePathSmoothingDetail;
    const zk_int32 max = NvNaviNodePathSmoothingContext::kMaxNodes;
    c.count = c.count < 0 ? 0 : (c.count > max ? max : c.count);
    // Returning here leaves limit and finished as they were.
    if (c.count <= 1 || c.agentIndex <= 1 || c.part == nullptr || c.estimator == nullptr) return;
    if (c.anchorIndex >= c.count) c.anchorIndex = c.count - 1;
    if (c.limit >= c.anchorIndex) c.limit = c.anchorIndex - 1;
    // Targets run from limit down to lo: limit 9 gives 9, 8, 7 and 6, limit 2 gives 2, 1 and 0. A
    // negative limit gives lo 0 and tests nothing.
    const zk_int32 lo = c.limit - (kTargetsPerPass - 1) > 0 ? c.limit - (kTargetsPerPass - 1) : 0;
    Vector4 a = Flat(*c.part, c.nodes[c.anchorIndex]);
    for (zk_int32 t = c.limit; t >= lo; --t) {
        const Vector4 d = Flat(*c.part, c.nodes[t]);
        const zk_float32 dx = d.x - a.x;
        const zk_float32 dz = d.z - a.z;
        const zk_float32 length = std::sqrt(dx * dx + dz * dz);
        const zk_float32 ux = length > 0.0f ? dx / length : 0.0f;
        const zk_float32 uz = length > 0.0f ? dz / length : 0.0f;
        // r is the direction turned a quarter and scaled to the clearance: direction (0, 1) with
        // radius 0.5 shifts the two lines by 0.5 either way in x. When both points coincide, r is
        // zero and so are the shifts.
        const Vector4 r{c.clearanceRadius * uz, 0.0f, -c.clearanceRadius * ux, 0.0f};
        const zk_int32 anchor = c.nodes[c.anchorIndex];
        const zk_int32 target = c.nodes[t];
        const bool clear =
            LineClear(c, anchor, target, Vector4{a.x + r.x, 0.0f, a.z + r.z, 1.0f}, Vector4{d.x + r.x, 0.0f, d.z + r.z, 1.0f}) &&
            LineClear(c, anchor, target, Vector4{a.x - r.x, 0.0f, a.z - r.z, 1.0f}, Vector4{d.x - r.x, 0.0f, d.z - r.z, 1.0f});
        // Node t cannot be reached straight, so t + 1 becomes the anchor. From anchor 9 with 7 and
        // 6 clear and 5 not, Remove(c, 7) drops 7 and 8, the old anchor lands on 7 and 6 is the
        // new one. Entries up to t never move, so the loop can go on.
        if (!clear) {
            Remove(c, t + 2);
            c.anchorIndex = t + 1;
            a = Flat(*c.part, c.nodes[c.anchorIndex]);
        } else if (t == lo) {
            // The pass ends on a clear target: the entries between it and the anchor go, and the
            // same anchor serves the next pass.
            Remove(c, t + 1);
            c.anchorIndex = t + 1;
        }
    }
    // The next pass starts just below the lowest target of this one; with lo at 0 there is none
    // left.
    c.limit = lo - 1;
    c.finished = lo == 0 ? 1 : 0;
}
