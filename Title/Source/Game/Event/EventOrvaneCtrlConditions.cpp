/*
 * Translates the condition commands of an event script into condition objects and gathers them in
 * numbered groups. ExecuteConditionCommand reads the command's arguments, builds the one object
 * that matches the id, and hands it to AddCondition together with the group from argument 1. No
 * condition is tested on this path; the return value only says whether the id was known.
 * Conditions tied to a map receive either the controller's map index or its map id, and
 * MapIndexOfNumber serves the two commands that name another map by number.
 */
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <new>

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/EventConditions.h"
#include "Title/Source/Game/Event/EventTaskCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameManager.h"

// Goes from a script's decimal map number to a map id and from there to an area index. Without a
// game manager or a map manager the answer is -1, and the callers hand that value to their
// condition unchanged.
zk_int32 EventOrvaneCtrl::MapIndexOfNumber(zk_int32 number) {
    GameManager* game = GetGameManager();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->FindAreaIndex(MapWorldHooks::DecimalToMapId(number)) : -1;
}

// True means that the id was recognised, not that the condition holds. False leaves the groups
// untouched, so a caller can offer the command elsewhere.
bool EventOrvaneCtrl::ExecuteConditionCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    // A cheap bound on the id before any argument is read. Ids inside the range that have no case,
    // such as 140002, still end in the default branch and give false.
    if (id < 140001 || id > 140811) return false;
    const auto a = [&event](zk_int32 n) { return ArgumentInt(event, n); };
    const auto f = [&event](zk_int32 n) { return ArgumentFloat(event, n); };
    // The two truth readings differ for negative numbers: -1 counts as true here but as false with
    // pos. Swapping one for the other in a case changes what scripts with negative arguments get.
    const auto nz = [&event](zk_int32 n) { return ArgumentInt(event, n) != 0; };
    const auto pos = [&event](zk_int32 n) { return ArgumentInt(event, n) > 0; };
    // Only the group number's low byte counts (257 is group 1); the holder refuses groups above 15.
    const zk_int32 group = a(1) & 0xFF;
    // Both map keys are zk_int32, so the compiler can't tell a swap. The first is an index, the
    // second a map id, and each condition has to get the kind its constructor takes.
    const zk_int32 S = GetMapIndex();
    const zk_int32 M = GetMapId();
    // Null when the controller has no task. It is passed on as it is, and just three conditions
    // take it: 140001, 140031 and 140032.
    EventConditionHolder* H = m_task != nullptr ? m_task->GetConditions() : nullptr;
    EventConditionBase* condition = nullptr;
    // Each case that knows its id creates one object and breaks to the shared AddCondition call
    // below. A case that returned by itself would leave its object outside any group.
    switch (id) {
        // Two groups are in play: argument 1 is the group that receives this condition, while
        // argument 2 is passed to the condition itself.
        case 140001: condition = new (std::nothrow) EventConditionSystem_IsConditionGroupTrue(H, a(2)); break;
        case 140011: condition = new (std::nothrow) EventConditionSystem_CompareBossBattleId(a(2), a(3)); break;
        case 140021: condition = new (std::nothrow) EventConditionSystem_IsTrue(); break;
        case 140031: condition = new (std::nothrow) EventConditionSystem_IsActor(H, nz(2)); break;
        case 140032: condition = new (std::nothrow) EventConditionSystem_IsActorExist(H, nz(2)); break;

        case 140101: condition = new (std::nothrow) EventConditionChr_ComparePlayerDistance(S, a(2), f(3), a(4)); break;
        case 140111: condition = new (std::nothrow) EventConditionChr_IsDead(S, a(2)); break;
        case 140112: condition = new (std::nothrow) EventConditionChr_IsMaxRespawnCount(S, a(2), nz(3), nz(4)); break;
        case 140113: condition = new (std::nothrow) EventConditionChr_IsDeadOrRespawnOver(S, a(2), nz(3)); break;
        // Argument 3 arrives as a percentage and is passed on as a fraction, so 50 becomes 0.5.
        case 140121: {
            // The product is formed in double precision, then stored as a float.
            const zk_float32 rate = static_cast<zk_float32>(static_cast<double>(f(3)) * 0.01);
            condition = new (std::nothrow) EventConditionChr_CompareHpRate(S, a(2), rate, a(4));
            break;
        }
        case 140122: condition = new (std::nothrow) EventConditionChr_CompareHpValue(S, a(2), a(3), a(4)); break;
        case 140123: condition = new (std::nothrow) EventConditionChr_IsPartsDead(S, a(2), a(3), nz(4)); break;
        case 140131: condition = new (std::nothrow) EventConditionChr_IsPointInside(S, a(2), a(3), a(4), nz(5)); break;
        case 140132: condition = new (std::nothrow) EventConditionChr_IsPlayerPointInside(S, a(2), a(3), nz(4)); break;
        case 140141: condition = new (std::nothrow) EventConditionChr_IsSearch(S, a(2)); break;
        case 140151: condition = new (std::nothrow) EventConditionChr_IsPlayerPlayingMotion(a(2), nz(3)); break;
        case 140152: condition = new (std::nothrow) EventConditionChr_CompareStartUpState(S, a(2), a(3), a(4)); break;
        case 140153: condition = new (std::nothrow) EventConditionChr_IsPlayerUseTorch(nz(2)); break;
        case 140154: condition = new (std::nothrow) EventConditionChr_ComparePlayerHumanCondition(a(2), nz(3)); break;
        case 140155: condition = new (std::nothrow) EventConditionChr_DoesPlayerEventAction(nz(2)); break;
        case 140156: condition = new (std::nothrow) EventConditionChr_IsPlayerDamaged(); break;
        case 140157: condition = new (std::nothrow) EventConditionChr_CompareFallingTime(f(2), a(3)); break;
        case 140161: condition = new (std::nothrow) EventConditionChr_IsPlayerVowEnable(a(2), nz(3)); break;
        case 140162: condition = new (std::nothrow) EventConditionChr_ComparePlayerVowLevel(a(2), a(3), a(4)); break;
        case 140163: condition = new (std::nothrow) EventConditionChr_ComparePlayerCriminalLevel(a(2), a(3)); break;
        case 140171:
            condition = new (std::nothrow) EventConditionChr_CompareLogicOrvaneFlag(S, a(2), a(3), a(4), a(5));
            break;
        case 140181: condition = new (std::nothrow) EventConditionChr_HasSpEffect(S, a(2), a(3), nz(4)); break;
        case 140182: condition = new (std::nothrow) EventConditionChr_HasPlayerSpEffect(a(2), nz(3)); break;
        case 140191: condition = new (std::nothrow) EventConditionChr_IsActiveChr(S, a(2), nz(3)); break;

        case 140201: condition = new (std::nothrow) EventConditionObj_CompareState(M, a(2), a(3), a(4)); break;
        case 140202: condition = new (std::nothrow) EventConditionObj_IsBreak(M, a(2), nz(3)); break;
        case 140203: {
            // The cell count includes the cell in front of the arguments, so argument 4 exists
            // from five cells on. With four cells or fewer the condition gets -1 in its place.
            const zk_int32 damageFlag = event.GetCellCount() > 4 ? a(4) : -1;
            condition = new (std::nothrow) EventConditionObj_IsDamaged(M, a(2), a(3), damageFlag, a(5));
            break;
        }
        // The third parameter is fixed here, which shifts the script's arguments: argument 3
        // becomes the fourth parameter and argument 4 the fifth.
        case 140204: condition = new (std::nothrow) EventConditionObj_CompareRideNum(M, a(2), -33, a(3), a(4)); break;
        case 140205: condition = new (std::nothrow) EventConditionObj_IsSearch(M, a(2)); break;
        // This object condition takes the map index, while its neighbours from 140201 to 140209
        // take the map id.
        case 140206: condition = new (std::nothrow) EventConditionObj_CompareBreakNum(S, a(2), a(3), a(4), a(5)); break;
        case 140207: condition = new (std::nothrow) EventConditionObj_CheckAroundSound(M, a(2), a(3), nz(4)); break;
        case 140208: condition = new (std::nothrow) EventConditionObj_ComparePlayerDistance(M, a(2), f(3), a(4)); break;
        case 140209: condition = new (std::nothrow) EventConditionObj_IsActive(M, a(2), pos(3)); break;

        case 140301:
            // The cast keeps the bit pattern, so a negative argument turns into a large unsigned
            // number instead of being refused.
            condition = new (std::nothrow) EventConditionFlag_Compare(static_cast<zk_uint32>(a(2)), nz(3));
            break;
        case 140311:
            // Argument 2 chooses the map index passed along: nonzero gives this controller's map,
            // zero gives -1. Arguments 2, 3, 4, 5 = 1, 7, 0, 20 thus pass this map's index with 7,
            // 0 and 20.
            condition = new (std::nothrow) EventConditionFlag_CompareValue(nz(2) ? S : -1, a(3), a(4), a(5));
            break;
        case 140321:
            // Each of the two values has its own selector, arguments 2 and 4, so one side can use
            // this map's index while the other gets -1.
            condition = new (std::nothrow)
                EventConditionFlag_CompareValueId(nz(2) ? S : -1, a(3), nz(4) ? S : -1, a(5), a(6));
            break;

        case 140401: condition = new (std::nothrow) EventConditionMap_IsPlayerRideHit(S, a(2), nz(3)); break;
        case 140402: condition = new (std::nothrow) EventConditionMap_IsPlayerInsideMap(S, nz(2), a(3)); break;
        case 140403:
            // Argument 2 is a map number as scripts write it, not an index, hence the conversion.
            // A -1 from the conversion reaches the condition as its map index.
            condition = new (std::nothrow) EventConditionMap_IsBackreadStabilize(MapIndexOfNumber(a(2)), nz(3));
            break;
        case 140404: condition = new (std::nothrow) EventConditionMap_IsActiveMap(MapIndexOfNumber(a(2)), nz(3)); break;
        case 140405:
            condition = new (std::nothrow)
                EventConditionMap_ComparePlayerRelationshipOnHitGroup(S, a(2), nz(3), a(4), a(5));
            break;

        case 140501: condition = new (std::nothrow) EventConditionEvent_CompareTaskState(M, a(2), a(3), a(4)); break;
        case 140511: {
            // Given as group, first time, comparison, [second time].
            const zk_float32 first = f(2);
            // With three arguments there are four cells, so the second time repeats the first and
            // both parameters are equal. A fourth argument makes five cells and supplies its own
            // value.
            const zk_float32 second = event.GetCellCount() > 4 ? f(4) : first;
            condition = new (std::nothrow) EventConditionEvent_CompareStateTime(first, second, a(3));
            break;
        }
        // Owner 0 is used in place of a map id, while 140513 uses this map's id. The timer queries
        // 131311 and 131312 use the same owner 0, so both sides refer to the same timers.
        case 140512: condition = new (std::nothrow) EventConditionEvent_CompareTimer(0, a(2), f(3), a(4)); break;
        case 140513: condition = new (std::nothrow) EventConditionEvent_CompareTimer(M, a(2), f(3), a(4)); break;
        case 140521: condition = new (std::nothrow) EventConditionEvent_IsBossBattle(a(2), nz(3)); break;
        case 140522: condition = new (std::nothrow) EventConditionEvent_IsBossKill(a(2), a(3), nz(4)); break;
        case 140523: {
            // The percentage is argument 4 here, one place later than in 140121, because two
            // arguments identify the target. A value of 25 becomes 0.25.
            const zk_float32 rate = static_cast<zk_float32>(static_cast<double>(f(4)) * 0.01);
            condition = new (std::nothrow) EventConditionEvent_CompareBossHpRate(a(2), a(3), rate, a(5));
            break;
        }
        // The controller itself is passed instead of a map key, which no other case does.
        case 140531: condition = new (std::nothrow) EventConditionEvent_CompareRandValue(this, a(2), a(3), a(4)); break;

        case 140601: condition = new (std::nothrow) EventConditionNet_IsMultiPlay(nz(2)); break;
        case 140602: condition = new (std::nothrow) EventConditionNet_IsHost(nz(2), nz(3)); break;
        case 140611: condition = new (std::nothrow) EventConditionNet_IsReceivedBell(nz(2)); break;
        case 140621: condition = new (std::nothrow) EventConditionNet_IsDuelEnable(nz(2)); break;
        case 140622: condition = new (std::nothrow) EventConditionNet_IsDuelMatchingCompleted(nz(2)); break;
        case 140623: condition = new (std::nothrow) EventConditionNet_IsDuelRunningMatching(nz(2)); break;
        case 140631:
            condition = new (std::nothrow) EventConditionNet_CompareMultiPlayNum(a(2), pos(3), a(4), a(5));
            break;
        case 140641: condition = new (std::nothrow) EventConditionNet_IsNpcActive(S, a(2), pos(3)); break;
        case 140651: condition = new (std::nothrow) EventConditionNet_IsHostDead(pos(2)); break;
        case 140661: condition = new (std::nothrow) EventConditionNet_IsForgivePenaltyItemGettable(pos(2)); break;
        case 140671: condition = new (std::nothrow) EventConditionNet_IsOffline(pos(2)); break;

        case 140701: condition = new (std::nothrow) EventConditionOther_CompareSoul(a(2), a(3)); break;
        case 140702: condition = new (std::nothrow) EventConditionOther_CompareTotalSoul(a(2), a(3), a(4)); break;
        case 140711: condition = new (std::nothrow) EventConditionOther_CompareRound(a(2), a(3), a(4), a(5)); break;
        case 140721: condition = new (std::nothrow) EventConditionOther_IsGraveGeneatable(a(2), pos(3)); break;

        // The item number and the two comparison arguments keep their script positions 2 to 4, but
        // the mask is slipped in as the second parameter.
        case 140801: {
            // Seven arguments or more give the three place bits; fewer, the first two places.
            zk_uint8 mask = 0x3;
            // Arguments 5, 6 and 7 set bits 0, 1 and 2 when positive: 1, 0, 1 gives 1 | 4 = 5, and
            // three zeros give an empty mask. If just five or six arguments are present they are
            // not read, and the mask stays 0x3.
            if (event.GetCellCount() > 7)
                mask = static_cast<zk_uint8>((pos(5) ? 1u : 0u) | (pos(6) ? 2u : 0u) | (pos(7) ? 4u : 0u));
            condition = new (std::nothrow) EventConditionItem_CompareItemNum(a(2), mask, a(3), a(4));
            break;
        }
        case 140802: condition = new (std::nothrow) EventConditionItem_CompareEquipItemNum(a(2), a(3), a(4)); break;
        case 140803: condition = new (std::nothrow) EventConditionItem_IsItemMyDropped(a(2), pos(3)); break;
        case 140811: condition = new (std::nothrow) EventConditionItem_IsGetObjItem(M, a(2), nz(3)); break;
        // Leaves before AddCondition, so an unknown id never adds an empty entry to a group.
        default:
            return false;
    }
    // The nothrow form of new yields null when memory runs out instead of throwing, so the pointer
    // handed over here can be null. The command still counts as executed.
    AddCondition(group, condition);
    return true;
}
