// Stand-in for: AI parts
// Recording stand-ins for the parts of the character AI that come later and what its script
// hosts, records and the noise board ask of the AI side:
//   - the calls the AI makes on its sense and navigation steps and what
//     its search controller hands on to the target searches and the candidate and watch upkeep
//     (ChrAiPartCall, SearchOrvaneStandIns);
//   - the AI's navigation controller and the small registry record its character keeps, as the
//     AI script's queries read them;
//   - what the AI script's queries about the AI itself read: the AI's memory (with the
//     sight test), range bands, and the few per-character facts the character does not publish
//     (its hostile-to-all byte, whether the camera has its bounds in view, its rank, current
//     attack, action state and state table, the state and body words S9, S20, S22 and B10, and
//     which of its two held items has a special attribute);
//   - what the noise board asks: the sound type of a source with the sound-type table's ignore
//     mark, the group number of a source and the relation test between a source and a listener
//     (a test installs the answers, AiSoundSourceAnswers).
// Each answers from public fields that tests set; what the AI and its parts are asked goes to the
// recorders a test installs (ChrAiStandInRecorder, ChrAiPartsStandInRecorder).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiDamageRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

class GameEntity;
class CharacterCtrl;
class CharacterMovementCtrl;
namespace ZKKR {
class ZKAllocator;
}
namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}
class ChrOrvaneCtrl;
class NvNaviGraphWorld;
class OrvaneData;
class SearchOrvaneCtrl;
class TargetRef;
class TargetCtrl;
class TargetBulletCtrl;
class BulletObject;
struct ChrAiSearchParam;
struct GameFrameRecord;

// The AI's navigation controller: its route state and points, and the tests of its route that
// belong to it (each answers its field; the obstacle tests only on an active, unfinished route
// and only while their option byte is on).
class ChrAiNavimeshCtrl {
public:
    // Obstacle test kinds.
    static constexpr zk_int32 kFirstObstacleKind = 4;
    static constexpr zk_int32 kLastObstacleKind = 6;

    virtual ~ChrAiNavimeshCtrl();

    bool IsActiveAndUnfinished() const { return !stopped && routeActive && !routeFinishedOrFailed; }
    // The route goal: the final goal point while the second-goal flag is set.
    const Vector4& GetRouteGoal() const { return secondGoal ? finalGoalPoint : goalPoint; }
    // The navigation area the entity stands in; -1 when unknown.
    virtual zk_int32 GetAreaOf(const GameEntity* entity) const;
    // False for kinds other than 4-6, with the kind's option byte off or off an active, unfinished
    // route; else the kind's answer.
    virtual bool TestObstacle(zk_int32 kind);
    virtual bool CanContinueRoute();
    virtual bool IsAboveGoal();
    // Records the area the character stands in now; true when it differs from the one recorded
    // before (the first check only records).
    virtual bool CheckAreaExit();
    virtual bool TestFinalGoal();
    // The triangle under a segment and the nearest one to a point; -1 (none) until navigation
    // lands, each search counted.
    virtual zk_int32 FindTriangleUnder(const Vector4& from, const Vector4& vector);
    virtual zk_int32 FindNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits, zk_int32 mode);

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

    // ---- The tests' answers (each test is recorded)
    zk_uint8 obstacleOptions[3] = {0, 0, 0};
    bool obstacleAnswers[3] = {false, false, false};
    bool canContinue = false;
    bool aboveGoal = false;
    bool finalGoalReached = false;
    zk_int32 recordedArea = -1;
    bool areaRecorded = false;

    // ---- What the AI's one-step script commands ask of the controller: the reachability test
    // (a scripted answer, every call recorded) and the route planners (each request recorded); the
    // step test is the moving commands' below.
    static constexpr zk_int32 kOptionCount = 16;
    static constexpr zk_int32 kOptionGimmick = 9;
    // The search target's position passes the point test or lies in the character's area or one
    // connected to it.
    virtual bool CanReachSearchTarget();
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
    void PlanRoute(const RoutePlan& plan);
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
    // Recorded.
    void RefreshAreaCosts();
    bool canReachSearchTarget = true;
    zk_uint8 options[kOptionCount] = {};
    bool routeFlag = false;

    // ---- The two tests of a step (a vector and a length) that the moving script commands run:
    // true for a length below kMinStepLength; otherwise the recorder's answer for the call (a
    // test's script by the call's number) when there is one, else the default (IsStepClear:
    // always true while the barrier test is off). Each call goes to the recorder with its step
    // and length.
    static constexpr zk_float32 kMinStepLength = 0.000001f;
    virtual bool IsStepClear(const Vector4& step, zk_float32 length);
    virtual bool IsStepOnMesh(const Vector4& step, zk_float32 length);
    bool barrierTestOn = true;
    bool stepClearDefault = true;
    bool stepOnMeshDefault = true;

    // ---- The edge information of the triangle under the character and the local tests on it.
    static constexpr zk_int32 kOptionSizeAwareEdges = 8;
    // Fills the edges of the triangle (a triangle id of the graph world): an edge is open when its
    // node is a gate node, or when fewer than two of its wings (the other two edges of the triangle
    // across it) are impassable. No edge information for a triangle of kind 0x100 or one the world
    // does not hold.
    void BuildEdgeInfo(zk_int32 triangle);
    // Whether a straight step in the x-z plane crosses no closed edge or closed wing; true without
    // edge information or for a distance below 1e-6.
    bool CanMoveStraight(const Vector4& direction, zk_float32 distance) const;
    // Whether a vertical probe through the point meets the known triangle.
    bool IsOnKnownTriangle(const Vector4& point) const;
    // A straight walk over the mesh from the triangle's centroid to the point, continued across at
    // most one gate.
    bool IsReachableThroughGate(zk_int32 triangle, const Vector4& point) const;
    // The capability bits of the local tests: the class index when option 8 is on, else 0.
    zk_uint32 GetLocalTestBits() const { return options[kOptionSizeAwareEdges] != 0 ? classIndex : 0u; }

    NvNaviGraphWorld* graphWorld = nullptr;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 classIndex = 0;
    zk_uint8 edgesValid = 0;
    Segment3 edges[3] = {};
    zk_uint8 edgeOpen[3] = {0, 0, 0};
    Segment3 wings[3][2] = {};
    zk_uint8 wingOpen[3][2] = {};
    Triangle3 triangleGeometry = {};
    zk_int32 underTriangle = -1;
    Triangle3 underGeometry = {};
};

// The small six-entry registry record that a character creates with itself; its second counter
// byte stays between 0 and 6.
struct ChrRegistryRecord {
    zk_uint8 counters[2] = {0, 0};
};

// The characters the AI remembers, and its sight test: whether the character can be seen from a
// point (every call is recorded; the characters in hidden fail it).
struct ChrAiMemory {
    bool Remembers(const CharacterCtrl* character) const;
    virtual ~ChrAiMemory();
    virtual bool CanSee(const Vector4& from, const CharacterCtrl* target);

    std::vector<const CharacterCtrl*> entries;
    std::vector<const CharacterCtrl*> hidden;
};

// At most 32 (lower, upper) distance pairs, and whether the AI target is valid for them.
struct ChrAiRangeBands {
    static constexpr zk_int32 kMaxBands = 32;
    struct Band {
        zk_float32 lower = 0.0f;
        zk_float32 upper = 0.0f;
    };
    // False once 32 are held.
    bool Add(zk_float32 lower, zk_float32 upper);
    Band bands[kMaxBands] = {};
    zk_int32 count = 0;
    bool targetValid = true;
};

// What the AI queries ask of a character that it does not publish yet. A character without an
// entry answers as one not hostile to all and out of view.
struct ChrAiCharacterFacts {
    zk_uint8 hostileToAll = 0;
    // The character's rank byte, its current attack, whether it is in an action and its state
    // table.
    zk_uint8 rank = 0;
    zk_int32 currentAttackId = -1;
    bool inAction = false;
    std::vector<zk_uint8> stateTable;
    // The state and body values the think step reads: the side-request byte (S1), the counter
    // word (B3), the two lock-release bytes (B2a, B2b; bit 1 read), the two hold words that keep
    // a team change waiting (B15, B16), and the counter the AI raises while its map object is in
    // state 6 (S23).
    zk_uint8 sideRequestState = 0;
    zk_uint32 counterWord = 0;
    zk_uint8 lockReleaseA = 0;
    zk_uint8 lockReleaseB = 0;
    zk_uint32 teamHoldA = 0;
    zk_uint32 teamHoldB = 0;
    zk_uint32 mapObjectFrames = 0;
    // The state and body words the scripts' reads take that no record of the character holds
    // yet (S20, S22, the flag word S9, B10), and the two-bit set the equipment data is to compute
    // for the two held items (bit 0 the first, bit 1 the second: the item has a special
    // attribute).
    zk_uint32 stateWordS20 = 0;
    zk_uint32 stateWordS22 = 0;
    zk_uint32 stateFlagsS9 = 0;
    zk_uint32 bodyWordB10 = 0;
    zk_uint8 heldSpecialItems = 0;
    // The sense part's cached sight test finds the character hidden from the AI.
    bool hiddenFromAi = false;

    // The facts of a character (null: none); Set copies them, Clear forgets them all.
    static const ChrAiCharacterFacts* Find(const CharacterCtrl* character);
    static void Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts);
    static void Clear();
};

// What the sound sources answer the noise board: a test's answers; without them no type is
// ignored, every source is in group 0 and every relation test passes.
class AiSoundSourceAnswers {
public:
    // The sources are never null here.
    virtual bool IsIgnored(const GameEntity* source) const = 0;
    virtual zk_int32 GetGroup(const GameEntity* source) const = 0;
    virtual bool PassesRelation(const GameEntity* source, const GameEntity* listener) const = 0;

protected:
    ~AiSoundSourceAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetAiSoundSourceAnswers(const AiSoundSourceAnswers* answers);

namespace AiSoundSources {
// Whether the sound-type table marks the source's type as ignored (false without a source).
bool IsIgnored(const GameEntity* source);
// The source's group number, 0-4 (0 without a source; other numbers count as 0).
zk_int32 GetGroup(const GameEntity* source);
// Whether the listener may hear the source.
bool PassesRelation(const GameEntity* source, const GameEntity* listener);
}  // namespace AiSoundSources

// The calls the AI makes on its parts that come later (groups, target attention, sense,
// navigation steps) and on its search controller.
enum class ChrAiPartCall {
    kSenseStep,
    kNavigationStep,
    kNavigationEnd,
    kNavigationReset,
    kSearchTarget,
    kSearchMapTarget,
    kSearchLocationRange,
    kSearchLocationAround,
    kSearchLinkLocation,
    kSearchLinkLocation2,
    kSearchWatches,
    kSearchCandidates,
};

// Where the character AI's calls that have no real work yet go: a test's control records them by
// AI; without one they go nowhere. An AI reports its destruction, so a later one at its address
// starts afresh.
class ChrAiStandInRecorder {
public:
    virtual void OnStateRandomDraw(const ChrAi* ai) = 0;
    // ai is the AI, or for the search calls its search controller.
    virtual void OnPartCall(const void* ai, ChrAiPartCall call) = 0;
    virtual void OnDestroyed(const ChrAi* ai) = 0;

protected:
    ~ChrAiStandInRecorder() = default;
};

// Installs the recorder (not owned; null: none).
void SetChrAiStandInRecorder(ChrAiStandInRecorder* recorder);

// What the AI reads of the world that has not landed: the character's facts (ChrAiCharacterFacts),
// a bullet's kind from its parameter type and its target's construction word, whether an entity
// is a map entity; and where its calls on the later parts go.
namespace ChrAiStandInCalls {
void Part(const void* ai, ChrAiPartCall call);
void OnDestroyed(const ChrAi* ai);
zk_uint8 Rank(const CharacterCtrl* character);
zk_int32 CurrentAttackId(const CharacterCtrl* character);
bool IsCharacterInAction(const CharacterCtrl* character);
// 0 without a table or beyond its end.
zk_uint8 StateTableByte(const CharacterCtrl* character, zk_int32 index);
// The think step's values (0 without facts) and the AI's raise of S23 (nothing without facts).
zk_uint8 SideRequestState(const CharacterCtrl* character);
bool AdvancesStateCounter(const CharacterCtrl* character);
bool ReleasesActionLock(const CharacterCtrl* character);
bool HoldsTeamChange(const CharacterCtrl* character);
void CountMapObjectFrame(const CharacterCtrl* character);
// The kind without a bullet parameter table: fallback.
zk_int32 BulletSourceKind(const BulletObject* bullet, zk_int32 fallback);
zk_int32 BulletConstructionWord(const TargetBulletCtrl* bullet);
bool IsMapEntity(const GameEntity* entity);
}  // namespace ChrAiStandInCalls

// The heap AIs live on.
ZKKR::ZKAllocator* GetAiHeapAllocator();

// What the AI's target memory hands on to the target searches, the candidate and watch upkeep,
// the sense part's cached sight test and the event system, none of which has landed:
// each search and upkeep call is recorded (ChrAiPartCall, by search controller) and does nothing;
// the sight test answers the target character's facts (hiddenFromAi); the event system's AI
// target is what a test installs (none by default).
namespace SearchOrvaneStandIns {
void SearchTarget(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void SearchMapTarget(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void SearchLocationRange(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void SearchLocationAround(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void TargetLinkLocation(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void TargetLinkLocation2(SearchOrvaneCtrl* search, const Orvane::OrvaneEvent& event);
void UpdateWatches(SearchOrvaneCtrl* search, zk_float32 dt);
void UpdateCandidates(SearchOrvaneCtrl* search, zk_float32 dt);
bool IsTargetHiddenCached(const ChrAi* ai, const TargetRef& target);
TargetCtrl* EventAiTarget();
void SetEventAiTarget(TargetCtrl* target);
}  // namespace SearchOrvaneStandIns

// Where what the AI's records, navigation and search controllers are asked goes: a test's
// control records it by part; without one it goes nowhere. A part reports its destruction, so a
// later one at its address starts afresh.
class ChrAiPartsStandInRecorder {
public:
    // The navigation controller's counted tests.
    enum class NavigationTest { kContinue, kGoalHeight, kAreaExit, kFinalGoal, kReach, kAreaCostRefresh, kTriangleSearch };
    virtual void OnNavigationTest(const ChrAiNavimeshCtrl* navigation, NavigationTest test) = 0;
    // The route plan as kept (with the gimmick option at the time).
    virtual void OnRoutePlan(const ChrAiNavimeshCtrl* navigation, const ChrAiNavimeshCtrl::RoutePlan& plan) = 0;
    // A step test of the navigation controller (onMesh: the mesh test, else the clear test);
    // answers for the call, fallback when nothing is scripted for it.
    virtual bool OnStepTest(const ChrAiNavimeshCtrl* navigation, bool onMesh, const Vector4& step,
                            zk_float32 length, bool fallback) = 0;
    virtual void OnSightTest(const ChrAiMemory* memory, const Vector4& from, const CharacterCtrl* target) = 0;
    virtual void OnDestroyed(const void* part) = 0;

protected:
    ~ChrAiPartsStandInRecorder() = default;
};

// Installs the recorder (not owned; null: none).
void SetChrAiPartsStandInRecorder(ChrAiPartsStandInRecorder* recorder);
