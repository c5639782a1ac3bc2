// The route planner entity: turns a request to go from one triangle to another into a route. Within
// one part it runs one node search; across parts it searches from the goal node to the goal part's
// gates, from the start node to the start part's gates and over the gates between them, and keeps
// only the start part's node path (the navigator refines the rest as the agent gets there). An
// escape request finds the cheapest way from a triangle to any gate of its part. Requests are
// picked up by the next Step; searches run as navigation tasks. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvRoute.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

class NvNaviGraphParts;

class NvRoutePlanner : public NvEntity {
public:
    static constexpr zk_uint32 kRequestNew = 1;
    static constexpr zk_uint32 kRequestFinished = 2;
    static constexpr zk_uint32 kRequestFailed = 4;
    static constexpr zk_uint32 kRequestEscape = 8;
    // The most goal-side and start-side searches whose results are kept.
    static constexpr zk_int32 kMaxKeptGates = 32;

    enum State : zk_int32 {
        kIdle = 0,
        kSinglePart = 1,
        kStartSide = 2,
        kGoalSide = 3,
        kGateSearch = 4,
        kEscape = 5,
    };

    explicit NvRoutePlanner(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}

    void RequestPath(zk_int32 startId, zk_int32 goalId, zk_uint32 capabilityBits, zk_float32 maxCost);
    void RequestEscape(zk_int32 startId, zk_uint32 capabilityBits, zk_float32 maxCost);
    // Finishes the request as failed without searching.
    void SetUnreachable(zk_int32 startId, zk_int32 goalId, zk_uint32 capabilityBits, zk_float32 maxCost);

    bool IsFinished() const { return (m_requestBits & kRequestFinished) != 0; }
    bool IsFailed() const { return (m_requestBits & kRequestFailed) != 0; }
    zk_uint32 GetRequestBits() const { return m_requestBits; }
    const NvRoute& GetRoute() const { return m_route; }
    void ClearRoute() { m_route.Clear(); }
    zk_int32 GetStartId() const { return m_startId; }
    zk_int32 GetGoalId() const { return m_goalId; }
    zk_uint32 GetCapabilityBits() const { return m_capabilityBits; }
    zk_float32 GetMaxCost() const { return m_maxCost; }
    zk_int32 GetState() const { return m_state; }
    // The goal element's node position or triangle centroid; (0, 0, 0, 0) for anything else.
    Vector4 GetGoalPosition() const;

    bool Step(NvTaskManager& tasks) override;

private:
    struct StartGateRecord {
        zk_int32 gateId = -1;
        // The gate's candidate node the search went to.
        zk_int32 targetNode = -1;
        bool found = false;
        zk_float32 cost = 0.0f;
        zk_int16 nodes[NvNaviNodePathFindingContext::kMaxPath] = {};
        zk_int16 triangles[NvNaviNodePathFindingContext::kMaxPath] = {};
        zk_int32 length = 0;
    };

    void BeginRequest(NvTaskManager& tasks);
    void BeginSinglePart(NvTaskManager& tasks, const NvNaviGraphParts& startPart, const NvNaviGraphParts& goalPart);
    void BeginMultiPart(NvTaskManager& tasks, const NvNaviGraphParts& startPart, const NvNaviGraphParts& goalPart);
    void BeginEscape(NvTaskManager& tasks);
    // State 3 done: the start-side searches; true when some were issued.
    bool IssueStartSide(NvTaskManager& tasks);
    void IssueGateSearch(NvTaskManager& tasks);
    void BuildMultiPartRoute();
    void FinishEscape();
    void FinishSinglePart();
    NvNaviNodePathFindingContext* IssueNodeSearch(NvTaskManager& tasks, const NvNaviGraphParts& part, zk_int32 from,
                                                  zk_int32 to, zk_int32 origin, zk_uint32 bits);
    void Fail();
    void Succeed();

    zk_uint32 m_requestBits = 0;
    zk_int32 m_startId = -1;
    zk_int32 m_goalId = -1;
    zk_uint32 m_capabilityBits = 0;
    zk_float32 m_maxCost = 3.4028235e38f;
    NvRoute m_route;
    std::vector<StartGateRecord> m_startGates;
    // Goal-side gate ids: while state 3 runs one per search issued, then those whose search succeeded.
    std::vector<zk_int32> m_goalGates;
    zk_int32 m_startNode = -1;
    zk_int32 m_goalNode = -1;
    Vector4 m_startCentroid{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_goalCentroid{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 m_state = kIdle;
    NvPendingList m_pending;
};
