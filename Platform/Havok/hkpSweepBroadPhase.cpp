#include "Platform/Havok/hkpSweepBroadPhase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <new>

hkpSweepBroadPhase::hkpSweepBroadPhase(const btVector3& worldMin, const btVector3& worldMax, int maxProxies)
    : m_worldMin(worldMin),
      m_worldMax(worldMax),
      m_handles(new Handle[static_cast<size_t>(std::max(maxProxies, 2))]),
      m_maxHandles(std::max(maxProxies, 2)) {
    const btVector3 size = m_worldMax - m_worldMin;
    m_quantize = btVector3(65535.0f, 65535.0f, 65535.0f) / size;
    m_narrowSpan = static_cast<int>(kNarrowExtent * m_quantize[kSweepAxis]) + 2;
    m_pairCache = new (btAlignedAlloc(sizeof(btHashedOverlappingPairCache), 16)) btHashedOverlappingPairCache();
    m_nullPairCache = new (btAlignedAlloc(sizeof(btNullPairCache), 16)) btNullPairCache();
    m_tree = new (btAlignedAlloc(sizeof(btDbvtBroadphase), 16)) btDbvtBroadphase(m_nullPairCache);
    m_tree->m_deferedcollide = true;  // the tree answers queries only: pairs come from the sweep
    for (int i = 1; i < m_maxHandles; ++i) m_handles[i].m_nextFree = i + 1;
    m_handles[m_maxHandles - 1].m_nextFree = 0;
}

hkpSweepBroadPhase::~hkpSweepBroadPhase() {
    // Bodies still in the world at its end keep their query proxies: the tree allocates each one
    // and frees it only through destroyProxy (its pair cache is the null one, so no dispatcher).
    for (int i = 0; i < m_maxHandles; ++i) {
        Handle& handle = m_handles[i];
        if (handle.m_used && handle.m_treeProxy != nullptr) m_tree->destroyProxy(handle.m_treeProxy, nullptr);
        handle.m_treeProxy = nullptr;
    }
    m_tree->~btDbvtBroadphase();
    btAlignedFree(m_tree);
    m_nullPairCache->~btOverlappingPairCache();
    btAlignedFree(m_nullPairCache);
    m_pairCache->~btOverlappingPairCache();
    btAlignedFree(m_pairCache);
}

void hkpSweepBroadPhase::quantize(uint16_t* out, const btVector3& point, int isMax) const {
    // The library's rounding, to the bit: a pair overlaps here exactly when it overlapped there.
    const btVector3 v = (point - m_worldMin) * m_quantize;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that is not a number quantises as the low end rather than converting
        // an undefined value.
        out[i] = !(v[i] > 0) ? static_cast<uint16_t>(isMax)
                 : (v[i] >= 65535.0f)
                     ? static_cast<uint16_t>(0xfffe | isMax)
                     : static_cast<uint16_t>((static_cast<uint16_t>(v[i]) & 0xfffe) | isMax);
    }
}

hkpSweepBroadPhase::Entry hkpSweepBroadPhase::EntryOf(Handle* handle) {
    Entry e;
    std::copy(handle->m_min, handle->m_min + 3, e.min);
    std::copy(handle->m_max, handle->m_max + 3, e.max);
    e.handle = handle;
    return e;
}

void hkpSweepBroadPhase::place(Handle* handle) {
    const int a = kSweepAxis;
    handle->m_wide = handle->m_max[a] - handle->m_min[a] > m_narrowSpan;
    if (handle->m_wide) {
        handle->m_slot = static_cast<int32_t>(m_wideList.size());
        m_wideList.push_back(handle);
        return;
    }
    m_narrowReach = std::max(m_narrowReach, handle->m_max[a] - handle->m_min[a]);
    auto at = std::upper_bound(m_sorted.begin(), m_sorted.end(), handle->m_min[a],
                               [a](uint16_t v, const Entry& e) { return v < e.min[a]; });
    const int slot = static_cast<int>(at - m_sorted.begin());
    m_sorted.insert(at, EntryOf(handle));
    for (int i = slot; i < static_cast<int>(m_sorted.size()); ++i) m_sorted[i].handle->m_slot = i;
}

void hkpSweepBroadPhase::unplace(Handle* handle) {
    if (handle->m_wide) {
        Handle* last = m_wideList.back();
        m_wideList[handle->m_slot] = last;
        last->m_slot = handle->m_slot;
        m_wideList.pop_back();
    } else {
        m_sorted.erase(m_sorted.begin() + handle->m_slot);
        for (int i = handle->m_slot; i < static_cast<int>(m_sorted.size()); ++i) m_sorted[i].handle->m_slot = i;
    }
    handle->m_slot = -1;
}

void hkpSweepBroadPhase::gather(const Handle* self, const int* lo, const int* hi) {
    const int a = kSweepAxis;
    m_candidates.clear();
    const auto meets = [lo, hi](const uint16_t* mn, const uint16_t* mx) {
        return mn[0] <= hi[0] && mx[0] >= lo[0] && mn[1] <= hi[1] && mx[1] >= lo[1] && mn[2] <= hi[2] && mx[2] >= lo[2];
    };
    // A narrow body that reaches lo starts no further below it than the widest narrow body.
    const int from = lo[a] - m_narrowReach;
    const int n = static_cast<int>(m_sorted.size());
    if (self->m_slot >= 0 && !self->m_wide) {
        // A moving body's neighbours by minimum lie either side of its own place: start there.
        for (int i = self->m_slot - 1; i >= 0 && m_sorted[i].min[a] >= from; --i)
            if (meets(m_sorted[i].min, m_sorted[i].max)) m_candidates.push_back(m_sorted[i].handle);
        for (int i = self->m_slot + 1; i < n && m_sorted[i].min[a] <= hi[a]; ++i)
            if (meets(m_sorted[i].min, m_sorted[i].max)) m_candidates.push_back(m_sorted[i].handle);
    } else {
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), from,
                                   [a](const Entry& e, int v) { return e.min[a] < v; });
        for (; it != m_sorted.end() && it->min[a] <= hi[a]; ++it)
            if (meets(it->min, it->max) && it->handle != self) m_candidates.push_back(it->handle);
    }
    for (Handle* h : m_wideList)
        if (h != self && meets(h->m_min, h->m_max)) m_candidates.push_back(h);
}

btBroadphaseProxy* hkpSweepBroadPhase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                   btDispatcher* dispatcher) {
    if (m_firstFree == 0) return nullptr;
    const int id = m_firstFree;
    Handle* handle = &m_handles[id];
    m_firstFree = handle->m_nextFree;
    ++m_count;
    handle->m_uniqueId = id;
    handle->m_clientObject = userPtr;
    handle->m_collisionFilterGroup = collisionFilterGroup;
    handle->m_collisionFilterMask = collisionFilterMask;
    handle->m_aabbMin = aabbMin;
    handle->m_aabbMax = aabbMax;
    handle->m_used = true;
    quantize(handle->m_min, aabbMin, 0);
    quantize(handle->m_max, aabbMax, 1);
    for (int a = 0; a < 3; ++a) handle->m_minStamp[a] = handle->m_maxStamp[a] = ++m_stamp;

    // The library enters a body's edges from the top of each axis, the last axis reporting: its
    // minimum passes, downwards, the maximum of every body above it (adding the pair where the
    // other two axes meet), then its maximum passes the minimum of every body above that
    // (removing it again). The same calls in the same order keep the pair cache's order.
    {
        // Whatever it is added to meets it on the sweep axis and on the first two.
        const int lo[3] = {handle->m_min[0], handle->m_min[1], 0};
        const int hi[3] = {handle->m_max[0], handle->m_max[1], 0xffff};
        gather(handle, lo, hi);
    }
    const auto meets = [handle](const Handle* k, int axis) {
        return k->m_max[axis] >= handle->m_min[axis] && handle->m_max[axis] >= k->m_min[axis];
    };
    m_events.clear();
    for (Handle* k : m_candidates)
        if (k->m_max[2] > handle->m_min[2] && meets(k, 0) && meets(k, 1)) m_events.push_back({k->m_max[2], k->m_maxStamp[2], k});
    std::sort(m_events.begin(), m_events.end(),
              [](const Event& l, const Event& r) { return l.key != r.key ? l.key > r.key : l.stamp > r.stamp; });
    for (const Event& e : m_events) m_pairCache->addOverlappingPair(handle, e.other);
    m_events.clear();
    for (Handle* k : m_candidates)
        if (k->m_min[2] > handle->m_max[2] && meets(k, 0) && meets(k, 1)) m_events.push_back({k->m_min[2], k->m_minStamp[2], k});
    std::sort(m_events.begin(), m_events.end(),
              [](const Event& l, const Event& r) { return l.key != r.key ? l.key > r.key : l.stamp > r.stamp; });
    for (const Event& e : m_events) m_pairCache->removeOverlappingPair(handle, e.other, dispatcher);

    place(handle);
    handle->m_treeProxy = m_tree->createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                              collisionFilterMask, dispatcher);
    return handle;
}

void hkpSweepBroadPhase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Handle* handle = static_cast<Handle*>(proxy);
    if (handle == nullptr || !handle->m_used) return;
    m_tree->destroyProxy(handle->m_treeProxy, dispatcher);
    handle->m_treeProxy = nullptr;
    m_pairCache->removeOverlappingPairsContainingProxy(handle, dispatcher);
    unplace(handle);
    handle->m_used = false;
    handle->m_nextFree = m_firstFree;
    m_firstFree = handle->m_uniqueId;
    --m_count;
}

void hkpSweepBroadPhase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
    Handle* handle = static_cast<Handle*>(proxy);
    handle->m_aabbMin = aabbMin;
    handle->m_aabbMax = aabbMax;
    uint16_t nmin[3], nmax[3];
    quantize(nmin, aabbMin, 0);
    quantize(nmax, aabbMax, 1);
    const uint16_t omin0 = handle->m_min[kSweepAxis];
    if (std::equal(nmin, nmin + 3, handle->m_min) && std::equal(nmax, nmax + 3, handle->m_max)) {
        m_tree->setAabb(handle->m_treeProxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    {
        // A body passed on one axis meets the box on the other two, each as it was or will be:
        // every body reported meets the union of the old and the new box.
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(handle->m_min[a], nmin[a]);
            hi[a] = std::max(handle->m_max[a], nmax[a]);
        }
        gather(handle, lo, hi);
    }

    // The library moves the edges axis by axis, each axis's minimum down, maximum up, minimum up,
    // maximum down, and reports a pair as an edge passes the other body's opposite edge while the
    // two meet on the other axes (those before this one already moved, those after not yet). Each
    // body passed is replayed here in the order its edge lay along the axis.
    const auto byAscending = [](const Event& l, const Event& r) { return l.key != r.key ? l.key < r.key : l.stamp < r.stamp; };
    const auto byDescending = [](const Event& l, const Event& r) { return l.key != r.key ? l.key > r.key : l.stamp > r.stamp; };
    for (int a = 0; a < 3; ++a) {
        const int omin = handle->m_min[a], omax = handle->m_max[a];
        const int dmin = nmin[a] - omin, dmax = nmax[a] - omax;
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        const auto meetsOthers = [handle, b, c](const Handle* k) {
            return k->m_max[b] >= handle->m_min[b] && handle->m_max[b] >= k->m_min[b] &&
                   k->m_max[c] >= handle->m_min[c] && handle->m_max[c] >= k->m_min[c];
        };
        if (dmin < 0) {
            m_events.clear();
            for (Handle* k : m_candidates)
                if (k->m_max[a] > nmin[a] && k->m_max[a] < omin && meetsOthers(k)) m_events.push_back({k->m_max[a], k->m_maxStamp[a], k});
            std::sort(m_events.begin(), m_events.end(), byDescending);
            for (const Event& e : m_events) m_pairCache->addOverlappingPair(handle, e.other);
        }
        if (dmax > 0) {
            m_events.clear();
            for (Handle* k : m_candidates)
                if (k->m_min[a] > omax && k->m_min[a] < nmax[a] && meetsOthers(k)) m_events.push_back({k->m_min[a], k->m_minStamp[a], k});
            std::sort(m_events.begin(), m_events.end(), byAscending);
            for (const Event& e : m_events) m_pairCache->addOverlappingPair(handle, e.other);
        }
        if (dmin > 0) {
            m_events.clear();
            for (Handle* k : m_candidates)
                if (k->m_max[a] > omin && k->m_max[a] < nmin[a] && meetsOthers(k)) m_events.push_back({k->m_max[a], k->m_maxStamp[a], k});
            std::sort(m_events.begin(), m_events.end(), byAscending);
            for (const Event& e : m_events) m_pairCache->removeOverlappingPair(handle, e.other, dispatcher);
        }
        if (dmax < 0) {
            m_events.clear();
            for (Handle* k : m_candidates)
                if (k->m_min[a] > nmax[a] && k->m_min[a] < omax && meetsOthers(k)) m_events.push_back({k->m_min[a], k->m_minStamp[a], k});
            std::sort(m_events.begin(), m_events.end(), byDescending);
            for (const Event& e : m_events) m_pairCache->removeOverlappingPair(handle, e.other, dispatcher);
        }
        if (dmin != 0) handle->m_minStamp[a] = ++m_stamp;
        if (dmax != 0) handle->m_maxStamp[a] = ++m_stamp;
        handle->m_min[a] = nmin[a];
        handle->m_max[a] = nmax[a];
    }

    const bool wide = handle->m_max[kSweepAxis] - handle->m_min[kSweepAxis] > m_narrowSpan;
    if (wide != handle->m_wide) {
        // Still in its old list, keyed by its old minimum: take it out as it was placed.
        const uint16_t moved = handle->m_min[kSweepAxis];
        handle->m_min[kSweepAxis] = omin0;
        unplace(handle);
        handle->m_min[kSweepAxis] = moved;
        place(handle);
    } else if (!wide) {
        m_narrowReach = std::max(m_narrowReach, handle->m_max[kSweepAxis] - handle->m_min[kSweepAxis]);
        // Bubble it to its new place by minimum: a step passes few neighbours.
        int slot = handle->m_slot;
        const uint16_t key = handle->m_min[kSweepAxis];
        while (slot > 0 && m_sorted[slot - 1].min[kSweepAxis] > key) {
            m_sorted[slot] = m_sorted[slot - 1];
            m_sorted[slot].handle->m_slot = slot;
            --slot;
        }
        while (slot + 1 < static_cast<int>(m_sorted.size()) && m_sorted[slot + 1].min[kSweepAxis] < key) {
            m_sorted[slot] = m_sorted[slot + 1];
            m_sorted[slot].handle->m_slot = slot;
            ++slot;
        }
        m_sorted[slot] = EntryOf(handle);
        handle->m_slot = slot;
    }
    m_tree->setAabb(handle->m_treeProxy, aabbMin, aabbMax, dispatcher);
}

void hkpSweepBroadPhase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void hkpSweepBroadPhase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
    m_tree->rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

// Box queries read the sorted list rather than the tree: a character's contact query is a small
// box, and the few entries of the list next to it lie together in memory, where a walk down a
// tree of every body misses the cache at nearly every node once the world holds a crowd. The
// quantized bounds hold the exact ones, so they pick out every body the box meets; each is then
// checked against its exact bounds. The wide bodies (the ground) come first.
void hkpSweepBroadPhase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                  btBroadphaseAabbCallback& callback) {
    aabbTestNear(nullptr, aabbMin, aabbMax, callback);
}

void hkpSweepBroadPhase::aabbTestNear(const btBroadphaseProxy* near, const btVector3& aabbMin,
                                      const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    uint16_t qmin[3], qmax[3];
    quantize(qmin, aabbMin, 0);
    quantize(qmax, aabbMax, 1);
    const auto meets = [&](const uint16_t* mn, const uint16_t* mx) {
        return mn[0] <= qmax[0] && mx[0] >= qmin[0] && mn[1] <= qmax[1] && mx[1] >= qmin[1] && mn[2] <= qmax[2] &&
               mx[2] >= qmin[2];
    };
    // As the tree's query, every body met is reported whatever the callback answers.
    const auto report = [&](Handle* h) {
        if (TestAabbAgainstAabb2(h->m_aabbMin, h->m_aabbMax, aabbMin, aabbMax)) callback.process(h);
    };
    for (Handle* h : m_wideList)
        if (meets(h->m_min, h->m_max)) report(h);
    const int a = kSweepAxis;
    const int from = static_cast<int>(qmin[a]) - m_narrowReach;
    const int n = static_cast<int>(m_sorted.size());
    int i = 0;
    // Only a handle of this broad phase's own pool is read.
    const auto at = reinterpret_cast<uintptr_t>(near), first = reinterpret_cast<uintptr_t>(m_handles.get());
    const Handle* self = near != nullptr && at >= first && at < first + sizeof(Handle) * static_cast<size_t>(m_maxHandles) &&
                                 (at - first) % sizeof(Handle) == 0
                             ? static_cast<const Handle*>(near)
                             : nullptr;
    if (self != nullptr && self->m_used && !self->m_wide && self->m_slot >= 0 && self->m_slot < n &&
        m_sorted[self->m_slot].handle == self) {
        // The first entry at or above from lies a few places from the body's own: walk there
        // rather than search the whole list, whose middle entries are seldom in the cache.
        i = self->m_slot;
        while (i > 0 && m_sorted[i - 1].min[a] >= from) --i;
        while (i < n && m_sorted[i].min[a] < from) ++i;
    } else {
        i = static_cast<int>(std::lower_bound(m_sorted.begin(), m_sorted.end(), from,
                                              [a](const Entry& e, int v) { return e.min[a] < v; }) -
                             m_sorted.begin());
    }
    for (; i < n && m_sorted[i].min[a] <= qmax[a]; ++i)
        if (meets(m_sorted[i].min, m_sorted[i].max)) report(m_sorted[i].handle);
}

void hkpSweepBroadPhase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = m_worldMin;
    aabbMax = m_worldMax;
}

void hkpSweepBroadPhase::resetPool(btDispatcher*) {
    if (m_count != 0) return;
    m_firstFree = 1;
    for (int i = 1; i < m_maxHandles; ++i) m_handles[i].m_nextFree = i + 1;
    m_handles[m_maxHandles - 1].m_nextFree = 0;
}
