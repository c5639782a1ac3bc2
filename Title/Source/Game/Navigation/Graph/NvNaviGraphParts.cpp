/*
 * Decodes and edits the part and gate records of one area directly in the image bytes, so nothing
 * is cached and a write is seen by the next read. Part accessors turn small table indices into
 * vertices, triangles, edge nodes and kd-tree nodes, and the geometric helpers are built on them.
 * Gate selection combines both views: a gate's two candidate lists come from the graph data,
 * positions and flags from the parts on either side, and passability from the cost estimator.
 * Indices are local to a part; full ids are formed with the part key only where a result leaves
 * it.
 */
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphImage.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

namespace NvNaviGraphPartsImage {

// The table entry to read: the index itself when it lies inside, else entry 0.
zk_int32 Entry(zk_int32 index, zk_int32 count) { return index >= 0 && index < count ? index : 0; }

}  // namespace NvNaviGraphPartsImage

zk_int32 NvNaviGraphParts::GetPartKey() const { return NvNaviGraphImage::I32(m_image + m_record); }

Vector4 NvNaviGraphParts::GetBoundsMin() const { return NvNaviGraphImage::Point(m_image + m_record + 0x0C, 1.0f); }
Vector4 NvNaviGraphParts::GetBoundsMax() const { return NvNaviGraphImage::Point(m_image + m_record + 0x18, 1.0f); }
// The slot is a word of the part record inside the image, so it starts with whatever the file
// holds there and a new load replaces it.
zk_uint32 NvNaviGraphParts::GetRuntimeSlot() const { return ZKUT::LoadLittleEndian32(m_image + m_record + 0x08); }
void NvNaviGraphParts::SetRuntimeSlot(zk_uint32 value) { ZKUT::StoreLittleEndian32(m_image + m_record + 0x08, value); }

Vector4 NvNaviGraphParts::GetVertex(zk_int32 index) const {
    // Entry answers 0 even for an empty table, so the empty case has to return before any address
    // is formed. The other table readers follow the same pattern.
    if (m_vertexCount == 0) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const zk_int32 at = NvNaviGraphPartsImage::Entry(index, m_vertexCount);
    return NvNaviGraphImage::Point(m_image + m_vertices + static_cast<zk_uint32>(at) * kVertexSize, 1.0f);
}

zk_uint32 NvNaviGraphParts::GetTriangleFlags(zk_int32 triangle) const {
    if (m_triangleCount == 0) return 0;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(triangle, m_triangleCount);
    return ZKUT::LoadLittleEndian32(m_image + m_flags + static_cast<zk_uint32>(at) * 4u);
}

// An index outside the table means triangle 0 here too, so a caller must pass a valid index to
// leave that triangle's word alone.
void NvNaviGraphParts::SetTriangleFlags(zk_int32 triangle, zk_uint32 flags) {
    if (m_triangleCount == 0) return;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(triangle, m_triangleCount);
    ZKUT::StoreLittleEndian32(m_image + m_flags + static_cast<zk_uint32>(at) * 4u, flags);
}

// Three 16-bit vertex indices are followed by three edge references. A reference packs an edge
// node and the side this triangle has on it as node * 2 + side, so 7 means node 3, side 1.
NvNaviGraphTriangle NvNaviGraphParts::GetTriangleRecord(zk_int32 triangle) const {
    NvNaviGraphTriangle record{};
    if (m_triangleCount == 0) return record;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(triangle, m_triangleCount);
    const zk_uint8* p = m_image + m_triangles + static_cast<zk_uint32>(at) * kTriangleSize;
    for (int i = 0; i < 3; ++i) {
        record.vertex[i] = NvNaviGraphImage::U16(p + 2 * i);
        record.edge[i] = NvNaviGraphImage::U16(p + 6 + 2 * i);
    }
    return record;
}

NvNaviGraphNode NvNaviGraphParts::GetNode(zk_int32 node) const {
    // Without nodes, neighbours and triangles read as missing, while both vertex indices stay 0.
    NvNaviGraphNode record{0, 0, {{kNvNoIndex, kNvNoIndex}, {kNvNoIndex, kNvNoIndex}}, {kNvNoIndex, kNvNoIndex}};
    if (m_nodeCount == 0) return record;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(node, m_nodeCount);
    const zk_uint8* p = m_image + m_nodes + static_cast<zk_uint32>(at) * kNodeSize;
    record.vertexA = NvNaviGraphImage::I16(p);
    record.vertexB = NvNaviGraphImage::I16(p + 2);
    record.neighbour[0][0] = NvNaviGraphImage::I16(p + 4);
    record.neighbour[0][1] = NvNaviGraphImage::I16(p + 6);
    record.neighbour[1][0] = NvNaviGraphImage::I16(p + 8);
    record.neighbour[1][1] = NvNaviGraphImage::I16(p + 10);
    record.triangle[0] = NvNaviGraphImage::I16(p + 12);
    record.triangle[1] = NvNaviGraphImage::I16(p + 14);
    return record;
}

NvNaviGraphKdNode NvNaviGraphParts::GetKdNode(zk_int32 index) const {
    // Without a tree the root is an empty leaf.
    NvNaviGraphKdNode record{0.0f, -1, -1, 0, 0};
    if (m_kdNodeCount == 0) return record;
    // A child of -1 passed back in reads node 0 again, so a tree walk must stop on a negative
    // child itself.
    const zk_int32 at = NvNaviGraphPartsImage::Entry(index, m_kdNodeCount);
    const zk_uint8* p = m_image + m_kdNodes + static_cast<zk_uint32>(at) * kKdNodeSize;
    record.split = NvNaviGraphImage::F32(p);
    record.upper = NvNaviGraphImage::I16(p + 4);
    record.lower = NvNaviGraphImage::I16(p + 6);
    record.leafCount = NvNaviGraphImage::I16(p + 8);
    // Read unsigned, unlike the fields before it, so a leaf can start beyond entry 32767 of the
    // leaf list.
    record.firstLeaf = NvNaviGraphImage::U16(p + 10);
    return record;
}

zk_int32 NvNaviGraphParts::GetLeafTriangle(zk_int32 entry) const {
    // The answer 0 is also a valid triangle index, so a caller can't detect the end of the list
    // from it and must stay within firstLeaf and leafCount.
    if (entry < 0 || entry >= m_leafEntryCount) return 0;
    return NvNaviGraphImage::U16(m_image + m_leafList + static_cast<zk_uint32>(entry) * 2u);
}

// A node stands for a triangle edge and sits at its midpoint: ends (2,0,4) and (4,2,4) give
// (3,1,4).
Vector4 NvNaviGraphParts::GetNodePosition(zk_int32 node) const {
    const NvNaviGraphNode record = GetNode(node);
    const Vector4 a = GetVertex(record.vertexA);
    const Vector4 b = GetVertex(record.vertexB);
    return Vector4{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 1.0f};
}

Vector4 NvNaviGraphParts::GetTriangleCentroid(zk_int32 triangle) const {
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    const Vector4 a = GetVertex(record.vertex[0]);
    const Vector4 b = GetVertex(record.vertex[1]);
    const Vector4 c = GetVertex(record.vertex[2]);
    const zk_float32 third = 0.3333333432674408f;
    return Vector4{(a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third, 1.0f};
}

// The result is a corner and two edge vectors, not three corners. The edges carry w 0 because they
// are directions: corners (1,0,1), (3,0,1), (1,0,4) give edges (2,0,0) and (0,0,3).
Triangle3 NvNaviGraphParts::GetTriangle(zk_int32 triangle) const {
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    const Vector4 a = GetVertex(record.vertex[0]);
    const Vector4 b = GetVertex(record.vertex[1]);
    const Vector4 c = GetVertex(record.vertex[2]);
    return Triangle3{a, Vector4{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f}, Vector4{c.x - a.x, c.y - a.y, c.z - a.z, 0.0f}};
}

// The result can be kNvNoIndex where the edge has no triangle on that side. Callers must test for
// it, because the triangle readers would take an index outside the table as triangle 0.
zk_int32 NvNaviGraphParts::GetNodeTriangle(zk_int32 node, zk_int32 side) const {
    return GetNode(node).triangle[side != 0 ? 1 : 0];
}

zk_uint32 NvNaviGraphParts::GetNodeSideFlags(zk_int32 node, zk_int32 side) const {
    const NvNaviGraphNode record = GetNode(node);
    const zk_int32 triangle = record.triangle[side != 0 ? 1 : 0];
    // With no triangle on side 1, the flags of side 0 answer for both sides.
    return GetTriangleFlags(triangle != kNvNoIndex ? triangle : record.triangle[0]);
}

// Returns a node index within this part, or kNvNoIndex for a missing neighbour, which must be
// tested before it is used as an index.
zk_int32 NvNaviGraphParts::GetNeighbourNode(zk_int32 node, zk_int32 side, zk_int32 which) const {
    return GetNode(node).neighbour[side != 0 ? 1 : 0][which != 0 ? 1 : 0];
}

zk_int32 NvNaviGraphParts::GetTriangleAcross(zk_int32 triangle, zk_int32 edge) const {
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    // An edge number outside 0 to 2 counts as edge 0. For reference 7 the call below asks node 3
    // for side (1 ^ 1) = 0, the side opposite this triangle.
    const zk_uint16 reference = record.edge[edge >= 0 && edge < 3 ? edge : 0];
    // The edge's node; this triangle lies on side (reference & 1), the other one across.
    return GetNodeTriangle(reference >> 1, (reference & 1) ^ 1);
}

// Offsets accumulate over calls, and float rounding means that moving back by the negated offset
// need not restore the exact values.
void NvNaviGraphParts::Translate(const Vector4& offset) {
    NvNaviGraphImage::AddPoint(m_image + m_record + 0x0C, offset);
    NvNaviGraphImage::AddPoint(m_image + m_record + 0x18, offset);
    for (zk_int32 v = 0; v < m_vertexCount; ++v)
        NvNaviGraphImage::AddPoint(m_image + m_vertices + static_cast<zk_uint32>(v) * kVertexSize, offset);
    // Each reachable split moves once, by the axis the load found it on.
    for (zk_int32 k = 0; k < m_kdMapNodes; ++k) {
        // The map packs two bits per node, four nodes to a byte: node 5 uses bits 2 and 3 of byte
        // 1. Bit 0 says the node's split is to be moved, bit 1 picks z over x, so a mark of 1
        // moves by offset.x and 3 by offset.z. Splits never lie on y.
        const zk_uint32 mark = (static_cast<zk_uint32>(m_kdAxes[k >> 2]) >> ((k & 3) * 2)) & 3u;
        if ((mark & 1u) == 0) continue;
        zk_uint8* record = m_image + m_kdNodes + static_cast<zk_uint32>(k) * kKdNodeSize;
        NvNaviGraphImage::StoreF32(record, NvNaviGraphImage::F32(record) + ((mark & 2u) != 0 ? offset.z : offset.x));
    }
}

// Here w is 0, whereas part vertices and bounds come back with w 1.
Vector4 NvNaviGraphGate::GetPosition() const { return NvNaviGraphImage::Point(m_image + m_record, 0.0f); }
void NvNaviGraphGate::SetPosition(const Vector4& position) {
    NvNaviGraphImage::StoreF32(m_image + m_record, position.x);
    NvNaviGraphImage::StoreF32(m_image + m_record + 4, position.y);
    NvNaviGraphImage::StoreF32(m_image + m_record + 8, position.z);
}
zk_int32 NvNaviGraphGate::GetGateId() const { return NvNaviGraphImage::I32(m_image + m_record + 0x0C); }
// BestNode and CandidateNodeId match these keys against a part's key to choose the side: key A is
// side 0, key B side 1.
zk_int32 NvNaviGraphGate::GetPartKeyA() const { return NvNaviGraphImage::I32(m_image + m_record + 0x18); }
zk_int32 NvNaviGraphGate::GetPartKeyB() const { return NvNaviGraphImage::I32(m_image + m_record + 0x1C); }

zk_int32 NvNaviGraphParts::NearestEdgeNode(zk_int32 triangle, const Vector4& point) const {
    // GetTriangleRecord would quietly take triangle 0 for a bad index, so it is rejected here.
    if (triangle < 0 || triangle >= m_triangleCount) return kNvNoId;
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    zk_int32 best = kNvNoId;
    zk_float32 bestDistance = 0.0f;
    for (zk_uint16 edge : record.edge) {
        const zk_int32 node = edge >> 1;
        const Vector4 p = GetNodePosition(node);
        const zk_float32 dx = p.x - point.x;
        const zk_float32 dy = p.y - point.y;
        const zk_float32 dz = p.z - point.z;
        const zk_float32 distance = dx * dx + dy * dy + dz * dz;
        // Distances go to the edge midpoints, so a long edge that passes close to the point can
        // still lose. The strict comparison keeps the earlier edge on a tie.
        if (best == kNvNoId || distance < bestDistance) {
            best = node;
            bestDistance = distance;
        }
    }
    // The index becomes a full node id: in area 1, part 2 (key 0x0105FFFF), node 5 gives
    // 0x01048005.
    return NvMakeNodeId(GetPartKey(), best);
}

namespace NvNaviGraphGateChoice {
// The triangle a gate node belongs to inside its part: side 1's when side 0 has none.
zk_int32 InnerTriangle(const NvNaviGraphParts& part, zk_int32 node) {
    const zk_int32 first = part.GetNodeTriangle(node, 0);
    return first != kNvNoIndex ? first : part.GetNodeTriangle(node, 1);
}

// Whether a walk over the node at that height goes down into its inner triangle: the height lies
// above the midpoint of one of the triangle's two other edges.
bool IsDownward(const NvNaviGraphParts& part, zk_int32 node, zk_int32 triangle, zk_float32 height) {
    // A missing inner triangle counts as not downward.
    if (triangle == kNvNoIndex || triangle < 0 || triangle >= part.GetTriangleCount()) return false;
    const NvNaviGraphTriangle record = part.GetTriangleRecord(triangle);
    for (zk_uint16 edge : record.edge) {
        const zk_int32 other = edge >> 1;
        if (other == node) continue;
        // One lower edge is enough: at height 2.0, midpoints at 1.5 and 2.5 make it downward. On a
        // level triangle the strict comparison gives false.
        if (height > part.GetNodePosition(other).y) return true;
    }
    return false;
}

// Mode 1 tests the crossing in the direction IsDownward found, mode 2 in the opposite one, and
// mode 3 requires both; other modes pass everything. The estimator must not be null in modes 1 to
// 3, which BestNode ensures.
bool Passes(const NvNaviGraphCostEstimator* estimator, const NvNaviGraphParts& part, zk_int32 node,
            zk_float32 height, zk_uint32 bits, zk_int32 mode) {
    const zk_int32 triangle = InnerTriangle(part, node);
    const bool downward = IsDownward(part, node, triangle, height);
    const zk_uint32 flags = triangle != kNvNoIndex ? part.GetTriangleFlags(triangle) : 0u;
    if ((mode == 1 || mode == 3) && !estimator->IsPassable(flags, bits, downward)) return false;
    if ((mode == 2 || mode == 3) && !estimator->IsPassable(flags, bits, !downward)) return false;
    return true;
}

// The segment runs from start to start + direction, so the length of direction matters and it must
// not be normalised. With start at the origin, direction (4,0,0) and p (6,0,3), t is 24 / 16 =
// 1.5, clamped to 1, and the result is 4 + 9 = 13.
zk_float32 SegmentDistanceSquared(const Vector4& p, const Vector4& start, const Vector4& direction) {
    const zk_float32 dd = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    zk_float32 t = 0.0f;
    // A zero direction would divide by zero; t stays 0 and the result is the distance to start.
    if (dd > 0.0f) {
        t = ((p.x - start.x) * direction.x + (p.y - start.y) * direction.y + (p.z - start.z) * direction.z) / dd;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    const zk_float32 dx = p.x - (start.x + direction.x * t);
    const zk_float32 dy = p.y - (start.y + direction.y * t);
    const zk_float32 dz = p.z - (start.z + direction.z * t);
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace NvNaviGraphGateChoice

// A candidate number names the same crossing in both lists, so passing the key of the other part
// gives the node on the far side. A key that is neither of the gate's parts gives kNvNoId.
zk_int32 NvNaviGraphGate::CandidateNodeId(const NvNaviGraphData& data, zk_int32 partKey, zk_int32 candidate) const {
    zk_int32 side = -1;
    if (partKey == GetPartKeyA())
        side = 0;
    else if (partKey == GetPartKeyB())
        side = 1;
    if (side < 0 || candidate < 0 || candidate >= m_candidateCount) return kNvNoId;
    return data.GetGateNode(GetFirstCandidate(side) + candidate);
}

// Returns a candidate number, not a node id, or -1 when the part is not on this gate or no
// candidate qualifies. With mode 0 or no estimator, distance alone decides.
zk_int32 NvNaviGraphGate::BestNode(const NvNaviGraphData& data, const NvNaviGraphParts& part,
                                   const Vector4& referenceStart, const Vector4& referenceDirection, zk_uint32 bits,
                                   const NvNaviGraphCostEstimator* estimator, zk_int32 mode) const {
    using namespace NvNaviGraphGateChoice;
    const zk_int32 key = part.GetPartKey();
    zk_int32 side = -1;
    if (key == GetPartKeyA())
        side = 0;
    else if (key == GetPartKeyB())
        side = 1;
    if (side < 0) return -1;
    const zk_int32 otherKey = side == 0 ? GetPartKeyB() : GetPartKeyA();
    const zk_int32 otherIndex = NvPartIndexOf(otherKey);
    // GetPart would fall back on part 0 for an index past the table, so the range is tested first.
    // A missing other part rejects every candidate, but only when crossings are tested.
    const NvNaviGraphParts* other = otherIndex < data.GetPartCount() ? data.GetPart(otherIndex) : nullptr;
    const bool testCrossing = mode != 0 && estimator != nullptr;
    const zk_uint32 reversed = estimator != nullptr ? estimator->ReverseCapabilities(bits) : bits;
    zk_int32 best = -1;
    zk_float32 bestDistance = 0.0f;
    for (zk_int32 i = 0; i < m_candidateCount; ++i) {
        const zk_int32 node = NvElementIndexOf(data.GetGateNode(GetFirstCandidate(side) + i));
        // The node count is checked because GetNodePosition would otherwise measure node 0 in
        // place of a bad index.
        if (data.GetGateNode(GetFirstCandidate(side) + i) == kNvNoId || node >= part.GetNodeCount()) continue;
        const Vector4 position = part.GetNodePosition(node);
        if (testCrossing) {
            if (!Passes(estimator, part, node, position.y, bits, mode)) continue;
            // The same crossing seen from the other part, with the bits of the opposite direction.
            const zk_int32 across = data.GetGateNode(GetFirstCandidate(1 - side) + i);
            const zk_int32 acrossNode = NvElementIndexOf(across);
            if (other == nullptr || across == kNvNoId || acrossNode >= other->GetNodeCount()) continue;
            // The height of this side's node is used for both parts, so both judge up or down from
            // the same level.
            if (!Passes(estimator, *other, acrossNode, position.y, reversed, mode)) continue;
        }
        const zk_float32 distance = SegmentDistanceSquared(position, referenceStart, referenceDirection);
        // On equal distances the lower candidate number wins, which keeps the choice repeatable.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

zk_int32 NvNaviGraphGate::BestNodeId(const NvNaviGraphData& data, const NvNaviGraphParts& part,
                                     const Vector4& referenceStart, const Vector4& referenceDirection, zk_uint32 bits,
                                     const NvNaviGraphCostEstimator* estimator, zk_int32 mode) const {
    const zk_int32 candidate = BestNode(data, part, referenceStart, referenceDirection, bits, estimator, mode);
    return candidate < 0 ? kNvNoId : CandidateNodeId(data, part.GetPartKey(), candidate);
}
