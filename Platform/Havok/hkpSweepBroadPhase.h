// The world's broad phase: the rigid-body library's three-axis sweep reports, pair by pair and in
// the same order, the overlaps of bounds quantized to 16 bits over the world box; this one keeps
// them, but sorts only one horizontal axis. Characters share the ground's narrow height range, so
// on the vertical axis every small step of one passed the edges of most others: kept sorted there,
// the work per body grew with the number of bodies. Here a move looks only at the bodies whose
// sorted bounds it meets on the sweep axis, and replays on them the library's order of additions
// and removals (axis by axis, in edge order), so the pair cache, its callbacks and everything the
// dispatcher builds from them come out the same. Bodies wider than a bound on the sweep axis (the
// ground) sit in a short list of their own and are met by every move. Ray queries walk a bounds
// tree of the exact bounds, as the library's sweep does; box queries read the sorted lists, each
// body checked against its exact bounds.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#include <cstdint>
#include <memory>
#include <vector>

class btDbvtBroadphase;
class btOverlappingPairCache;

class hkpSweepBroadPhase : public btBroadphaseInterface {
public:
    hkpSweepBroadPhase(const btVector3& worldMin, const btVector3& worldMax, int maxProxies);
    ~hkpSweepBroadPhase() override;
    hkpSweepBroadPhase(const hkpSweepBroadPhase&) = delete;
    hkpSweepBroadPhase& operator=(const hkpSweepBroadPhase&) = delete;

    // Null once maxProxies are held (the library's sweep asserts there).
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    // The same query, for a box around one of this broad phase's bodies (near; null or any
    // other proxy: the plain query): the scan starts from that body's place in the sorted list.
    void aabbTestNear(const btBroadphaseProxy* near, const btVector3& aabbMin, const btVector3& aabbMax,
                      btBroadphaseAabbCallback& callback);
    // Pairs are added and removed as bounds move: nothing is left for here.
    void calculateOverlappingPairs(btDispatcher*) override {}
    btOverlappingPairCache* getOverlappingPairCache() override { return m_pairCache; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return m_pairCache; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

    // The sorted axis.
    static constexpr int kSweepAxis = 0;
    // Extent on the sweep axis, in metres, above which a body goes to the wide list.
    static constexpr float kNarrowExtent = 2.0f;

    struct Handle : btBroadphaseProxy {
        uint16_t m_min[3] = {0, 0, 0};
        uint16_t m_max[3] = {0, 0, 0};
        // When each edge last took its value: among equal edges the library's axes hold the one
        // that moved last above the others, and the order of its reports follows.
        uint64_t m_minStamp[3] = {0, 0, 0};
        uint64_t m_maxStamp[3] = {0, 0, 0};
        btBroadphaseProxy* m_treeProxy = nullptr;
        int32_t m_nextFree = 0;
        int32_t m_slot = -1;  // in the sorted list, or in the wide list when wide
        bool m_wide = false;
        bool m_used = false;
    };

private:
    void quantize(uint16_t* out, const btVector3& point, int isMax) const;
    // The bodies other than self that meet the box lo..hi (quantized) on every axis, into
    // m_candidates.
    void gather(const Handle* self, const int* lo, const int* hi);
    void place(Handle* handle);
    void unplace(Handle* handle);

    btVector3 m_worldMin, m_worldMax, m_quantize;
    std::unique_ptr<Handle[]> m_handles;
    int m_maxHandles;
    int m_narrowSpan;
    // The widest narrow body so far on the sweep axis: how far below a box a body meeting it
    // can start.
    int m_narrowReach = 0;
    int m_firstFree = 1;
    int m_count = 0;
    uint64_t m_stamp = 0;
    btOverlappingPairCache* m_pairCache = nullptr;
    btOverlappingPairCache* m_nullPairCache = nullptr;
    btDbvtBroadphase* m_tree = nullptr;
    // Narrow bodies sorted by their minimum on the sweep axis, with their bounds at hand so that
    // a scan reads no body it passes over (bodies in a column along the sweep axis all meet it).
    struct Entry {
        uint16_t min[3];
        uint16_t max[3];
        Handle* handle;
    };
    static Entry EntryOf(Handle* handle);
    std::vector<Entry> m_sorted;
    std::vector<Handle*> m_wideList;
    std::vector<Handle*> m_candidates;
    struct Event {
        int key;
        uint64_t stamp;
        Handle* other;
    };
    std::vector<Event> m_events;
};
