// Recording stand-ins for the AI's navigation controller, its formation record, its placement in
// the map layout and the small registry record its character keeps, as the AI script's queries
// read them. Each answers from public fields that tests set and counts what it was asked.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrAi;
class GameEntity;

// The AI's navigation controller: its route state and points, and the tests of its route that
// belong to it (each answers its field; the obstacle tests only on an active, unfinished route
// and only while their option byte is on).
class ChrAiNavimeshCtrl {
public:
    // Obstacle test kinds.
    static constexpr zk_int32 kFirstObstacleKind = 4;
    static constexpr zk_int32 kLastObstacleKind = 6;

    virtual ~ChrAiNavimeshCtrl() = default;

    bool IsActiveAndUnfinished() const { return !stopped && routeActive && !routeFinishedOrFailed; }
    // The route goal: the final goal point while the second-goal flag is set.
    const Vector4& GetRouteGoal() const { return secondGoal ? finalGoalPoint : goalPoint; }
    // The navigation area the entity stands in; -1 when unknown.
    virtual zk_int32 GetAreaOf(const GameEntity* entity) const;
    // False for kinds other than 4-6, with the kind's option byte off or off an active, unfinished
    // route; else the kind's answer.
    virtual bool TestObstacle(zk_int32 kind);
    virtual bool CanContinueRoute() {
        ++continueTests;
        return canContinue;
    }
    virtual bool IsAboveGoal() {
        ++goalHeightTests;
        return aboveGoal;
    }
    // Records the area the character stands in now; true when it differs from the one recorded
    // before (the first check only records).
    virtual bool CheckAreaExit();
    virtual bool TestFinalGoal() {
        ++finalGoalTests;
        return finalGoalReached;
    }

    // ---- Route state
    bool stopped = false;
    bool routeActive = false;
    bool routeFinishedOrFailed = false;
    bool secondGoal = false;
    bool hasGoalNode = false;
    Vector4 goalPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 finalGoalPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 goalArea = -1;
    Vector4 nextPathPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    // The character's area and node, and the exit of its area toward the next path point.
    zk_int32 currentArea = -1;
    bool hasCurrentNode = false;
    Vector4 currentNodePosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 areaExitPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    // How sharply the route turns at the next path point (radians, 0 for straight on), which the
    // path-following commands slow down for; the field below.
    virtual zk_float32 GetTurnAtNextPathPoint() const { return turnAtNextPathPoint; }
    zk_float32 turnAtNextPathPoint = 0.0f;
    // Entities with a known area.
    struct EntityArea {
        const GameEntity* entity = nullptr;
        zk_int32 area = -1;
    };
    std::vector<EntityArea> entityAreas;

    // ---- The tests' answers and counts
    zk_uint8 obstacleOptions[3] = {0, 0, 0};
    bool obstacleAnswers[3] = {false, false, false};
    std::vector<zk_int32> obstacleKinds;
    bool canContinue = false;
    bool aboveGoal = false;
    bool finalGoalReached = false;
    zk_int32 recordedArea = -1;
    bool areaRecorded = false;
    zk_int32 continueTests = 0;
    zk_int32 goalHeightTests = 0;
    zk_int32 areaExitChecks = 0;
    zk_int32 finalGoalTests = 0;

    // ---- What the AI's one-step script commands ask of the controller: the reachability test
    // (a scripted answer, every call counted) and the route planners (each request kept); the
    // step test is the moving commands' below.
    static constexpr zk_int32 kOptionCount = 16;
    static constexpr zk_int32 kOptionGimmick = 9;
    // The search target's position passes the point test or lies in the character's area or one
    // connected to it.
    virtual bool CanReachSearchTarget() {
        ++reachTests;
        return canReachSearchTarget;
    }
    // What a route is planned to.
    enum class RouteGoal { kPoint, kPlacementArea, kNode, kArea, kWaypoint, kFormationPoint, kRefresh };
    struct RoutePlan {
        RouteGoal goal = RouteGoal::kPoint;
        zk_int32 kind = -1;
        zk_int32 steps = 0;
        Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_int32 a = 0;
        zk_int32 b = 0;
        zk_float32 radius = 0.0f;
        zk_int32 candidates = 0;
        // Option byte 9 while the route was planned.
        bool gimmickOption = false;
    };
    void PlanRoute(const RoutePlan& plan) {
        RoutePlan kept = plan;
        kept.gimmickOption = GetOption(kOptionGimmick);
        routePlans.push_back(kept);
    }
    // Option bytes 4-6 are the obstacle tests' (obstacleOptions); an index outside 0-15 reads off
    // and writes nothing.
    bool GetOption(zk_int32 index) const {
        if (index >= kFirstObstacleKind && index <= kLastObstacleKind)
            return obstacleOptions[index - kFirstObstacleKind] != 0;
        return index >= 0 && index < kOptionCount && options[index] != 0;
    }
    void SetOption(zk_int32 index, bool on) {
        if (index >= kFirstObstacleKind && index <= kLastObstacleKind)
            obstacleOptions[index - kFirstObstacleKind] = on ? 1 : 0;
        else if (index >= 0 && index < kOptionCount)
            options[index] = on ? 1 : 0;
    }
    void RefreshAreaCosts() { ++areaCostRefreshes; }
    zk_int32 reachTests = 0;
    bool canReachSearchTarget = true;
    std::vector<RoutePlan> routePlans;
    zk_uint8 options[kOptionCount] = {};
    bool routeFlag = false;
    zk_int32 areaCostRefreshes = 0;

    // ---- The two tests of a step (a vector and a length) that the moving script commands run:
    // true for a length below kMinStepLength; otherwise the answer scripted for the call's number
    // (counting every call) when there is one, else the default (IsStepClear: always true while
    // the barrier test is off). Each call is kept with its step and length.
    static constexpr zk_float32 kMinStepLength = 0.000001f;
    struct StepTest {
        Vector4 step = {0.0f, 0.0f, 0.0f, 0.0f};
        zk_float32 length = 0.0f;
    };
    virtual bool IsStepClear(const Vector4& step, zk_float32 length);
    virtual bool IsStepOnMesh(const Vector4& step, zk_float32 length);
    bool barrierTestOn = true;
    bool stepClearDefault = true;
    bool stepOnMeshDefault = true;
    std::vector<bool> stepClearScript;
    std::vector<bool> stepOnMeshScript;
    std::vector<StepTest> stepClearTests;
    std::vector<StepTest> stepOnMeshTests;
};

// A formation group: its members in order (each an AI with a formation record), four byte values,
// the leader, the anchor entity and a flags byte.
struct ChrAiFormationGroup {
    std::vector<ChrAi*> members;
    zk_uint8 values[4] = {0, 0, 0, 0};
    ChrAi* leader = nullptr;
    GameEntity* anchor = nullptr;
    zk_uint8 flags = 0;
};

// The AI's membership in a formation group: its slot number and its offset from the leader.
struct ChrAiFormation {
    // The leader's position plus the offset; the leader's own position for the leader or with the
    // offset flag clear; the origin without group (or without a leader's character).
    Vector4 GetFormationPoint(const ChrAi& self) const;

    ChrAiFormationGroup* group = nullptr;
    zk_int16 slot = 0;
    Vector4 offset = {0.0f, 0.0f, 0.0f, 0.0f};
    bool useOffset = false;
};

// An entity of the map layout as the AI sees it: flags (bit 2 asked by the AI), its group byte,
// four bytes for scripts and whether its state says removed.
struct ChrAiPlacedEntity {
    zk_uint32 flags = 0;
    zk_uint8 group = 0;
    zk_uint8 scriptBytes[4] = {0, 0, 0, 0};
    bool removed = false;
};

// The AI character's entry in the map layout: the placed entity and the layout's other placed
// entities, four event-flag ids, a float, a byte, a second float, two event-value references and
// two event-entity references in the event entity table of its map block; its anchor.
struct ChrAiPlacement {
    ChrAiPlacedEntity* entity = nullptr;
    // Every placed entity of the layout (the AI's own among them), not owned.
    std::vector<const ChrAiPlacedEntity*> layout;
    zk_int32 eventFlagIds[4] = {0, 0, 0, 0};
    zk_float32 floatValue = 0.0f;
    zk_uint8 byteValue = 0;
    zk_float32 secondFloat = 0.0f;
    zk_int32 eventValueRefs[2] = {0, 0};
    zk_int32 eventEntityRefs[2] = {0, 0};
    zk_int32 mapBlock = 0;
    Vector4 anchorPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 anchorDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    // ---- The AI's placement link as its script commands use it: the two navigation nodes of its
    // route, the notices it was given and how often it recomputed from a new anchor.
    zk_int32 routeNodes[2] = {-1, -1};
    zk_int32 notices = 0;
    zk_int32 recomputes = 0;
};

// The small six-entry registry record that a character creates with itself; its second counter
// byte stays between 0 and 6.
struct ChrRegistryRecord {
    zk_uint8 counters[2] = {0, 0};
};
