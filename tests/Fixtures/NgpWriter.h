// Builds NGP navigation graph files: every record of the format written field by field from plain
// descriptions, and a generator of grid-shaped areas (parts of square cells cut into two
// triangles, a node on every edge, a kd-tree per part, gates on the borders between neighbouring
// parts with the links between the gates of each part). Tests edit the generated description
// (flags, costs, counts) before writing it, or patch the written bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct NgpTriangleDesc {
    zk_uint16 vertex[3];
    zk_uint16 edge[3];  // (node << 1) | the side of the node this triangle lies on
    zk_uint32 flags;
};

struct NgpNodeDesc {
    zk_int16 vertexA;
    zk_int16 vertexB;
    zk_int16 neighbour[2][2];  // the other nodes of the triangle on side 0, then side 1 (0x7FFF none)
    zk_int16 triangle[2];      // the triangle on side 0 and side 1 (0x7FFF none)
};

struct NgpKdNodeDesc {
    zk_float32 split;
    zk_int16 upper;
    zk_int16 lower;
    zk_int16 leafCount;
    zk_uint16 firstLeaf;
};

struct NgpPartDesc {
    zk_uint32 partKey = 0;
    zk_float32 boundsMin[3] = {0, 0, 0};
    zk_float32 boundsMax[3] = {0, 0, 0};
    std::vector<zk_float32> vertices;  // x, y, z per vertex
    std::vector<NgpTriangleDesc> triangles;
    std::vector<NgpNodeDesc> nodes;
    std::vector<NgpKdNodeDesc> kdNodes;
    std::vector<zk_uint16> leafList;
    zk_int16 gateCount = 0;
    zk_int16 firstGate = 0;  // in the part gate list
};

struct NgpGateDesc {
    zk_float32 position[3] = {0, 0, 0};
    zk_uint32 gateId = 0;
    zk_int32 candidateCount = 0;
    zk_int16 firstCandidate[2] = {0, 0};  // side A, side B in the gate node list
    zk_uint32 partKeyA = 0;
    zk_uint32 partKeyB = 0;
    zk_int16 linkCount = 0;
    zk_int16 firstLink = 0;
};

struct NgpLinkDesc {
    zk_uint32 partKey;
    zk_int32 gateIndex;  // 1023: none
    zk_float32 cost;
};

struct NgpFileDesc {
    zk_uint16 version = 1;
    zk_uint32 areaKey = 0xFFFFFF;
    std::vector<NgpPartDesc> parts;
    std::vector<NgpGateDesc> gates;
    std::vector<NgpLinkDesc> links;
    std::vector<zk_uint32> gateNodes;
    std::vector<zk_int16> partGates;
};

// Where the header keeps its fields.
inline constexpr zk_size_t kNgpVersionAt = 0x04;
inline constexpr zk_size_t kNgpPartCountAt = 0x08;
inline constexpr zk_size_t kNgpGateCountAt = 0x0C;
inline constexpr zk_size_t kNgpLinkCountAt = 0x10;
inline constexpr zk_size_t kNgpGateNodeCountAt = 0x14;
inline constexpr zk_size_t kNgpGatesAt = 0x20;
inline constexpr zk_size_t kNgpLinksAt = 0x24;
inline constexpr zk_size_t kNgpGateNodesAt = 0x28;
inline constexpr zk_size_t kNgpPartGatesAt = 0x2C;
inline constexpr zk_size_t kNgpPartTableAt = 0x30;

// The header, the part offset table, the part records, each part's arrays, then the gates, links,
// gate node list and part gate list; every record at a 4-byte boundary.
Bytes WriteNgp(const NgpFileDesc& file);

// A grid-shaped area: partsX x partsZ parts side by side, each of cellsX x cellsZ square cells.
struct NgpGridOptions {
    zk_int32 area = 0;
    zk_int32 partsX = 1;
    zk_int32 partsZ = 1;
    zk_int32 cellsX = 2;
    zk_int32 cellsZ = 2;
    zk_float32 cellSize = 1.0f;
    zk_float32 origin[3] = {0, 0, 0};
    zk_uint32 flags = 7;        // every triangle's flag word (class 7, plain kind)
    zk_int32 leafTriangles = 4;  // kd-tree leaves hold at most this many where a split can part them
    bool gates = true;           // gates on the borders between neighbouring parts
};

// Part p = pz * partsX + px; in each part cell (cx, cz) holds triangles 2 (cz * cellsX + cx) and
// + 1. A gate sits at the middle of each shared border; its candidates are the border nodes of
// each side, and each gate links to every other gate of both its parts at the distance between
// the two gates.
NgpFileDesc MakeNgpGrid(const NgpGridOptions& options);

// The node index of the edge between two vertices of a part (-1 when there is none).
zk_int32 FindNgpNode(const NgpPartDesc& part, zk_int32 vertexA, zk_int32 vertexB);
// The vertex index of grid corner (x, z) of a part made by MakeNgpGrid.
inline zk_int32 NgpGridVertex(const NgpGridOptions& options, zk_int32 x, zk_int32 z) {
    return z * (options.cellsX + 1) + x;
}

// Named seeds of the NGP fuzz target: grids of several shapes, an empty area, bad versions,
// truncated files and counts and offsets past the end.
std::vector<std::pair<std::string, Bytes>> NgpSeedImages();

}  // namespace ZKTest
