/*
 * Generates grid-shaped navigation graphs as plain descriptions and serialises any description to
 * bytes. MakeNgpGrid completes every part first, then the gates, which look up border nodes in
 * finished parts, then the links, which need the gate lists of both parts. WriteNgp appends
 * sections to one growing buffer and stores each offset once its target has a place. It does not
 * check that the description is consistent; NgpSeedImages uses that to write odd kd-trees, and
 * also alters the bytes of a valid image.
 */
#include "Fixtures/NgpWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace NgpWriterBytes {

// These stores do not compare the offset with the buffer size, so the bytes must have been
// reserved before.
void Put16(Bytes& out, zk_size_t at, zk_uint16 value) { ZKUT::StoreLittleEndian16(out.data() + at, value); }
void Put32(Bytes& out, zk_size_t at, zk_uint32 value) { ZKUT::StoreLittleEndian32(out.data() + at, value); }
void PutF32(Bytes& out, zk_size_t at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, at, bits);
}
// Reserves size bytes at the next 4-byte boundary and answers their offset.
zk_size_t Reserve(Bytes& out, zk_size_t size) {
    // A buffer of 5 bytes gives offset 8, and the gap is filled with zeros. Growing may move the
    // storage, so callers keep offsets, not pointers. A size of zero still answers an aligned
    // offset, which the next section may share.
    const zk_size_t at = (out.size() + 3) & ~static_cast<zk_size_t>(3);
    out.resize(at + size, 0);
    return at;
}

}  // namespace NgpWriterBytes

Bytes WriteNgp(const NgpFileDesc& file) {
    using namespace NgpWriterBytes;
    // The header takes 0x30 bytes and the table four per part, so the first record follows without
    // padding. Header bytes that nothing below writes stay zero.
    Bytes out(kNgpPartTableAt + 4 * file.parts.size(), 0);
    Put16(out, kNgpVersionAt, file.version);
    Put32(out, kNgpPartCountAt, static_cast<zk_uint32>(file.parts.size()));
    Put32(out, kNgpGateCountAt, static_cast<zk_uint32>(file.gates.size()));
    Put32(out, kNgpLinkCountAt, static_cast<zk_uint32>(file.links.size()));
    Put32(out, kNgpGateNodeCountAt, static_cast<zk_uint32>(file.gateNodes.size()));
    Put32(out, 0x1C, file.areaKey);
    // All part records are reserved before any part's arrays, which keeps them adjacent and lets
    // the second loop fill them in by offset.
    std::vector<zk_size_t> records;
    for (zk_size_t p = 0; p < file.parts.size(); ++p) {
        records.push_back(Reserve(out, 76));
        Put32(out, kNgpPartTableAt + 4 * p, static_cast<zk_uint32>(records.back()));
    }
    for (zk_size_t p = 0; p < file.parts.size(); ++p) {
        const NgpPartDesc& part = file.parts[p];
        const zk_size_t r = records[p];
        Put32(out, r, part.partKey);
        for (int i = 0; i < 3; ++i) {
            PutF32(out, r + 0x0C + 4 * i, part.boundsMin[i]);
            PutF32(out, r + 0x18 + 4 * i, part.boundsMax[i]);
        }
        // The description stores three floats per vertex, but the record counts vertices: 36
        // floats are written as 12.
        Put32(out, r + 0x24, static_cast<zk_uint32>(part.vertices.size() / 3));
        Put16(out, r + 0x28, static_cast<zk_uint16>(part.triangles.size()));
        Put16(out, r + 0x2A, static_cast<zk_uint16>(part.nodes.size()));
        Put16(out, r + 0x2C, static_cast<zk_uint16>(part.gateCount));
        Put16(out, r + 0x2E, static_cast<zk_uint16>(part.firstGate));
        const zk_size_t vertices = Reserve(out, 4 * part.vertices.size());
        for (zk_size_t i = 0; i < part.vertices.size(); ++i) PutF32(out, vertices + 4 * i, part.vertices[i]);
        const zk_size_t flags = Reserve(out, 4 * part.triangles.size());
        // Flags live in an array of their own, parallel to the triangles. A triangle takes 12
        // bytes, three vertex indices and then three edge values, so edge 1 of triangle 2 is at 24
        // + 6 + 2 = 32.
        const zk_size_t triangles = Reserve(out, 12 * part.triangles.size());
        for (zk_size_t t = 0; t < part.triangles.size(); ++t) {
            Put32(out, flags + 4 * t, part.triangles[t].flags);
            for (int i = 0; i < 3; ++i) {
                Put16(out, triangles + 12 * t + 2 * i, part.triangles[t].vertex[i]);
                Put16(out, triangles + 12 * t + 6 + 2 * i, part.triangles[t].edge[i]);
            }
        }
        const zk_size_t nodes = Reserve(out, 16 * part.nodes.size());
        for (zk_size_t n = 0; n < part.nodes.size(); ++n) {
            const NgpNodeDesc& node = part.nodes[n];
            const zk_int16 fields[8] = {node.vertexA,       node.vertexB,       node.neighbour[0][0], node.neighbour[0][1],
                                        node.neighbour[1][0], node.neighbour[1][1], node.triangle[0],     node.triangle[1]};
            for (int i = 0; i < 8; ++i) Put16(out, nodes + 16 * n + 2 * i, static_cast<zk_uint16>(fields[i]));
        }
        // Neither the kd nodes nor the leaf list gets a count in the part record; their extent
        // shows only through the child indices and the leaf ranges in the nodes.
        const zk_size_t kd = Reserve(out, 12 * part.kdNodes.size());
        for (zk_size_t k = 0; k < part.kdNodes.size(); ++k) {
            const NgpKdNodeDesc& node = part.kdNodes[k];
            PutF32(out, kd + 12 * k, node.split);
            Put16(out, kd + 12 * k + 4, static_cast<zk_uint16>(node.upper));
            Put16(out, kd + 12 * k + 6, static_cast<zk_uint16>(node.lower));
            Put16(out, kd + 12 * k + 8, static_cast<zk_uint16>(node.leafCount));
            Put16(out, kd + 12 * k + 10, node.firstLeaf);
        }
        const zk_size_t leaves = Reserve(out, 2 * part.leafList.size());
        for (zk_size_t i = 0; i < part.leafList.size(); ++i) Put16(out, leaves + 2 * i, part.leafList[i]);
        const zk_uint32 offsets[6] = {static_cast<zk_uint32>(vertices), static_cast<zk_uint32>(flags),
                                      static_cast<zk_uint32>(triangles), static_cast<zk_uint32>(nodes),
                                      static_cast<zk_uint32>(kd), static_cast<zk_uint32>(leaves)};
        // The six offsets run from 0x34 to 0x4B and so end exactly at the record's 76 bytes. Their
        // order is fixed by the array above, and an empty array still gets an offset.
        for (int i = 0; i < 6; ++i) Put32(out, r + 0x34 + 4 * i, offsets[i]);
    }
    const zk_size_t gates = Reserve(out, 36 * file.gates.size());
    for (zk_size_t g = 0; g < file.gates.size(); ++g) {
        const NgpGateDesc& gate = file.gates[g];
        const zk_size_t at = gates + 36 * g;
        for (int i = 0; i < 3; ++i) PutF32(out, at + 4 * i, gate.position[i]);
        Put32(out, at + 0x0C, gate.gateId);
        Put32(out, at + 0x10, static_cast<zk_uint32>(gate.candidateCount));
        Put16(out, at + 0x14, static_cast<zk_uint16>(gate.firstCandidate[0]));
        Put16(out, at + 0x16, static_cast<zk_uint16>(gate.firstCandidate[1]));
        Put32(out, at + 0x18, gate.partKeyA);
        Put32(out, at + 0x1C, gate.partKeyB);
        Put16(out, at + 0x20, static_cast<zk_uint16>(gate.linkCount));
        Put16(out, at + 0x22, static_cast<zk_uint16>(gate.firstLink));
    }
    const zk_size_t links = Reserve(out, 12 * file.links.size());
    for (zk_size_t l = 0; l < file.links.size(); ++l) {
        Put32(out, links + 12 * l, file.links[l].partKey);
        Put32(out, links + 12 * l + 4, static_cast<zk_uint32>(file.links[l].gateIndex));
        PutF32(out, links + 12 * l + 8, file.links[l].cost);
    }
    const zk_size_t gateNodes = Reserve(out, 4 * file.gateNodes.size());
    for (zk_size_t i = 0; i < file.gateNodes.size(); ++i) Put32(out, gateNodes + 4 * i, file.gateNodes[i]);
    // Like the kd arrays, this list has no count in the header; the parts' firstGate and gateCount
    // select ranges of it.
    const zk_size_t partGates = Reserve(out, 2 * file.partGates.size());
    for (zk_size_t i = 0; i < file.partGates.size(); ++i)
        Put16(out, partGates + 2 * i, static_cast<zk_uint16>(file.partGates[i]));
    // The section offsets are known only now, after every part's arrays have been appended.
    Put32(out, kNgpGatesAt, static_cast<zk_uint32>(gates));
    Put32(out, kNgpLinksAt, static_cast<zk_uint32>(links));
    Put32(out, kNgpGateNodesAt, static_cast<zk_uint32>(gateNodes));
    Put32(out, kNgpPartGatesAt, static_cast<zk_uint32>(partGates));
    return out;
}

namespace NgpWriterGrid {

// The largest signed 16-bit value marks an absent index, so real node and triangle indices must
// stay below it.
constexpr zk_int16 kNone = 0x7FFF;

// A triangle's extent and centre on the ground plane: entry 0 is x and entry 1 is z. Height is
// left out because the tree splits on these two axes only.
struct Span {
    zk_float32 lo[2];
    zk_float32 hi[2];
    zk_float32 centre[2];
};

// Builds the subtree over the triangles and answers its node index. A triangle that straddles a
// split goes to both sides, so a query within the radius of a point finds it on either side.
zk_int16 BuildKd(NgpPartDesc& part, const std::vector<Span>& spans, const std::vector<zk_uint16>& triangles,
                 zk_int32 axis, zk_int32 depth, zk_int32 leafTriangles) {
    // The slot is taken before the children are built, so the root is node 0. The node is
    // addressed by index throughout, since the recursion grows kdNodes and would invalidate a
    // reference.
    const zk_int16 index = static_cast<zk_int16>(part.kdNodes.size());
    part.kdNodes.push_back(NgpKdNodeDesc{0.0f, -1, -1, 0, 0});
    // A leaf owns a contiguous run of leafList, whose start is read before the insert. Straddling
    // triangles are listed in several leaves, so leafList can be longer than the triangle list.
    auto makeLeaf = [&]() {
        part.kdNodes[index].leafCount = static_cast<zk_int16>(triangles.size());
        part.kdNodes[index].firstLeaf = static_cast<zk_uint16>(part.leafList.size());
        part.leafList.insert(part.leafList.end(), triangles.begin(), triangles.end());
        return index;
    };
    // The depth limit bounds the recursion, so a leaf at depth 20 may hold more than
    // leafTriangles. An empty list also ends here.
    if (static_cast<zk_int32>(triangles.size()) <= leafTriangles || depth >= 20) return makeLeaf();
    std::vector<zk_float32> centres;
    for (zk_uint16 t : triangles) centres.push_back(spans[t].centre[axis]);
    std::sort(centres.begin(), centres.end());
    // The split is the mean of the two middle centres: 1, 2, 4, 7 gives 3. With an odd count it
    // uses the middle one and the one before it, so 1, 2, 6 gives 1.5. At least two centres are
    // needed.
    const zk_float32 split = centres[centres.size() / 2 - 1] * 0.5f + centres[centres.size() / 2] * 0.5f;
    std::vector<zk_uint16> upper, lower;
    for (zk_uint16 t : triangles) {
        // The comparisons are not symmetric. With a split at 2, a triangle spanning 1 to 2 goes
        // only to the lower side, while one spanning 2 to 3 goes to both. No triangle can miss
        // both lists.
        if (spans[t].hi[axis] > split) upper.push_back(t);
        if (spans[t].lo[axis] <= split) lower.push_back(t);
    }
    // A side that keeps the whole list has gained nothing, so the node becomes a leaf even above
    // the limit; the other axis is not tried.
    if (upper.size() == triangles.size() || lower.size() == triangles.size()) return makeLeaf();
    part.kdNodes[index].split = split;
    // The axis alternates between x and z with each level. The upper subtree is built first, so
    // its root directly follows this node; the lower root comes after that whole subtree.
    const zk_int16 up = BuildKd(part, spans, upper, axis ^ 1, depth + 1, leafTriangles);
    const zk_int16 down = BuildKd(part, spans, lower, axis ^ 1, depth + 1, leafTriangles);
    part.kdNodes[index].upper = up;
    part.kdNodes[index].lower = down;
    return index;
}

NgpPartDesc MakePart(const NgpGridOptions& o, zk_int32 px, zk_int32 pz) {
    NgpPartDesc part;
    const zk_int32 index = pz * o.partsX + px;
    // Area goes to bits 24 to 29 and the part index to bits 17 to 23, with the low 17 bits set:
    // area 2, part 3 gives 0x0207FFFF. The index has seven bits, so keys repeat beyond 128 parts.
    part.partKey = (static_cast<zk_uint32>(o.area & 63) << 24) | (static_cast<zk_uint32>(index & 0x7F) << 17) | 0x1FFFFu;
    const zk_float32 x0 = o.origin[0] + static_cast<zk_float32>(px * o.cellsX) * o.cellSize;
    const zk_float32 z0 = o.origin[2] + static_cast<zk_float32>(pz * o.cellsZ) * o.cellSize;
    // Rows run along x inside z, the order NgpGridVertex assumes. Each part has its own copy of
    // the border vertices, so neighbouring parts share positions but no indices.
    for (zk_int32 z = 0; z <= o.cellsZ; ++z)
        for (zk_int32 x = 0; x <= o.cellsX; ++x) {
            part.vertices.push_back(x0 + static_cast<zk_float32>(x) * o.cellSize);
            part.vertices.push_back(o.origin[1]);
            part.vertices.push_back(z0 + static_cast<zk_float32>(z) * o.cellSize);
        }
    part.boundsMin[0] = x0;
    part.boundsMin[1] = o.origin[1];
    part.boundsMin[2] = z0;
    part.boundsMax[0] = x0 + static_cast<zk_float32>(o.cellsX) * o.cellSize;
    part.boundsMax[1] = o.origin[1];
    part.boundsMax[2] = z0 + static_cast<zk_float32>(o.cellsZ) * o.cellSize;
    // Maps an edge, keyed by its smaller and larger vertex, to its node, so both triangles on an
    // edge find the same node whichever way they walk it.
    std::map<std::pair<zk_int32, zk_int32>, zk_int32> edges;
    for (zk_int32 cz = 0; cz < o.cellsZ; ++cz)
        for (zk_int32 cx = 0; cx < o.cellsX; ++cx) {
            const zk_int32 v00 = NgpGridVertex(o, cx, cz), v10 = NgpGridVertex(o, cx + 1, cz);
            const zk_int32 v01 = NgpGridVertex(o, cx, cz + 1), v11 = NgpGridVertex(o, cx + 1, cz + 1);
            // Both triangles contain the diagonal v00 to v11. With three cells per row, cell (0,
            // 0) has corners 0, 1, 4 and 5 and gives triangles 0, 1, 5 and 0, 5, 4.
            const zk_int32 corners[2][3] = {{v00, v10, v11}, {v00, v11, v01}};
            for (const auto& c : corners) {
                const zk_uint16 t = static_cast<zk_uint16>(part.triangles.size());
                NgpTriangleDesc triangle{{static_cast<zk_uint16>(c[0]), static_cast<zk_uint16>(c[1]), static_cast<zk_uint16>(c[2])},
                                         {0, 0, 0},
                                         o.flags};
                for (int k = 0; k < 3; ++k) {
                    const zk_int32 a = c[k], b = c[(k + 1) % 3];
                    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                    auto found = edges.find(key);
                    // The first triangle to reach an edge creates the node and takes side 0; the
                    // second takes side 1 and sets the low bit. In the first cell the diagonal is
                    // node 2, stored as edge 4 by triangle 0 and as edge 5 by triangle 1. No edge
                    // in the grid has a third triangle.
                    if (found == edges.end()) {
                        const zk_int32 n = static_cast<zk_int32>(part.nodes.size());
                        edges.emplace(key, n);
                        part.nodes.push_back(NgpNodeDesc{static_cast<zk_int16>(a), static_cast<zk_int16>(b),
                                                         {{kNone, kNone}, {kNone, kNone}}, {static_cast<zk_int16>(t), kNone}});
                        triangle.edge[k] = static_cast<zk_uint16>(n << 1);
                    } else {
                        part.nodes[found->second].triangle[1] = static_cast<zk_int16>(t);
                        triangle.edge[k] = static_cast<zk_uint16>((found->second << 1) | 1);
                    }
                }
                part.triangles.push_back(triangle);
            }
        }
    // Neighbours need a second pass because a triangle's three edge values are complete only after
    // its own loop, and side 1 may be filled in much later.
    for (NgpNodeDesc& node : part.nodes) {
        const zk_int32 self = static_cast<zk_int32>(&node - part.nodes.data());
        for (int side = 0; side < 2; ++side) {
            if (node.triangle[side] == kNone) continue;
            const NgpTriangleDesc& t = part.triangles[node.triangle[side]];
            int k = 0;
            while ((t.edge[k] >> 1) != self) ++k;
            // The other two edges are taken in winding order after this one. Node 2 of the first
            // cell gets nodes 0 and 1 on side 0 and nodes 3 and 4 on side 1. The search above ends
            // because the triangle listed on a side always has this node among its edges.
            node.neighbour[side][0] = static_cast<zk_int16>(t.edge[(k + 1) % 3] >> 1);
            node.neighbour[side][1] = static_cast<zk_int16>(t.edge[(k + 2) % 3] >> 1);
        }
    }
    std::vector<Span> spans;
    std::vector<zk_uint16> all;
    for (const NgpTriangleDesc& t : part.triangles) {
        Span span{};
        for (int axis = 0; axis < 2; ++axis) {
            const int lane = axis == 0 ? 0 : 2;
            zk_float32 lo = 1e30f, hi = -1e30f, sum = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const zk_float32 v = part.vertices[3 * t.vertex[i] + lane];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += v;
            }
            span.lo[axis] = lo;
            span.hi[axis] = hi;
            span.centre[axis] = sum / 3.0f;
        }
        // Spans are appended in triangle order, so a span index is also the triangle index that
        // ends up in the leaf list.
        all.push_back(static_cast<zk_uint16>(spans.size()));
        spans.push_back(span);
    }
    // A limit below one is raised to one; with zero, a single triangle would reach the median
    // step, which reads two centres.
    BuildKd(part, spans, all, 0, 0, std::max(o.leafTriangles, 1));
    return part;
}

// Keeps the area and part bits of the key, sets bit 15 and puts the node in the low 15 bits: key
// 0x0207FFFF with node 5 gives 0x02068005.
zk_uint32 NodeId(zk_uint32 partKey, zk_int32 node) {
    return (partKey & 0x3FFE0000u) | 0x8000u | (static_cast<zk_uint32>(node) & 0x7FFFu);
}

}  // namespace NgpWriterGrid

zk_int32 FindNgpNode(const NgpPartDesc& part, zk_int32 vertexA, zk_int32 vertexB) {
    // Either vertex order matches, because a node keeps the direction in which its first triangle
    // walked the edge. The scan is linear and runs once per gate candidate.
    for (zk_size_t n = 0; n < part.nodes.size(); ++n) {
        const NgpNodeDesc& node = part.nodes[n];
        if ((node.vertexA == vertexA && node.vertexB == vertexB) || (node.vertexA == vertexB && node.vertexB == vertexA))
            return static_cast<zk_int32>(n);
    }
    return -1;
}

NgpFileDesc MakeNgpGrid(const NgpGridOptions& o) {
    using namespace NgpWriterGrid;
    NgpFileDesc file;
    file.areaKey = (static_cast<zk_uint32>(o.area & 63) << 24) | 0xFFFFFFu;
    for (zk_int32 pz = 0; pz < o.partsZ; ++pz)
        for (zk_int32 px = 0; px < o.partsX; ++px) file.parts.push_back(MakePart(o, px, pz));
    if (!o.gates) return file;
    // Collects the gate indices of each part while gates are made; the link pass reads these lists
    // and the last loop flattens them into the file's single list.
    std::vector<std::vector<zk_int16>> partGates(file.parts.size());
    for (zk_int32 pz = 0; pz < o.partsZ; ++pz)
        for (zk_int32 px = 0; px < o.partsX; ++px)
            for (int direction = 0; direction < 2; ++direction) {
                // Each part looks only towards +x and +z, so a border yields one gate, not two. A
                // 2 x 2 grid makes four gates, between parts 0-1, 0-2, 1-3 and 2-3 in that order.
                const zk_int32 qx = px + (direction == 0 ? 1 : 0), qz = pz + (direction == 1 ? 1 : 0);
                if (qx >= o.partsX || qz >= o.partsZ) continue;
                const zk_int32 a = pz * o.partsX + px, b = qz * o.partsX + qx;
                const NgpPartDesc& partA = file.parts[a];
                const NgpPartDesc& partB = file.parts[b];
                NgpGateDesc gate;
                const zk_int32 g = static_cast<zk_int32>(file.gates.size());
                // Bit 30 is set, then come the area, part a from bit 17, part b from bit 10 and
                // the gate index in the low ten bits. In area 2, gate 2 between parts 1 and 3
                // becomes 0x42020C02. The fields stay apart only below 128 parts and 1024 gates.
                gate.gateId = 0x40000000u | (static_cast<zk_uint32>(o.area & 63) << 24) | (static_cast<zk_uint32>(a) << 17) |
                              (static_cast<zk_uint32>(b) << 10) | static_cast<zk_uint32>(g);
                gate.partKeyA = partA.partKey;
                gate.partKeyB = partB.partKey;
                // The shared border: x = partA's max x (direction 0) or z = its max z (direction 1).
                const zk_int32 count = direction == 0 ? o.cellsZ : o.cellsX;
                gate.candidateCount = count;
                for (int side = 0; side < 2; ++side) {
                    const NgpPartDesc& part = side == 0 ? partA : partB;
                    gate.firstCandidate[side] = static_cast<zk_int16>(file.gateNodes.size());
                    for (zk_int32 i = 0; i < count; ++i) {
                        // Side A uses the far edge of its part and side B the near edge of its
                        // own, walked in the same direction, so candidate i on both sides covers
                        // the same stretch of border. Side B's run starts count entries after side
                        // A's.
                        const zk_int32 edge = side == 0 ? (direction == 0 ? o.cellsX : o.cellsZ) : 0;
                        const zk_int32 v0 = direction == 0 ? NgpGridVertex(o, edge, i) : NgpGridVertex(o, i, edge);
                        const zk_int32 v1 = direction == 0 ? NgpGridVertex(o, edge, i + 1) : NgpGridVertex(o, i + 1, edge);
                        file.gateNodes.push_back(NodeId(part.partKey, FindNgpNode(part, v0, v1)));
                    }
                }
                gate.position[1] = o.origin[1];
                if (direction == 0) {
                    gate.position[0] = partA.boundsMax[0];
                    gate.position[2] = (partA.boundsMin[2] + partA.boundsMax[2]) * 0.5f;
                } else {
                    gate.position[0] = (partA.boundsMin[0] + partA.boundsMax[0]) * 0.5f;
                    gate.position[2] = partA.boundsMax[2];
                }
                file.gates.push_back(gate);
                partGates[a].push_back(static_cast<zk_int16>(g));
                partGates[b].push_back(static_cast<zk_int16>(g));
            }
    // Links wait until all gates exist, since they need complete part lists and the positions of
    // later gates.
    for (zk_size_t g = 0; g < file.gates.size(); ++g) {
        NgpGateDesc& gate = file.gates[g];
        gate.firstLink = static_cast<zk_int16>(file.links.size());
        for (const zk_uint32 partKey : {gate.partKeyA, gate.partKeyB}) {
            // Recovers the part index from the key bits that MakePart set, which holds for up to
            // 128 parts. The key stored in a link names the part that both gates border.
            const zk_int32 part = static_cast<zk_int32>((partKey >> 17) & 0x7F);
            for (const zk_int16 other : partGates[part]) {
                if (other == static_cast<zk_int16>(g)) continue;
                const NgpGateDesc& to = file.gates[other];
                const zk_float32 dx = to.position[0] - gate.position[0], dy = to.position[1] - gate.position[1],
                                 dz = to.position[2] - gate.position[2];
                file.links.push_back(NgpLinkDesc{partKey, other, std::sqrt(dx * dx + dy * dy + dz * dz)});
            }
        }
        // A gate's links are contiguous because both its parts are handled before the next gate.
        // In the 2 x 2 grid each gate has two links, so firstLink runs 0, 2, 4, 6.
        gate.linkCount = static_cast<zk_int16>(file.links.size() - gate.firstLink);
    }
    // The 2 x 2 grid's lists {0, 1}, {0, 2}, {1, 3} and {2, 3} become one run of eight entries,
    // with firstGate 0, 2, 4 and 6.
    for (zk_size_t p = 0; p < file.parts.size(); ++p) {
        file.parts[p].firstGate = static_cast<zk_int16>(file.partGates.size());
        file.parts[p].gateCount = static_cast<zk_int16>(partGates[p].size());
        file.partGates.insert(file.partGates.end(), partGates[p].begin(), partGates[p].end());
    }
    return file;
}

std::vector<std::pair<std::string, Bytes>> NgpSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    NgpGridOptions grid;
    grid.area = 2;
    grid.partsX = 2;
    grid.partsZ = 2;
    grid.cellsX = 3;
    grid.cellsZ = 2;
    const Bytes valid = WriteNgp(MakeNgpGrid(grid));
    seeds.emplace_back("grid_2x2.ngp", valid);
    NgpGridOptions single;
    single.cellsX = 4;
    single.cellsZ = 4;
    single.leafTriangles = 2;
    seeds.emplace_back("single_part.ngp", WriteNgp(MakeNgpGrid(single)));
    // With nothing to write, the image is just the 0x30-byte header, and all four section offsets
    // point at its end.
    NgpFileDesc empty;
    empty.areaKey = 0x01FFFFFF;
    seeds.emplace_back("no_parts.ngp", WriteNgp(empty));
    for (const zk_uint16 value : {0, 2, 0xFFFF}) {
        Bytes version = valid;
        version[kNgpVersionAt] = static_cast<zk_uint8>(value);
        version[kNgpVersionAt + 1] = static_cast<zk_uint8>(value >> 8);
        seeds.emplace_back("version_" + std::to_string(value) + ".ngp", version);
    }
    // The cut falls right before the gates offset, so the counts survive but the section offsets
    // and the part table do not.
    seeds.emplace_back("truncated_header.ngp", Bytes(valid.begin(), valid.begin() + 0x20));
    seeds.emplace_back("truncated_half.ngp", Bytes(valid.begin(), valid.begin() + valid.size() / 2));
    Bytes parts = valid;
    // Only the count changes; the table still holds the four offsets written for the 2 x 2 grid.
    NgpWriterBytes::Put32(parts, kNgpPartCountAt, 129);
    seeds.emplace_back("too_many_parts.ngp", parts);
    Bytes links = valid;
    // At 12 bytes per link this asks for 0x180000000 bytes, which does not fit 32 bits, so a size
    // worked out in 32-bit arithmetic would come out smaller.
    NgpWriterBytes::Put32(links, kNgpLinkCountAt, 0x20000000);
    seeds.emplace_back("links_past_end.ngp", links);
    Bytes gates = valid;
    // Eight bytes remain after this offset, less than one 36-byte gate record.
    NgpWriterBytes::Put32(gates, kNgpGatesAt, static_cast<zk_uint32>(valid.size() - 8));
    seeds.emplace_back("gates_past_end.ngp", gates);
    Bytes part = valid;
    // Adding the 76-byte record size to this offset wraps in 32 bits to 0x3C, which looks like a
    // small, valid end.
    NgpWriterBytes::Put32(part, kNgpPartTableAt, 0xFFFFFFF0u);
    seeds.emplace_back("part_record_past_end.ngp", part);
    // Two inner nodes that share one leaf (refused), and a chain of inner nodes each with a leaf
    // below it, deeper than a small fixed stack would hold.
    NgpFileDesc shared = MakeNgpGrid(single);
    // Node 0 leads to nodes 1 and 2, and both name node 3 as a child. The generated leaf list is
    // kept, so node 3's range of one entry exists.
    shared.parts[0].kdNodes = {{2.0f, 1, 2, 0, 0}, {2.0f, 3, -1, 0, 0}, {2.0f, -1, 3, 0, 0}, {0.0f, -1, -1, 1, 0}};
    seeds.emplace_back("kd_shared_children.ngp", WriteNgp(shared));
    NgpGridOptions wide = single;
    // 12 x 12 cells give 288 triangles, so the leaf entries 0 to 280 below are all real triangle
    // indices and only the tree's shape is unusual.
    wide.cellsX = 12;
    wide.cellsZ = 12;
    NgpFileDesc deep = MakeNgpGrid(wide);
    deep.parts[0].kdNodes.clear();
    deep.parts[0].leafList.clear();
    for (zk_int16 level = 0; level < 280; ++level) {
        // Each level adds an inner node at an even index and its leaf right after it; level 3 is
        // node 6, with lower child 7 and upper child 8, the next level's inner node.
        const zk_int16 at = static_cast<zk_int16>(2 * level);
        deep.parts[0].kdNodes.push_back({6.0f, static_cast<zk_int16>(at + 2), static_cast<zk_int16>(at + 1), 0, 0});
        deep.parts[0].kdNodes.push_back({0.0f, -1, -1, 1, static_cast<zk_uint16>(level)});
        deep.parts[0].leafList.push_back(static_cast<zk_uint16>(level));
    }
    // The last inner node, 558, names node 560 as its upper child, so this closing leaf must
    // follow the loop to keep that index inside the tree of 561 nodes.
    deep.parts[0].kdNodes.push_back({0.0f, -1, -1, 1, 280});
    deep.parts[0].leafList.push_back(280);
    seeds.emplace_back("kd_one_sided_deep.ngp", WriteNgp(deep));
    return seeds;
}

}  // namespace ZKTest
