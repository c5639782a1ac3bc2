/*
 * Keeps three cursors on a copied route in line with the agent's position and improves the route
 * while it is walked. Start resets everything and places the cursors; after that Step alternates
 * between issuing background tasks and collecting them. One round issues at most one node search,
 * for a nearby segment without a path, and one smoothing pass, for a segment that has one. Collect
 * writes the results into the route, and Advance then moves the cursors, so they are recomputed
 * after each change to the points. The ground tests only read these cursors and the flags of the
 * points they name.
 */
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"

#include <cmath>

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

namespace NvRouteNavigatorDetail {
zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The parameter of the point of a->b nearest p (clamped to the stretch) and its squared distance.
zk_float32 NearestOnStretch(const Vector4& p, const Vector4& a, const Vector4& b, zk_float32* distance) {
    // For a = (0,0,0), b = (4,0,0) and p = (5,0,0) the raw parameter is 20 / 16 = 1.25, clamped to
    // 1, with squared distance 1. When a and b coincide the division is skipped and t stays 0, so
    // the distance is that to a.
    const Vector4 d{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
    const zk_float32 dd = d.x * d.x + d.y * d.y + d.z * d.z;
    zk_float32 t = 0.0f;
    if (dd > 0.0f) {
        t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / dd;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    *distance = DistanceSquared(p, Vector4{a.x + d.x * t, a.y + d.y * t, a.z + d.z * t, 1.0f});
    return t;
}
}  // namespace NvRouteNavigatorDetail

void NvRouteNavigator::Start(const Vector4& goal, const Vector4& current, const NvRoute& route,
                             zk_float32 clearanceRadius, zk_uint32 capabilityBits, zk_float32 maxCost) {
    // Returns before anything is touched, so a route already being followed goes on unchanged.
    if (route.GetSegmentCount() <= 0) return;
    // Tasks of the previous route must go first: their results carry segment indices that mean
    // nothing in the new one.
    m_pending.Drop();
    m_refineSearch = nullptr;
    m_smoothingPass = nullptr;
    m_stateBits = 0;
    m_refineSegment = -1;
    m_smoothSegment = -1;
    m_stepState = kPlan;
    m_goalPosition = goal;
    m_maxCost = maxCost;
    m_capabilityBits = capabilityBits;
    m_clearanceRadius = clearanceRadius;
    m_route = route;
    m_current = NvRoute::MakeCursor(m_route.GetSegmentCount() - 1, 0);
    m_next = m_route.Next(m_current);
    m_afterNext = m_route.Next(m_next);
    m_stateBits |= kRouteActive;
    // Has to be set before Advance, which measures from this position and may already move past
    // the first points or find the agent arrived.
    m_currentPosition = current;
    Advance();
}

Vector4 NvRouteNavigator::GetNextPointOrGoal() const {
    return m_next == NvRoute::kNone ? m_goalPosition : m_route.Position(m_next);
}

bool NvRouteNavigator::IsNearKind(zk_int32 type) const {
    if (m_current == NvRoute::kNone) return false;
    const zk_uint32 k0 = KindOf(m_current);
    const zk_uint32 k1 = KindOf(m_next);
    const zk_uint32 k2 = KindOf(m_afterNext);
    const auto pairs = [&](zk_uint32 a, zk_uint32 b) {
        // The current point must be one of the two kinds; a pair formed by the two points ahead
        // alone does not count. A missing point has kind 0 and so matches neither.
        return (k0 == a && (k1 == b || k2 == b)) || (k0 == b && (k1 == a || k2 == a));
    };
    switch (type) {
        case 0:
            for (zk_int32 cursor : {m_current, m_next, m_afterNext}) {
                if (cursor == NvRoute::kNone) continue;
                const zk_uint32 flags = m_route.Flags(cursor);
                // Tests the full flags because 0x200 lies outside the 0x78 kind mask: 0x210
                // passes, 0x218 has kind 0x18 and fails, and 0x10 fails for lack of 0x200.
                if ((flags & 0x78u) == 0x10u && (flags & 0x200u) != 0) return true;
            }
            return false;
        case 1:
            return pairs(0x20u, 0x18u);
        case 2:
            return pairs(0x30u, 0x28u);
        default:
            return false;
    }
}

bool NvRouteNavigator::IsNextKind64() const { return m_next != NvRoute::kNone && KindOf(m_next) == 0x40u; }

// Chooses two neighbouring points in walking order around the first point of kind 0x20 among the
// three cursors. If that point is the current one and the next is not of the kind, the pair ends
// at the current point instead of starting there. At the end of the route, where no further point
// follows, the pair shifts back by one.
bool NvRouteNavigator::SlopePair(zk_int32* first, zk_int32* second) const {
    const zk_int32 a = m_current;
    const zk_int32 c = m_next;
    const zk_int32 e = m_afterNext;
    if (a == NvRoute::kNone) return false;
    const bool aSlope = KindOf(a) == 0x20u;
    const bool cSlope = KindOf(c) == 0x20u;
    const bool eSlope = KindOf(e) == 0x20u;
    if (!aSlope) {
        if (cSlope) {
            *first = e != NvRoute::kNone ? c : a;
            *second = e != NvRoute::kNone ? e : c;
            return true;
        }
        if (!eSlope) return false;
        const zk_int32 after = m_route.Next(e);
        *first = after != NvRoute::kNone ? e : c;
        *second = after != NvRoute::kNone ? after : e;
        return true;
    }
    if (c != NvRoute::kNone && cSlope) {
        *first = a;
        *second = c;
        return true;
    }
    // Prev may cross into the segment behind; at the very start of the route it gives kNone, and
    // the pair falls back to the current and next points.
    const zk_int32 previous = m_route.Prev(a);
    if (previous != NvRoute::kNone) {
        *first = previous;
        *second = a;
        return true;
    }
    if (c == NvRoute::kNone) return false;
    *first = a;
    *second = c;
    return true;
}

// The outputs follow walking order, not size: high is the height of the first point and low that
// of the second, so either may be the larger. That order is what lets IsDescending and IsAscending
// tell the direction.
bool NvRouteNavigator::SlopeHeights(zk_float32* high, zk_float32* low, zk_float32* before, bool* hasBefore) const {
    zk_int32 first = NvRoute::kNone;
    zk_int32 second = NvRoute::kNone;
    if (!SlopePair(&first, &second)) return false;
    *high = m_route.Position(first).y;
    *low = m_route.Position(second).y;
    const zk_int32 segment = NvRoute::SegmentOf(first);
    const zk_int32 point = NvRoute::PointOf(first);
    const NvRouteSegment& record = m_route.GetSegment(segment);
    *hasBefore = record.HasPath() && point > 0 && point < record.count;
    *before = *hasBefore ? m_route.Position(NvRoute::MakeCursor(segment, point - 1)).y : 0.0f;
    return true;
}

bool NvRouteNavigator::IsDescending() const {
    zk_float32 h = 0.0f, l = 0.0f, before = 0.0f;
    bool hasBefore = false;
    if (!SlopeHeights(&h, &l, &before, &hasBefore)) return false;
    // On a nearly level pair the point before decides. Heights 2.0 and 2.0 with 3.0 before them
    // count as descending, because the agent has just come down; without a point before, a level
    // pair is neither descending nor ascending.
    return h > l || (std::fabs(h - l) < 0.1f && hasBefore && before > h);
}

bool NvRouteNavigator::IsAscending() const {
    zk_float32 h = 0.0f, l = 0.0f, before = 0.0f;
    bool hasBefore = false;
    if (!SlopeHeights(&h, &l, &before, &hasBefore)) return false;
    return l > h || (std::fabs(h - l) < 0.1f && hasBefore && h > before);
}

// Returns true just in the step that issued tasks. While they run the cursors stand still, so the
// agent index handed to the smoothing pass still belongs to m_current when Collect reads it back.
// With nothing to issue, Advance runs in the same step.
bool NvRouteNavigator::Step(NvTaskManager& tasks) {
    if (m_stepState == kPlan) {
        if (RequestRefinement(tasks)) {
            m_stepState = kCollect;
            return true;
        }
    } else if (m_stepState == kCollect) {
        if (!m_pending.AllDone()) return false;
        Collect();
    }
    Advance();
    m_stepState = kPlan;
    return false;
}

bool NvRouteNavigator::RequestRefinement(NvTaskManager& tasks) {
    if (m_current == NvRoute::kNone || m_route.GetSegmentCount() == 0) return false;
    const NvNaviGraphWorld* world = GetWorld();
    const zk_int32 current = NvRoute::SegmentOf(m_current);
    bool issued = false;
    // Scans from the agent's segment towards the goal and takes the first one without a path or a
    // failed search whose start lies less than 5 units away (25 squared).
    for (zk_int32 s = current; s >= 0 && world != nullptr; --s) {
        NvRouteSegment& segment = m_route.GetSegment(s);
        if ((segment.stateBits & (NvRouteSegment::kPathPresent | NvRouteSegment::kSearchFailed)) != 0) continue;
        if (!(NvRouteNavigatorDetail::DistanceSquared(segment.startPosition, m_currentPosition) <
              kRefineDistanceSquared))
            continue;
        const NvNaviGraphParts* part = world->FindPart(NvPartKeyOf(segment.startElement));
        NvNaviNodePathFindingContext* search =
            part != nullptr && NvIsNodeId(segment.startElement) ? tasks.CreateNodePathFindingContext() : nullptr;
        if (search == nullptr) {
            // Nothing to search in: the agent keeps to the straight stretch between the gate nodes.
            segment.stateBits = static_cast<zk_uint16>((segment.stateBits & ~NvRouteSegment::kPathPresent) |
                                                       NvRouteSegment::kSearchFailed);
            break;
        }
        search->part = part;
        search->estimator = world->GetEstimator();
        search->SetEnds(segment.startElement, segment.endElement);
        search->originId = -1;
        search->capabilityBits = m_capabilityBits;
        search->maxCost = m_maxCost;
        // The pending list holds the context; m_refineSearch is just a pointer into it and must be
        // cleared whenever the list is dropped.
        m_pending.Add(search);
        m_refineSearch = search;
        m_stateBits |= kRefinementPending;
        m_refineSegment = s;
        issued = true;
        break;
    }
    // Independent of the scan above, so both kinds of task can be issued in one step. They cannot
    // meet on the same segment: this one requires a path, the other requires that there is none.
    for (zk_int32 s = current; s >= 0; --s) {
        NvRouteSegment& segment = m_route.GetSegment(s);
        if ((segment.stateBits & NvRouteSegment::kPathPresent) == 0 ||
            (segment.stateBits & NvRouteSegment::kSmoothed) != 0)
            continue;
        // The number of points ahead of the agent, which is also the agent's index in the
        // goal-first arrays: with 10 points and the agent at point 3 it is 6. Segments further on
        // are taken from their point 0.
        const zk_int32 left = s == current ? segment.count - NvRoute::PointOf(m_current) - 1 : segment.count - 1;
        const NvNaviGraphParts* part = world != nullptr ? world->FindPart(segment.partKey) : nullptr;
        NvNaviNodePathSmoothingContext* smoothing =
            left > 1 && segment.smoothingLimit >= 0 && part != nullptr ? tasks.CreateNodePathSmoothingContext() : nullptr;
        if (smoothing == nullptr) {
            // Marked as smoothed although no pass ran, so the next step's scan goes on to the
            // following segment instead of stopping here again.
            segment.stateBits |= NvRouteSegment::kSmoothed;
            m_stateBits &= ~kSmoothingPending;
            break;
        }
        const zk_int32 max = NvNaviNodePathSmoothingContext::kMaxNodes;
        const zk_int32 count = segment.count < max ? segment.count : max;
        smoothing->part = part;
        smoothing->estimator = world->GetEstimator();
        for (zk_int32 i = 0; i < count; ++i) {
            smoothing->nodes[i] = segment.nodes[static_cast<zk_size_t>(i)];
            smoothing->flags[i] = segment.flags[static_cast<zk_size_t>(i)];
        }
        smoothing->count = count;
        smoothing->agentIndex = left < max ? left : max - 1;
        smoothing->anchorIndex = segment.smoothingCursor < max ? segment.smoothingCursor : max - 1;
        smoothing->limit = segment.smoothingLimit < max ? segment.smoothingLimit : max - 1;
        smoothing->capabilityBits = m_capabilityBits;
        smoothing->clearanceRadius = m_clearanceRadius;
        m_pending.Add(smoothing);
        m_smoothingPass = smoothing;
        m_stateBits |= kSmoothingPending;
        m_smoothSegment = s;
        issued = true;
        break;
    }
    return issued;
}

// Writes finished results into the route. Both contexts are read here for the last time, so the
// pending list may be dropped only at the end.
void NvRouteNavigator::Collect() {
    if ((m_stateBits & kSmoothingPending) != 0 && m_smoothSegment >= 0 && m_smoothSegment < m_route.GetSegmentCount()) {
        NvRouteSegment& segment = m_route.GetSegment(m_smoothSegment);
        const NvNaviNodePathSmoothingContext* smoothing = m_smoothingPass;
        if (smoothing != nullptr && smoothing->state == NvTaskContext::kStateSucceeded && smoothing->part != nullptr) {
            segment.ReplacePoints(*smoothing->part, smoothing->nodes, smoothing->flags, smoothing->count);
            // The pass can remove points, so the cursor is rebuilt from the agent index it
            // returns: 8 remaining points with the agent at index 5 make point 2. The two cursors
            // ahead are left stale here, and Advance recomputes them right after.
            if (m_current != NvRoute::kNone && NvRoute::SegmentOf(m_current) == m_smoothSegment)
                m_current = NvRoute::MakeCursor(m_smoothSegment, smoothing->count - smoothing->agentIndex - 1);
            // Carrying these two back lets the next pass resume where this one stopped; passes
            // repeat until one reports that it has finished.
            segment.smoothingCursor = static_cast<zk_int16>(smoothing->anchorIndex);
            segment.smoothingLimit = static_cast<zk_int16>(smoothing->limit);
            if (smoothing->finished != 0) segment.stateBits |= NvRouteSegment::kSmoothed;
        } else {
            // A failed pass leaves the points as they are and ends smoothing for this segment.
            segment.stateBits |= NvRouteSegment::kSmoothed;
        }
    }
    if ((m_stateBits & kRefinementPending) != 0 && m_refineSegment >= 0 &&
        m_refineSegment < m_route.GetSegmentCount()) {
        NvRouteSegment& segment = m_route.GetSegment(m_refineSegment);
        const NvNaviNodePathFindingContext* search = m_refineSearch;
        if (search != nullptr && search->state == NvTaskContext::kStateSucceeded && search->part != nullptr) {
            // If the agent is on this segment, its cursor at point 0 now names the first node of
            // the path instead of the end position, and the Advance that follows walks on from
            // there.
            segment.SetPath(*search->part, search->nodes, search->triangles, search->pathLength);
            segment.stateBits = static_cast<zk_uint16>((segment.stateBits & ~NvRouteSegment::kSearchFailed) |
                                                       NvRouteSegment::kPathPresent);
        } else {
            segment.stateBits = static_cast<zk_uint16>((segment.stateBits & ~NvRouteSegment::kPathPresent) |
                                                       NvRouteSegment::kSearchFailed);
        }
    }
    // Clears just the two task bits; kRouteActive survives.
    m_stateBits &= ~(kSmoothingPending | kRefinementPending);
    m_refineSegment = -1;
    m_smoothSegment = -1;
    m_refineSearch = nullptr;
    m_smoothingPass = nullptr;
    m_pending.Drop();
}

// Walks a local cursor forward while the agent is better placed on the stretch beyond the next
// point, and stores it only when the walk stops. One call can pass several points, also across
// segments, but it never moves back. Arriving clears the three cursors and leaves the route itself
// in place.
void NvRouteNavigator::Advance() {
    using namespace NvRouteNavigatorDetail;
    if (m_current == NvRoute::kNone) return;
    // Within half a unit of the goal the route ends, even when points remain.
    if (DistanceSquared(m_currentPosition, m_goalPosition) < kArriveDistanceSquared) return Arrive();
    zk_int32 a = m_current;
    for (;;) {
        const zk_int32 g = m_route.Next(a);
        if (g == NvRoute::kNone) return Arrive();
        const Vector4 pa = m_route.Position(a);
        const Vector4 pg = m_route.Position(g);
        zk_float32 d = 0.0f;
        const zk_float32 t = NearestOnStretch(m_currentPosition, pa, pg, &d);
        const zk_int32 o = m_route.Next(g);
        if (o == NvRoute::kNone) {
            // No stretch follows to compare with, so the route ends once the agent's projection is
            // past 99 percent of the last stretch, or when that stretch is shorter than 0.1.
            if (t > 0.99f || DistanceSquared(pa, pg) < 0.01f) return Arrive();
            break;
        }
        // Within half a unit the point counts as reached without comparing stretches.
        if (!(DistanceSquared(m_currentPosition, pg) < kArriveDistanceSquared)) {
            zk_float32 beyond = 0.0f;
            const zk_float32 onward = NearestOnStretch(m_currentPosition, pg, m_route.Position(o), &beyond);
            // Moves on when the next stretch is nearer or this one is used up, provided the agent
            // projects past the corner. With points (0,0,0), (4,0,0), (4,0,4) and the agent at
            // (3.8,0,1), the squared distances are 1 and 0.04 and onward is 0.25, so the corner is
            // passed. Without the test on onward, an agent still short of the corner could skip
            // it.
            if (!((beyond < d || t > 0.999f) && onward > 0.0f)) break;
        }
        a = g;
    }
    m_current = a;
    m_next = m_route.Next(a);
    m_afterNext = m_route.Next(m_next);
}
