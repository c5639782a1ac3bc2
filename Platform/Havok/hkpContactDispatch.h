// The world's contact bookkeeping (internal to the world): reads the library's manifolds once, right
// after the narrow phase (dropping the points on mesh pieces the collision filter refuses), follows
// each pair's points from step to step, calls the contact listeners and remembers which pairs a
// listener disabled, so the solver can leave them out.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Platform/Havok/hkBase.h"
#include "Platform/Havok/hkpContactListener.h"

class btCollisionObject;
class btDispatcher;
class btPersistentManifold;
class hkpCollisionFilter;
class hkpRigidBody;
class hkpWorld;

class hkpContactDispatch {
public:
    explicit hkpContactDispatch(hkpWorld* world) : m_world(world) {}

    // Runs right after the library's narrow phase of a step: drops the points on mesh pieces the
    // filter refuses (with a filter) and writes down each manifold's pair and points.
    void gather(btDispatcher* dispatcher, const hkpCollisionFilter* filter);
    // Runs once per step after gather, before the solver.
    void dispatch();
    // Whether a listener disabled a point of the pair in this step (or a lasting point it
    // disabled earlier is still there).
    bool isDisabled(const btCollisionObject* a, const btCollisionObject* b) const;
    // A body leaves the world: its open pairs end with collision-removed callbacks.
    void forgetObject(const btCollisionObject* object);

    // A point of a pair, kept between steps to tell new points from lasting ones.
    struct TrackedPoint {
        float localA[3];
        hkContactPoint contact;
        hkpShapeKey keys[2];
        hkpContactPointProperties properties;
        bool matched;
    };
    struct Pair {
        hkpRigidBody* bodies[2];
        std::vector<TrackedPoint> points;
        uint32_t stepsSinceCallback = 0;
    };
    // A pair of bodies, ordered by the numbers the world gave them as they entered it (never by
    // address, which would make callback order differ from run to run).
    struct PairKey {
        uint64_t order;
        const btCollisionObject* first;
        const btCollisionObject* second;
        static PairKey Of(const btCollisionObject* a, const btCollisionObject* b);
        bool operator<(const PairKey& o) const {
            if (order != o.order) return order < o.order;
            if (first != o.first) return first < o.first;
            return second < o.second;
        }
        bool operator==(const PairKey& o) const { return first == o.first && second == o.second; }
    };

private:
    // Starts fetching the memory of the pairs after the given one (in this step's order).
    void fetchAhead(size_t pair) const;
    void firePoint(Pair& pair, TrackedPoint& point, hkpContactPointEvent::Type type);
    void fireCollision(const Pair& pair, bool added);
    // Point-removed callbacks for the pair's points, then collision-removed.
    void endPair(const Pair& ended);
    template <class Event, class Call>
    void tellListeners(const Pair& pair, Event& event, Call call);

    // A manifold of this step with its pair and where its points lie in m_gatheredPoints.
    struct Gathered {
        PairKey key;
        hkpRigidBody* bodies[2];
        uint32_t firstPoint;
        uint32_t pointCount;
    };

    hkpWorld* m_world;
    std::vector<Gathered> m_gathered;           // this step's, kept for its room
    std::vector<TrackedPoint> m_gatheredPoints;  // likewise
    std::vector<TrackedPoint> m_points;          // scratch of dispatch, kept for its room
    std::vector<bool> m_lasting;         // likewise
    // The pairs that had points in the last step, in key order (a step merges its own list into
    // them in one pass).
    struct Held {
        PairKey key;
        Pair pair;
    };
    static bool SameKey(const PairKey& a, const PairKey& b) { return !(a < b) && !(b < a); }
    std::vector<Held> m_pairs;
    std::vector<Held> m_next;          // scratch of dispatch, kept for its room
    std::vector<Pair> m_ended;         // likewise
    std::vector<bool> m_fresh;         // likewise
    std::set<PairKey> m_disabled;
};
