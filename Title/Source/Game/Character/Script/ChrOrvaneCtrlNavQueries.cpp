// The AI script's queries about its route, its stand point, its group, its generator entry and
// the events.
#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

namespace ChrOrvaneCtrlNavQueriesDetail {

typedef ChrOrvaneMoveHelpers Move;

// Value loaded into m_standPointCountdown each time a search starts. While the countdown is above
// zero, a paced call gets the stored answer instead of a new search.
constexpr zk_float32 kStandPointPace = 0.3f;
// The occupancy search around a stand point: live characters within the radius, every relation,
// no view cone (the angle lies outside (-2 pi, 2 pi)).
constexpr zk_uint32 kStandPointPointKind =
    kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorRangeTest;
// No distance sort here, unlike the point search, because only whether the count is zero matters.
constexpr zk_uint32 kStandPointCrowdKind = kGameSensorTargetableOnly | kGameSensorRangeTest;
constexpr zk_uint32 kStandPointCrowdFlags = 0x01010100u;
// The group values and the generator settings' extra ids a script may ask for.
constexpr zk_int32 kFormationValueCount = 4;
// The two users of this limit treat a bad index differently: query 5903 falls back to index 0,
// while 5909 answers 0.
constexpr zk_int32 kExtraIdCount = 4;
// Answered by query 5700 for an index past the last value or a character with no group. A negative
// index gives 0 instead.
constexpr zk_int32 kMissingFormationValue = 255;
// Node-state slots of turning while standing and while moving.
constexpr zk_int32 kNodeSlotTurnStanding = 39;
constexpr zk_int32 kNodeSlotTurnMoving = 40;
constexpr zk_uint8 kPlayerTurningState = 2;
constexpr zk_int32 kInventoryCarried = 3;
// Logic row offsets.
constexpr zk_size_t kLogicFloat84 = 84;
constexpr zk_size_t kLogicFloat88 = 88;
// Read as one unsigned byte, whereas the two offsets above each start a float.
constexpr zk_size_t kLogicByte100 = 100;

// The signed horizontal angle in degrees, in (-180, 180], from the facing direction to the
// direction from `from` to `to` (positive toward +x of a facing along +z).
zk_float32 SignedFacingAngle(const Vector4& facing, const Vector4& from, const Vector4& to) {
    // x goes in first and z second, so the angle is 0 along +z and grows toward +x. Height plays
    // no part.
    const zk_float32 toward = ZKKR::FloatAtan2(to.x - from.x, to.z - from.z);
    const zk_float32 ahead = ZKKR::FloatAtan2(facing.x, facing.z);
    // Each angle lies within -180 to 180 degrees, so their difference can reach almost a full turn
    // and must be wrapped. With toward at -170 and ahead at 170 the difference is -340, which
    // becomes 20: a short turn across the back. Exactly -180 becomes 180, so straight behind has a
    // single value.
    zk_float32 degrees = RadiansToDegrees(toward - ahead);
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

// Drops the side and keeps only the size of the turn, from 0 to 180 degrees.
zk_float32 UnsignedFacingAngle(const Vector4& facing, const Vector4& from, const Vector4& to) {
    return std::fabs(SignedFacingAngle(facing, from, to));
}

// The row must not be null; callers test it first.
zk_float32 LogicFloat(const zk_uint8* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    // Copying the bytes avoids reading a float through a byte pointer, which would break the
    // aliasing rules and could be misaligned.
    std::memcpy(&value, row + offset, sizeof(value));
    return value;
}

// Both limits count as inside, so with limits -30 and 30 an angle of 30 answers true, and false
// when outside is set. The range does not wrap past 180: if low is greater than high, no angle is
// inside.
bool InRange(zk_float32 angle, zk_float32 low, zk_float32 high, bool outside) {
    const bool inside = angle >= low && angle <= high;
    return outside ? !inside : inside;
}

// Null when there is no game world, so each caller tests the result before using it.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// The optional float argument n, or its default when the script left it out.
zk_float32 OptionalFloat(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n, zk_float32 otherwise) {
    return n < query.GetCellCount() ? CommonOrvaneCtrl::ArgumentFloat(query, n) : otherwise;
}

}  // namespace ChrOrvaneCtrlNavQueriesDetail

// Picks a map location near the search target that no character occupies. The return value says
// whether one was found; the place itself is left in m_standPoint and m_standDirection. Without a
// target it returns at once, leaving the stored point, found flag and countdown as they were.
bool ChrOrvaneCtrl::FindStandPoint(const StandPointSearch& search, bool paced) {
    using namespace ChrOrvaneCtrlNavQueriesDetail;
    GameEntity* target = m_ai->GetSearchTargetEntity();
    if (target == nullptr) return false;
    // The stored answer belongs to the last search that ran, whatever criteria are passed now.
    // This comes after the target test, so a lost target gives false even if the stored answer was
    // true.
    if (paced && m_standPointCountdown > 0.0f) return m_standPointFound != 0;
    // Set before the work starts, so a search that finds nothing is paced as well. An unpaced call
    // restarts the countdown too.
    m_standPointCountdown = kStandPointPace;

    const CharacterCtrl* character = m_ai->GetCharacter();
    const Vector4 self = Move::PositionOf(character);
    const Vector4 targetPosition = m_ai->GetSearchTargetPosition();
    const TargetCtrl* taken = nullptr;
    ZKKR::ZKAllocator* temporary = GetTempHeapAllocator();
    // A missing heap or sensor is not an error: the search is skipped and the function ends on the
    // not-found path.
    GameSensor* sensor = temporary != nullptr ? new (temporary) GameSensor(temporary) : nullptr;
    if (sensor != nullptr) {
        GameSensorMapLocationQuery points;
        points.flags = kStandPointPointKind;
        // The circle is centred on the target and reaches as far as this character. If the target
        // is 8 away, candidates lie within 8 of the target, and one on its far side may be up to
        // 16 from the character.
        points.radius = ChrOrvaneMoveHelpers::Distance(self, targetPosition);
        points.origin[0] = targetPosition.x;
        points.origin[1] = targetPosition.y;
        points.origin[2] = targetPosition.z;
        points.firstIdSwitch = 1;
        points.firstId = search.categoryA;
        points.secondIdSwitch = 1;
        points.secondId = search.categoryB;
        sensor->SearchMapLocations(points);
        // The character search below empties the sensor's list.
        const std::vector<TargetCtrl*> found = sensor->GetResults();

        // Built once and reused for each point. The zero vector is only a placeholder, since the
        // loop writes the origin before every search.
        GameSensorQuery crowd = MakeCharacterSearch(kStandPointCrowdKind, kStandPointCrowdFlags,
                                                    kNoViewConeRadius, character, Vector4{});
        const CameraManager* camera = GetGameWorld() != nullptr ? GetGameWorld()->GetCameraManager() : nullptr;
        // First free point that failed the screen or distance test. It makes visibleOnly a
        // preference rather than a strict condition: if A is occupied, B is off screen and C
        // passes, C is taken; without C, B is.
        const TargetCtrl* fallback = nullptr;
        for (const TargetCtrl* point : found) {
            Vector4 position;
            point->GetPosition(&position);
            crowd.origin[0] = position.x;
            crowd.origin[1] = position.y;
            crowd.origin[2] = position.z;
            // Occupied points are dropped before anything else is tested, so the fallback is also
            // a free point.
            if (sensor->SearchCharacters(crowd) != 0) continue;
            // Without visibleOnly the first free point in list order wins; the margins and the
            // minimum distance are not looked at.
            if (!search.visibleOnly) {
                taken = point;
                break;
            }
            // With no camera no point can pass, and the result is the first free point through the
            // fallback.
            if (camera != nullptr &&
                camera->IsPointOnScreen(position, search.marginY, search.marginX, search.marginY,
                                       search.marginX) &&
                ChrOrvaneMoveHelpers::Distance(position, targetPosition) >= search.minimumDistance) {
                taken = point;
                break;
            }
            if (fallback == nullptr) fallback = point;
        }
        if (taken == nullptr) taken = fallback;
        // The sensor goes back to the allocator it came from. The chosen target is still read
        // below, so it has to outlive the sensor.
        ZKKR::DeleteObject(sensor, temporary);
    }
    if (taken != nullptr) {
        taken->GetPosition(&m_standPoint);
        // Default direction along +z, kept by every kind of target except a general location,
        // which supplies its own.
        m_standDirection = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        if (taken->GetKind() == kTargetKindGeneralLocation) taken->GetDirection(&m_standDirection);
        m_standPointFound = 1;
        return true;
    }
    // With nothing found, the character's own position and facing are stored, so code that reads
    // the stand point regardless gets the place where the character already is.
    m_standPoint = self;
    m_standDirection = Move::FacingOf(character);
    m_standPointFound = 0;
    return false;
}

// Answers one script query by its id. Each handled case writes result and returns true, even when
// the data behind it is missing, in which case a neutral value is written. Script arguments start
// at index 1.
bool ChrOrvaneCtrl::EvaluateNavigationQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& result) {
    using namespace ChrOrvaneCtrlNavQueriesDetail;
    ChrAi& ai = *m_ai;
    // May be null; the cases below that call it directly test it first.
    CharacterCtrl* character = ai.GetCharacter();
    ChrAiNavimeshCtrl& navigation = ai.GetNavimeshCtrl();
    const ChrAiGroupMember& member = ai.GetGroupMember();
    // Dereferenced for every id, not only those that use it, so the generator link must be set
    // before any query is made.
    const ChrAiGeneratorLink& link = *ai.generatorLink;
    const zk_uint8* logic = ai.GetLogicRow();
    const Vector4 self = Move::PositionOf(character);
    // Truth values reach the script as the integers 1 and 0.
    auto truth = [&result](bool value) { result.SetInt(value ? 1 : 0); };
    switch (query.GetId()) {
        case 5600:
            truth(!navigation.IsRouteActive());
            return true;
        case 5601:
            truth(navigation.lastGoal == -1);
            return true;
        case 5602:
            truth(!navigation.IsRouteOver());
            return true;
        case 5603:
            result.SetFloat(navigation.GetDistanceToGoal());
            return true;
        case 5604:
            result.SetFloat(UnsignedFacingAngle(Move::FacingOf(character), self, navigation.GetMoveTarget()));
            return true;
        case 5605: {
            GameEntity* target = m_ai->GetSearchTargetEntity();
            const zk_int32 area = target != nullptr ? navigation.GetAreaOf(target) : -1;
            // An area of -1 counts as a match, so a target whose area is unknown still answers 1.
            // The null test keeps that apart from having no target, which also sets -1 but must
            // answer 0. With goal area 12, a target in 12 gives 1 and one in 7 gives 0.
            truth(target != nullptr && (area == -1 || area == navigation.GetGoalArea()));
            return true;
        }
        case 5606:
            result.SetInt(0);
            return true;
        case 5607:
            result.SetFloat(ChrOrvaneMoveHelpers::Distance(self, navigation.GetMoveTarget()));
            return true;
        case 5608:
            // Signed: from y = 2 to a move target at y = 5 the answer is 3, and a lower target
            // gives a negative number.
            result.SetFloat(navigation.GetMoveTarget().y - self.y);
            return true;
        case 5610:
            result.SetInt(ai.GetBehaviourMode());
            return true;
        case 5620:
            truth(m_moveBlocked != 0);
            return true;
        case 5621:
            result.SetInt(character != nullptr ? character->QueryProxyState() : 0);
            return true;
        case 5622: {
            // A bound player answers from its own state alone; the request flags and motion nodes
            // below are then not consulted.
            if (PlayerAi* player = GetBoundPlayerAi()) {
                truth(player->IsInStateTwo());
                return true;
            }
            const ChrMotionStateRecord* motion =
                character != nullptr ? character->GetMotionStateRecord() : nullptr;
            // A turn counts from the moment it is requested or pending, before either motion node
            // becomes active, so the script sees no gap between asking for a turn and its
            // animation.
            truth((ai.GetRequestFlags() & ChrAi::kRequestTurn) != 0 || ai.IsTurnPending() ||
                  (motion != nullptr &&
                   (ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotTurnStanding)) ||
                    ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotTurnMoving)))));
            return true;
        }
        case 5630:
            // The no-entry count of the character's map-location record (0 to 6).
            truth(character != nullptr && character->GetMapLocationState()->IsInNoEntry());
            return true;
        case 5640: {
            const zk_int32 kind = ArgumentInt(query, 1);
            // The kind is checked against the door-to-crossing range first, so IsMapObjectAhead is
            // not called with any other number.
            truth(kind >= ChrAiNavimeshCtrl::kMapObjectDoor && kind <= ChrAiNavimeshCtrl::kMapObjectCrossing &&
                  navigation.IsMapObjectAhead(kind));
            return true;
        }
        case 5641:
            // Not the opposite of query 5646: both need a ready route, so both answer 0 while
            // there is none.
            truth(navigation.IsRouteReady() && !navigation.HasArrived());
            return true;
        case 5642:
            truth(navigation.ShouldDescend());
            return true;
        case 5643:
            truth(navigation.CheckAreaExit());
            return true;
        case 5644:
            // Without a current triangle the answer is 0, the same as standing exactly on its
            // centre.
            result.SetFloat(navigation.GetCurrentTriangle() != -1
                                ? ChrOrvaneMoveHelpers::Distance(self, navigation.GetCurrentTriangleCentre())
                                : 0.0f);
            return true;
        case 5645:
            result.SetFloat(ChrOrvaneMoveHelpers::Distance(self, navigation.GetExitPoint()));
            return true;
        case 5646:
            truth(navigation.IsRouteReady() && navigation.HasArrived());
            return true;
        case 5647:
            truth(ai.GetMapObjectCtrl().IsStatusFlag105Set());
            return true;
        case 5648:
            truth(ai.GetMapObjectCtrl().IsStatusFlag106Set());
            return true;
        case 5650: {
            StandPointSearch search;
            search.categoryA = ArgumentInt(query, 1);
            search.categoryB = ArgumentInt(query, 2);
            search.visibleOnly = ArgumentFlag(query, 3);
            // Arguments 4 to 6 may be left out. With the default minimum distance of 0 the
            // distance test passes for every point, leaving only the screen test.
            search.marginX = OptionalFloat(query, 4, 1.0f);
            search.marginY = OptionalFloat(query, 5, 1.0f);
            search.minimumDistance = OptionalFloat(query, 6, 0.0f);
            // Paced, so a script may ask on every update; between searches the arguments read
            // above have no effect on the answer.
            truth(FindStandPoint(search, true));
            return true;
        }
        case 5660:
            result.SetFloat(link.GetHomeRadius());
            return true;
        case 5661:
            result.SetInt(link.GetGroupId());
            return true;
        case 5662:
        case 5663:
            if (logic != nullptr)
                result.SetFloat(LogicFloat(logic, query.GetId() == 5662 ? kLogicFloat84 : kLogicFloat88));
            else
                result.SetInt(0);
            return true;
        case 5664:
            result.SetInt(logic != nullptr ? logic[kLogicByte100] : 0);
            return true;
        case 5700: {
            const zk_int32 index = ArgumentInt(query, 1);
            // Three outcomes: index -1 gives 0, index 2 in a group gives the shared value, and
            // index 4, or index 2 without a group, gives 255.
            if (index < 0)
                result.SetInt(0);
            else
                result.SetInt(member.group != nullptr && index < kFormationValueCount ? member.GetSharedValue(index)
                                                                                      : kMissingFormationValue);
            return true;
        }
        case 5701:
            result.SetFloat(member.GetFormationDistance());
            return true;
        case 5702:
            result.SetInt(member.index);
            return true;
        case 5703:
            result.SetInt(member.GetMemberCount());
            return true;
        case 5704:
            result.SetFloat(member.GetFormationHeightGap());
            return true;
        case 5705:
            // Groups carry no anchor entity.
            truth(false);
            return true;
        case 5706: {
            const zk_int32 index = ArgumentInt(query, 1);
            const zk_int32 value = ArgumentInt(query, 2);
            const bool includeSelf = ArgumentFlag(query, 3);
            // A flag never holds a value outside 0-255.
            const bool flagValue = value >= 0 && value <= 0xFF;
            // The range test has to come before the cast, which would turn 256 into 0 and count
            // the entries whose flag is 0.
            result.SetInt(flagValue ? link.CountEntriesWithScriptFlag(index, static_cast<zk_uint8>(value), includeSelf)
                                    : 0);
            return true;
        }
        case 5707:
            result.SetFloat(member.GetMemberDistance(ArgumentInt(query, 1)));
            return true;
        case 5708:
            // Group members work in radians and scripts in degrees, so angles are converted on the
            // way out here and on the way in for queries 5710 and 5712.
            result.SetFloat(RadiansToDegrees(member.GetMemberAngle(ArgumentInt(query, 1))));
            return true;
        case 5709:
            truth(member.IsAnyMemberInRange(ArgumentFloat(query, 1), ArgumentFlag(query, 2)));
            return true;
        case 5710:
            truth(member.IsAnyMemberInAngle(Move::DegreesToRadians(ArgumentFloat(query, 1)), ArgumentFlag(query, 2)));
            return true;
        case 5711: {
            // The bearing is converted to degrees and compared with the script's own limits, which
            // InRange includes. Query 5712 instead converts the limits and leaves the comparison
            // to the group member.
            const zk_float32 bearing = RadiansToDegrees(member.GetMemberBearing(ArgumentInt(query, 1)));
            truth(InRange(bearing, ArgumentFloat(query, 2), ArgumentFloat(query, 3), ArgumentFlag(query, 4)));
            return true;
        }
        case 5712:
            truth(member.IsAnyMemberInBearing(Move::DegreesToRadians(ArgumentFloat(query, 1)),
                                              Move::DegreesToRadians(ArgumentFloat(query, 2)), ArgumentFlag(query, 3)));
            return true;
        case 5713:
            // Groups carry no flags byte.
            result.SetInt(0);
            return true;
        case 5900: {
            const zk_int32 index = ArgumentInt(query, 1);
            result.SetInt(ai.GetScriptFlag(index));
            return true;
        }
        case 5901:
            // A forced state above zero takes precedence. Zero or less means none is forced, and
            // the machine id of script host 1 is used, or 0 without that host.
            if (ai.GetForcedMachine2State() > 0)
                result.SetInt(ai.GetForcedMachine2State());
            else
                result.SetInt(ai.GetScriptHost(1) != nullptr ? ai.GetScriptHost(1)->GetMachineId() : 0);
            return true;
        case 5902:
            result.SetInt(ai.GetExternalValue1());
            return true;
        case 5903: {
            zk_int32 kind = ArgumentInt(query, 1);
            // An unknown kind is read as kind 0, so asking for 7 tests the flag of the first extra
            // id.
            if (kind < 0 || kind >= kExtraIdCount) kind = 0;
            truth(GetEventFlag(link.GetExtraId(kind)));
            return true;
        }
        case 5904: {
            const zk_int32 item = ArgumentInt(query, 1);
            GameWorld* game = GetGameWorld();
            GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
            ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
            // Item ids start at 1. A lower id, or a missing world, data manager or inventory,
            // counts as none held.
            result.SetInt(item >= 1 && inventory != nullptr ? inventory->CountHeld(item, kInventoryCarried) : 0);
            return true;
        }
        case 5905: {
            const EventManager* events = Events();
            truth(events != nullptr && events->GetEventStateFlag() != 0);
            return true;
        }
        case 5906:
            result.SetInt(ai.GetScriptValue());
            return true;
        case 5907: {
            const zk_int32 index = ArgumentInt(query, 1);
            result.SetInt(link.GetGeneratorByte(index));
            return true;
        }
        case 5908:
            result.SetFloat(link.GetExtraValue());
            return true;
        case 5909: {
            const zk_int32 kind = ArgumentInt(query, 1);
            // Lets a script learn whether an extra id is set at all, since 0 stands for none.
            // Unlike query 5903, an unknown kind answers 0 here.
            truth(kind >= 0 && kind < kExtraIdCount && link.GetExtraId(kind) != 0);
            return true;
        }
        case 5910: {
            const EventManager* events = Events();
            truth(events != nullptr && events->GetEventCounter() > 0);
            return true;
        }
        case 5911:
            result.SetInt(ai.GetExternalValue2());
            return true;
        case 5912: {
            const EventManager* events = Events();
            // The character test matters: without it, a null character would equal a null event
            // character and answer 1.
            truth(events != nullptr && character != nullptr && events->GetCurrentEventCharacter() == character);
            return true;
        }
        case 5913: {
            const zk_int32 kind = ArgumentInt(query, 1);
            const EventManager* events = Events();
            zk_int32 answer = 0;
            if (events != nullptr) {
                // The index is used in two ways. For kinds 0 and 1 it is a key, so an index of 17
                // answers GetEventValue(17), and 0 means no key. For kinds 2 and 3 the index is
                // itself the answer, 17, provided the event object exists. Any other kind gives 0.
                const zk_int32 reference = link.GetEventObjectIndex(kind);
                if ((kind == 0 || kind == 1) && reference != 0) answer = events->GetEventValue(reference);
                if ((kind == 2 || kind == 3) && link.GetEventObject(kind) != nullptr) answer = reference;
            }
            result.SetInt(answer);
            return true;
        }
        case 6008:
            result.SetInt(-1);
            return true;
        // False tells the caller that the id is not one of these queries; result is left
        // untouched.
        default:
            return false;
    }
}
