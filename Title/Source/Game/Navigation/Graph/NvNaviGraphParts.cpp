#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphImage.h"

namespace NvNaviGraphPartsImage {

// The table entry to read: the index itself when it lies inside, else entry 0.
zk_int32 Entry(zk_int32 index, zk_int32 count) { return index >= 0 && index < count ? index : 0; }

}  // namespace NvNaviGraphPartsImage

zk_int32 NvNaviGraphParts::GetPartKey() const { return NvNaviGraphImage::I32(m_image + m_record); }

Vector4 NvNaviGraphParts::GetBoundsMin() const { return NvNaviGraphImage::Point(m_image + m_record + 0x0C, 1.0f); }
Vector4 NvNaviGraphParts::GetBoundsMax() const { return NvNaviGraphImage::Point(m_image + m_record + 0x18, 1.0f); }
zk_uint32 NvNaviGraphParts::GetRuntimeSlot() const { return ZKUT::LoadLittleEndian32(m_image + m_record + 0x08); }
void NvNaviGraphParts::SetRuntimeSlot(zk_uint32 value) { ZKUT::StoreLittleEndian32(m_image + m_record + 0x08, value); }

Vector4 NvNaviGraphParts::GetVertex(zk_int32 index) const {
    if (m_vertexCount == 0) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const zk_int32 at = NvNaviGraphPartsImage::Entry(index, m_vertexCount);
    return NvNaviGraphImage::Point(m_image + m_vertices + static_cast<zk_uint32>(at) * kVertexSize, 1.0f);
}

zk_uint32 NvNaviGraphParts::GetTriangleFlags(zk_int32 triangle) const {
    if (m_triangleCount == 0) return 0;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(triangle, m_triangleCount);
    return ZKUT::LoadLittleEndian32(m_image + m_flags + static_cast<zk_uint32>(at) * 4u);
}

void NvNaviGraphParts::SetTriangleFlags(zk_int32 triangle, zk_uint32 flags) {
    if (m_triangleCount == 0) return;
    const zk_int32 at = NvNaviGraphPartsImage::Entry(triangle, m_triangleCount);
    ZKUT::StoreLittleEndian32(m_image + m_flags + static_cast<zk_uint32>(at) * 4u, flags);
}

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
    const zk_int32 at = NvNaviGraphPartsImage::Entry(index, m_kdNodeCount);
    const zk_uint8* p = m_image + m_kdNodes + static_cast<zk_uint32>(at) * kKdNodeSize;
    record.split = NvNaviGraphImage::F32(p);
    record.upper = NvNaviGraphImage::I16(p + 4);
    record.lower = NvNaviGraphImage::I16(p + 6);
    record.leafCount = NvNaviGraphImage::I16(p + 8);
    record.firstLeaf = NvNaviGraphImage::U16(p + 10);
    return record;
}

zk_int32 NvNaviGraphParts::GetLeafTriangle(zk_int32 entry) const {
    if (entry < 0 || entry >= m_leafEntryCount) return 0;
    return NvNaviGraphImage::U16(m_image + m_leafList + static_cast<zk_uint32>(entry) * 2u);
}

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

Triangle3 NvNaviGraphParts::GetTriangle(zk_int32 triangle) const {
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    const Vector4 a = GetVertex(record.vertex[0]);
    const Vector4 b = GetVertex(record.vertex[1]);
    const Vector4 c = GetVertex(record.vertex[2]);
    return Triangle3{a, Vector4{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f}, Vector4{c.x - a.x, c.y - a.y, c.z - a.z, 0.0f}};
}

zk_int32 NvNaviGraphParts::GetNodeTriangle(zk_int32 node, zk_int32 side) const {
    return GetNode(node).triangle[side != 0 ? 1 : 0];
}

zk_uint32 NvNaviGraphParts::GetNodeSideFlags(zk_int32 node, zk_int32 side) const {
    const NvNaviGraphNode record = GetNode(node);
    const zk_int32 triangle = record.triangle[side != 0 ? 1 : 0];
    return GetTriangleFlags(triangle != kNvNoIndex ? triangle : record.triangle[0]);
}

zk_int32 NvNaviGraphParts::GetNeighbourNode(zk_int32 node, zk_int32 side, zk_int32 which) const {
    return GetNode(node).neighbour[side != 0 ? 1 : 0][which != 0 ? 1 : 0];
}

zk_int32 NvNaviGraphParts::GetTriangleAcross(zk_int32 triangle, zk_int32 edge) const {
    const NvNaviGraphTriangle record = GetTriangleRecord(triangle);
    const zk_uint16 reference = record.edge[edge >= 0 && edge < 3 ? edge : 0];
    // The edge's node; this triangle lies on side (reference & 1), the other one across.
    return GetNodeTriangle(reference >> 1, (reference & 1) ^ 1);
}

void NvNaviGraphParts::Translate(const Vector4& offset) {
    NvNaviGraphImage::AddPoint(m_image + m_record + 0x0C, offset);
    NvNaviGraphImage::AddPoint(m_image + m_record + 0x18, offset);
    for (zk_int32 v = 0; v < m_vertexCount; ++v)
        NvNaviGraphImage::AddPoint(m_image + m_vertices + static_cast<zk_uint32>(v) * kVertexSize, offset);
    // Each reachable split moves once, by the axis the load found it on.
    for (zk_int32 k = 0; k < m_kdMapNodes; ++k) {
        const zk_uint32 mark = (static_cast<zk_uint32>(m_kdAxes[k >> 2]) >> ((k & 3) * 2)) & 3u;
        if ((mark & 1u) == 0) continue;
        zk_uint8* record = m_image + m_kdNodes + static_cast<zk_uint32>(k) * kKdNodeSize;
        NvNaviGraphImage::StoreF32(record, NvNaviGraphImage::F32(record) + ((mark & 2u) != 0 ? offset.z : offset.x));
    }
}

Vector4 NvNaviGraphGate::GetPosition() const { return NvNaviGraphImage::Point(m_image + m_record, 0.0f); }
void NvNaviGraphGate::SetPosition(const Vector4& position) {
    NvNaviGraphImage::StoreF32(m_image + m_record, position.x);
    NvNaviGraphImage::StoreF32(m_image + m_record + 4, position.y);
    NvNaviGraphImage::StoreF32(m_image + m_record + 8, position.z);
}
zk_int32 NvNaviGraphGate::GetGateId() const { return NvNaviGraphImage::I32(m_image + m_record + 0x0C); }
zk_int32 NvNaviGraphGate::GetPartKeyA() const { return NvNaviGraphImage::I32(m_image + m_record + 0x18); }
zk_int32 NvNaviGraphGate::GetPartKeyB() const { return NvNaviGraphImage::I32(m_image + m_record + 0x1C); }
