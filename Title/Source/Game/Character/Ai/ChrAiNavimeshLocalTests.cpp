// The path follower's tests of the mesh right around the character: the edge information of the
// triangle under it, straight steps against those edges, and short straight walks instead of
// route searches.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Math/ZKLinearHitTests.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"

namespace ChrAiNavimeshLocalTests {
constexpr zk_int32 kWalkStepLimit = 128;
constexpr zk_int32 kGateWalkStepLimit = 20;

// Scans the whole gate node list for a full node id. Callers holding an index local to a part must
// wrap it with NvMakeNodeId first, or it is compared with ids of another form.
bool IsGateNode(const NvNaviGraphData& data, zk_int32 nodeId) {
    for (zk_int32 e = 0; e < data.GetGateNodeCount(); ++e)
        if (data.GetGateNode(e) == nodeId) return true;
    return false;
}

// Takes a node index local to the part. The direction is the full, unnormalised difference of the
// two vertices, so origin plus direction is the second vertex; Crosses depends on that.
Segment3 NodeEdge(const NvNaviGraphParts& part, zk_int32 node) {
    const NvNaviGraphNode record = part.GetNode(node);
    const Vector4 a = part.GetVertex(record.vertexA);
    const Vector4 b = part.GetVertex(record.vertexB);
    return Segment3{Vector4{a.x, a.y, a.z, 1.0f}, Vector4{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f}};
}

// The direction with its y and w lanes cleared, normalised; zero when it has no x-z part.
Vector4 FlatDirection(const Vector4& direction) {
    const zk_float32 length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Written as a negated comparison so that a NaN length also takes the zero branch instead of
    // spreading into the step's end point.
    if (!(length > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{direction.x / length, 0.0f, direction.z / length, 0.0f};
}

bool Crosses(const Vector4& p0, const Vector4& p1, const Segment3& edge) {
    const Vector4& s = edge.origin;
    const Vector4 e{s.x + edge.direction.x, s.y + edge.direction.y, s.z + edge.direction.z, 1.0f};
    return NvSegmentCrossesEdge(p0, p1, s, e);
}

// What the climbing tests compare the character's height with: the navigator's next point (or
// goal) while it has a current cursor, else the script target's position; false when neither.
bool ClimbReferenceHeight(const ChrAiNavimeshCtrl& ctrl, zk_float32* height) {
    // The route's next point wins over the target's position, so a climb in the middle of a route
    // follows the route even when the target stands at another height.
    if (ctrl.navigator != nullptr && ctrl.navigator->CurrentCursor() != NvRoute::kNone) {
        *height = ctrl.navigator->GetNextPointOrGoal().y;
        return true;
    }
    if (ctrl.owner == nullptr || ctrl.owner->GetSearchTarget() == nullptr) return false;
    *height = ctrl.owner->GetSearchTargetPosition().y;
    return true;
}
// Ladders farther than every real candidate.
constexpr zk_float32 kNoLadderEndDistance = 99999.0f;
// Start value for the best squared distance. It lies above kNoLadderEndDistance, so a ladder
// without either end point can still be picked when no better one is found.
constexpr zk_float32 kLadderDistanceLimit = 9999999.0f;
constexpr zk_int32 kLadderBottomPoly = 191;
constexpr zk_int32 kLadderTopPoly = 192;

// The map targets within the radius about the character that nobody or the character rides,
// nearest first (alive only, sorted, range-tested).
std::vector<TargetCtrl*> NearbyMapTargets(const ChrAiNavimeshCtrl& ctrl, zk_float32 radius) {
    // The sensor's result list lives on the temporary heap.
    GameSensor sensor(GetTempHeapAllocator());
    GameSensorMapObjectQuery query;
    query.flags = kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorRangeTest;
    query.radius = radius;
    query.origin[0] = ctrl.position.x;
    query.origin[1] = ctrl.position.y;
    query.origin[2] = ctrl.position.z;
    query.entitySwitch = 1;
    // The character itself goes into the query, or null without an owner; the riding rule
    // described above is judged against it.
    query.entity = ctrl.owner != nullptr ? ctrl.owner->GetCharacter() : nullptr;
    sensor.SearchMapObjects(query);
    return sensor.GetResults();
}

// Tolerates a null target and a target without an entity. Of the doors, just those with
// gimmickCodeClass 0 pass.
bool IsUsableDoor(const TargetCtrl* target) {
    GameEntity* entity = target != nullptr ? target->GetEntity() : nullptr;
    const MapObjDoorComponent* door = entity != nullptr ? entity->FindComponent<MapObjDoorComponent>() : nullptr;
    return door != nullptr && door->gimmickCodeClass == 0;
}

const ChrStatusRecord* StatusOf(const ChrAiNavimeshCtrl& ctrl) {
    CharacterCtrl* character = ctrl.owner != nullptr ? ctrl.owner->GetCharacter() : nullptr;
    return character != nullptr ? character->GetStatusRecord() : nullptr;
}

bool IsClimbing(const ChrStatusRecord& status) {
    return status.GetStatusFlag(ChrStatusFlag::OnLadder) || status.GetStatusFlag(ChrStatusFlag::LadderAttached);
}

// The nearest ladder when the occupancy registry lets the character on it.
TargetCtrl* ClearLadderAhead(ChrAiNavimeshCtrl& ctrl) {
    // Only the nearest ladder is offered to the registry. If that one is refused the result is
    // null, even when a second ladder within the radius would be free.
    TargetCtrl* ladder = ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectLadder);
    ChrLadderOccupancy* occupancy = GetChrLadderOccupancy();
    CharacterCtrl* character = ctrl.owner != nullptr ? ctrl.owner->GetCharacter() : nullptr;
    if (ladder == nullptr || occupancy == nullptr) return nullptr;
    return occupancy->IsClearOnLadderObject(character, ladder->GetEntity()) ? ladder : nullptr;
}
}  // namespace ChrAiNavimeshLocalTests

// Caches the triangle's shape, its three edges and, for each edge, the two further edges (wings)
// of the triangle across it. CanMoveStraight and IsOnKnownTriangle read this cache instead of the
// mesh, so it has to be rebuilt when the character's triangle changes.
void ChrAiNavimeshCtrl::BuildEdgeInfo(zk_int32 triangle) {
    using namespace ChrAiNavimeshLocalTests;
    // Cleared before the lookups so that an early return leaves no stale edges in force:
    // CanMoveStraight then lets each step pass and IsOnKnownTriangle answers false.
    edgesValid = 0;
    const NvNaviGraphParts* part = graphWorld != nullptr && NvIsTriangleId(triangle)
                                       ? graphWorld->FindPart(NvPartKeyOf(triangle))
                                       : nullptr;
    const NvNaviGraphData* data = graphWorld != nullptr ? graphWorld->FindGraphData(triangle) : nullptr;
    const zk_int32 index = NvElementIndexOf(triangle);
    if (part == nullptr || data == nullptr || index >= part->GetTriangleCount()) return;
    edgesValid = 1;
    triangleGeometry = part->GetTriangle(index);
    // classIndex goes into the low four bits, which are clear in the base value: class 3 gives
    // 0x7F3. The estimator receives the result with each wing it judges.
    const zk_uint32 bits = options[kOptionSizeAwareEdges] != 0 ? 0x7F0u + classIndex : 0x7F0u;
    // A triangle with this flag keeps its geometry but has its edge information switched off, so
    // steps from it are not limited by edges.
    if ((part->GetTriangleFlags(index) & 0x100u) != 0) {
        edgesValid = 0;
        return;
    }
    const NvNaviGraphCostEstimator* estimator = graphWorld->GetEstimator();
    const NvNaviGraphTriangle record = part->GetTriangleRecord(index);
    for (zk_int32 j = 0; j < 3; ++j) {
        // An edge reference packs the node index above one side bit. Reference 13 means node 6
        // seen from side 1, so the triangle across lies on side 0.
        const zk_int32 node = record.edge[j] >> 1;
        const zk_int32 side = record.edge[j] & 1;
        edges[j] = NodeEdge(*part, node);
        if (IsGateNode(*data, NvMakeNodeId(part->GetPartKey(), node))) {
            edgeOpen[j] = 1;
            continue;
        }
        const zk_int32 across = part->GetNodeTriangle(node, 1 - side);
        const zk_uint32 acrossFlags = across != kNvNoIndex ? part->GetTriangleFlags(across) : 0u;
        zk_int32 impassable = 0;
        for (zk_int32 i = 0; i < 2; ++i) {
            const zk_int32 wing = part->GetNeighbourNode(node, 1 - side, i);
            if (wing == kNvNoIndex) {
                // Nothing lies across the edge: it is closed.
                wingOpen[j][0] = wingOpen[j][1] = 0;
                // Two is the count that closes the edge after the loop, whatever the first wing
                // gave. The wing segments may be left unset here, because CanMoveStraight does not
                // look at the wings of a closed edge.
                impassable = 2;
                break;
            }
            wings[j][i] = NodeEdge(*part, wing);
            if (IsGateNode(*data, NvMakeNodeId(part->GetPartKey(), wing))) {
                wingOpen[j][i] = 1;
                continue;
            }
            // Without an estimator no wing is refused for its cost.
            const bool passable = estimator == nullptr ||
                                  estimator->EdgeCost(*part, node, wing, acrossFlags, bits) != kNvImpassableCost;
            if (!passable) {
                wingOpen[j][i] = 0;
                ++impassable;
                continue;
            }
            // Picks the side of the wing that is not the triangle across. A wing with nothing
            // behind it is closed but not counted as impassable: the character may still enter the
            // triangle across, just not leave it there.
            const zk_int32 far = part->GetNodeTriangle(wing, 0) == across ? 1 : 0;
            wingOpen[j][i] = part->GetNodeTriangle(wing, far) != kNvNoIndex ? 1 : 0;
        }
        // One passable way through the triangle across is enough. With counts 0 and 1 the edge
        // stays open and the wings limit the step; with 2 the edge itself blocks.
        edgeOpen[j] = impassable < 2 ? 1 : 0;
    }
}

// Tests the step as one segment against the cached edges. A closed edge blocks by itself; behind
// an open one the closed wings block, so the test looks one triangle beyond the current one.
bool ChrAiNavimeshCtrl::CanMoveStraight(const Vector4& direction, zk_float32 distance) const {
    using namespace ChrAiNavimeshLocalTests;
    // No edge information means no objection, not a proof that the way is free. Steps below the
    // minimum length pass untested.
    if (edgesValid == 0 || distance < kMinStepLength) return true;
    const Vector4 d = FlatDirection(direction);
    const Vector4 p0 = position;
    // The end keeps the start's height, so distance is measured in the x-z plane. A direction
    // without an x-z part gives a step of no length.
    const Vector4 p1{p0.x + d.x * distance, p0.y, p0.z + d.z * distance, 1.0f};
    for (zk_int32 j = 0; j < 3; ++j) {
        if (edgeOpen[j] == 0) {
            if (Crosses(p0, p1, edges[j])) return false;
            continue;
        }
        for (zk_int32 i = 0; i < 2; ++i)
            if (wingOpen[j][i] == 0 && Crosses(p0, p1, wings[j][i])) return false;
    }
    return true;
}

bool ChrAiNavimeshCtrl::IsOnKnownTriangle(const Vector4& point) const {
    if (edgesValid == 0) return false;
    // The probe runs from one unit above the point to one unit below, so a point at height 5
    // matches a triangle surface between 4 and 6.
    const Segment3 probe{Vector4{point.x, point.y + 1.0f, point.z, 1.0f}, Vector4{0.0f, -2.0f, 0.0f, 0.0f}};
    // The geometry found under the character replaces the one cached by BuildEdgeInfo once
    // underTriangle is set, yet edgesValid governs both.
    const Triangle3& triangle = underTriangle == -1 ? triangleGeometry : underGeometry;
    return SegmentTriangleTest(&probe, &triangle);
}

// Walks a straight line over the mesh to the point, first inside the triangle's own part and then,
// if it stopped at a gate node, on into the one part behind that gate. A way that needs a second
// gate is reported as unreachable.
bool ChrAiNavimeshCtrl::IsReachableThroughGate(zk_int32 triangle, const Vector4& point) const {
    using namespace ChrAiNavimeshLocalTests;
    if (graphWorld == nullptr || !NvIsTriangleId(triangle)) return false;
    const NvNaviGraphParts* part = graphWorld->FindPart(NvPartKeyOf(triangle));
    const NvNaviGraphData* data = graphWorld->FindGraphData(triangle);
    const NvNaviGraphCostEstimator* estimator = graphWorld->GetEstimator();
    const zk_int32 index = NvElementIndexOf(triangle);
    if (part == nullptr || data == nullptr || estimator == nullptr || index >= part->GetTriangleCount()) return false;
    const zk_uint32 bits = GetLocalTestBits();
    // The line starts at the triangle's centroid, not at the character, so the answer is the same
    // for each position within the triangle.
    const Vector4 from = part->GetTriangleCentroid(index);
    zk_int32 node = kNvNoId;
    if (NvWalkStraight(*part, triangle, from, point, bits, *estimator, &node)) return true;
    // No edge was crossed, so there is no node from which the walk could be taken up again.
    if (node == kNvNoId) return false;
    // Follow the walk again from its first crossing to the node where it stopped.
    const NvNaviGraphTriangle record = part->GetTriangleRecord(index);
    zk_int32 side = 0;
    for (zk_uint16 reference : record.edge)
        if ((reference >> 1) == node) side = (reference & 1) ^ 1;
    // The result is not needed, since the walk above already failed. What counts is that node is
    // moved on in place to where the walk stopped.
    NvWalkAcross(*part, &node, side, from, point, bits, kWalkStepLimit, *estimator);
    const zk_int32 stopId = NvMakeNodeId(part->GetPartKey(), node);
    for (zk_int32 g = 0; g < part->GetGateCount(); ++g) {
        const zk_int32 gateIndex = data->GetPartGate(part->GetFirstGate() + g);
        if (!NvIsGateIndex(*data, gateIndex)) continue;
        const NvNaviGraphGate& gate = *data->GetGate(gateIndex);
        // A gate joins two parts and this one may be either end; onA decides which candidate list
        // is ours and which belongs to the far side.
        const bool onA = gate.GetPartKeyA() == part->GetPartKey();
        if (!onA && gate.GetPartKeyB() != part->GetPartKey()) continue;
        for (zk_int32 i = 0; i < gate.GetCandidateCount(); ++i) {
            if (data->GetGateNode(gate.GetFirstCandidate(onA ? 0 : 1) + i) != stopId) continue;
            const NvNaviGraphParts* other = graphWorld->FindPart(onA ? gate.GetPartKeyB() : gate.GetPartKeyA());
            // The two candidate lists run in parallel: entry i on one side is joined to entry i on
            // the other.
            const zk_int32 acrossId = data->GetGateNode(gate.GetFirstCandidate(onA ? 1 : 0) + i);
            zk_int32 across = NvElementIndexOf(acrossId);
            // The first matching candidate settles the answer; a broken link behind it ends the
            // search without trying further gates.
            if (other == nullptr || acrossId == kNvNoId || across >= other->GetNodeCount()) return false;
            const NvNaviGraphNode entry = other->GetNode(across);
            // Side 0 without neighbours has no triangle to walk into, so the far part is then
            // entered through side 1.
            const bool noSide0 = entry.neighbour[0][0] == kNvNoIndex && entry.neighbour[0][1] == kNvNoIndex;
            return NvWalkAcross(*other, &across, noSide0 ? 1 : 0, from, point, bits, kGateWalkStepLimit, *estimator);
        }
    }
    return false;
}

// Goes from cheap to costly: the known triangle, then the mesh under the point, then a walk.
// Finding mesh there is not enough, as it may be unconnected to the character's triangle.
bool ChrAiNavimeshCtrl::CanReachPointAhead(const Vector4& direction, zk_float32 distance) {
    using namespace ChrAiNavimeshLocalTests;
    if (graphWorld == nullptr) return false;
    if (distance < kMinStepLength) return true;
    const Vector4 d = FlatDirection(direction);
    const Vector4 q{position.x + d.x * distance, position.y, position.z + d.z * distance, position.w};
    if (IsOnKnownTriangle(q)) return true;
    const zk_int32 current = GetCurrentTriangle();
    if (current == -1) return false;
    // The probe's length grows with the step to allow for slopes, reaching about 0.71 times the
    // distance plus 0.5 both up and down. A step of 2 gives x = 3.83, so 1.91 each way.
    const zk_float32 x = distance / 1.4142135f * 2.0f + 1.0f;
    const zk_int32 under = FindTriangleUnder(Vector4{q.x, q.y + x * 0.5f, q.z, 1.0f}, Vector4{0.0f, -x, 0.0f, 0.0f});
    if (under == current) return true;
    if (under == -1) return false;
    return IsReachableThroughGate(current, q);
}

// Same sequence as CanReachPointAhead, but the triangle compared is the route goal rather than the
// mesh under a point.
bool ChrAiNavimeshCtrl::IsTargetReachable() {
    if (graphWorld == nullptr || owner == nullptr || owner->GetSearchTarget() == nullptr) return false;
    const Vector4 target = owner->GetSearchTargetPosition();
    if (IsOnKnownTriangle(target)) return true;
    const zk_int32 current = GetCurrentTriangle();
    if (current == -1) return false;
    // The goal the follower would route to: the target's own navigation location first.
    const zk_int32 goal = SelectGoal(0, false);
    if (goal == current) return true;
    if (goal == -1) return false;
    return IsReachableThroughGate(current, target);
}

// The navigator's own climb direction decides first, if the route is being followed. Otherwise
// heights are compared, but only in the all-round state and unless the navigator is ascending.
bool ChrAiNavimeshCtrl::ShouldDescend() {
    using namespace ChrAiNavimeshLocalTests;
    const bool ready = noRoute == 0 && planner != nullptr && !planner->IsFailed() && following != 0;
    if (ready && navigator != nullptr && navigator->IsDescending()) return true;
    if (owner == nullptr || !owner->GetMapObjectCtrl().IsAllRoundState()) return false;
    if (navigator != nullptr && navigator->IsAscending()) return false;
    zk_float32 height = 0.0f;
    if (!ClimbReferenceHeight(*this, &height)) return false;
    // Strict, as in ShouldAscend: at exactly the reference height neither comparison asks for a
    // climb.
    return position.y > height;
}

// Mirrors ShouldDescend except when there is no reference height: that one answers false and this
// one true, so the two do not both claim the climb.
bool ChrAiNavimeshCtrl::ShouldAscend() {
    using namespace ChrAiNavimeshLocalTests;
    const bool ready = noRoute == 0 && planner != nullptr && !planner->IsFailed() && following != 0;
    if (ready && navigator != nullptr && navigator->IsAscending()) return true;
    if (owner == nullptr || !owner->GetMapObjectCtrl().IsAllRoundState()) return false;
    if (navigator != nullptr && navigator->IsDescending()) return false;
    zk_float32 height = 0.0f;
    // Climbing with nothing to aim at: keep going up.
    if (!ClimbReferenceHeight(*this, &height)) return true;
    return position.y < height;
}

TargetCtrl* ChrAiNavimeshCtrl::FindNearbyMapObject(zk_int32 type) {
    using namespace ChrAiNavimeshLocalTests;
    if (type == kMapObjectDoor) {
        // The list comes sorted by distance, so the first usable door is the nearest.
        for (TargetCtrl* target : NearbyMapTargets(*this, kDoorSearchRadius))
            if (IsUsableDoor(target)) return target;
        return nullptr;
    }
    if (type != kMapObjectLadder) return nullptr;
    TargetCtrl* best = nullptr;
    zk_float32 bestDistance = kLadderDistanceLimit;
    for (TargetCtrl* target : NearbyMapTargets(*this, kLadderSearchRadius)) {
        GameEntity* entity = target->GetEntity();
        if (entity == nullptr || entity->FindComponent<MapObjLadderComponent>() == nullptr) continue;
        zk_float32 distance = kNoLadderEndDistance;
        bool any = false;
        // A ladder is ranked by its nearer end, since the character gets on at an end. All
        // distances here are squared: ends at 100 and 400 rank it at 100.
        for (zk_int32 poly : {kLadderBottomPoly, kLadderTopPoly}) {
            Matrix44 end = Matrix44::Identity();
            if (!GetMapObjDummyPolyMatrix(entity, poly, &end)) continue;
            const zk_float32 dx = end.row[3].x - position.x, dy = end.row[3].y - position.y,
                             dz = end.row[3].z - position.z;
            const zk_float32 d = dx * dx + dy * dy + dz * dz;
            // The first end found replaces the placeholder outright; taking the minimum at once
            // would cap a real distance at 99999.
            distance = any ? std::min(distance, d) : d;
            any = true;
        }
        if (distance < bestDistance) {
            best = target;
            bestDistance = distance;
        }
    }
    return best;
}

bool ChrAiNavimeshCtrl::IsMapObjectAhead(zk_int32 type) {
    using namespace ChrAiNavimeshLocalTests;
    const zk_int32 option = type == kMapObjectDoor      ? kOptionDoors
                            : type == kMapObjectLadder  ? kOptionLadders
                            : type == kMapObjectCrossing ? kOptionCrossings
                                                         : -1;
    const ChrStatusRecord* status = StatusOf(*this);
    // The navigator is used below without a null test, so this check must stay ahead of it. An
    // unknown type has option -1 and is refused before it can index the options.
    if (option < 0 || options[option] == 0 || status == nullptr || !IsRouteReady()) return false;
    if (type == kMapObjectLadder) {
        // Once on the ladder the answer no longer depends on the navigator being near it or on the
        // registry.
        if (IsClimbing(*status)) return true;
        // The registry has one test for either direction of the climb.
        return navigator->IsNearKind(1) && ClearLadderAhead(*this) != nullptr;
    }
    // A forced position (flag 20) is also the crossing under way.
    if (type == kMapObjectCrossing) return status->GetStatusFlag(ChrStatusFlag::ForcedPosition) || navigator->IsNearKind(2);
    if (!navigator->IsNearKind(0)) return false;
    for (TargetCtrl* target : NearbyMapTargets(*this, kDoorAheadRadius))
        if (IsUsableDoor(target)) return true;
    return false;
}

// Ladders take precedence over doors, and crossings are not looked for here, so a crossing ahead
// alone gives null.
TargetCtrl* ChrAiNavimeshCtrl::FindMapObjectAhead() {
    using namespace ChrAiNavimeshLocalTests;
    const ChrStatusRecord* status = StatusOf(*this);
    if (status == nullptr || !IsRouteReady()) return nullptr;
    if (options[kOptionLadders] != 0) {
        // While climbing, occupancy is not asked and doors are not considered, even if no ladder
        // is found.
        if (IsClimbing(*status)) return FindNearbyMapObject(kMapObjectLadder);
        // A ladder the registry refuses does not end the search; doors are tried next.
        if (navigator->IsNearKind(1))
            if (TargetCtrl* ladder = ClearLadderAhead(*this)) return ladder;
    }
    if (options[kOptionDoors] != 0 && navigator->IsNearKind(0)) {
        // This radius only settles whether a usable door is ahead. The door returned comes from a
        // second search with kDoorSearchRadius.
        for (TargetCtrl* target : NearbyMapTargets(*this, kDoorAheadRadius))
            if (IsUsableDoor(target)) return FindNearbyMapObject(kMapObjectDoor);
    }
    return nullptr;
}
