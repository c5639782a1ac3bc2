/*
 * Decides whether an agent's capability bits allow a triangle's flags, and prices the move. An
 * allowed edge costs its straight length and a refused one kImpassable; the yes/no test uses the
 * same rules but refuses two kinds that the cost accepts. The heuristics are twice the straight
 * distance, so they can exceed the real remaining cost and are no lower bound.
 */
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

#include <cmath>

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

namespace NvNaviGraphCostEstimatorDetail {
constexpr zk_uint32 kKindMask = 0x78;
// Kinds advance in steps of 8, so the mask could also hold 0x60 to 0x78; BaseAdmits refuses those.
constexpr zk_uint32 kLastKind = 0x58;

// The kind rules both the edge cost and the passability test share; rising: the movement goes up.
bool KindAdmits(zk_uint32 flags, zk_uint32 bits, bool rising, bool forCost) {
    switch (flags & kKindMask) {
        case 0x10:
            // Flag 0x200 demands bit 0x40, unless flag 0x400 and bit 0x80 are both present. With
            // bits 0x80, flags 0x610 are admitted and 0x210 refused.
            return !((flags & 0x200) != 0 && (bits & 0x40) == 0 && ((flags & 0x400) == 0 || (bits & 0x80) == 0));
        case 0x20:
            return rising ? (bits & 0x110) != 0 : (bits & 0x200) != 0;
        case 0x28:
            // This kind and 0x30 can be priced for a path but never pass IsPassable, which hands
            // in forCost as false.
            return forCost;
        case 0x30:
            return forCost && (bits & 0x400) != 0;
        case 0x40:
            return rising ? (bits & 0x10) != 0 : (bits & 0x20) != 0;
        default:
            return true;
    }
}

// What every kind needs first: bit 8 needs 0x08, the class must be above the agent's, the kind known.
bool BaseAdmits(zk_uint32 flags, zk_uint32 bits) {
    // Strictly above: an agent of class 2 may use class 3 but not class 2. Class 0 triangles are
    // therefore refused to every agent.
    if ((flags & 7) <= (bits & 7)) return false;
    return (flags & kKindMask) <= kLastKind;
}

zk_float32 Distance3(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace NvNaviGraphCostEstimatorDetail

zk_float32 NvNaviGraphCostEstimator::EdgeCostBetween(const Vector4& from, const Vector4& to, zk_uint32 flags,
                                                     zk_uint32 bits) {
    using namespace NvNaviGraphCostEstimatorDetail;
    zk_float32 d = Distance3(from, to);
    if ((flags & 0x100) != 0 && (bits & 0x08) == 0) d = kImpassable;
    if (!BaseAdmits(flags, bits)) return kImpassable;
    // A level edge counts as not rising, so it needs the bits for going down.
    return KindAdmits(flags, bits, to.y > from.y, true) ? d : kImpassable;
}

zk_float32 NvNaviGraphCostEstimator::GateEstimate(const Vector4& gate, const Vector4& goal) {
    // The gate's w is taken as 0, so the goal's w adds to the distance: offsets 3, 4, 0 give 10
    // when goal.w is 0.
    const zk_float32 dx = gate.x - goal.x, dy = gate.y - goal.y, dz = gate.z - goal.z, dw = 0.0f - goal.w;
    return 2.0f * std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

zk_float32 NvNaviGraphCostEstimator::EdgeCost(const NvNaviGraphParts& part, zk_int32 fromNode, zk_int32 toNode,
                                              zk_uint32 triangleFlags, zk_uint32 bits) const {
    return EdgeCostBetween(part.GetNodePosition(fromNode), part.GetNodePosition(toNode), triangleFlags, bits);
}

zk_float32 NvNaviGraphCostEstimator::GateHeuristic(const NvNaviGraphData& data, zk_int32 gateIndex, zk_int32,
                                                   const Vector4& goal, zk_uint32) const {
    const NvNaviGraphGate* gate = data.GetGate(gateIndex);
    // An index without a gate is measured from the origin rather than refused.
    return GateEstimate(gate != nullptr ? gate->GetPosition() : Vector4{0.0f, 0.0f, 0.0f, 0.0f}, goal);
}

zk_float32 NvNaviGraphCostEstimator::NodeHeuristic(const NvNaviGraphParts& part, zk_int32 node, zk_int32 goalNode,
                                                   zk_int32, zk_uint32) const {
    // Tested first, so that neither index is used to look up a position.
    if (node == 0x7FFF || goalNode == 0x7FFF) return kImpassable;
    return 2.0f * NvNaviGraphCostEstimatorDetail::Distance3(part.GetNodePosition(node), part.GetNodePosition(goalNode));
}

bool NvNaviGraphCostEstimator::IsPassable(zk_uint32 flags, zk_uint32 bits, bool downward) const {
    using namespace NvNaviGraphCostEstimatorDetail;
    if ((flags & 0x100) != 0 && (bits & 0x08) == 0) return false;
    if (!BaseAdmits(flags, bits)) return false;
    return KindAdmits(flags, bits, !downward, false);
}

bool NvNaviGraphCostEstimator::IsBlockingKind(zk_uint32 flags) const {
    const zk_uint32 kind = flags & NvNaviGraphCostEstimatorDetail::kKindMask;
    // Kind 0 and the kinds from 0x48 up do not block.
    return kind >= 0x08 && kind <= 0x40;
}

// KindAdmits reads 0x10 and 0x100 for rising moves, 0x20 and 0x200 for falling ones, so swapping
// each pair suits travel the other way: 0x110 becomes 0x220, while 0x330 stays as it is.
zk_uint32 NvNaviGraphCostEstimator::ReverseCapabilities(zk_uint32 bits) const {
    // Swapping two bits: flip both exactly when they differ.
    if (((bits >> 4) ^ (bits >> 5)) & 1) bits ^= 0x30;
    if (((bits >> 8) ^ (bits >> 9)) & 1) bits ^= 0x300;
    return bits;
}
