// The route navigator entity: holds a copy of a planned route and, frame by frame, tells the path
// follower where its agent stands on it (the current point, the next and the one after) and what
// kind of ground lies ahead. Shortly before the agent reaches a part whose stretch is only a line
// between two gate nodes it refines that stretch with a node search. Main thread only; the
// follower writes the agent's position before the system's update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvRoute.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

class NvRouteNavigator : public NvEntity {
public:
    static constexpr zk_uint32 kSmoothingPending = 1;
    static constexpr zk_uint32 kRefinementPending = 2;
    static constexpr zk_uint32 kRouteActive = 4;
    // A stretch is refined once its start lies this close (squared).
    static constexpr zk_float32 kRefineDistanceSquared = 25.0f;
    // The agent has reached a point or the goal this close (squared).
    static constexpr zk_float32 kArriveDistanceSquared = 0.25f;

    explicit NvRouteNavigator(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}

    // Nothing for a route without segments; otherwise takes a copy and walks to the first point.
    void Start(const Vector4& goal, const Vector4& current, const NvRoute& route, zk_float32 clearanceRadius,
               zk_uint32 capabilityBits, zk_float32 maxCost);
    void SetCurrentPosition(const Vector4& position) { m_currentPosition = position; }

    // -1 as the current cursor: arrived, or no route.
    zk_int32 CurrentCursor() const { return m_current; }
    zk_int32 NextPointCursor() const { return m_next; }
    zk_int32 AfterNextCursor() const { return m_afterNext; }
    const NvRoute& GetRoute() const { return m_route; }
    Vector4 GetNextPointOrGoal() const;
    const Vector4& GetGoalPosition() const { return m_goalPosition; }
    zk_float32 GetClearanceRadius() const { return m_clearanceRadius; }
    zk_uint32 GetCapabilityBits() const { return m_capabilityBits; }
    zk_float32 GetMaxCost() const { return m_maxCost; }
    zk_uint32 GetStateBits() const { return m_stateBits; }

    // Type 0: a point near has kind 0x10 with flag 0x200; 1: the current point is of kind 0x20 or
    // 0x18 and one of the two ahead of the other; 2: the same with 0x30 and 0x28.
    bool IsNearKind(zk_int32 type) const;
    bool IsNextKind64() const;
    // Whether the stretch of kind 0x20 ahead goes down or up.
    bool IsDescending() const;
    bool IsAscending() const;

    bool Step(NvTaskManager& tasks) override;

private:
    enum StepState : zk_int32 { kPlan = 0, kCollect = 1, kAdvance = 2 };

    // True when it issued a task.
    bool RequestRefinement(NvTaskManager& tasks);
    void Collect();
    void Advance();
    void Arrive() { m_current = m_next = m_afterNext = NvRoute::kNone; }
    zk_uint32 KindOf(zk_int32 cursor) const { return cursor == NvRoute::kNone ? 0u : (m_route.Flags(cursor) & 0x78u); }
    // The pair of points the slope tests compare; false when there is none.
    bool SlopePair(zk_int32* first, zk_int32* second) const;
    // The heights of the pair's points and of the point before the first in its segment (none for
    // point 0).
    bool SlopeHeights(zk_float32* high, zk_float32* low, zk_float32* before, bool* hasBefore) const;

    NvRoute m_route;
    zk_uint32 m_capabilityBits = 0;
    zk_float32 m_maxCost = 3.4028235e38f;
    Vector4 m_goalPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 m_clearanceRadius = 0.3f;
    zk_int32 m_current = NvRoute::kNone;
    zk_int32 m_next = NvRoute::kNone;
    zk_int32 m_afterNext = NvRoute::kNone;
    Vector4 m_currentPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 m_stateBits = 0;
    zk_int32 m_refineSegment = -1;
    zk_int32 m_smoothSegment = -1;
    zk_int32 m_stepState = kPlan;
    NvPendingList m_pending;
    // The contexts of this step's requests, held by the pending list until it drops them.
    const NvNaviNodePathFindingContext* m_refineSearch = nullptr;
    const NvNaviNodePathSmoothingContext* m_smoothingPass = nullptr;
};
