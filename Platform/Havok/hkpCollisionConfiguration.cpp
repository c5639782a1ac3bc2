// The convex-versus-mesh agent. Per pair and step it does what the library's convex-concave agent
// does (the same manifold, bounds and per-triangle test, in the same order), with one difference:
// before a triangle goes to the per-triangle test, a cheap bound decides whether the shape can
// reach it. What the per-triangle test finds is kept only within a distance (the "reach"): in a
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
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "Platform/Havok/HavokTesting.h"

namespace hkpCollisionConfigurationDetail {

std::atomic<bool> g_culling{true};
std::atomic<int64_t> g_passedOver{0};
std::atomic<int64_t> g_handedOn{0};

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

// The library's triangle callback with the reach test in front of its per-triangle test.
class ReachTriangleCallback : public btConvexTriangleCallback {
public:
    ReachTriangleCallback(btDispatcher* dispatcher, const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
        : btConvexTriangleCallback(dispatcher, body0Wrap, body1Wrap, isSwapped) {}

    enum class Bound { None, Segment, Box };

    // The bound for this step: the convex shape's placement in the mesh's space and its reach.
    void prepare(const btCollisionObjectWrapper* convexWrap, const btCollisionObjectWrapper* meshWrap, btScalar triangleMargin,
                 const btManifoldResult& result) {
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
            m_centre = (lo + hi) * 0.5;
            m_half = (hi - lo) * 0.5 + V{reach, reach, reach};
            m_radius = 0.0;
            m_bound = Bound::Box;
            size = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x), std::fabs(hi.y), std::fabs(hi.z)});
        }
        if (m_bound == Bound::Segment)
            size = std::max({std::fabs(m_a.x), std::fabs(m_a.y), std::fabs(m_a.z), std::fabs(m_b.x), std::fabs(m_b.y), std::fabs(m_b.z)}) +
                   m_radius;
        if (!std::isfinite(size) || !std::isfinite(m_radius)) {
            m_bound = Bound::None;
            return;
        }
        // The library works in single precision: allow a millimetre and ten single-precision
        // steps of the largest coordinate involved, far beyond its own rounding.
        // The triangle's margin thickens it: the distance kept is to the thickened triangle.
        m_limit = m_radius + static_cast<double>(triangleMargin) + reach + 1e-3 + 1e-5 * size;
        if (m_bound == Bound::Box) m_half = m_half + V{1e-3 + 1e-5 * size, 1e-3 + 1e-5 * size, 1e-3 + 1e-5 * size};
    }

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        if (m_bound != Bound::None && beyondReach(triangle)) {
            ++m_passedOver;
            return;
        }
        ++m_handedOn;
        btConvexTriangleCallback::processTriangle(triangle, partId, triangleIndex);
    }

    void finish() {
        if (m_passedOver != 0) g_passedOver.fetch_add(m_passedOver, std::memory_order_relaxed);
        if (m_handedOn != 0) g_handedOn.fetch_add(m_handedOn, std::memory_order_relaxed);
    }

private:
    bool beyondReach(const btVector3* triangle) const {
        const V t0 = Of(triangle[0]), t1 = Of(triangle[1]), t2 = Of(triangle[2]);
        if (m_bound == Bound::Box) return !TriangleOverlapsBox(m_centre, m_half, t0, t1, t2);
        // The gap between the bounds on any axis is a lower bound of the distance: most triangles
        // passed over are beside the shape and need nothing more. A comparison that fails on NaN
        // keeps the triangle.
        const double gapX = std::max(std::min({t0.x, t1.x, t2.x}) - std::max(m_a.x, m_b.x), std::min(m_a.x, m_b.x) - std::max({t0.x, t1.x, t2.x}));
        const double gapY = std::max(std::min({t0.y, t1.y, t2.y}) - std::max(m_a.y, m_b.y), std::min(m_a.y, m_b.y) - std::max({t0.y, t1.y, t2.y}));
        const double gapZ = std::max(std::min({t0.z, t1.z, t2.z}) - std::max(m_a.z, m_b.z), std::min(m_a.z, m_b.z) - std::max({t0.z, t1.z, t2.z}));
        if (std::max({gapX, gapY, gapZ}) > m_limit) return true;
        return SegmentTriangleDistance(m_a, m_b, t0, t1, t2) > m_limit;
    }

    Bound m_bound = Bound::None;
    V m_a{}, m_b{}, m_centre{}, m_half{};
    double m_radius = 0.0;
    double m_limit = 0.0;
    int64_t m_passedOver = 0;
    int64_t m_handedOn = 0;
};

class ConvexMeshAlgorithm : public btActivatingCollisionAlgorithm {
public:
    ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                        const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
        : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap),
          m_callback(ci.m_dispatcher1, body0Wrap, body1Wrap, isSwapped),
          m_isSwapped(isSwapped) {}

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
        m_callback.prepare(convexWrap, meshWrap, triangleMargin, *resultOut);
        mesh->processAllTriangles(&m_callback, m_callback.getAabbMin(), m_callback.getAabbMax());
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
        explicit CreateFunc(bool isSwapped) { m_swapped = isSwapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexMeshAlgorithm));
            return new (memory) ConvexMeshAlgorithm(ci, body0Wrap, body1Wrap, m_swapped);
        }
    };

private:
    ReachTriangleCallback m_callback;
    bool m_isSwapped;
};

}  // namespace hkpCollisionConfigurationDetail

struct hkpCollisionConfiguration::CreateFuncs {
    hkpCollisionConfigurationDetail::ConvexMeshAlgorithm::CreateFunc convexMesh{false};
    hkpCollisionConfigurationDetail::ConvexMeshAlgorithm::CreateFunc meshConvex{true};
};

// The algorithm pool's blocks must hold the mesh agent too.
namespace hkpCollisionConfigurationDetail {
inline btDefaultCollisionConstructionInfo ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(ConvexMeshAlgorithm));
    return info;
}
}  // namespace hkpCollisionConfigurationDetail

hkpCollisionConfiguration::hkpCollisionConfiguration()
    : btDefaultCollisionConfiguration(hkpCollisionConfigurationDetail::ConstructionInfo()), m_meshFuncs(std::make_unique<CreateFuncs>()) {}

hkpCollisionConfiguration::~hkpCollisionConfiguration() = default;

// The mesh agent takes the place of the library's convex-concave agent wherever the library would
// use that one against a triangle mesh, for contacts and for closest points alike.
btCollisionAlgorithmCreateFunc* hkpCollisionConfiguration::meshAgentInstead(int proxyType0, int proxyType1,
                                                                           btCollisionAlgorithmCreateFunc* library) {
    if (library == m_convexConcaveCreateFunc && proxyType1 == TRIANGLE_MESH_SHAPE_PROXYTYPE) return &m_meshFuncs->convexMesh;
    if (library == m_swappedConvexConcaveCreateFunc && proxyType0 == TRIANGLE_MESH_SHAPE_PROXYTYPE) return &m_meshFuncs->meshConvex;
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
    return {hkpCollisionConfigurationDetail::g_passedOver.load(), hkpCollisionConfigurationDetail::g_handedOn.load()};
}
void ResetMeshTriangleCounts() {
    hkpCollisionConfigurationDetail::g_passedOver.store(0);
    hkpCollisionConfigurationDetail::g_handedOn.store(0);
}
}  // namespace plat::havok::testing
