/*
 * Answers spatial questions about a loaded graph: the triangle nearest a point, the one a segment
 * hits, those meeting a box or sphere, and whether a straight path stays on passable triangles.
 * Graph-wide queries first drop whole parts by bounding box; then the point and segment searches
 * descend the part's kd-tree, while the shape collectors scan its triangles one by one. Triangles
 * are handed out as ids built from part key and index, except in the per-part candidate list,
 * which holds bare indices. The tree and the straight walk look at x and z only, whereas nearest
 * distances are three-dimensional and squared.
 */
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKGeometryUtil.h"
#include "ClassLibrary/Core/Math/ZKHitParameters.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"
#include "ClassLibrary/Core/Math/ZKSweptOverlap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

namespace NvNaviGraphSpatial {

// The walk that NvWalkStraight continues after its first crossing.
constexpr zk_int32 kStraightStepLimit = 128;

// Tree axis 0 is x and 1 is z, so callers step down a level with axis ^ 1. Height never splits the
// tree.
zk_float32 Axis(const Vector4& v, zk_int32 axis) { return axis == 0 ? v.x : v.z; }

zk_float32 BoxPointDistanceSq(const Vector4& point, const Vector4& min, const Vector4& max) {
    return ClosestPointOnAabb(&point, &min, &max, nullptr);
}

Aabb PartBox(const NvNaviGraphParts& part) { return Aabb{part.GetBoundsMin(), part.GetBoundsMax()}; }

// The edges are vectors from vertex0, so the other two corners must be rebuilt by adding them
// before taking the extremes.
Aabb TriangleBox(const Triangle3& t) {
    const Vector4& a = t.vertex0;
    const Vector4 b{a.x + t.edge0.x, a.y + t.edge0.y, a.z + t.edge0.z, 1.0f};
    const Vector4 c{a.x + t.edge1.x, a.y + t.edge1.y, a.z + t.edge1.z, 1.0f};
    return Aabb{Vector4{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}), 1.0f},
                Vector4{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}), 1.0f}};
}

// The agent with the capability bits may stand on a triangle with the flags.
bool Eligible(zk_uint32 flags, zk_uint32 bits) {
    // Flag 0x100 closes the triangle to agents without bit 0x08. A kind field (mask 0x78) of
    // exactly 0x40 needs bit 0x10 or 0x20.
    if ((flags & 0x100u) != 0 && (bits & 0x08u) == 0) return false;
    if ((flags & 0x78u) == 0x40u && (bits & 0x30u) == 0) return false;
    // The triangle's low three bits must strictly exceed the agent's: 3 against 2 passes, 2
    // against 2 fails, and a triangle with 0 there admits no agent.
    return (flags & 7u) > (bits & 7u);
}

// The kind is compared in place, not shifted down, so callers pass values such as 0x40; -1 accepts
// all kinds.
bool KindMatches(zk_uint32 flags, zk_int32 kind) { return kind == -1 || (flags & 0x78u) == static_cast<zk_uint32>(kind); }

// The edge between the two vertices of the node.
void NodeEdge(const NvNaviGraphParts& part, zk_int32 node, Vector4* e0, Vector4* e1) {
    const NvNaviGraphNode record = part.GetNode(node);
    *e0 = part.GetVertex(record.vertexA);
    *e1 = part.GetVertex(record.vertexB);
}

bool CrossesNode(const NvNaviGraphParts& part, zk_int32 node, const Vector4& from, const Vector4& to) {
    Vector4 e0, e1;
    NodeEdge(part, node, &e0, &e1);
    return NvSegmentCrossesEdge(from, to, e0, e1);
}

// Appends the id of every triangle of the wanted kind, in the parts whose box touches the bounds,
// that meets the shape.
template <class Meets>
void CollectTriangles(const NvNaviGraphData* data, const Aabb& bounds, zk_int32 kind, ZKUT::PODVector<zk_int32>& out,
                      Meets meets) {
    // Null graph data counts as zero parts, so the query leaves the list as it was.
    const zk_int32 parts = data != nullptr ? data->GetPartCount() : 0;
    for (zk_int32 p = 0; p < parts; ++p) {
        const NvNaviGraphParts& part = *data->GetPart(p);
        const Aabb box = PartBox(part);
        // The box test spares the whole scan of a distant part. The bounds must therefore enclose
        // the shape fully, or triangles that meet it would be lost.
        if (!AabbAabbOverlap(&box, &bounds)) continue;
        for (zk_int32 t = 0; t < part.GetTriangleCount(); ++t) {
            if (!KindMatches(part.GetTriangleFlags(t), kind)) continue;
            if (meets(part.GetTriangle(t))) out.push_back(NvMakeTriangleId(part.GetPartKey(), t));
        }
    }
}

}  // namespace NvNaviGraphSpatial

// Gathers candidates, not answers: whole leaves are added without a distance test, and an index
// listed in several leaves can appear more than once. The caller must measure each triangle.
// Entries already in the list count towards the size limit and are overwritten by the full list,
// so start with an empty one.
void NvCollectTrianglesNear(const NvNaviGraphParts& part, const Vector4& point, zk_float32 radius,
                            ZKUT::PODVector<zk_uint16>& out) {
    using namespace NvNaviGraphSpatial;
    const zk_size_t count = static_cast<zk_size_t>(part.GetTriangleCount());
    // Every index answers any query: it stands in when the list would reach the count anyway, and
    // when the pending stack cannot grow.
    const auto everyIndex = [&]() {
        out.resize(count);
        for (zk_size_t i = 0; i < count; ++i) out[i] = static_cast<zk_uint16>(i);
    };
    // Tree records do not store their split axis, so it travels with each pending node.
    struct Pending {
        zk_int32 node;
        zk_int32 axis;
    };
    // The load measured the most this walk holds pending, however deep or one-sided the tree.
    ZKUT::PODVector<Pending> pending(GetTempHeapAllocator());
    // At least one slot is reserved because the root is pushed whatever bound the part reports.
    if (!pending.TryReserveElements(static_cast<zk_size_t>(std::max(part.GetKdPendingBound(), 1))) ||
        !pending.TryPushBack(Pending{0, 0})) {
        everyIndex();
        return;
    }
    // The load refused trees that loop or share children; the budget still bounds a walk over a
    // tree edited since.
    zk_int32 budget = std::max(part.GetKdReachableCount(), 1);
    while (!pending.empty() && budget-- > 0) {
        if (out.size() >= count) return;
        const Pending at = pending.back();
        pending.pop_back();
        const NvNaviGraphKdNode node = part.GetKdNode(at.node);
        if (node.leafCount == 0) {
            const zk_float32 c = Axis(point, at.axis);
            // The upper child is taken first; the lower one waits below it.
            bool pushed = true;
            // Both children are visited when the query interval straddles the split. With split 10
            // and radius 2, a coordinate of 9 takes both (9 < 12 and 9 > 8), 13 only the upper and
            // 7 only the lower.
            if (c < node.split + radius && node.lower >= 0) pushed = pending.TryPushBack(Pending{node.lower, at.axis ^ 1});
            if (c > node.split - radius && node.upper >= 0)
                pushed = pushed && pending.TryPushBack(Pending{node.upper, at.axis ^ 1});
            if (!pushed) {
                everyIndex();
                return;
            }
            continue;
        }
        // A negative count is neither an inner node nor a usable leaf; cast to an unsigned size it
        // would become huge.
        if (node.leafCount < 0) continue;
        const zk_size_t n = static_cast<zk_size_t>(node.leafCount);
        // Keeps the list no longer than the triangle table despite repeats. With 10 triangles, 6
        // gathered and a leaf of 4, the list is replaced by 0 to 9, each once.
        if (out.size() + n >= count) {
            everyIndex();
            return;
        }
        for (zk_size_t i = 0; i < n; ++i) {
            const zk_int32 triangle = part.GetLeafTriangle(static_cast<zk_int32>(node.firstLeaf + i));
            // A leaf entry outside the triangle table names no triangle.
            if (triangle < part.GetTriangleCount()) out.push_back(static_cast<zk_uint16>(triangle));
        }
    }
}

// The best value is squared and works both ways: it comes in as the distance to beat and goes out
// lowered if a nearer triangle was found. The radius limits the part box and the tree walk; the
// triangle itself is compared only with the running best.
zk_int32 NvFindNearestTriangleInPart(const NvNaviGraphParts& part, const Vector4& point, zk_float32 radius,
                                     zk_uint32 bits, zk_float32* best) {
    using namespace NvNaviGraphSpatial;
    zk_float32 nearest = best != nullptr ? *best : kNvImpassableCost;
    zk_int32 result = kNvNoId;
    const zk_float32 boxDistance = BoxPointDistanceSq(point, part.GetBoundsMin(), part.GetBoundsMax());
    // Both limits are exclusive, and the negated form also turns away a NaN distance. The caller's
    // best value stays untouched here.
    if (!(boxDistance < radius * radius) || !(boxDistance < nearest)) return kNvNoId;
    ZKUT::PODVector<zk_uint16> candidates(GetTempHeapAllocator());
    NvCollectTrianglesNear(part, point, radius, candidates);
    for (const zk_uint16 index : candidates) {
        const zk_uint32 flags = part.GetTriangleFlags(index);
        if (!Eligible(flags, bits)) continue;
        const Triangle3 triangle = part.GetTriangle(index);
        const Aabb box = TriangleBox(triangle);
        // No triangle is nearer than its own box, so this cheap bound saves the exact test for
        // those that cannot win.
        if (!(BoxPointDistanceSq(point, box.min, box.max) < nearest)) continue;
        const zk_float32 distance = TrianglePointDistanceSq(&point, &triangle, nullptr, nullptr);
        // The strict comparison keeps the first of equally near triangles and makes repeated
        // candidates harmless.
        if (distance < nearest) {
            nearest = distance;
            result = NvMakeTriangleId(part.GetPartKey(), index);
        }
    }
    if (best != nullptr) *best = nearest;
    return result;
}

zk_int32 NvFindNearestPart(const NvNaviGraphData* data, const Vector4& point, zk_float32 radius, zk_uint32 bits,
                           zk_float32* squaredDistance) {
    zk_float32 best = kNvImpassableCost;
    zk_int32 result = kNvNoId;
    const zk_int32 parts = data != nullptr ? data->GetPartCount() : 0;
    for (zk_int32 p = 0; p < parts; ++p) {
        const zk_int32 found = NvFindNearestTriangleInPart(*data->GetPart(p), point, radius, bits, &best);
        if (found == kNvNoId) continue;
        result = found;
        // Later parts must come closer still.
        radius = std::sqrt(best);
    }
    // Written even when nothing was found; it then holds kNvImpassableCost, so callers should
    // check the returned id.
    if (squaredDistance != nullptr) *squaredDistance = best;
    return result;
}

// Descends by the segment's origin alone, so each part contributes just the triangles of the one
// leaf under that origin. Among the hits, the one nearest the origin wins across all parts.
zk_int32 NvFindTriangleOnSegment(const NvNaviGraphData* data, const Segment3& segment, zk_float32* squaredDistance) {
    using namespace NvNaviGraphSpatial;
    zk_float32 best = kNvImpassableCost;
    zk_int32 result = kNvNoId;
    const zk_int32 parts = data != nullptr ? data->GetPartCount() : 0;
    for (zk_int32 p = 0; p < parts; ++p) {
        const NvNaviGraphParts& part = *data->GetPart(p);
        const Aabb box = PartBox(part);
        if (!SegmentBoxTest(&segment, &box)) continue;
        zk_int32 index = 0;
        zk_int32 axis = 0;
        NvNaviGraphKdNode node = part.GetKdNode(0);
        bool leaf = true;
        for (zk_int32 budget = std::max(part.GetKdReachableCount(), 1); node.leafCount == 0; axis ^= 1) {
            // A coordinate equal to the split goes to the lower child. The root is already read,
            // so a budget of 3 allows two descents. An empty tree reads as a zero record whose
            // child is 0, and its budget of 1 ends the descent at once.
            const zk_int32 child = Axis(segment.origin, axis) > node.split ? node.upper : node.lower;
            if (child < 0 || --budget <= 0) {
                leaf = false;
                break;
            }
            index = child;
            node = part.GetKdNode(index);
        }
        if (!leaf || node.leafCount < 0) continue;
        for (zk_int32 i = 0; i < node.leafCount; ++i) {
            const zk_int32 t = part.GetLeafTriangle(node.firstLeaf + i);
            if (t >= part.GetTriangleCount()) continue;
            const Triangle3 triangle = part.GetTriangle(t);
            zk_float32 hit, u, v;
            if (!SegmentTriangleIntersect(&segment, &triangle, &hit, &u, &v)) continue;
            hit = std::clamp(hit, 0.0f, 1.0f);
            const Vector4 along{segment.direction.x * hit, segment.direction.y * hit, segment.direction.z * hit, 0.0f};
            // The hit is a fraction of the direction, so it is turned into a squared length from
            // the origin: direction (0, -10, 0) with hit 0.25 gives 2.5 down and 6.25.
            const zk_float32 distance = along.x * along.x + along.y * along.y + along.z * along.z;
            if (distance < best) {
                best = distance;
                result = NvMakeTriangleId(part.GetPartKey(), t);
            }
        }
    }
    // Unlike in NvFindNearestPart, the output is left unchanged on a miss.
    if (squaredDistance != nullptr && result != kNvNoId) *squaredDistance = best;
    return result;
}

void NvCollectTrianglesInBox(const NvNaviGraphData* data, const Aabb& box, zk_int32 kind,
                             ZKUT::PODVector<zk_int32>& out) {
    NvNaviGraphSpatial::CollectTriangles(data, box, kind, out,
                                         [&](const Triangle3& triangle) { return TriangleBoxTest(&box, &triangle); });
}

void NvCollectTrianglesInSphere(const NvNaviGraphData* data, const Sphere& sphere, zk_int32 kind,
                                ZKUT::PODVector<zk_int32>& out) {
    const Vector4& c = sphere.centerRadius;
    // The radius travels in w: centre x 5 with w 2 gives bounds from 3 to 7. This cube only
    // selects parts; the sphere test decides.
    const Aabb bounds{Vector4{c.x - c.w, c.y - c.w, c.z - c.w, 1.0f}, Vector4{c.x + c.w, c.y + c.w, c.z + c.w, 1.0f}};
    NvNaviGraphSpatial::CollectTriangles(data, bounds, kind, out, [&](const Triangle3& triangle) {
        return SphereTriangleOverlap(&sphere, &triangle);
    });
}

void NvCollectTrianglesInObb(const NvNaviGraphData* data, const Obb& box, zk_int32 kind,
                             ZKUT::PODVector<zk_int32>& out) {
    // The world-aligned bounds: the centre plus, per world axis, the reach of the three half axes.
    const Vector4& h = box.halfExtents;
    const auto reach = [&](zk_float32 a0, zk_float32 a1, zk_float32 a2) {
        // Absolute values keep opposite axis signs from cancelling. A unit-half-extent box turned
        // 45 degrees about y reaches about 0.707 + 0.707 = 1.414 along x.
        return std::fabs(a0) * h.x + std::fabs(a1) * h.y + std::fabs(a2) * h.z;
    };
    const zk_float32 rx = reach(box.axis0.x, box.axis1.x, box.axis2.x);
    const zk_float32 ry = reach(box.axis0.y, box.axis1.y, box.axis2.y);
    const zk_float32 rz = reach(box.axis0.z, box.axis1.z, box.axis2.z);
    const Vector4& c = box.center;
    const Aabb bounds{Vector4{c.x - rx, c.y - ry, c.z - rz, 1.0f},
                      Vector4{c.x + rx, c.y + ry, c.z + rz, 1.0f}};
    NvNaviGraphSpatial::CollectTriangles(
        data, bounds, kind, out, [&](const Triangle3& triangle) { return TriangleObbTest(&box, &triangle); });
}

// Solves p + t(q - p) = e0 + u(e1 - e0) in the x-z plane, ignoring height. From (0, 0) to (4, 0)
// against the edge (1, -1) to (1, 3), the denominator is 16 and t and u are both 0.25.
bool NvSegmentCrossesEdge(const Vector4& p, const Vector4& q, const Vector4& e0, const Vector4& e1) {
    const zk_float32 dx = q.x - p.x, dz = q.z - p.z;
    const zk_float32 ex = e1.x - e0.x, ez = e1.z - e0.z;
    const zk_float32 denominator = dx * ez - dz * ex;
    // Parallel lines and zero-length segments have no single crossing and would divide by zero.
    if (denominator == 0.0f) return false;
    const zk_float32 wx = e0.x - p.x, wz = e0.z - p.z;
    const zk_float32 t = (wx * ez - wz * ex) / denominator;
    const zk_float32 u = (wx * dz - wz * dx) / denominator;
    // Both ranges exclude their ends, so merely touching an end point is not a crossing.
    return t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f;
}

// The starting point is expected to lie in the start triangle, whose own passability is not
// tested. The output receives the first crossed node, even if the walk beyond it fails, or kNvNoId
// when no edge is crossed.
bool NvWalkStraight(const NvNaviGraphParts& part, zk_int32 startTriangle, const Vector4& from, const Vector4& to,
                    zk_uint32 bits, const NvNaviGraphCostEstimator& estimator, zk_int32* outNode) {
    using namespace NvNaviGraphSpatial;
    if (outNode != nullptr) *outNode = kNvNoId;
    // Only a triangle of this part can start the walk: any other id would read some other
    // triangle's edges, or a zero record, and could answer true.
    if (!NvIsTriangleId(startTriangle) || NvPartKeyOf(startTriangle) != NvPartKeyOf(part.GetPartKey()) ||
        NvElementIndexOf(startTriangle) >= part.GetTriangleCount())
        return false;
    const NvNaviGraphTriangle triangle = part.GetTriangleRecord(NvElementIndexOf(startTriangle));
    for (const zk_uint16 reference : triangle.edge) {
        zk_int32 node = reference >> 1;
        if (!CrossesNode(part, node, from, to)) continue;
        if (outNode != nullptr) *outNode = node;
        // The low bit names the start triangle's side, so flipping it enters the far one:
        // reference 13 is node 6, side 1, and the walk goes on into side 0.
        return NvWalkAcross(part, &node, (reference & 1) ^ 1, from, to, bits, kStraightStepLimit, estimator);
    }
    // No edge was crossed, so the path ends inside the start triangle.
    return true;
}

// Each round enters the triangle on the given side of the current node and looks for the edge
// through which the path leaves it. The caller's node is advanced at each crossing, so after a
// failure it still names the last one crossed.
bool NvWalkAcross(const NvNaviGraphParts& part, zk_int32* node, zk_int32 side, const Vector4& from, const Vector4& to,
                  zk_uint32 bits, zk_int32 stepLimit, const NvNaviGraphCostEstimator& estimator) {
    using namespace NvNaviGraphSpatial;
    zk_int32 current = *node;
    for (zk_int32 step = 0;; ++step) {
        // The limit is inclusive: 128 lets 129 triangles be examined. It also ends a walk that
        // would circle through the links.
        if (step > stepLimit) return false;
        const NvNaviGraphNode record = part.GetNode(current);
        const zk_int32 s = side != 0 ? 1 : 0;
        zk_int32 missing = 0;
        zk_int32 next = kNvNoIndex;
        bool tested = false;
        for (const zk_int16 neighbour : record.neighbour[s]) {
            if (neighbour == kNvNoIndex) {
                ++missing;
                continue;
            }
            if (!tested) {
                tested = true;
                // The flags belong to the triangle being entered, so one test per triangle is
                // enough. It runs before the crossing test, so the triangle where the path ends
                // must be passable too.
                const zk_uint32 flags = part.GetNodeSideFlags(current, s);
                if (!(estimator.EdgeCost(part, current, neighbour, flags, bits) < kNvImpassableCost)) return false;
            }
            if (CrossesNode(part, neighbour, from, to)) {
                next = neighbour;
                break;
            }
        }
        // With no way out, the path ends in this triangle and succeeds. Two missing neighbours
        // mean there is no triangle on this side, so the path has left the part's mesh.
        if (next == kNvNoIndex) return missing < 2;
        const NvNaviGraphNode crossed = part.GetNode(next);
        // Sides are numbered separately for each node. If side 0 of the crossed node lists the
        // node just left, the walk came from there and continues into side 1; otherwise it
        // continues into side 0.
        side = crossed.neighbour[0][0] == current || crossed.neighbour[0][1] == current ? 1 : 0;
        current = next;
        *node = current;
    }
}
