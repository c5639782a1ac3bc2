// The records of a loaded NGP image as the navigation code reads them: parts (a triangle mesh
// with its edge nodes and kd-tree) and gates (the crossings between parts). Both are views onto
// the graph data's image: they hold the record's offset and the table bounds that the load
// checked, and read each field on demand, so nothing is parsed twice and every read stays inside
// the image. Every accessor is O(1) and total: an index outside its table reads entry 0, and an
// empty table reads a zero record. The views live as long as their graph data's image.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"

// Three vertex indices, then per edge (node index << 1) | the side of that node the triangle lies on.
struct NvNaviGraphTriangle {
    zk_uint16 vertex[3];
    zk_uint16 edge[3];
};

// The edge between two vertices; per side the two other nodes of that side's triangle and the
// triangle itself. kNvNoIndex marks a missing neighbour or triangle.
struct NvNaviGraphNode {
    zk_int16 vertexA;
    zk_int16 vertexB;
    zk_int16 neighbour[2][2];
    zk_int16 triangle[2];
};

// Inner node (leafCount 0): split value, upper child (coordinates above the split), lower child
// (negative: none). Leaf: leafCount triangles from firstLeaf in the leaf list.
struct NvNaviGraphKdNode {
    zk_float32 split;
    zk_int16 upper;
    zk_int16 lower;
    zk_int16 leafCount;
    zk_uint16 firstLeaf;
};

// A gate link: the part it runs through, the gate it leads to (kNvNoGate: none) and the cost of
// crossing the part between the two gates.
struct NvNaviGraphGateLink {
    zk_int32 partKey;
    zk_int32 gateIndex;
    zk_float32 cost;
};

class NvNaviGraphCostEstimator;
class GameEntity;
class NvNaviGraphData;

class NvNaviGraphParts {
public:
    static constexpr zk_uint32 kRecordSize = 76;
    static constexpr zk_uint32 kVertexSize = 12;
    static constexpr zk_uint32 kTriangleSize = 12;
    static constexpr zk_uint32 kNodeSize = 16;
    static constexpr zk_uint32 kKdNodeSize = 12;

    NvNaviGraphParts() = default;

    zk_int32 GetPartKey() const;
    // The index of the part in its area (its place in the file's offset table).
    zk_int32 GetPartIndex() const { return m_index; }
    // The bounding box corners, w = 1.
    Vector4 GetBoundsMin() const;
    Vector4 GetBoundsMax() const;
    zk_int32 GetVertexCount() const { return m_vertexCount; }
    zk_int32 GetTriangleCount() const { return m_triangleCount; }
    zk_int32 GetNodeCount() const { return m_nodeCount; }
    // This part's gates: GetGateCount entries of the part gate list from GetFirstGate.
    zk_int32 GetGateCount() const { return m_gateCount; }
    zk_int32 GetFirstGate() const { return m_firstGate; }
    // The run-time slot (0 after the load); the graph world may use it.
    zk_uint32 GetRuntimeSlot() const;
    void SetRuntimeSlot(zk_uint32 value);
    // The navigation-mesh map entity the area linked to the part (not owned; null while none).
    GameEntity* GetMapEntity() const { return m_mapEntity; }
    void SetMapEntity(GameEntity* entity) { m_mapEntity = entity; }

    Vector4 GetVertex(zk_int32 index) const;
    zk_uint32 GetTriangleFlags(zk_int32 triangle) const;
    void SetTriangleFlags(zk_int32 triangle, zk_uint32 flags);
    NvNaviGraphTriangle GetTriangleRecord(zk_int32 triangle) const;
    NvNaviGraphNode GetNode(zk_int32 node) const;
    // kd-tree nodes that lie inside the image from the tree's offset (the file gives no count).
    zk_int32 GetKdNodeCount() const { return m_kdNodeCount; }
    // The kd-tree nodes reachable from the root; the load made sure each is reached once.
    zk_int32 GetKdReachableCount() const { return m_kdReachable; }
    // The most nodes a depth-first walk of the tree that pushes both children holds pending.
    zk_int32 GetKdPendingBound() const { return m_kdPendingBound; }
    NvNaviGraphKdNode GetKdNode(zk_int32 index) const;
    // Leaf-list entries that lie inside the image; a triangle index (0 when outside).
    zk_int32 GetLeafEntryCount() const { return m_leafEntryCount; }
    zk_int32 GetLeafTriangle(zk_int32 entry) const;

    // Midpoint of the node's two vertices, each component (a + b) x 0.5, w = 1.
    Vector4 GetNodePosition(zk_int32 node) const;
    // Mean of the three vertices (sum x 0.3333333432674408), w = 1.
    Vector4 GetTriangleCentroid(zk_int32 triangle) const;
    // The first vertex (w = 1) and the edge vectors to the second and third (w = 0).
    Triangle3 GetTriangle(zk_int32 triangle) const;
    // The flags of the triangle on that side of the node; the first triangle's when that side has none.
    zk_uint32 GetNodeSideFlags(zk_int32 node, zk_int32 side) const;
    // The triangle on that side of the node (kNvNoIndex: none).
    zk_int32 GetNodeTriangle(zk_int32 node, zk_int32 side) const;
    // The node id of the triangle's edge whose node lies nearest the point (squared 3-D distance;
    // the first of equals); -1 for a triangle outside the part.
    zk_int32 NearestEdgeNode(zk_int32 triangle, const Vector4& point) const;
    // One of the two other nodes of the triangle on that side (which 0 or 1; kNvNoIndex: none).
    zk_int32 GetNeighbourNode(zk_int32 node, zk_int32 side, zk_int32 which) const;
    // The triangle on the other side of the triangle's edge 0-2 (kNvNoIndex: none).
    zk_int32 GetTriangleAcross(zk_int32 triangle, zk_int32 edge) const;
    // Adds the offset's x, y, z to the bounds, the vertices and the kd-tree splits (x at the root,
    // then z, alternating with depth). Allocates nothing.
    void Translate(const Vector4& offset);

private:
    friend class NvNaviGraphData;

    zk_uint8* m_image = nullptr;
    zk_uint32 m_record = 0;
    GameEntity* m_mapEntity = nullptr;
    zk_int32 m_index = 0;
    zk_int32 m_vertexCount = 0;
    zk_int32 m_triangleCount = 0;
    zk_int32 m_nodeCount = 0;
    zk_int32 m_kdNodeCount = 0;
    zk_int32 m_leafEntryCount = 0;
    zk_int32 m_gateCount = 0;
    zk_int32 m_firstGate = 0;
    zk_uint32 m_vertices = 0;
    zk_uint32 m_flags = 0;
    zk_uint32 m_triangles = 0;
    zk_uint32 m_nodes = 0;
    zk_uint32 m_kdNodes = 0;
    zk_uint32 m_leafList = 0;
    // Two bits per kd-tree node below m_kdMapNodes: bit 0 reachable from the root, bit 1 split on
    // z; so Translate moves every split once without walking the tree. Owned by the graph data.
    const zk_uint8* m_kdAxes = nullptr;
    zk_int32 m_kdMapNodes = 0;
    zk_int32 m_kdReachable = 0;
    zk_int32 m_kdPendingBound = 0;
};

class NvNaviGraphGate {
public:
    static constexpr zk_uint32 kRecordSize = 36;
    static constexpr zk_uint32 kLinkSize = 12;

    NvNaviGraphGate() = default;

    // The gate's index in its area's gate array.
    zk_int32 GetIndex() const { return m_index; }
    // The gate position, w = 0.
    Vector4 GetPosition() const;
    void SetPosition(const Vector4& position);
    // The gate id (its hash key in the graph world).
    zk_int32 GetGateId() const;
    // Candidate nodes on each side: GetCandidateCount entries of the gate node list from the
    // side's first entry (side 0 = part A, 1 = part B).
    zk_int32 GetCandidateCount() const { return m_candidateCount; }
    zk_int32 GetFirstCandidate(zk_int32 side) const { return m_firstCandidate[side != 0 ? 1 : 0]; }
    zk_int32 GetPartKeyA() const;
    zk_int32 GetPartKeyB() const;
    // The part's candidate nearest the reference segment (start, direction; a zero direction makes it
    // the point) among those passing the crossing test of the mode (0 passes all; 1 entering the
    // part going down, 2 leaving it going up, 3 both): the candidate index, or -1 when the part is
    // not one of the gate's or none passes. BestNodeId answers the candidate's node id instead.
    zk_int32 BestNode(const NvNaviGraphData& data, const NvNaviGraphParts& part, const Vector4& referenceStart,
                      const Vector4& referenceDirection, zk_uint32 bits, const NvNaviGraphCostEstimator* estimator,
                      zk_int32 mode) const;
    zk_int32 BestNodeId(const NvNaviGraphData& data, const NvNaviGraphParts& part, const Vector4& referenceStart,
                        const Vector4& referenceDirection, zk_uint32 bits, const NvNaviGraphCostEstimator* estimator,
                        zk_int32 mode) const;
    // The candidate's node id on the side of the part (-1 when the part is not one of the gate's).
    zk_int32 CandidateNodeId(const NvNaviGraphData& data, zk_int32 partKey, zk_int32 candidate) const;
    // GetLinkCount entries of the gate link array from GetFirstLink.
    zk_int32 GetLinkCount() const { return m_linkCount; }
    zk_int32 GetFirstLink() const { return m_firstLink; }

private:
    friend class NvNaviGraphData;

    zk_uint8* m_image = nullptr;
    zk_uint32 m_record = 0;
    GameEntity* m_mapEntity = nullptr;
    zk_int32 m_index = 0;
    zk_int32 m_candidateCount = 0;
    zk_int32 m_firstCandidate[2] = {0, 0};
    zk_int32 m_linkCount = 0;
    zk_int32 m_firstLink = 0;
};
