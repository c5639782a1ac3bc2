// The condition commands: each makes one condition of its class from the script's arguments and
// adds it to the task's holder under the group of its first argument.
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <new>

#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

// Turns a map number as scripts write it into an index in two steps, first to a map id and then to
// the map manager's area index. Without a map manager the answer is -1. Conditions 140403 and
// 140404 use it, since they name a map of their own instead of taking the task's.
zk_int32 EventOrvaneCtrl::MapIndexOfNumber(zk_int32 number) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->FindAreaIndex(MapWorldHooks::DecimalToMapId(number)) : -1;
}

// The condition commands, written once: each id, the class of the condition it makes and the
// class's constructor arguments. S is the task's map index, M its map id, H its condition holder;
// a(n) is the script's integer argument n, f(n) the float, nz(n) and pos(n) the integer tested for
// not 0 and for above 0, opt(n, d) an optional integer argument (d when missing), percent(n) the
// float times 0.01, scope(n) the map index when the argument is not 0 and -1 (the global values)
// when it is, placeMask() the item places of 140801.
// clang-format off
#define EVENT_CONDITION_COMMANDS(X)                                                                       \
    X(140001, EventConditionSystem_IsConditionGroupTrue, (H, a(2)))                                       \
    X(140011, EventConditionSystem_CompareBossBattleId, (a(2), a(3)))                                     \
    X(140021, EventConditionSystem_IsTrue, ())                                                            \
    X(140031, EventConditionSystem_IsActor, (H, nz(2)))                                                   \
    X(140032, EventConditionSystem_IsActorExist, (H, nz(2)))                                              \
    X(140101, EventConditionChr_ComparePlayerDistance, (S, a(2), f(3), a(4)))                             \
    X(140111, EventConditionChr_IsDead, (S, a(2)))                                                        \
    X(140112, EventConditionChr_IsMaxRespawnCount, (S, a(2), nz(3), nz(4)))                               \
    X(140113, EventConditionChr_IsDeadOrRespawnOver, (S, a(2), nz(3)))                                    \
    X(140121, EventConditionChr_CompareHpRate, (S, a(2), percent(3), a(4)))                               \
    X(140122, EventConditionChr_CompareHpValue, (S, a(2), a(3), a(4)))                                    \
    X(140123, EventConditionChr_IsPartsDead, (S, a(2), a(3), nz(4)))                                      \
    X(140131, EventConditionChr_IsPointInside, (S, a(2), a(3), a(4), nz(5)))                              \
    X(140132, EventConditionChr_IsPlayerPointInside, (S, a(2), a(3), nz(4)))                              \
    X(140141, EventConditionChr_IsSearch, (S, a(2)))                                                      \
    X(140151, EventConditionChr_IsPlayerPlayingMotion, (a(2), nz(3)))                                     \
    X(140152, EventConditionChr_CompareStartUpState, (S, a(2), a(3), a(4)))                               \
    X(140153, EventConditionChr_IsPlayerUseTorch, (nz(2)))                                                \
    X(140154, EventConditionChr_ComparePlayerHumanCondition, (a(2), nz(3)))                               \
    X(140155, EventConditionChr_DoesPlayerEventAction, (nz(2)))                                           \
    X(140156, EventConditionChr_IsPlayerDamaged, ())                                                      \
    X(140157, EventConditionChr_CompareFallingTime, (f(2), a(3)))                                         \
    X(140161, EventConditionChr_IsPlayerVowEnable, (a(2), nz(3)))                                         \
    X(140162, EventConditionChr_ComparePlayerVowLevel, (a(2), a(3), a(4)))                                \
    X(140163, EventConditionChr_ComparePlayerCriminalLevel, (a(2), a(3)))                                 \
    X(140171, EventConditionChr_CompareLogicOrvaneFlag, (S, a(2), a(3), a(4), a(5)))                      \
    X(140181, EventConditionChr_HasSpEffect, (S, a(2), a(3), nz(4)))                                      \
    X(140182, EventConditionChr_HasPlayerSpEffect, (a(2), nz(3)))                                         \
    X(140191, EventConditionChr_IsActiveChr, (S, a(2), nz(3)))                                            \
    X(140201, EventConditionObj_CompareState, (M, a(2), a(3), a(4)))                                      \
    X(140202, EventConditionObj_IsBreak, (M, a(2), nz(3)))                                                \
    X(140203, EventConditionObj_IsDamaged, (M, a(2), a(3), opt(4, -1), a(5)))                             \
    X(140204, EventConditionObj_CompareRideNum, (M, a(2), -33, a(3), a(4)))                               \
    X(140205, EventConditionObj_IsSearch, (M, a(2)))                                                      \
    X(140206, EventConditionObj_CompareBreakNum, (S, a(2), a(3), a(4), a(5)))                             \
    X(140207, EventConditionObj_CheckAroundSound, (M, a(2), a(3), nz(4)))                                 \
    X(140208, EventConditionObj_ComparePlayerDistance, (M, a(2), f(3), a(4)))                             \
    X(140209, EventConditionObj_IsActive, (M, a(2), pos(3)))                                              \
    X(140301, EventConditionFlag_Compare, (static_cast<zk_uint32>(a(2)), nz(3)))                          \
    X(140311, EventConditionFlag_CompareValue, (scope(2), a(3), a(4), a(5)))                              \
    X(140321, EventConditionFlag_CompareValueId, (scope(2), a(3), scope(4), a(5), a(6)))                  \
    X(140401, EventConditionMap_IsPlayerRideHit, (S, a(2), nz(3)))                                        \
    X(140402, EventConditionMap_IsPlayerInsideMap, (S, nz(2), a(3)))                                      \
    X(140403, EventConditionMap_IsBackreadStabilize, (MapIndexOfNumber(a(2)), nz(3)))                     \
    X(140404, EventConditionMap_IsActiveMap, (MapIndexOfNumber(a(2)), nz(3)))                             \
    X(140405, EventConditionMap_ComparePlayerRelationshipOnHitGroup, (S, a(2), nz(3), a(4), a(5)))        \
    X(140501, EventConditionEvent_CompareTaskState, (M, a(2), a(3), a(4)))                                \
    X(140511, EventConditionEvent_CompareStateTime, (f(2), event.GetCellCount() > 4 ? f(4) : f(2), a(3))) \
    X(140512, EventConditionEvent_CompareTimer, (0, a(2), f(3), a(4)))                                    \
    X(140513, EventConditionEvent_CompareTimer, (M, a(2), f(3), a(4)))                                    \
    X(140521, EventConditionEvent_IsBossBattle, (a(2), nz(3)))                                            \
    X(140522, EventConditionEvent_IsBossKill, (a(2), a(3), nz(4)))                                        \
    X(140523, EventConditionEvent_CompareBossHpRate, (a(2), a(3), percent(4), a(5)))                      \
    X(140531, EventConditionEvent_CompareRandValue, (this, a(2), a(3), a(4)))                             \
    X(140601, EventConditionNet_IsMultiPlay, (nz(2)))                                                     \
    X(140602, EventConditionNet_IsHost, (nz(2), nz(3)))                                                   \
    X(140611, EventConditionNet_IsReceivedBell, (nz(2)))                                                  \
    X(140621, EventConditionNet_IsDuelEnable, (nz(2)))                                                    \
    X(140622, EventConditionNet_IsDuelMatchingCompleted, (nz(2)))                                         \
    X(140623, EventConditionNet_IsDuelRunningMatching, (nz(2)))                                           \
    X(140631, EventConditionNet_CompareMultiPlayNum, (a(2), pos(3), a(4), a(5)))                          \
    X(140641, EventConditionNet_IsNpcActive, (S, a(2), pos(3)))                                           \
    X(140651, EventConditionNet_IsHostDead, (pos(2)))                                                     \
    X(140661, EventConditionNet_IsForgivePenaltyItemGettable, (pos(2)))                                   \
    X(140671, EventConditionNet_IsOffline, (pos(2)))                                                      \
    X(140701, EventConditionOther_CompareSoul, (a(2), a(3)))                                              \
    X(140702, EventConditionOther_CompareTotalSoul, (a(2), a(3), a(4)))                                   \
    X(140711, EventConditionOther_CompareRound, (a(2), a(3), a(4), a(5)))                                 \
    X(140721, EventConditionOther_IsGraveGeneatable, (a(2), pos(3)))                                      \
    X(140801, EventConditionItem_CompareItemNum, (a(2), placeMask(), a(3), a(4)))                         \
    X(140802, EventConditionItem_CompareEquipItemNum, (a(2), a(3), a(4)))                                 \
    X(140803, EventConditionItem_IsItemMyDropped, (a(2), pos(3)))                                         \
    X(140811, EventConditionItem_IsGetObjItem, (M, a(2), nz(3)))
// clang-format on

bool EventOrvaneCtrl::IsConditionCommand(zk_int32 id) {
    // The table supplies the case labels here and the constructor calls in
    // ExecuteConditionCommand, so one new row reaches both and the two cannot disagree about which
    // ids exist. A number used in two rows does not compile.
    switch (id) {
// Uses just the number. The class and the argument list of a row are dropped, so the names they
// contain need not exist in this method.
#define EVENT_CONDITION_COMMAND_CASE(number, Class, arguments) case number:
        EVENT_CONDITION_COMMANDS(EVENT_CONDITION_COMMAND_CASE)
#undef EVENT_CONDITION_COMMAND_CASE
            return true;
        default:
            return false;
    }
}

// Runs the one table row whose number matches the id and files the resulting condition under its
// group. False is returned for ids outside the table, which lets ExecuteCommand go on to the next
// family.
bool EventOrvaneCtrl::ExecuteConditionCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    if (!IsConditionCommand(id)) return false;
    // The names of these helpers and of S, M and H are fixed by the table: its rows are pasted
    // into this method as text, so renaming one here breaks the rows that use it.
    const auto a = [&event](zk_int32 n) { return ArgumentInt(event, n); };
    // Row 140511 calls this for two values and repeats argument 2 when the event has no argument
    // 4.
    const auto f = [&event](zk_int32 n) { return ArgumentFloat(event, n); };
    // Differs from pos for negative numbers: an argument of -1 is true here and false there. Which
    // of the two a row uses is therefore part of what its script argument means.
    const auto nz = [&event](zk_int32 n) { return ArgumentInt(event, n) != 0; };
    const auto pos = [&event](zk_int32 n) { return ArgumentInt(event, n) > 0; };
    // Argument n is present when the event has more than n cells. Row 140203 asks for argument 4
    // with -1 as the default, so an event of four cells gives -1 and one of five gives the
    // script's number.
    const auto opt = [&event](zk_int32 n, zk_int32 missing) {
        return event.GetCellCount() > n ? ArgumentInt(event, n) : missing;
    };
    // The product is formed in double precision, then stored as a float.
    const auto percent = [&event](zk_int32 n) {
        // Scripts give rates in percent and the conditions get fractions: 50 becomes 0.5.
        return static_cast<zk_float32>(static_cast<double>(ArgumentFloat(event, n)) * 0.01);
    };
    // Seven arguments or more give the three place bits; fewer, the first two places.
    const auto placeMask = [&event, &pos]() {
        // More than seven cells are needed for argument 7 to be there, so the short form with
        // arguments up to 4 lands here and gets bits 0 and 1.
        if (event.GetCellCount() <= 7) return static_cast<zk_uint8>(0x3);
        // Arguments 5, 6 and 7 switch bits 0, 1 and 2, each when it is above 0. The values 1, 0, 1
        // give 5, and three zeros give an empty mask, not the default.
        return static_cast<zk_uint8>((pos(5) ? 1u : 0u) | (pos(6) ? 2u : 0u) | (pos(7) ? 4u : 0u));
    };
    // Only the group number's low byte counts (257 is group 1); the holder refuses groups above 15.
    const zk_int32 group = a(1) & 0xFF;
    // The map index and the map id are different values, and the rows are particular about them:
    // most character conditions take S, most object conditions M.
    const zk_int32 S = GetMapIndex();
    const zk_int32 M = GetMapId();
    // Must come after S, which it captures by value. Row 140321 uses it twice, so a value of the
    // map can be compared with a global one: arguments 1 and 0 give the map index for one side and
    // -1 for the other.
    const auto scope = [&nz, S](zk_int32 n) { return nz(n) ? S : -1; };
    // Fetched before the switch because rows 140001, 140031 and 140032 hand it to their
    // constructors. It is null when the controller has no task.
    EventConditionHolder* H = m_task != nullptr ? m_task->GetConditions() : nullptr;
    EventConditionBase* condition = nullptr;
    switch (id) {
// Pasting the bracketed list after the class name forms the constructor call, so row 140111
// becomes EventConditionChr_IsDead(S, a(2)) and the empty list of row 140021 a call without
// arguments. Only the matching case runs, so the arguments of other rows are not read. With
// std::nothrow a failed allocation leaves condition null instead of throwing.
#define EVENT_CONDITION_COMMAND_MAKE(number, Class, arguments) \
    case number:                                               \
        condition = new (std::nothrow) Class arguments;        \
        break;
        EVENT_CONDITION_COMMANDS(EVENT_CONDITION_COMMAND_MAKE)
#undef EVENT_CONDITION_COMMAND_MAKE
        default:
            // The test at the top uses the same table, so a listed id finds its case above and
            // does not get this far.
            return false;
    }
    // The new condition is handed over here and this method keeps no pointer to it. After a failed
    // allocation the pointer passed on is null.
    AddCondition(group, condition);
    // Reported for any id of the table, whatever became of the condition, so no later family is
    // offered the event.
    return true;
}

#undef EVENT_CONDITION_COMMANDS
