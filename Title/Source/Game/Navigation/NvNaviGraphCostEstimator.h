// The single authority on what an agent may cross on the navigation mesh and at what cost: every
// search asks it. The operations are virtual so a game can supply other rules; this class is the
// standard estimator the game manager creates. Stateless and O(1) per call, safe on any thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class NvNaviGraphData;
class NvNaviGraphParts;

class NvNaviGraphCostEstimator {
public:
    // The largest float: impassable.
    static constexpr zk_float32 kImpassable = 3.4028235e38f;

    virtual ~NvNaviGraphCostEstimator() {}
    // The cost of moving between two nodes of a part through a triangle with those flags.
    virtual zk_float32 EdgeCost(const NvNaviGraphParts& part, zk_int32 fromNode, zk_int32 toNode,
                                zk_uint32 triangleFlags, zk_uint32 bits) const;
    // Twice the four-component distance from the gate (w = 0) to the goal position (w = 1).
    virtual zk_float32 GateHeuristic(const NvNaviGraphData& data, zk_int32 gateIndex, zk_int32 goalElement,
                                     const Vector4& goal, zk_uint32 bits) const;
    // Twice the distance between two nodes of one part; impassable when either index is 0x7FFF.
    virtual zk_float32 NodeHeuristic(const NvNaviGraphParts& part, zk_int32 node, zk_int32 goalNode,
                                     zk_int32 unused1, zk_uint32 unused2) const;
    // Whether the agent may stand on or enter such a triangle; downward: the movement does not rise.
    virtual bool IsPassable(zk_uint32 triangleFlags, zk_uint32 bits, bool downward) const;
    // Kinds 0x08 to 0x40 stop a straight walk.
    virtual bool IsBlockingKind(zk_uint32 triangleFlags) const;
    // The bits for a search against the direction of travel: 0x10/0x20 and 0x100/0x200 swap.
    virtual zk_uint32 ReverseCapabilities(zk_uint32 bits) const;

    // The standard edge rule between two positions (only their y decides what rises).
    static zk_float32 EdgeCostBetween(const Vector4& from, const Vector4& to, zk_uint32 triangleFlags,
                                      zk_uint32 bits);
    // The standard gate estimate from a gate position to the goal position.
    static zk_float32 GateEstimate(const Vector4& gate, const Vector4& goal);
};
