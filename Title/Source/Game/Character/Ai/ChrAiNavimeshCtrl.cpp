// The path follower: route requests to the AI's route planner, the navigator started on the
// finished plan, the point to steer to, and the triangle under the character.
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ChrAiNavimeshCtrlDetail {
// LogicComParam bytes that switch options on.
constexpr zk_size_t kRowDoors = 51;
constexpr zk_size_t kRowLadders = 52;
constexpr zk_size_t kRowCrossings = 53;
// Indexed by option number. Entry 8 is 0, so that option never changes the capability bits.
constexpr zk_uint32 kOptionBits[ChrAiNavimeshCtrl::kFollowerOptionCount] = {0x300, 0x40,   0x80,   0x400, 0x20,
                                                                            0x10,  0x2000, 0x4000, 0,     0x08};
// The bits a goal triangle must be passable for: the class index beside these.
constexpr zk_uint32 kGoalPassBits = 0x7F8;

// Looked up on each call and not kept, so Finalize can tell whether the system in place is still
// the one Initialize used. Null without a game world.
NvNavigationSystem* Navigation() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetNavigationSystem() : nullptr;
}

// The general-location category that names AI move targets.
constexpr zk_uint8 kMoveTargetCategory = 5;

// The first target of a map-object (kind 2) or general-location (kind 3) search from the point, or
// null. The sensor lives on the temporary heap for the search.
TargetCtrl* FindGoalTarget(zk_int32 type, const Vector4& from, zk_int32 a, zk_int32 b) {
    // The sensor's result list lives on the temporary heap.
    GameSensor sensor(GetTempHeapAllocator());
    // The map-object search takes a and b as its range. The location search uses only a, passes -1
    // as the upper end and ignores b.
    if (type == 2) {
        GameSensorMapObjectQuery query;
        query.flags = kGameSensorTargetableOnly | kGameSensorSortByDistance;
        query.origin[0] = from.x;
        query.origin[1] = from.y;
        query.origin[2] = from.z;
        query.rangeLow = a;
        query.rangeHigh = b;
        // Only objects no character owns.
        query.entitySwitch = 1;
        query.entity = nullptr;
        sensor.SearchMapObjects(query);
    } else {
        GameSensorMapLocationQuery query;
        // Only the map-object query asks for sorting by distance; for locations the front result
        // is simply the sensor's first.
        query.flags = kGameSensorTargetableOnly;
        query.origin[0] = from.x;
        query.origin[1] = from.y;
        query.origin[2] = from.z;
        query.rangeLow = a;
        query.rangeHigh = -1;
        query.firstIdSwitch = 1;
        query.firstId = kMoveTargetCategory;
        sensor.SearchMapLocations(query);
    }
    return sensor.GetResults().empty() ? nullptr : sensor.GetResults().front();
}

zk_float32 DistanceSq(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace ChrAiNavimeshCtrlDetail

ChrAiNavimeshCtrl::ChrAiNavimeshCtrl() { options[kOptionSizeAwareEdges] = 1; }

// Combines the class index with the bits of each option that is on. Class index 2 with options 0
// and 1 on gives 2 | 0x300 | 0x40 = 0x342. Planning, triangle searches and the graph's cost
// profile all work from such a value, so changing an option changes what each of them accepts.
zk_uint32 ChrAiNavimeshCtrl::CapabilityBits(zk_uint32 classIndex, const zk_uint8* optionBytes) {
    zk_uint32 bits = classIndex;
    for (zk_int32 i = 0; i < kFollowerOptionCount; ++i)
        if (optionBytes[i] != 0) bits |= ChrAiNavimeshCtrlDetail::kOptionBits[i];
    return bits;
}

// Copes with a missing navigation system, AI, logic row or character: whatever cannot be set up
// keeps its earlier value, and the result is true all the same. The other methods therefore check
// the planner, the navigator and the graph world for null themselves.
bool ChrAiNavimeshCtrl::Initialize(ChrAi* ai) {
    using namespace ChrAiNavimeshCtrlDetail;
    owner = ai;
    NvNavigationSystem* navigation = Navigation();
    if (navigation != nullptr) {
        graphWorld = navigation->GetGraphWorld();
        // The null checks let Initialize run twice without making a second planner or navigator.
        if (planner == nullptr) planner = navigation->CreateEntity<NvRoutePlanner>(16);
        if (navigator == nullptr) navigator = navigation->CreateEntity<NvRouteNavigator>(16);
    }
    if (const zk_uint8* row = ai != nullptr ? ai->GetLogicRow() : nullptr) {
        options[kOptionLadders] = row[kRowLadders] != 0 ? 1 : 0;
        options[kOptionDoors] = row[kRowDoors] != 0 ? 1 : 0;
        options[kOptionCrossings] = row[kRowCrossings] != 0 ? 1 : 0;
    }
    options[kOptionAlwaysOn] = 1;
    options[kOptionDrops] = 1;
    options[5] = options[6] = options[7] = 0;
    CharacterCtrl* character = ai != nullptr ? ai->GetCharacter() : nullptr;
    if (character != nullptr && character->GetCommonRow() != nullptr)
        classIndex = GetNaviTypeCode(ReadRow(character->GetCommonRow(), ChrCommonParamRow::kNaviSearch));
    GameWorld* game = GetGameWorld();
    const zk_uint32 r = game != nullptr ? game->GetRandom().Next() : 0u;
    // r % 61 lies between 0 and 60, so r = 130 adds 8 Updates to the minimum delay. Characters
    // initialised together thus tend to register their profiles in different frames. Without a
    // game world r is 0 and the minimum applies.
    registerDelay = kMinRegisterDelay + static_cast<zk_int32>(r % 61u);
    // Has to follow the option and class index assignments above, because these are the bits
    // Update registers when the delay runs out.
    registeredBits = GetCapabilityBits();
    return true;
}

// Order matters here. Clearing triangleFresh makes the first GetCurrentTriangle of the frame read
// the location again, while later calls reuse the result. Position, radius and velocity must be
// fetched before the look-ahead point and the triangle geometry, which are both computed from
// them.
void ChrAiNavimeshCtrl::Update(zk_float32 dt) {
    frameByte = 0;
    triangleFresh = 0;
    if (CharacterCtrl* character = owner != nullptr ? owner->GetCharacter() : nullptr) {
        character->GetPosition(&position);
        const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
        // A radius of 0 does no harm further on, as GetLookAheadPoint and ClearanceRadius each
        // apply a lower bound.
        bodyRadius = proxy != nullptr ? proxy->GetRadius() : 0.0f;
        const CharacterActionCtrl* action = character->GetActionCtrl();
        wantedVelocity = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (profileRegistered == 0 && graphWorld != nullptr) {
        // Counts Updates, not seconds, and only while there is a graph world. A delay of 3
        // registers on the third Update.
        if (--registerDelay <= 0) {
            graphWorld->RegisterProfile(registeredBits);
            profileRegistered = 1;
        }
    }
    // Both timers just keep falling below zero. Their readers test for a negative value, so
    // nothing has to stop or reset them here.
    underRetryTime -= dt;
    replanTime -= dt;
    if (navigator != nullptr) navigator->SetCurrentPosition(GetLookAheadPoint());
    UpdateTriangleGeometry();
}

void ChrAiNavimeshCtrl::RefreshAreaCosts() {
    const zk_uint32 bits = GetCapabilityBits();
    // Before the delayed registration, only the bits it will register change: an option a script
    // sets at spawn then reaches the graph's link costs too.
    if (profileRegistered == 0) {
        registeredBits = bits;
        return;
    }
    if (graphWorld == nullptr || bits == registeredBits) return;
    // Register the new profile before releasing the old, so the graph never drops link costs that
    // both share.
    graphWorld->RegisterProfile(bits);
    graphWorld->ReleaseProfile(registeredBits);
    // Must match what the graph holds, because Finalize releases exactly these bits.
    registeredBits = bits;
}

// The planner, the navigator and the profile are given back by Finalize, not here, so Finalize has
// to run before destruction.
ChrAiNavimeshCtrl::~ChrAiNavimeshCtrl() = default;

zk_int32 ChrAiNavimeshCtrl::FindTriangleUnder(const Vector4& from, const Vector4& vector) {
    return SearchTriangleUnder(from, vector);
}

zk_int32 ChrAiNavimeshCtrl::FindNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits, zk_int32) {
    return SearchNearestTriangle(point, radius, bits);
}

// Comes from the last request that had both a start and a goal triangle. A request refused for
// lack of one leaves the old area in place, and ResetGoal brings back -1.
zk_int32 ChrAiNavimeshCtrl::GetGoalArea() const { return lastGoal != -1 ? NvPartKeyOf(lastGoal) : -1; }

zk_int32 ChrAiNavimeshCtrl::GetAreaOf(const GameEntity* entity) const {
    const NaviGraphLocationComponent* location =
        entity != nullptr ? entity->FindComponent<NaviGraphLocationComponent>() : nullptr;
    const zk_int32 triangle = location != nullptr ? location->GetLocationValue() : -1;
    // The -1 check keeps "no triangle" as -1 instead of passing it through NvPartKeyOf as if it
    // were an id.
    return triangle != -1 ? NvPartKeyOf(triangle) : -1;
}

// Areas 4, 4, 7 on successive calls give false, false, true. Losing the triangle altogether counts
// as leaving too, since the area is then -1. Each call overwrites the record, so a second caller
// in the same frame sees no change.
bool ChrAiNavimeshCtrl::CheckAreaExit() {
    const zk_int32 triangle = graphWorld != nullptr ? GetCurrentTriangle() : -1;
    const zk_int32 area = triangle != -1 ? NvPartKeyOf(triangle) : -1;
    const bool left = areaRecorded && recordedArea != area;
    recordedArea = area;
    areaRecorded = true;
    return left;
}

void ChrAiNavimeshCtrl::Finalize() {
    NvNavigationSystem* navigation = ChrAiNavimeshCtrlDetail::Navigation();
    // Entities and the profile belong to the system they were made in; one that went already took
    // them with it.
    const bool sameSystem = navigation != nullptr && navigation->GetGraphWorld() == graphWorld;
    if (sameSystem) {
        navigation->ReleaseEntity(navigator);
        navigation->ReleaseEntity(planner);
        // sameSystem also holds when both graph worlds are null, hence the extra check.
        if (profileRegistered != 0 && graphWorld != nullptr) graphWorld->ReleaseProfile(registeredBits);
    }
    // Cleared even when the system has gone, so that no stale pointer survives and a later
    // Initialize makes new entities.
    navigator = nullptr;
    planner = nullptr;
    profileRegistered = 0;
}

// The position moved one body radius, at least 0.1, along the wanted velocity. Radius 0.4 with
// velocity (3, 0, 4) has length 5 and scale 0.08, which puts the point (0.24, 0, 0.32) ahead.
Vector4 ChrAiNavimeshCtrl::GetLookAheadPoint() const {
    const zk_float32 a = bodyRadius > 0.1f ? bodyRadius : 0.1f;
    const Vector4& v = wantedVelocity;
    const zk_float32 lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    // Speeds up to 0.01 count as standing still, which also keeps the division below away from
    // zero. The negated form catches a NaN length as well.
    if (!(lengthSq > 0.0001f)) return position;
    const zk_float32 scale = a / std::sqrt(lengthSq);
    return Vector4{position.x + v.x * scale, position.y + v.y * scale, position.z + v.z * scale, position.w};
}

// Returns the triangle routes should start from, which can differ from the one the character
// stands on. currentTriangle is what the location reports, and usedTriangle replaces it when that
// triangle carries flag 0x100. The location is read at most once between two Updates.
zk_int32 ChrAiNavimeshCtrl::GetCurrentTriangle() {
    const zk_int32 before = currentTriangle;
    if (graphWorld != nullptr && triangleFresh == 0) {
        CharacterCtrl* character = owner != nullptr ? owner->GetCharacter() : nullptr;
        const ChrNaviGraphLocationComponent* location =
            character != nullptr ? character->GetNaviLocationComponent() : nullptr;
        currentTriangle = location != nullptr ? location->GetLocationValue() : -1;
        // Without a location value, the nearest triangle found with the character's own capability
        // bits takes its place.
        if (currentTriangle == -1)
            currentTriangle = FindNearestTriangle(position, kTriangleSearchRadius, GetCapabilityBits(), 0);
        triangleFresh = 1;
    }
    // usedTriangle is worked out only on a change. While the character stays on one 0x100
    // triangle, the substitute found on entering it is kept, even if the character moves about or
    // its options change.
    if (currentTriangle != before) {
        usedTriangle = currentTriangle;
        const NvNaviGraphParts* part = graphWorld != nullptr && NvIsTriangleId(currentTriangle)
                                           ? graphWorld->FindPart(NvPartKeyOf(currentTriangle))
                                           : nullptr;
        const zk_int32 index = NvElementIndexOf(currentTriangle);
        if (part != nullptr && index < part->GetTriangleCount() && (part->GetTriangleFlags(index) & 0x100u) != 0)
            usedTriangle = FindNearestTriangle(position, kTriangleSearchRadius, GetCapabilityBits(), 0);
    }
    return usedTriangle;
}

// Looks for the triangle beneath the character in order of cost: the current triangle, then the
// one remembered from an earlier search, then a new segment search. The result tells whether one
// was found.
bool ChrAiNavimeshCtrl::UpdateTriangleGeometry() {
    if (graphWorld == nullptr) return false;
    const zk_int32 triangle = GetCurrentTriangle();
    if (triangle == -1) return false;
    bool changed = false;
    if (triangle != geometryTriangle) {
        triangleGeometry = graphWorld->GetTriangle(triangle);
        geometryTriangle = triangle;
        changed = true;
    }
    // Runs from 1 above the position to 1 below it: at height 5 it covers 6 down to 4. A triangle
    // farther off vertically does not count as underfoot.
    const Segment3 probe{Vector4{position.x, position.y + 1.0f, position.z, 1.0f}, Vector4{0.0f, -2.0f, 0.0f, 0.0f}};
    if (SegmentTriangleTest(&probe, &triangleGeometry)) {
        underTriangle = -1;
        if (changed) BuildEdgeInfo(triangle);
        return true;
    }
    if (underTriangle != -1 && SegmentTriangleTest(&probe, &underGeometry)) {
        if (changed) BuildEdgeInfo(triangle);
        return true;
    }
    // While the wait set further down is running, no new search is made and the edges are marked
    // as unknown.
    if (!(underRetryTime < 0.0f)) {
        edgesValid = 0;
        return false;
    }
    const zk_int32 under = FindTriangleUnder(probe.origin, probe.direction);
    // The same answer as before brings nothing new: it is either none or the triangle that has
    // just failed the probe.
    if (under == underTriangle) {
        edgesValid = 0;
        return false;
    }
    underTriangle = under;
    underGeometry = graphWorld->GetTriangle(under);
    if (under == -1 || !SegmentTriangleTest(&probe, &underGeometry)) {
        underRetryTime = kUnderRetrySeconds;
        edgesValid = 0;
        return false;
    }
    BuildEdgeInfo(underTriangle);
    return true;
}

// Both triangle searches below work on this one block of graph data, which is picked by where the
// character is, not by the point searched for. When it is null they return -1, and a route request
// built on that is refused.
const NvNaviGraphData* ChrAiNavimeshCtrl::FindAreaGraphData() const {
    CharacterCtrl* character = owner != nullptr ? owner->GetCharacter() : nullptr;
    const ChrNaviGraphLocationComponent* location = character != nullptr ? character->GetNaviLocationComponent() : nullptr;
    if (graphWorld == nullptr || location == nullptr) return nullptr;
    const zk_int32 key = location->GetAreaKey();
    return key != -1 ? graphWorld->FindGraphData(key) : nullptr;
}

zk_int32 ChrAiNavimeshCtrl::SearchTriangleUnder(const Vector4& from, const Vector4& vector) const {
    const NvNaviGraphData* data = FindAreaGraphData();
    return data != nullptr ? NvFindTriangleOnSegment(data, Segment3{from, vector}, nullptr) : -1;
}

zk_int32 ChrAiNavimeshCtrl::SearchNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits) const {
    const NvNaviGraphData* data = FindAreaGraphData();
    return data != nullptr ? NvFindNearestPart(data, point, radius, bits, nullptr) : -1;
}

// The Move methods end here and may be called every frame. An unchanged start, goal and set of
// bits keeps the existing plan, while a change in any of them asks the planner again. maxCost is
// not compared, so a new limit alone does not cause a new plan.
bool ChrAiNavimeshCtrl::RequestRoute(zk_int32 start, zk_int32 goal, zk_float32 maxCost) {
    using namespace ChrAiNavimeshCtrlDetail;
    frameByte = 0;
    if (start == -1 || goal == -1) {
        // The planner never sees this request, so the controller records the refusal itself.
        // HasFailed stays true until a request with both triangles arrives.
        noRoute = 1;
        if (planner != nullptr) planner->ClearRoute();
        return false;
    }
    noRoute = 0;
    const zk_uint32 bits = GetCapabilityBits();
    if (start == lastStart && goal == lastGoal && bits == lastBits) {
        // A plan still being searched is left to run, and a failed one is not asked for again
        // until the start, the goal or the bits change.
        if (planner == nullptr || !planner->IsFinished() || planner->IsFailed()) return true;
        // The goal point can move within the same goal triangle, which needs no new plan. The
        // navigator is restarted on the finished route with the new point instead, and this branch
        // does so at most once every kReplanSeconds.
        if (replanTime < 0.0f && navigator != nullptr) {
            navigator->Start(goalPoint, GetLookAheadPoint(), planner->GetRoute(), ClearanceRadius(),
                             planner->GetCapabilityBits(), planner->GetMaxCost());
            routeGoalPoint = goalPoint;
            replanTime = kReplanSeconds;
        }
        following = 1;
        return true;
    }
    lastStart = start;
    lastGoal = goal;
    lastBits = bits;
    // With this at 0, GetMoveTarget starts the navigator on the new plan once it has finished.
    following = 0;
    if (planner == nullptr) return true;
    const NvNaviGraphCostEstimator* estimator = graphWorld != nullptr ? graphWorld->GetEstimator() : nullptr;
    const NvNaviGraphParts* part =
        graphWorld != nullptr && NvIsTriangleId(goal) ? graphWorld->FindPart(NvPartKeyOf(goal)) : nullptr;
    const zk_int32 index = NvElementIndexOf(goal);
    if (estimator != nullptr && part != nullptr && index < part->GetTriangleCount()) {
        // kGoalPassBits joins all the option bits except 0x2000 and 0x4000. The goal is thus
        // tested as if those options were on, and a goal that is merely closed by an option being
        // off still goes to the planner.
        const zk_uint32 pass = classIndex | kGoalPassBits;
        if (!estimator->IsPassable(part->GetTriangleFlags(index), pass, false)) {
            // Settled without a search. The result is still true because the request was taken;
            // the outcome has to be read from the planner's state.
            planner->SetUnreachable(start, goal, pass, maxCost);
            return true;
        }
    }
    planner->RequestPath(start, goal, bits, maxCost);
    return true;
}

// The return value says nothing about the route, since RequestRoute's result is dropped here and
// in the other Move methods, and a missing graph world also gives true. Ask HasFailed, IsSearching
// or IsRouteReady for the state.
bool ChrAiNavimeshCtrl::MoveToPoint(const Vector4& point) {
    if (graphWorld == nullptr) return true;
    const zk_int32 start = GetCurrentTriangle();
    const zk_int32 goal = FindNearestTriangle(point, kTriangleSearchRadius, 0x40, 0);
    // Has to be set before RequestRoute, which may hand goalPoint to the navigator at once when
    // the request repeats.
    goalPoint = point;
    RequestRoute(start, goal, 200.0f);
    return true;
}

// Finds the goal triangle for the search target (0), the generator link's home (1), a map object
// (2) or a general location (3), and returns -1 when there is none. goalPoint is written only with
// store set and a triangle found, so a failed selection leaves the previous goal point alone.
zk_int32 ChrAiNavimeshCtrl::SelectGoal(zk_int32 type, bool store, zk_int32 a, zk_int32 b) {
    using namespace ChrAiNavimeshCtrlDetail;
    if (graphWorld == nullptr || owner == nullptr) return -1;
    zk_int32 triangle = -1;
    Vector4 g = position;
    const Segment3 probe = {Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, -2.0f, 0.0f, 0.0f}};
    // Prefers the triangle crossed by a segment from 1 above the point to 1 below it. The nearest
    // triangle is taken only when nothing is crossed, so a goal on an upper floor does not slip to
    // a closer triangle on another level.
    const auto underOrNearest = [this, &probe](const Vector4& at) {
        const zk_int32 under = FindTriangleUnder(Vector4{at.x, at.y + 1.0f, at.z, 1.0f}, probe.direction);
        return under != -1 ? under : FindNearestTriangle(at, kTriangleSearchRadius, 0x40, 0);
    };
    switch (type) {
        case 0: {
            const TargetCtrl* target = owner->GetSearchTarget();
            if (target == nullptr) return -1;
            g = owner->GetSearchTargetPosition();
            // In fixed mode, or for a map target, the entity's own location is not consulted; the
            // triangle then comes from the target position alone.
            const bool fixed = owner->searchCtrl != nullptr && owner->searchCtrl->fixedMode != 0;
            if (!fixed && target->GetKind() != kTargetKindMap) {
                GameEntity* entity = owner->GetSearchTargetEntity();
                const NaviGraphLocationComponent* location =
                    entity != nullptr ? entity->FindComponent<NaviGraphLocationComponent>() : nullptr;
                triangle = location != nullptr ? location->GetLocationValue() : -1;
                const NvNaviGraphParts* part = NvIsTriangleId(triangle) ? graphWorld->FindPart(NvPartKeyOf(triangle)) : nullptr;
                const zk_int32 index = NvElementIndexOf(triangle);
                // An id the graph does not know is dropped before its flags are read, and the
                // position probe takes over.
                if (part == nullptr || index >= part->GetTriangleCount()) {
                    triangle = -1;
                } else {
                    // Under the mask 0x78 a value of 0x40 matches but 0x48 does not, so a triangle
                    // with a further bit of the mask stays a valid goal unless 0x100 is set. The
                    // replacement search leaves out 0x10 and 0x20, the bits of options 5 and 4.
                    const zk_uint32 flags = part->GetTriangleFlags(index);
                    // A drop or a special triangle under the target: the nearest other one instead,
                    // and without one the probe below rather than a triangle no route may end on.
                    if ((flags & 0x78u) == 0x40u || (flags & 0x100u) != 0)
                        triangle = FindNearestTriangle(g, kTriangleSearchRadius, GetCapabilityBits() & ~0x30u, 0);
                }
            }
            if (triangle == -1) triangle = underOrNearest(g);
            break;
        }
        case 1:
            if (owner->generatorLink == nullptr) return -1;
            triangle = owner->generatorLink->GetHomeTriangle();
            g = owner->generatorLink->GetHomePosition();
            break;
        case 2:
        case 3: {
            TargetCtrl* target = FindGoalTarget(type, position, a, b);
            if (target == nullptr) return -1;
            target->GetPosition(&g);
            triangle = underOrNearest(g);
            break;
        }
        default:
            return -1;
    }
    if (triangle != -1) {
        // Pulls the point onto the goal triangle, so that the two agree even when the target
        // stands beside the mesh.
        g = ClampOntoTriangle(graphWorld->GetTriangle(triangle), g);
        if (store) goalPoint = g;
    }
    return triangle;
}

bool ChrAiNavimeshCtrl::MoveToTarget() {
    if (graphWorld == nullptr) return true;
    const zk_int32 start = GetCurrentTriangle();
    const zk_int32 goal = SelectGoal(0, true);
    // A map object whose reaction has kind 6 may be reached over special triangles.
    const bool special = owner != nullptr && owner->GetMapObjectCtrl().IsState6();
    // The option is on only while RequestRoute gathers the capability bits. Putting the old value
    // back keeps later requests, and the profile RefreshAreaCosts registers, free of it.
    const zk_uint8 before = options[kOptionGimmick];
    if (special) options[kOptionGimmick] = 1;
    RequestRoute(start, goal, 200.0f);
    options[kOptionGimmick] = before;
    return true;
}

bool ChrAiNavimeshCtrl::MoveHome() {
    if (graphWorld == nullptr) return true;
    const zk_int32 start = GetCurrentTriangle();
    const zk_int32 goal = SelectGoal(1, true);
    // The way home gets a higher cost limit than the 200 of the other moves, so a costlier route
    // back is still accepted.
    RequestRoute(start, goal, 999.0f);
    return true;
}

bool ChrAiNavimeshCtrl::MoveToLocationTarget(zk_int32 id) {
    if (graphWorld == nullptr) return true;
    const zk_int32 start = GetCurrentTriangle();
    // SelectGoal is evaluated as an argument, so the goal point is already stored when
    // RequestRoute starts.
    RequestRoute(start, SelectGoal(3, true, id, -1), 200.0f);
    return true;
}

bool ChrAiNavimeshCtrl::MoveToMapObjectTarget(zk_int32 idLow, zk_int32 idHigh) {
    if (graphWorld == nullptr) return true;
    const zk_int32 start = GetCurrentTriangle();
    RequestRoute(start, SelectGoal(2, true, idLow, idHigh), 200.0f);
    return true;
}

// Kept per triangle id, so the graph is asked only after a change of triangle. Off the mesh the
// character's own position is returned.
Vector4 ChrAiNavimeshCtrl::GetCurrentTriangleCentre() {
    const zk_int32 triangle = graphWorld != nullptr ? GetCurrentTriangle() : -1;
    if (triangle == -1) return position;
    if (triangle != centreTriangle) {
        centreTriangle = triangle;
        centre = graphWorld->GetElementPosition(triangle);
    }
    return centre;
}

// Draws a line from the triangle's centre toward the move target and returns a point beyond the
// edge it crosses. The result is kept per triangle: a move target that changes while the character
// stays in the same triangle does not shift the exit point.
Vector4 ChrAiNavimeshCtrl::GetExitPoint() {
    const zk_int32 triangle = graphWorld != nullptr ? GetCurrentTriangle() : -1;
    if (triangle == -1) return position;
    if (triangle == exitTriangle) return exitPoint;
    exitTriangle = triangle;
    const Vector4 c = GetCurrentTriangleCentre();
    // Not a plain read: this call can start the navigator on a plan that has just finished.
    const Vector4 m = GetMoveTarget();
    // Stretched a hundredfold so that the line reaches past the triangle's edge even when the move
    // target lies inside it. With c at 2 and m at 3 on one axis, far lies at 102.
    const Vector4 far{c.x + (m.x - c.x) * 100.0f, c.y + (m.y - c.y) * 100.0f, c.z + (m.z - c.z) * 100.0f, 1.0f};
    const NvNaviGraphParts* part = NvIsTriangleId(triangle) ? graphWorld->FindPart(NvPartKeyOf(triangle)) : nullptr;
    const NvNaviGraphData* data = graphWorld->FindGraphData(triangle);
    const zk_int32 index = NvElementIndexOf(triangle);
    if (part == nullptr || data == nullptr || index >= part->GetTriangleCount()) return position;
    const NvNaviGraphTriangle record = part->GetTriangleRecord(index);
    for (zk_int32 k = 0; k < 3; ++k) {
        // An edge value packs a node index and a side: 13 means node 6, side 1. The triangle
        // across is then found on side 0 of the same node.
        const zk_int32 node = record.edge[k] >> 1;
        const zk_int32 side = record.edge[k] & 1;
        const NvNaviGraphNode entry = part->GetNode(node);
        const Vector4 a = part->GetVertex(entry.vertexA);
        const Vector4 b = part->GetVertex(entry.vertexB);
        if (!NvSegmentCrossesEdge(c, far, a, b)) continue;
        const Vector4 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 1.0f};
        bool gate = false;
        const zk_int32 nodeId = NvMakeNodeId(part->GetPartKey(), node);
        for (zk_int32 e = 0; e < data->GetGateNodeCount() && !gate; ++e) gate = data->GetGateNode(e) == nodeId;
        if (gate) {
            const zk_float32 dx = mid.x - c.x, dy = mid.y - c.y, dz = mid.z - c.z;
            const zk_float32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Half a unit past the edge's midpoint, seen from the centre: a midpoint 2 away gives
            // scale 0.25 and a point 2.5 away. A zero length gives scale 0 instead of a division
            // by zero.
            const zk_float32 scale = length > 0.0f ? 0.5f / length : 0.0f;
            exitPoint = Vector4{mid.x + dx * scale, mid.y + dy * scale, mid.z + dz * scale, 1.0f};
        } else {
            // At the border of the mesh there is no triangle across, and the centre of the current
            // one is used.
            const zk_int32 across = part->GetNodeTriangle(node, 1 - side);
            // The centroid of the triangle across stands for the point it offers towards far.
            exitPoint = across != kNvNoIndex ? part->GetTriangleCentroid(across) : c;
        }
        break;
    }
    return exitPoint;
}

// Falls back to the route's goal when no point follows the next one, and to the character's own
// position without an active route.
Vector4 ChrAiNavimeshCtrl::GetAfterNextPoint() const {
    if (navigator == nullptr || (navigator->GetStateBits() & NvRouteNavigator::kRouteActive) == 0) return position;
    const zk_int32 cursor = navigator->AfterNextCursor();
    return cursor == NvRoute::kNone ? navigator->GetGoalPosition() : navigator->GetRoute().Position(cursor);
}

// Names no goal, unlike the Move methods: the planner supplies the end point, which GetMoveTarget
// picks up later.
bool ChrAiNavimeshCtrl::Escape() {
    if (planner != nullptr) planner->RequestEscape(GetCurrentTriangle(), GetCapabilityBits(), 100.0f);
    return true;
}

void ChrAiNavimeshCtrl::ResetGoal() {
    goalPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    routeGoalPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    lastMoveTarget = {0.0f, 0.0f, 0.0f, 0.0f};
    moveTargetValid = 0;
    // RequestRoute never gets past its first check with a goal of -1, so the next valid request
    // differs from this value and is planned afresh even for the same triangle.
    lastGoal = -1;
}

// Gives the point to steer to, and is also the step that turns a finished plan into a followed
// route. While a new plan is still being searched, a route that is already active keeps supplying
// points, so the character need not stop and wait.
Vector4 ChrAiNavimeshCtrl::GetMoveTarget() {
    Vector4 out = moveTargetValid != 0 ? goalPoint : lastMoveTarget;
    if (planner == nullptr || navigator == nullptr) return out;
    if (following != 0 || !planner->IsFinished() || planner->IsFailed()) {
        if ((navigator->GetStateBits() & NvRouteNavigator::kRouteActive) == 0) return out;
        // Inside the goal triangle no further route points are needed, so the character heads
        // straight for the point the navigator was started with.
        if (GetCurrentTriangle() == lastGoal) return routeGoalPoint;
        out = navigator->GetNextPointOrGoal();
    } else {
        // An escape's end point is known only to the planner and must be copied before Start reads
        // goalPoint.
        if ((planner->GetRequestBits() & NvRoutePlanner::kRequestEscape) != 0) goalPoint = planner->GetGoalPosition();
        navigator->Start(goalPoint, GetLookAheadPoint(), planner->GetRoute(), ClearanceRadius(),
                         planner->GetCapabilityBits(), planner->GetMaxCost());
        // Remembers the point this route was started with, because goalPoint may be replaced
        // before the navigator is restarted.
        routeGoalPoint = goalPoint;
        following = 1;
        out = navigator->GetNextPointOrGoal();
    }
    lastMoveTarget = out;
    moveTargetValid = 1;
    return out;
}

zk_float32 ChrAiNavimeshCtrl::ClearanceRadius() const { return bodyRadius - 0.1f > 0.2f ? bodyRadius - 0.1f : 0.2f; }

// Like HasFailed and IsRouteReady, this looks at noRoute first, because the planner's state does
// not describe a request that never reached it.
bool ChrAiNavimeshCtrl::IsSearching() const { return noRoute == 0 && planner != nullptr && !planner->IsFinished(); }

bool ChrAiNavimeshCtrl::HasFailed() const { return noRoute != 0 || (planner != nullptr && planner->IsFailed()); }

// A missing navigator also reads as arrived, so true alone does not prove that a route was
// followed.
bool ChrAiNavimeshCtrl::HasArrived() const { return navigator == nullptr || navigator->CurrentCursor() == -1; }

bool ChrAiNavimeshCtrl::IsRouteReady() const {
    return noRoute == 0 && planner != nullptr && planner->IsFinished() && !planner->IsFailed() && following != 0;
}

// Asked only while the route is ready; otherwise the navigator's answer could belong to an earlier
// route.
bool ChrAiNavimeshCtrl::IsDropAhead() const { return IsRouteReady() && navigator != nullptr && navigator->IsNextKind64(); }

// Straight-line distance, not the length of the route. A failed request gives 0 just as standing
// on the goal does, so callers need HasFailed to tell the two apart.
zk_float32 ChrAiNavimeshCtrl::GetDistanceToGoal() const {
    using namespace ChrAiNavimeshCtrlDetail;
    // A request without a start or goal triangle has failed as surely as a plan that found none.
    if (noRoute != 0) return 0.0f;
    if (planner != nullptr && planner->IsFinished()) {
        if (planner->IsFailed()) return 0.0f;
        // While a route is followed, the distance runs to the point it was started with, not to a
        // goal point set since.
        return std::sqrt(DistanceSq(position, following != 0 ? routeGoalPoint : goalPoint));
    }
    return std::sqrt(DistanceSq(position, goalPoint));
}

// A point with the triangle within 10 above or below it comes back unchanged, height included. Any
// other point is replaced by the nearest point on the triangle's three edges.
Vector4 ChrAiNavimeshCtrl::ClampOntoTriangle(const Triangle3& triangle, const Vector4& point) {
    const Segment3 probe{Vector4{point.x, point.y + 10.0f, point.z, 1.0f}, Vector4{0.0f, -20.0f, 0.0f, 0.0f}};
    if (SegmentTriangleTest(&probe, &triangle)) return point;
    const Vector4& a = triangle.vertex0;
    // The triangle is held as one corner and two edge vectors leaving it, so the other corners are
    // sums, and the third edge has to be built from b to c.
    const Vector4 b{a.x + triangle.edge0.x, a.y + triangle.edge0.y, a.z + triangle.edge0.z, 1.0f};
    const Vector4 c{a.x + triangle.edge1.x, a.y + triangle.edge1.y, a.z + triangle.edge1.z, 1.0f};
    const Segment3 edges[3] = {{a, triangle.edge0}, {a, triangle.edge1}, {b, Vector4{c.x - b.x, c.y - b.y, c.z - b.z, 0.0f}}};
    zk_float32 distance[3];
    Vector4 closest[3];
    for (zk_int32 k = 0; k < 3; ++k) {
        zk_float32 t = 0.0f;
        // t is the fraction along the edge: 0.25 on an edge of length 4 lies 1 from its origin.
        distance[k] = SegmentPointDistanceSq(&point, &edges[k], &t);
        const Segment3& e = edges[k];
        closest[k] = Vector4{e.origin.x + e.direction.x * t, e.origin.y + e.direction.y * t,
                             e.origin.z + e.direction.z * t, point.w};
    }
    // The nearest edge, ties to the later of the tied edges (never to an edge farther than both).
    if (distance[2] <= distance[0] && distance[2] <= distance[1]) return closest[2];
    if (distance[1] <= distance[0]) return closest[1];
    return closest[0];
}
