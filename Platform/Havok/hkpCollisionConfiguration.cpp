// The convex-versus-mesh agent. Per pair and step it does what the library's convex-concave agent
// does (the same manifold, bounds and per-triangle test, in the same order), with two differences:
// the library callback's early out, which measures against the bare triangle and so loses the
// points of a shape within the triangles' margin, is left out; and before a triangle goes to the
// per-triangle test, a cheap bound (which counts the margin) decides whether the shape can reach
// it. What the per-triangle test finds is kept only within a distance (the "reach"): in a
// step, the manifold's breaking distance (the library's manifold result drops deeper points); in
// a query, its closest-point distance (every query callback of the kit's world drops points
// beyond the distance it asked for). A triangle provably farther than the reach, plus a safety
// allowance for rounding, would give no point that is kept, and is passed over. Spheres and
// two-sphere capsules are bounded exactly (segment to triangle); any other convex shape by its
// bounds grown by the reach (triangle against box).
#include "Platform/Havok/hkpCollisionConfiguration.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkBase.h"

namespace hkpCollisionConfigurationDetail {

std::atomic<bool> g_culling{true};
std::atomic<int64_t> g_passedOver{0};
std::atomic<int64_t> g_handedOn{0};
std::atomic<bool> g_reuse{true};
std::atomic<int64_t> g_reused{0};
std::atomic<int64_t> g_walksSpared{0};

// Plain double-precision vectors: the bounds are worked out in double so that their rounding stays
// far below the safety allowance whatever the coordinates.
struct V {
    double x, y, z;
};
inline V Of(const btVector3& v) { return V{v.x(), v.y(), v.z()}; }
inline V operator+(const V& a, const V& b) { return V{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(const V& a, const V& b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(const V& a, double s) { return V{a.x * s, a.y * s, a.z * s}; }
inline double Dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(const V& a, const V& b) { return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// The point of triangle abc nearest to p (by the triangle's Voronoi regions).
V NearestOnTriangle(const V& p, const V& a, const V& b, const V& c) {
    const V ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const V bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
    const V cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

double PointTriangleDistanceSq(const V& p, const V& a, const V& b, const V& c) {
    const V d = p - NearestOnTriangle(p, a, b, c);
    return Dot(d, d);
}

// Squared distance between segments p1q1 and p2q2 (either may be a point).
double SegmentSegmentDistanceSq(const V& p1, const V& q1, const V& p2, const V& q2) {
    constexpr double kTiny = 1e-18;
    const V d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= kTiny && e <= kTiny) {
    } else if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        const double c = Dot(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            const double b = Dot(d1, d2), denom = a * e - b * b;
            s = denom > 0.0 ? Clamp01((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = Clamp01(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = Clamp01((b - c) / a);
            }
        }
    }
    const V d = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(d, d);
}

// Distance between segment ab (a point when a == b) and triangle t0 t1 t2: the nearest of the
// endpoints to the triangle, the segment to each edge and, where the segment crosses the
// triangle's plane, the crossing to the triangle. Every candidate is a distance between a point
// of each, so rounding can only move the answer by the rounding of one of them.
double SegmentTriangleDistance(const V& a, const V& b, const V& t0, const V& t1, const V& t2) {
    double best = std::min(PointTriangleDistanceSq(a, t0, t1, t2), PointTriangleDistanceSq(b, t0, t1, t2));
    best = std::min(best, SegmentSegmentDistanceSq(a, b, t0, t1));
    best = std::min(best, SegmentSegmentDistanceSq(a, b, t1, t2));
    best = std::min(best, SegmentSegmentDistanceSq(a, b, t2, t0));
    const V n = Cross(t1 - t0, t2 - t0);
    const double da = Dot(n, a - t0), db = Dot(n, b - t0);
    if (((da <= 0.0 && db >= 0.0) || (da >= 0.0 && db <= 0.0)) && da != db) {
        const V crossing = a + (b - a) * (da / (da - db));
        best = std::min(best, PointTriangleDistanceSq(crossing, t0, t1, t2));
    }
    return std::sqrt(best);
}

// Whether triangle t0 t1 t2 and the box (centre, half extents) overlap: no separating axis among
// the box's three, the triangle's normal and the nine edge-by-axis products.
bool TriangleOverlapsBox(const V& centre, const V& half, const V& t0, const V& t1, const V& t2) {
    const V v[3] = {t0 - centre, t1 - centre, t2 - centre};
    const double h[3] = {half.x, half.y, half.z};
    auto separates = [&](const V& axis) {
        const double p0 = Dot(axis, v[0]), p1 = Dot(axis, v[1]), p2 = Dot(axis, v[2]);
        const double r = h[0] * std::fabs(axis.x) + h[1] * std::fabs(axis.y) + h[2] * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const V axes[3] = {V{1, 0, 0}, V{0, 1, 0}, V{0, 0, 1}};
    for (const V& axis : axes)
        if (separates(axis)) return false;
    const V edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (separates(Cross(edges[0], edges[1]))) return false;
    for (const V& edge : edges)
        for (const V& axis : axes)
            if (separates(Cross(edge, axis))) return false;
    return true;
}

// What the per-triangle test answered for one triangle in a closest-point query: whether it ran,
// and the one point it reported (more than one, or none, and the answer is not used again). Plain
// floats (the point's vectors with all four of their words, so they come back bit for bit) keep an
// answer to 88 bytes: a step reads a query's answers long after the query wrote them.
struct TriangleAnswer {
    int partId = -1;
    int index = -1;
    float vertices[9] = {};
    int points = 0;
    bool ran = false;
    float normal[4] = {};
    float point[4] = {};
    btScalar depth = 0;

    void setVertices(const btVector3* triangle) {
        for (int i = 0; i < 3; ++i) std::memcpy(vertices + 3 * i, triangle[i].m_floats, 3 * sizeof(float));
    }
    bool sameVertices(const btVector3* triangle) const {
        for (int i = 0; i < 3; ++i)
            if (std::memcmp(vertices + 3 * i, triangle[i].m_floats, 3 * sizeof(float)) != 0) return false;
        return true;
    }
    static btVector3 Restore(const float* words) {
        btVector3 v;
        std::memcpy(v.m_floats, words, 4 * sizeof(float));
        return v;
    }
};
static_assert(sizeof(TriangleAnswer) == 88, "an answer keeps to 88 bytes");

inline double LargestCoordinate(const btVector3& v) { return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())}); }
inline double LargestCoordinate(const V& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// The library works in single precision: a millimetre and ten single-precision steps of the
// largest coordinate involved are far beyond its own rounding.
inline double Allowance(double size) { return 1e-3 + 1e-5 * size; }

// Everything a two-sphere shape's test against a mesh triangle depends on besides the triangle:
// the shape (its kind, spheres, margin and scaling), the two poses and the triangle margin. The
// numbers are kept as the words they are compared by (the x, y and z of each vector, the rows and
// origin of each pose), in one block a step compares at once.
struct AnswerKey {
    enum Word { kCentres = 0, kRadii = 6, kMargin = 8, kScaling = 9, kConvexPose = 12, kMeshPose = 24, kTriangleMargin = 36, kWords = 37 };
    const std::type_info* kind = nullptr;
    const btCollisionShape* meshShape = nullptr;
    float words[kWords] = {};

    // The key of a two-sphere shape against a mesh; false for any other shape.
    bool make(const btCollisionObjectWrapper* convexWrap, const btCollisionObjectWrapper* meshWrap, btScalar meshMargin) {
        const btCollisionShape* shape = convexWrap->getCollisionShape();
        if (shape->getShapeType() != MULTI_SPHERE_SHAPE_PROXYTYPE) return false;
        const btMultiSphereShape* spheres = static_cast<const btMultiSphereShape*>(shape);
        if (spheres->getSphereCount() != 2) return false;
        kind = &typeid(*spheres);
        for (int i = 0; i < 2; ++i) {
            Put(kCentres + 3 * i, spheres->getSpherePosition(i));
            words[kRadii + i] = spheres->getSphereRadius(i);
        }
        words[kMargin] = spheres->getMargin();
        Put(kScaling, spheres->getLocalScaling());
        Put(kConvexPose, convexWrap->getWorldTransform());
        Put(kMeshPose, meshWrap->getWorldTransform());
        meshShape = meshWrap->getCollisionShape();
        words[kTriangleMargin] = meshMargin;
        return true;
    }
    bool operator==(const AnswerKey& o) const {
        return kind == o.kind && meshShape == o.meshShape && std::memcmp(words, o.words, sizeof(words)) == 0;
    }
    // The largest coordinate the test works with, before the triangle's own.
    double size() const {
        return std::max(Largest(kConvexPose + 9), Largest(kMeshPose + 9)) + std::max(Largest(kCentres), Largest(kCentres + 3)) +
               std::max(words[kRadii], words[kRadii + 1]);
    }

private:
    void Put(int at, const btVector3& v) { std::memcpy(words + at, v.m_floats, 3 * sizeof(float)); }
    void Put(int at, const btTransform& t) {
        for (int row = 0; row < 3; ++row) Put(at + 3 * row, t.getBasis()[row]);
        Put(at + 9, t.getOrigin());
    }
    double Largest(int at) const { return std::max({std::fabs(words[at]), std::fabs(words[at + 1]), std::fabs(words[at + 2])}); }
};

// A leaf of a mesh's tree that a walk met: its box in the tree's units, and apart from it its
// triangle as the walk hands it on (a replay reads every box but only the triangles in its box).
struct LeafBox {
    unsigned short boxMin[3] = {0, 0, 0};
    unsigned short boxMax[3] = {0, 0, 0};
};
struct MeshLeaf {
    int partId = -1;
    int index = -1;
    float vertices[9] = {};
};

// The leaves a walk of one tree met within a box (in the tree's units), in the walk's order:
// boxes[i] is the box of leaves[i].
struct LeafWalk {
    const btQuantizedBvh* tree = nullptr;
    const btQuantizedBvhNode* nodes = nullptr;
    unsigned short boxMin[3] = {0, 0, 0};
    unsigned short boxMax[3] = {0, 0, 0};
    std::vector<LeafBox> boxes;
    std::vector<MeshLeaf> leaves;

    // Whether the walk was of this tree and its box holds the given one.
    bool covers(const btQuantizedBvh* t, const btQuantizedBvhNode* n, const unsigned short* lo, const unsigned short* hi) const;
};

// A query's answers for one shape against one mesh, in the order the query met the triangles.
// When the query went over the leaves of a mesh tree, it also keeps the tree, its own box in the
// tree's units, how it bounded the triangles and the leaf box of each answered triangle
// (boxes[i] is that of triangles[i]): what a step needs to go over the answers alone.
struct MeshAnswers {
    AnswerKey key;
    btScalar closestDistance = 0;
    int bound = 0;
    unsigned short boxMin[3] = {0, 0, 0};
    unsigned short boxMax[3] = {0, 0, 0};
    double limit = 0.0;
    const btQuantizedBvh* tree = nullptr;
    const btQuantizedBvhNode* nodes = nullptr;
    std::vector<TriangleAnswer> triangles;
    std::vector<LeafBox> boxes;
};

// The triangle walk of a plain mesh shape over its quantized tree, done here as the shape does it
// (the same stackless walk, the same leaves in the same order, each triangle fetched and scaled the
// same way) so that the leaves can be written down. A leaf lies in the walk of a box exactly when
// its own box overlaps that box (every node's box holds its subtree's): so the walk of any box
// within a written-down walk's box meets the written-down leaves whose boxes overlap it, in their
// order, and need not go down the tree again. The kit's meshes keep their triangles and trees
// once built (nothing refits them).
class MeshTreeWalk {
public:
    // The tree when the shape walks it by the quantized stackless walk, or null.
    static const btQuantizedBvh* TreeOf(const btConcaveShape* shape) {
        if (typeid(*shape) != typeid(btBvhTriangleMeshShape)) return nullptr;
        btBvhTriangleMeshShape* mesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape));
        btQuantizedBvh* tree = mesh->getOptimizedBvh();
        if (tree == nullptr || !tree->isQuantized() || tree->*Access::Mode() != btQuantizedBvh::TRAVERSAL_STACKLESS) return nullptr;
        return tree;
    }
    static const btQuantizedBvhNode* NodesOf(const btQuantizedBvh* tree) {
        QuantizedNodeArray& nodes = const_cast<btQuantizedBvh*>(tree)->getQuantizedNodeArray();
        return nodes.size() > 0 ? &nodes[0] : nullptr;
    }
    // The box in the tree's units, as the shape's walk rounds it.
    static void Quantize(const btQuantizedBvh* tree, const btVector3& aabbMin, const btVector3& aabbMax, unsigned short* lo,
                         unsigned short* hi) {
        tree->quantizeWithClamp(lo, aabbMin, 0);
        tree->quantizeWithClamp(hi, aabbMax, 1);
    }

    // Writes down every leaf whose box overlaps the box, with its triangle.
    static void Walk(const btConcaveShape* shape, const btQuantizedBvh* tree, const btVector3& aabbMin, const btVector3& aabbMax,
                     LeafWalk& out) {
        out.boxes.clear();
        out.leaves.clear();
        out.tree = tree;
        out.nodes = NodesOf(tree);
        Quantize(tree, aabbMin, aabbMax, out.boxMin, out.boxMax);
        const int end = tree->*Access::NodeCount();
        if (end <= 0 || out.nodes == nullptr) return;
        const btStridingMeshInterface* meshInterface = static_cast<const btBvhTriangleMeshShape*>(shape)->getMeshInterface();
        for (int i = 0; i < end;) {
            const btQuantizedBvhNode& node = out.nodes[i];
            const bool overlap = testQuantizedAabbAgainstQuantizedAabb(out.boxMin, out.boxMax, node.m_quantizedAabbMin, node.m_quantizedAabbMax);
            const bool leaf = node.isLeafNode();
            if (leaf && overlap) {
                LeafBox& box = out.boxes.emplace_back();
                for (int k = 0; k < 3; ++k) {
                    box.boxMin[k] = node.m_quantizedAabbMin[k];
                    box.boxMax[k] = node.m_quantizedAabbMax[k];
                }
                MeshLeaf& met = out.leaves.emplace_back();
                met.partId = node.getPartId();
                met.index = node.getTriangleIndex();
                Fetch(meshInterface, met.partId, met.index, met.vertices);
            }
            i += (overlap || leaf) ? 1 : node.getEscapeIndex();
        }
    }

    // Hands the callback the written-down leaves whose boxes overlap the box, in their order.
    template <class Callback>
    static void Replay(const unsigned short* lo, const unsigned short* hi, const LeafWalk& walk, Callback& callback) {
        for (size_t i = 0; i < walk.boxes.size(); ++i) {
            if (!testQuantizedAabbAgainstQuantizedAabb(lo, hi, walk.boxes[i].boxMin, walk.boxes[i].boxMax)) continue;
            const MeshLeaf& met = walk.leaves[i];
            const float* v = met.vertices;
            btVector3 triangle[3] = {btVector3(v[0], v[1], v[2]), btVector3(v[3], v[4], v[5]), btVector3(v[6], v[7], v[8])};
            callback.handle(triangle, met.partId, met.index, &walk.boxes[i], Callback::kNoAnswer);
        }
    }
    static bool Holds(const unsigned short* outerMin, const unsigned short* outerMax, const unsigned short* lo, const unsigned short* hi) {
        return outerMin[0] <= lo[0] && outerMin[1] <= lo[1] && outerMin[2] <= lo[2] && hi[0] <= outerMax[0] && hi[1] <= outerMax[1] &&
               hi[2] <= outerMax[2];
    }

private:
    // The tree's walk length and walk kind, which it keeps to itself.
    struct Access : btQuantizedBvh {
        static int btQuantizedBvh::*NodeCount() { return &Access::m_curNodeIndex; }
        static btTraversalMode btQuantizedBvh::*Mode() { return &Access::m_traversalMode; }
    };

    // A triangle as the shape's walk reads it: its three corners by index, scaled by the mesh's scaling.
    static void Fetch(const btStridingMeshInterface* mesh, int part, int index, float* out) {
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase, indexStride, faceCount,
                                               indexType, part);
        const unsigned int* corners = reinterpret_cast<const unsigned int*>(indexBase + index * indexStride);
        const btVector3& scaling = mesh->getScaling();
        for (int j = 2; j >= 0; --j) {
            const int corner = indexType == PHY_SHORT     ? reinterpret_cast<const unsigned short*>(corners)[j]
                               : indexType == PHY_INTEGER ? static_cast<int>(corners[j])
                                                          : reinterpret_cast<const unsigned char*>(corners)[j];
            btVector3 corner3;
            if (vertexType == PHY_FLOAT) {
                const float* v = reinterpret_cast<const float*>(vertexBase + corner * vertexStride);
                corner3 = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            } else {
                const double* v = reinterpret_cast<const double*>(vertexBase + corner * vertexStride);
                corner3 = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(), btScalar(v[2]) * scaling.getZ());
            }
            out[3 * j] = corner3.x();
            out[3 * j + 1] = corner3.y();
            out[3 * j + 2] = corner3.z();
        }
        mesh->unLockReadOnlyVertexBase(part);
    }
};

bool LeafWalk::covers(const btQuantizedBvh* t, const btQuantizedBvhNode* n, const unsigned short* lo, const unsigned short* hi) const {
    return tree != nullptr && tree == t && nodes == n && MeshTreeWalk::Holds(boxMin, boxMax, lo, hi);
}

// Armed by the mesh agent around one triangle's per-triangle test; read by that test's algorithm.
struct AnswerSlot {
    TriangleAnswer* record = nullptr;        // a query: write the answer here
    const TriangleAnswer* replay = nullptr;  // a step: the query's answer at the same pose
    btScalar closestDistance = 0;            // of the query that answered
    double allowance = 0;                    // rounding allowance of the distance rules
};
thread_local AnswerSlot* t_answerSlot = nullptr;

// How much larger than its query's box a pair's walk of a mesh's tree is: a character walking at a
// run stays within it for a few frames.
constexpr btScalar kWalkMargin = 0.25f;

// The library's triangle callback with the reach test in front of its per-triangle test.
class ReachTriangleCallback : public btConvexTriangleCallback {
public:
    ReachTriangleCallback(btDispatcher* dispatcher, const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
        : btConvexTriangleCallback(dispatcher, body0Wrap, body1Wrap, isSwapped) {}

    enum class Bound : uint8_t { None, Segment, Box };
    static constexpr uint32_t kNoAnswer = ~0u;

    // What the per-triangle test of one pair and step works with; it lives on the agent's stack for
    // the step (the library callback keeps its own copies private, and the agent has no room for
    // more than a pointer to these).
    struct Pass {
        const btCollisionObjectWrapper* convexWrap;
        const btCollisionObjectWrapper* meshWrap;
        btManifoldResult* result;
        btDispatcher* dispatcher;
        const btDispatcherInfo* dispatchInfo;
        btScalar triangleMargin;
    };

    // The bound for this step: the convex shape's placement in the mesh's space and its reach.
    void prepare(const Pass& pass) {
        m_pass = &pass;
        const btCollisionObjectWrapper* convexWrap = pass.convexWrap;
        const btCollisionObjectWrapper* meshWrap = pass.meshWrap;
        const btScalar triangleMargin = pass.triangleMargin;
        const btManifoldResult& result = *pass.result;
        m_bound = Bound::None;
        m_passedOver = 0;
        m_handedOn = 0;
        if (!g_culling.load(std::memory_order_relaxed)) return;
        const btConvexShape* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
        const btScalar closest = result.m_closestPointDistanceThreshold;
        const double reach = static_cast<double>(closest > 0 ? closest : m_manifoldPtr->getContactBreakingThreshold());
        if (!std::isfinite(reach)) return;
        const btTransform inMesh = meshWrap->getWorldTransform().inverse() * convexWrap->getWorldTransform();
        const btVector3 one(1, 1, 1);
        double size = 0.0;
        if (convex->getShapeType() == SPHERE_SHAPE_PROXYTYPE && convex->getLocalScaling() == one) {
            m_a = m_b = Of(inMesh.getOrigin());
            m_radius = static_cast<const btSphereShape*>(convex)->getRadius();
            m_bound = Bound::Segment;
        } else if (convex->getShapeType() == MULTI_SPHERE_SHAPE_PROXYTYPE && convex->getLocalScaling() == one &&
                   static_cast<const btMultiSphereShape*>(convex)->getSphereCount() == 2) {
            // Two spheres: their hull lies within the capsule of the larger radius.
            const btMultiSphereShape* spheres = static_cast<const btMultiSphereShape*>(convex);
            m_a = Of(inMesh(spheres->getSpherePosition(0)));
            m_b = Of(inMesh(spheres->getSpherePosition(1)));
            m_radius = std::max(spheres->getSphereRadius(0), spheres->getSphereRadius(1));
            m_bound = Bound::Segment;
        } else {
            // The library's own bounds of the shape in the mesh's space (grown by the triangle
            // margin and the closest-point distance), grown by the whole reach once more.
            const V lo = Of(getAabbMin()), hi = Of(getAabbMax());
            m_a = (lo + hi) * 0.5;
            m_b = (hi - lo) * 0.5 + V{reach, reach, reach};
            m_radius = 0.0;
            m_bound = Bound::Box;
            size = std::max(LargestCoordinate(lo), LargestCoordinate(hi));
        }
        if (m_bound == Bound::Segment)
            size = std::max(LargestCoordinate(m_a), LargestCoordinate(m_b)) + m_radius;
        if (!std::isfinite(size) || !std::isfinite(m_radius)) {
            m_bound = Bound::None;
            return;
        }
        // The distance kept plus the allowance (its two terms added one by one). The triangle's
        // margin thickens it: the distance kept is to the thickened triangle.
        m_limit = m_radius + static_cast<double>(triangleMargin) + reach + 1e-3 + 1e-5 * size;
        if (m_bound == Bound::Box) {
            const double grow = Allowance(size);
            m_b = m_b + V{grow, grow, grow};
        }
    }

    // A query writes each tested triangle's answer into `record`; a step at the same pose gives the
    // per-triangle test the answers of `replay` (either may be null).
    void useAnswers(MeshAnswers* record, const MeshAnswers* replay) {
        m_record = record;
        m_replay = replay;
        m_replayCursor = 0;
        if (record != nullptr) {
            record->triangles.clear();
            record->boxes.clear();
            record->bound = static_cast<int>(m_bound);
            record->limit = m_limit;
        }
        const MeshAnswers* answers = record != nullptr ? record : replay;
        m_answerSize = answers != nullptr ? answers->key.size() : 0.0;
    }

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        handle(triangle, partId, triangleIndex, nullptr, kNoAnswer);
    }

    // A triangle of a leaf (with its box) or of a query's answer (with its number) or neither.
    void handle(btVector3* triangle, int partId, int triangleIndex, const LeafBox* box, uint32_t answer) {
        if (m_bound != Bound::None && beyondReach(triangle)) {
            ++m_passedOver;
            return;
        }
        ++m_handedOn;
        AnswerSlot slot;
        if (m_record != nullptr) {
            TriangleAnswer& written = m_record->triangles.emplace_back();
            written.partId = partId;
            written.index = triangleIndex;
            written.setVertices(triangle);
            m_record->boxes.push_back(box != nullptr ? *box : LeafBox{});
            slot.record = &written;
        } else if (m_replay != nullptr) {
            slot.replay = answer != kNoAnswer ? &m_replay->triangles[answer] : findAnswer(triangle, partId, triangleIndex);
            slot.closestDistance = m_replay->closestDistance;
        }
        if (slot.record == nullptr && slot.replay == nullptr) {
            testTriangle(triangle, partId, triangleIndex);
            return;
        }
        const double largest = std::max({LargestCoordinate(triangle[0]), LargestCoordinate(triangle[1]), LargestCoordinate(triangle[2])});
        slot.allowance = Allowance(m_answerSize + largest);
        AnswerSlot* outer = t_answerSlot;
        t_answerSlot = &slot;
        testTriangle(triangle, partId, triangleIndex);
        t_answerSlot = outer;
    }

    void finish() {
        m_pass = nullptr;
        if (m_passedOver != 0) g_passedOver.fetch_add(m_passedOver, std::memory_order_relaxed);
        if (m_handedOn != 0) g_handedOn.fetch_add(m_handedOn, std::memory_order_relaxed);
    }

    // Whether this step's reach test passes over every triangle the query of `replay` passed
    // over: the query tested nothing away, or both bound the same segment (the same shape at the
    // same pose) and the query's limit is at least this one's. Rounding keeps the order of the
    // limits, whose sums differ only in the reach.
    bool passesOverWhatTheQueryDid(const MeshAnswers& replay) const {
        if (replay.bound == static_cast<int>(Bound::None)) return true;
        return replay.bound == static_cast<int>(Bound::Segment) && m_bound == Bound::Segment && replay.limit >= m_limit;
    }

    // A step at its query's pose: the query's answered triangles whose leaf boxes overlap the
    // step's box, in their order. Those are the leaves the step's own walk would hand on: its box
    // lies within the query's, and each leaf the query's reach test passed over this one's would
    // pass over too.
    void replayAnswers(const unsigned short* lo, const unsigned short* hi) {
        const MeshAnswers& replay = *m_replay;
        for (uint32_t i = 0; i < replay.triangles.size(); ++i) {
            if (!testQuantizedAabbAgainstQuantizedAabb(lo, hi, replay.boxes[i].boxMin, replay.boxes[i].boxMax)) continue;
            const TriangleAnswer& a = replay.triangles[i];
            const float* v = a.vertices;
            btVector3 triangle[3] = {btVector3(v[0], v[1], v[2]), btVector3(v[3], v[4], v[5]), btVector3(v[6], v[7], v[8])};
            handle(triangle, a.partId, a.index, nullptr, i);
        }
    }

private:
    // The library's per-triangle test as its triangle callback runs it (the same bounds test, the
    // same triangle shape with the mesh's margin, the same algorithm and result bookkeeping),
    // without the callback's early out: that one measures the shape's distance from the bare
    // triangle's plane against the breaking distance and so drops the points of a shape that lies
    // within the margin of the triangle, where it touches it. The reach test in front already
    // passes over what lies beyond reach, margin included.
    void testTriangle(btVector3* triangle, int partId, int triangleIndex) {
        const Pass& pass = *m_pass;
        if (!TestTriangleAgainstAabb2(triangle, getAabbMin(), getAabbMax())) return;
        if (!pass.convexWrap->getCollisionShape()->isConvex()) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(pass.triangleMargin);
        btCollisionObjectWrapper triangleWrap(pass.meshWrap, &shape, pass.meshWrap->getCollisionObject(),
                                              pass.meshWrap->getWorldTransform(), partId, triangleIndex);
        btManifoldResult* result = pass.result;
        btCollisionAlgorithm* algorithm =
            result->m_closestPointDistanceThreshold > 0
                ? pass.dispatcher->findAlgorithm(pass.convexWrap, &triangleWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS)
                : pass.dispatcher->findAlgorithm(pass.convexWrap, &triangleWrap, m_manifoldPtr, BT_CONTACT_POINT_ALGORITHMS);
        const bool meshFirst = result->getBody0Internal() == pass.meshWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept = meshFirst ? result->getBody0Wrap() : result->getBody1Wrap();
        if (meshFirst) {
            result->setBody0Wrap(&triangleWrap);
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            result->setBody1Wrap(&triangleWrap);
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        algorithm->processCollision(pass.convexWrap, &triangleWrap, *pass.dispatchInfo, result);
        if (meshFirst) result->setBody0Wrap(kept);
        else result->setBody1Wrap(kept);
        algorithm->~btCollisionAlgorithm();
        pass.dispatcher->freeCollisionAlgorithm(algorithm);
    }

    // The query's answer for this triangle: a step meets the triangles in the query's order, fewer
    // of them (its reach is shorter), so the search goes on from the last one found.
    const TriangleAnswer* findAnswer(const btVector3* triangle, int partId, int triangleIndex) {
        const std::vector<TriangleAnswer>& answers = m_replay->triangles;
        for (size_t n = 0; n < answers.size(); ++n) {
            const size_t i = (m_replayCursor + n) % answers.size();
            const TriangleAnswer& a = answers[i];
            if (a.partId != partId || a.index != triangleIndex) continue;
            if (!a.sameVertices(triangle)) return nullptr;
            m_replayCursor = i + 1;
            return &a;
        }
        return nullptr;
    }

    bool beyondReach(const btVector3* triangle) const {
        const V t0 = Of(triangle[0]), t1 = Of(triangle[1]), t2 = Of(triangle[2]);
        if (m_bound == Bound::Box) return !TriangleOverlapsBox(m_a, m_b, t0, t1, t2);
        // The gap between the bounds on any axis is a lower bound of the distance: most triangles
        // passed over are beside the shape and need nothing more. A comparison that fails on NaN
        // keeps the triangle.
        const double gapX = std::max(std::min({t0.x, t1.x, t2.x}) - std::max(m_a.x, m_b.x), std::min(m_a.x, m_b.x) - std::max({t0.x, t1.x, t2.x}));
        const double gapY = std::max(std::min({t0.y, t1.y, t2.y}) - std::max(m_a.y, m_b.y), std::min(m_a.y, m_b.y) - std::max({t0.y, t1.y, t2.y}));
        const double gapZ = std::max(std::min({t0.z, t1.z, t2.z}) - std::max(m_a.z, m_b.z), std::min(m_a.z, m_b.z) - std::max({t0.z, t1.z, t2.z}));
        if (std::max({gapX, gapY, gapZ}) > m_limit) return true;
        return SegmentTriangleDistance(m_a, m_b, t0, t1, t2) > m_limit;
    }

    // The pass of the step under way (between prepare and the end of the agent's processCollision).
    const Pass* m_pass = nullptr;
    // A segment's ends, or a box's centre and half extents.
    V m_a{}, m_b{};
    double m_radius = 0.0;
    double m_limit = 0.0;
    MeshAnswers* m_record = nullptr;
    const MeshAnswers* m_replay = nullptr;
    double m_answerSize = 0.0;
    int32_t m_passedOver = 0;
    int32_t m_handedOn = 0;
    uint32_t m_replayCursor = 0;
    Bound m_bound = Bound::None;
};

// The answers of the last closest-point query of each two-sphere shape against each mesh, good
// for the world's next step only. Entries stay (with their room) from step to step, so a frame
// allocates nothing; those no query wrote for a while are dropped now and then. A query finds its
// entry once and writes its answers there (lend, then keep), a step likewise reads them there
// (take): the entry is the holder's alone until it is done (a query and a step of one world do
// not run at once), and an entry lent counts as written in this step, so no drop removes it in
// between. The pairs are found through an open-addressed table of the entries' addresses.
//
// Queries and steps mostly meet the pairs in the same order frame after frame, one pair's memory
// far from the next's: the store notes, in the order they came, where the memory of each entry a
// query or step met lay (its slot, its header and its arrays), and the next frame's k-th query or
// step fetches ahead the lines of the (k+1)-th, so they are on their way while this pair is worked
// on. Only addresses are noted; fetching ahead never reads through them, so a pair met in another
// order or an entry dropped since costs nothing but the fetch.
class AnswerStore {
public:
    // Lines to fetch ahead: up to nine ranges.
    static constexpr int kRanges = 9;
    struct Ahead {
        const void* at[kRanges] = {};
        uint32_t bytes[kRanges] = {};
    };
    // What a step of the pair goes through in the library besides the entry: the agent, the
    // manifold's first point and its end (where its count and thresholds lie), the convex body.
    struct StepObjects {
        const void* agent = nullptr;
        uint32_t agentBytes = 0;
        const btPersistentManifold* manifold = nullptr;
        const void* body = nullptr;
        uint32_t bodyBytes = 0;
    };
    struct Entry {
        const btCollisionShape* convex = nullptr;
        const btCollisionObject* mesh = nullptr;
        uint64_t written = 0;      // the step whose queries wrote it (0: none, being written, or used)
        uint64_t lastWritten = 0;  // the last step any query wrote it
        MeshAnswers answers;
        // The pair's last walk of the mesh's tree, over a box a little larger than its query's, so
        // that the queries and steps of the next frames mostly need not walk the tree.
        LeafWalk walk;
        size_t slot = 0;  // where the table holds it
    };

    // The pair's entry for a query about to write its answers into it (made on first use).
    Entry* lend(const btCollisionShape* convex, const btCollisionObject* mesh) {
        std::lock_guard<std::mutex> guard(m_lock);
        Entry* entry = find(convex, mesh);
        if (entry == nullptr) entry = add(convex, mesh);
        entry->written = 0;
        entry->lastWritten = m_step;
        Note(m_queryLines, m_queries++, *entry, true);
        return entry;
    }
    // Keeps a query's answers for the next step.
    void keep(Entry* entry) {
        std::lock_guard<std::mutex> guard(m_lock);
        entry->written = m_step;
        entry->lastWritten = m_step;
    }
    // The entry whose answers a query left since the last step for this pair at exactly this
    // pose; null when there are none. They are used once.
    Entry* take(const btCollisionShape* convex, const btCollisionObject* mesh, const AnswerKey& key, const StepObjects& objects) {
        std::lock_guard<std::mutex> guard(m_lock);
        Entry* entry = find(convex, mesh);
        if (entry == nullptr || entry->written != m_step) return nullptr;
        entry->written = 0;
        if (!(entry->answers.key == key)) return nullptr;
        Note(m_stepLines, m_steps++, *entry, false, &objects);
        return entry;
    }
    // A step has found its contacts: what the queries before it answered is old now.
    void endStep() {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_step;
        m_queries = 0;
        m_steps = 0;
        if (m_step % 256 != 0) return;
        const size_t before = m_entries.size();
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [this](const std::unique_ptr<Entry>& e) { return e->lastWritten + 256 < m_step; }),
                        m_entries.end());
        if (m_entries.size() != before) rebuild(m_slots.size());
    }

private:
    // The k-th query or step of this frame: fetches what the (k+1)-th of the last frame met, and
    // notes what this one meets.
    void Note(std::vector<Ahead>& lines, size_t k, const Entry& e, bool query, const StepObjects* objects = nullptr) {
        if (k + 1 < lines.size()) {
            const Ahead& ahead = lines[k + 1];
            for (int r = 0; r < kRanges; ++r) hkPrefetch(ahead.at[r], ahead.bytes[r]);
        }
        if (k + 3 < lines.size()) __builtin_prefetch(&lines[k + 3]);
        if (k >= lines.size()) lines.resize(k + 1);
        lines[k] = linesOf(e, query);
        if (objects != nullptr) {
            Ahead& ahead = lines[k];
            ahead.at[5] = objects->agent;
            ahead.bytes[5] = objects->agentBytes;
            ahead.at[6] = objects->manifold;
            ahead.bytes[6] = objects->manifold != nullptr ? 256 : 0;
            ahead.at[7] = objects->manifold != nullptr ? reinterpret_cast<const char*>(objects->manifold + 1) - 64 : nullptr;
            ahead.bytes[7] = 64;
            ahead.at[8] = objects->body;
            ahead.bytes[8] = objects->bodyBytes;
        }
    }
    // The lines a query or a step of the entry goes through: its slot and header, its answers'
    // (and a step's) boxes, a query's walk boxes and the first leaves it replays.
    Ahead linesOf(const Entry& e, bool query) const {
        auto bytes = [](size_t n, size_t most) { return static_cast<uint32_t>(std::min(n, most)); };
        Ahead ahead;
        ahead.at[0] = &m_slots[e.slot];
        ahead.bytes[0] = sizeof(Slot);
        ahead.at[1] = &e;
        ahead.bytes[1] = query ? sizeof(Entry)
                               : static_cast<uint32_t>(reinterpret_cast<const char*>(&e.walk) - reinterpret_cast<const char*>(&e));
        ahead.at[2] = e.answers.triangles.data();
        ahead.bytes[2] = bytes(e.answers.triangles.size() * sizeof(TriangleAnswer), 1024);
        if (query) {
            ahead.at[3] = e.walk.boxes.data();
            ahead.bytes[3] = bytes(e.walk.boxes.size() * sizeof(LeafBox), 1024);
            ahead.at[4] = e.walk.leaves.data();
            ahead.bytes[4] = bytes(e.walk.leaves.size() * sizeof(MeshLeaf), 256);
        } else {
            ahead.at[3] = e.answers.boxes.data();
            ahead.bytes[3] = bytes(e.answers.boxes.size() * sizeof(LeafBox), 1024);
        }
        return ahead;
    }

    struct Slot {
        const btCollisionShape* convex = nullptr;
        const btCollisionObject* mesh = nullptr;
        Entry* entry = nullptr;
    };
    size_t home(const btCollisionShape* convex, const btCollisionObject* mesh) const {
        const uint64_t h = (reinterpret_cast<uintptr_t>(convex) * 0x9E3779B97F4A7C15ull) ^ (reinterpret_cast<uintptr_t>(mesh) * 0xC2B2AE3D27D4EB4Full);
        return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
    }
    Entry* find(const btCollisionShape* convex, const btCollisionObject* mesh) const {
        if (m_slots.empty()) return nullptr;
        for (size_t i = home(convex, mesh);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.entry == nullptr) return nullptr;
            if (slot.convex == convex && slot.mesh == mesh) return slot.entry;
        }
    }
    void place(Entry* entry) {
        for (size_t i = home(entry->convex, entry->mesh);; i = (i + 1) & (m_slots.size() - 1))
            if (m_slots[i].entry == nullptr) {
                m_slots[i] = Slot{entry->convex, entry->mesh, entry};
                entry->slot = i;
                return;
            }
    }
    // At most half the slots are taken, so every search ends at an empty one.
    void rebuild(size_t slots) {
        m_slots.assign(slots, Slot{});
        for (const std::unique_ptr<Entry>& e : m_entries) place(e.get());
    }
    Entry* add(const btCollisionShape* convex, const btCollisionObject* mesh) {
        m_entries.push_back(std::make_unique<Entry>());
        Entry* entry = m_entries.back().get();
        entry->convex = convex;
        entry->mesh = mesh;
        if (2 * m_entries.size() > m_slots.size()) rebuild(std::bit_ceil(std::max<size_t>(64, 4 * m_entries.size())));
        else place(entry);
        return entry;
    }

    std::mutex m_lock;
    uint64_t m_step = 1;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<Slot> m_slots;  // a power of two of them
    // This frame's queries and steps so far, and the lines each met (from the last frame beyond).
    size_t m_queries = 0;
    size_t m_steps = 0;
    std::vector<Ahead> m_queryLines;
    std::vector<Ahead> m_stepLines;
};

class ConvexMeshAlgorithm : public btActivatingCollisionAlgorithm {
public:
    ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                        const btCollisionObjectWrapper* body1Wrap, bool isSwapped, AnswerStore* answers)
        : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap),
          m_callback(ci.m_dispatcher1, body0Wrap, body1Wrap, isSwapped),
          m_isSwapped(isSwapped),
          m_answers(answers) {}

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
        const btCollisionObjectWrapper* convexWrap = m_isSwapped ? body1Wrap : body0Wrap;
        const btCollisionObjectWrapper* meshWrap = m_isSwapped ? body0Wrap : body1Wrap;
        if (!meshWrap->getCollisionShape()->isConcave() || !convexWrap->getCollisionShape()->isConvex()) return;
        const btConcaveShape* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
        const btScalar triangleMargin = mesh->getMargin();
        resultOut->setPersistentManifold(m_callback.m_manifoldPtr);
        m_callback.setTimeStepAndCounters(triangleMargin, dispatchInfo, convexWrap, meshWrap, resultOut);
        m_callback.m_manifoldPtr->setBodies(convexWrap->getCollisionObject(), meshWrap->getCollisionObject());
        const ReachTriangleCallback::Pass pass{convexWrap, meshWrap, resultOut, m_dispatcher, &dispatchInfo, triangleMargin};
        m_callback.prepare(pass);
        // A query keeps its answers for the next step; a step takes those of a query at its pose.
        MeshAnswers* record = nullptr;
        const MeshAnswers* replay = nullptr;
        AnswerStore::Entry* entry = nullptr;
        AnswerKey key;
        if (m_answers != nullptr && g_reuse.load(std::memory_order_relaxed) && !dispatchInfo.m_useConvexConservativeDistanceUtil &&
            key.make(convexWrap, meshWrap, triangleMargin)) {
            if (resultOut->m_closestPointDistanceThreshold > 0) {
                entry = m_answers->lend(convexWrap->getCollisionShape(), meshWrap->getCollisionObject());
                MeshAnswers& written = entry->answers;
                written.key = key;
                written.closestDistance = resultOut->m_closestPointDistanceThreshold;
                written.tree = nullptr;
                written.nodes = nullptr;
                record = &written;
            } else {
                AnswerStore::StepObjects objects;
                objects.agent = this;
                objects.agentBytes = sizeof(*this);
                objects.manifold = m_callback.m_manifoldPtr;
                objects.body = convexWrap->getCollisionObject();
                objects.bodyBytes = sizeof(btCollisionObject);
                entry = m_answers->take(convexWrap->getCollisionShape(), meshWrap->getCollisionObject(), key, objects);
            }
            if (entry != nullptr && record == nullptr) {
                replay = &entry->answers;
            }
        }
        m_callback.useAnswers(record, replay);
        // A query goes over the leaves of the pair's last walk of the tree while its box lies
        // within that walk's, and walks the tree again, over a larger box, when it does not. A
        // step at the pose of a query that went over leaves goes over the query's answers alone;
        // other steps go over the walk's leaves when it covers their box.
        const btQuantizedBvh* tree = entry != nullptr ? MeshTreeWalk::TreeOf(mesh) : nullptr;
        const btQuantizedBvhNode* nodes = tree != nullptr ? MeshTreeWalk::NodesOf(tree) : nullptr;
        unsigned short lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        if (tree != nullptr) MeshTreeWalk::Quantize(tree, m_callback.getAabbMin(), m_callback.getAabbMax(), lo, hi);
        const bool answersAlone = tree != nullptr && replay != nullptr && replay->tree == tree && replay->nodes == nodes &&
                                  replay->boxes.size() == replay->triangles.size() &&
                                  MeshTreeWalk::Holds(replay->boxMin, replay->boxMax, lo, hi) &&
                                  m_callback.passesOverWhatTheQueryDid(*replay);
        const bool covered = tree != nullptr && !answersAlone && entry->walk.covers(tree, nodes, lo, hi);
        if (tree != nullptr && record != nullptr && !covered) {
            const btVector3 grow(kWalkMargin, kWalkMargin, kWalkMargin);
            MeshTreeWalk::Walk(mesh, tree, m_callback.getAabbMin() - grow, m_callback.getAabbMax() + grow, entry->walk);
        }
        if (answersAlone) {
            m_callback.replayAnswers(lo, hi);
            g_walksSpared.fetch_add(1, std::memory_order_relaxed);
        } else if (tree != nullptr && (record != nullptr || covered)) {
            MeshTreeWalk::Replay(lo, hi, entry->walk, m_callback);
            if (covered) g_walksSpared.fetch_add(1, std::memory_order_relaxed);
            if (record != nullptr) {
                record->tree = tree;
                record->nodes = nodes;
                std::copy(lo, lo + 3, record->boxMin);
                std::copy(hi, hi + 3, record->boxMax);
            }
        } else {
            mesh->processAllTriangles(&m_callback, m_callback.getAabbMin(), m_callback.getAabbMax());
        }
        m_callback.useAnswers(nullptr, nullptr);
        if (record != nullptr) m_answers->keep(entry);
        resultOut->refreshContactPoints();
        m_callback.clearWrapperData();
        m_callback.finish();
    }

    // The kit's worlds step discretely: the library asks for times of impact only of continuous
    // dispatch, which they never use.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return btScalar(1.0);
    }

    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        if (m_callback.m_manifoldPtr != nullptr) manifoldArray.push_back(m_callback.m_manifoldPtr);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        CreateFunc(bool isSwapped, AnswerStore* answers) : m_answers(answers) { m_swapped = isSwapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexMeshAlgorithm));
            return new (memory) ConvexMeshAlgorithm(ci, body0Wrap, body1Wrap, m_swapped, m_answers);
        }
        AnswerStore* m_answers;
    };

private:
    ReachTriangleCallback m_callback;
    bool m_isSwapped;
    AnswerStore* m_answers;
};

// Passes a query's per-triangle points on to its result and writes them down.
class RecordingResult : public btManifoldResult {
public:
    RecordingResult(btManifoldResult* out, TriangleAnswer* answer)
        : btManifoldResult(out->getBody0Wrap(), out->getBody1Wrap()), m_out(out), m_answer(answer) {
        setPersistentManifold(out->getPersistentManifold());
        m_closestPointDistanceThreshold = out->m_closestPointDistanceThreshold;
    }
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld, btScalar depth) override {
        if (m_answer->points++ == 0) {
            std::memcpy(m_answer->normal, normalOnBInWorld.m_floats, sizeof(m_answer->normal));
            std::memcpy(m_answer->point, pointInWorld.m_floats, sizeof(m_answer->point));
            m_answer->depth = depth;
        }
        m_out->setPersistentManifold(getPersistentManifold());
        m_out->addContactPoint(normalOnBInWorld, pointInWorld, depth);
    }

private:
    btManifoldResult* m_out;
    TriangleAnswer* m_answer;
};

// The library's convex-convex test of a two-sphere shape against one mesh triangle, behind the
// answers of a closest-point query at the same pose. The test depends on the largest distance it
// looks for only in where it stops early, and stops early only beyond that distance: so a query
// (which looks farther than a step's breaking distance) that found the triangle nearer than the
// breaking distance found exactly the point the step's test would find, and one that found it
// beyond that distance means the step keeps nothing. Within a rounding allowance of the breaking
// distance, without one point from the query, or in a query, the library's test runs.
class TriangleAnswerAlgorithm : public btCollisionAlgorithm {
public:
    TriangleAnswerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btConvexConvexAlgorithm::CreateFunc* library)
        : btCollisionAlgorithm(ci), m_manifold(ci.m_manifold), m_library(library) {}
    ~TriangleAnswerAlgorithm() override {
        if (m_inner != nullptr) {
            m_inner->~btConvexConvexAlgorithm();
        }
    }

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
        AnswerSlot* slot = t_answerSlot;
        t_answerSlot = nullptr;  // for this triangle's test only
        if (slot != nullptr && !isArmedTriangle(*slot, body1Wrap)) slot = nullptr;
        if (slot != nullptr && slot->replay != nullptr && !dispatchInfo.m_useConvexConservativeDistanceUtil) {
            const TriangleAnswer& a = *slot->replay;
            const btPersistentManifold* manifold = resultOut->getPersistentManifold();
            if (manifold != nullptr && manifold == m_manifold && a.ran && a.points == 1) {
                const double breaking = manifold->getContactBreakingThreshold();
                if (slot->closestDistance >= breaking) {
                    if (a.depth <= breaking - slot->allowance) {
                        resultOut->addContactPoint(TriangleAnswer::Restore(a.normal), TriangleAnswer::Restore(a.point), a.depth);
                        g_reused.fetch_add(1, std::memory_order_relaxed);
                        return;
                    }
                    if (a.depth > breaking + slot->allowance) {
                        g_reused.fetch_add(1, std::memory_order_relaxed);
                        return;
                    }
                }
            }
        }
        btConvexConvexAlgorithm* inner = library(body0Wrap, body1Wrap);
        if (slot != nullptr && slot->record != nullptr) {
            slot->record->ran = true;
            RecordingResult recording(resultOut, slot->record);
            inner->processCollision(body0Wrap, body1Wrap, dispatchInfo, &recording);
            resultOut->setPersistentManifold(recording.getPersistentManifold());
            return;
        }
        inner->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
    }

    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* resultOut) override {
        return m_inner != nullptr ? m_inner->calculateTimeOfImpact(body0, body1, dispatchInfo, resultOut) : btScalar(1.0);
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        if (m_inner != nullptr) m_inner->getAllContactManifolds(manifoldArray);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc* library) : m_library(library) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper*,
                                                       const btCollisionObjectWrapper*) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriangleAnswerAlgorithm));
            return new (memory) TriangleAnswerAlgorithm(ci, m_library);
        }
        const btConvexConvexAlgorithm::CreateFunc* m_library;
    };

private:
    // Whether the triangle under test is the one the agent armed the answer slot for.
    static bool isArmedTriangle(const AnswerSlot& slot, const btCollisionObjectWrapper* triangleWrap) {
        const TriangleAnswer* a = slot.record != nullptr ? slot.record : slot.replay;
        if (triangleWrap->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
        const btTriangleShape* t = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
        return triangleWrap->m_partId == a->partId && triangleWrap->m_index == a->index && a->sameVertices(t->m_vertices1);
    }
    // The library's own algorithm for the pair, made when first needed (in the room of this one).
    btConvexConvexAlgorithm* library(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap) {
        if (m_inner == nullptr) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = m_manifold;
            m_inner = new (m_innerRoom) btConvexConvexAlgorithm(m_manifold, ci, body0Wrap, body1Wrap, m_library->m_pdSolver,
                                                               m_library->m_numPerturbationIterations,
                                                               m_library->m_minimumPointsPerturbationThreshold);
        }
        return m_inner;
    }

    btPersistentManifold* m_manifold;
    const btConvexConvexAlgorithm::CreateFunc* m_library;
    btConvexConvexAlgorithm* m_inner = nullptr;
    alignas(btConvexConvexAlgorithm) unsigned char m_innerRoom[sizeof(btConvexConvexAlgorithm)];
};

}  // namespace hkpCollisionConfigurationDetail

struct hkpCollisionConfiguration::CreateFuncs {
    explicit CreateFuncs(btCollisionAlgorithmCreateFunc* convexConvex)
        : triangle(static_cast<const btConvexConvexAlgorithm::CreateFunc*>(convexConvex)) {}
    hkpCollisionConfigurationDetail::AnswerStore answers;
    hkpCollisionConfigurationDetail::ConvexMeshAlgorithm::CreateFunc convexMesh{false, &answers};
    hkpCollisionConfigurationDetail::ConvexMeshAlgorithm::CreateFunc meshConvex{true, &answers};
    hkpCollisionConfigurationDetail::TriangleAnswerAlgorithm::CreateFunc triangle;
};

// The algorithm pool's blocks must hold the mesh agent too; the triangle test behind the answers
// fits in them as they are.
namespace hkpCollisionConfigurationDetail {
// The pool's block size decides where the library's objects land, and with that the order some
// of its loops take: the agent keeps to the 256 bytes it has always had.
static_assert(sizeof(ConvexMeshAlgorithm) <= 256, "the pool's blocks keep their size");
static_assert(sizeof(TriangleAnswerAlgorithm) <= sizeof(ConvexMeshAlgorithm), "the pool's blocks keep their size");
inline btDefaultCollisionConstructionInfo ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(ConvexMeshAlgorithm));
    return info;
}
}  // namespace hkpCollisionConfigurationDetail

hkpCollisionConfiguration::hkpCollisionConfiguration()
    : btDefaultCollisionConfiguration(hkpCollisionConfigurationDetail::ConstructionInfo()),
      m_meshFuncs(std::make_unique<CreateFuncs>(m_convexConvexCreateFunc)) {}

void hkpCollisionConfiguration::dropMeshAnswers() { m_meshFuncs->answers.endStep(); }

hkpCollisionConfiguration::~hkpCollisionConfiguration() = default;

// The mesh agent takes the place of the library's convex-concave agent wherever the library would
// use that one against a triangle mesh, for contacts and for closest points alike.
btCollisionAlgorithmCreateFunc* hkpCollisionConfiguration::meshAgentInstead(int proxyType0, int proxyType1,
                                                                           btCollisionAlgorithmCreateFunc* library) {
    if (library == m_convexConcaveCreateFunc && proxyType1 == TRIANGLE_MESH_SHAPE_PROXYTYPE) return &m_meshFuncs->convexMesh;
    if (library == m_swappedConvexConcaveCreateFunc && proxyType0 == TRIANGLE_MESH_SHAPE_PROXYTYPE) return &m_meshFuncs->meshConvex;
    // A two-sphere shape against one triangle of a mesh: the library's test behind the answers.
    if (library == m_convexConvexCreateFunc && proxyType0 == MULTI_SPHERE_SHAPE_PROXYTYPE && proxyType1 == TRIANGLE_SHAPE_PROXYTYPE)
        return &m_meshFuncs->triangle;
    return library;
}

btCollisionAlgorithmCreateFunc* hkpCollisionConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) {
    return meshAgentInstead(proxyType0, proxyType1,
                            btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1));
}

btCollisionAlgorithmCreateFunc* hkpCollisionConfiguration::getClosestPointsAlgorithmCreateFunc(int proxyType0, int proxyType1) {
    return meshAgentInstead(proxyType0, proxyType1,
                            btDefaultCollisionConfiguration::getClosestPointsAlgorithmCreateFunc(proxyType0, proxyType1));
}

namespace plat::havok::testing {
void SetMeshTriangleCulling(bool on) { hkpCollisionConfigurationDetail::g_culling.store(on); }
MeshTriangleCounts GetMeshTriangleCounts() {
    return {hkpCollisionConfigurationDetail::g_passedOver.load(), hkpCollisionConfigurationDetail::g_handedOn.load(),
            hkpCollisionConfigurationDetail::g_reused.load(), hkpCollisionConfigurationDetail::g_walksSpared.load()};
}
void ResetMeshTriangleCounts() {
    hkpCollisionConfigurationDetail::g_passedOver.store(0);
    hkpCollisionConfigurationDetail::g_handedOn.store(0);
    hkpCollisionConfigurationDetail::g_reused.store(0);
    hkpCollisionConfigurationDetail::g_walksSpared.store(0);
}
void SetMeshAnswerReuse(bool on) { hkpCollisionConfigurationDetail::g_reuse.store(on); }
}  // namespace plat::havok::testing
