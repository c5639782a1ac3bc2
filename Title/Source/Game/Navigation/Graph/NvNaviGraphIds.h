// Element ids of the loaded navigation world and the keys built from them. Every triangle, node
// and gate is named by one 32-bit id (-1 names none): bits 24-29 the area, 17-23 the part (for a
// gate, the first part it joins), bit 15 marks a node, bit 30 a gate. All functions are O(1) and
// total: any 32-bit value maps to some key, so ids from outside need no check here.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

constexpr zk_int32 kNvNoId = -1;
// A missing neighbour, triangle or child in a part's tables.
constexpr zk_int32 kNvNoIndex = 0x7FFF;
// A gate link that leads to no gate.
constexpr zk_int32 kNvNoGate = 1023;
// The cost that marks a crossing as impassable (the largest float).
constexpr zk_float32 kNvImpassableCost = 3.4028235e38f;

namespace NvNaviGraphIds {
constexpr zk_uint32 Bits(zk_int32 id) { return static_cast<zk_uint32>(id); }
constexpr zk_int32 Id(zk_uint32 bits) { return static_cast<zk_int32>(bits); }
}  // namespace NvNaviGraphIds

// The part key: (area << 24) | (part index << 17) | 0x1FFFF.
constexpr zk_int32 NvPartKey(zk_int32 area, zk_int32 partIndex) {
    return NvNaviGraphIds::Id(((NvNaviGraphIds::Bits(area) & 63u) << 24) |
                              ((NvNaviGraphIds::Bits(partIndex) & 0x7Fu) << 17) | 0x1FFFFu);
}
// The part key of a triangle or node id (the hash key of its part in the graph world).
constexpr zk_int32 NvPartKeyOf(zk_int32 id) { return NvNaviGraphIds::Id(NvNaviGraphIds::Bits(id) | 0x1FFFFu); }
// A triangle id in the part of the key.
constexpr zk_int32 NvMakeTriangleId(zk_int32 partKey, zk_int32 index) {
    return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(partKey) & 0x3FFE0000u) | (NvNaviGraphIds::Bits(index) & 0x7FFFu));
}
// A node id in the part of the key.
constexpr zk_int32 NvMakeNodeId(zk_int32 partKey, zk_int32 index) {
    return NvNaviGraphIds::Id(NvNaviGraphIds::Bits(NvMakeTriangleId(partKey, index)) | 0x8000u);
}
// The area key of an area number: ((n & 63) << 24) | 0xFFFFFF, whatever n is.
constexpr zk_int32 NvAreaKey(zk_int32 area) {
    return NvNaviGraphIds::Id(((NvNaviGraphIds::Bits(area) & 63u) << 24) | 0xFFFFFFu);
}
// The area key of any element id.
constexpr zk_int32 NvAreaKeyOf(zk_int32 id) {
    return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(id) & 0x3F000000u) | 0xFFFFFFu);
}
// The profile key of a set of capability bits: bit 3 takes no part in it.
constexpr zk_int32 NvProfileKey(zk_uint32 bits) { return NvNaviGraphIds::Id(bits & 0x7F7u); }

constexpr zk_int32 NvAreaOf(zk_int32 id) { return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(id) >> 24) & 63u); }
// The part index of a triangle, node or part key (for a gate, its first part).
constexpr zk_int32 NvPartIndexOf(zk_int32 id) { return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(id) >> 17) & 0x7Fu); }
// The triangle or node index of an element id.
constexpr zk_int32 NvElementIndexOf(zk_int32 id) { return NvNaviGraphIds::Id(NvNaviGraphIds::Bits(id) & 0x7FFFu); }
// The kind of an id by bits 30-31: 0 a triangle, node or key, 1 a gate.
constexpr zk_int32 NvIdClass(zk_int32 id) { return NvNaviGraphIds::Id(NvNaviGraphIds::Bits(id) >> 30); }
// By bits 15-16 of a non-gate id: 0 a triangle, 1 a node.
constexpr zk_int32 NvIdKind(zk_int32 id) { return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(id) >> 15) & 3u); }
constexpr bool NvIsTriangleId(zk_int32 id) { return (NvNaviGraphIds::Bits(id) & 0xC0018000u) == 0; }
constexpr bool NvIsNodeId(zk_int32 id) { return (NvNaviGraphIds::Bits(id) & 0xC0018000u) == 0x8000u; }
constexpr bool NvIsGateId(zk_int32 id) { return NvIdClass(id) == 1; }
// A gate id's index in its area's gate array and the index of the second part it joins.
constexpr zk_int32 NvGateIndexOf(zk_int32 gateId) { return NvNaviGraphIds::Id(NvNaviGraphIds::Bits(gateId) & 0x3FFu); }
constexpr zk_int32 NvGateSecondPartOf(zk_int32 gateId) {
    return NvNaviGraphIds::Id((NvNaviGraphIds::Bits(gateId) >> 10) & 0x7Fu);
}
