/*
 * Answers the queries an event script puts to its environment, each picked by an id and carrying
 * arguments numbered from 1. EvaluateQuery sets the answer to integer 0 and lets
 * EvaluateEventQuery look the id up in one large switch; an id unknown there goes on to
 * CommonOrvaneCtrl::Query. Because of that initial zero, a case may return true without writing
 * anything and so answer 0, which is what scripts mostly get when a manager, the player or a
 * record is absent. The small helpers reach the event manager, the player's data and the bonfire
 * levels for the cases.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EventOrvaneCtrlQueries {
// Null both without a game world and when the world has no event manager, so callers need a single
// test.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// The queries treat a null result as normal and test for it before they read the player's data.
PlayerGameData* PlayerData() { return PlayerCtrl::GameDataOf(LocalPlayerCharacter()); }

using EventOrvaneCtrlLookups::FindGeneratorRecord;
using EventOrvaneCtrlLookups::GetGameDataInventory;

// Answers 0 for a missing manager and for an unknown bonfire as well as for a stored level of 0,
// so the caller cannot tell these apart.
zk_int32 BonfireLevel(zk_int32 bonfireId) {
    EventManager* events = Events();
    EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    if (bonfires == nullptr) return 0;
    // The index is unsigned and marks failure with kNoIndex, so it has to be compared with that
    // value before it is used; a test for a negative number would never catch it.
    const zk_uint16 index = bonfires->FindIndex(bonfireId);
    return index != EventBonfireManager::kNoIndex ? bonfires->GetLevelAt(index) : 0;
}

zk_int32 CurrentRound() { return GetCurrentRound(); }
}  // namespace EventOrvaneCtrlQueries

// Both bounds are inclusive: with the range 0 to 7, 9 gives 7, -2 gives 0 and 7 stays 7. It serves
// the script's clamp query and also keeps an array index in range below.
zk_int32 EventOrvaneCtrl::ClampInt(zk_int32 x, zk_int32 min, zk_int32 max) {
    // The lower bound is tested first, so an inverted range answers min below it and max above.
    if (x < min) return min;
    return x > max ? max : x;
}

// A NaN fails both comparisons and is therefore returned unchanged, not pulled into the range.
zk_float32 EventOrvaneCtrl::ClampFloat(zk_float32 x, zk_float32 min, zk_float32 max) {
    if (x < min) return min;
    return x > max ? max : x;
}

// Folds an answer into the values 0 to 3: 1 and 2 are kept, 3, 4 and 5 all become 3, and anything
// else becomes 0. So 4 gives 3, while 6 and -1 give 0.
zk_int32 EventOrvaneCtrl::MapQuestionAnswer(zk_int32 answer) {
    if (answer == 1 || answer == 2) return answer;
    return answer >= 3 && answer <= 5 ? 3 : 0;
}

// Turns the three kind arguments into a bit mask for the inventory count. Arguments are numbered
// from 1, so five cells are needed before argument 4 exists.
zk_uint8 EventOrvaneCtrl::InventoryKindBits(const Orvane::OrvaneEnvironmentQuery& query) {
    // The item id and three kind arguments; with fewer, the carried and the stored items.
    if (query.GetCellCount() < 5) return 0x3;
    zk_uint8 bits = 0;
    // Arguments 2, 3 and 4 set bits 0, 1 and 2 when positive: 1, 0, 1 gives 0x5. Three zeros give
    // an empty mask, not the default 0x3, which applies only when arguments are left out.
    for (zk_int32 n = 0; n < 3; ++n)
        if (ArgumentInt(query, 2 + n) > 0) bits = static_cast<zk_uint8>(bits | (1u << n));
    return bits;
}

void EventOrvaneCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                    Orvane::OrvaneMachine* machine) {
    // This has to come first, since many cases below return true without writing and rely on the
    // zero being there.
    out = Orvane::OrvaneValue::FromInt(0);
    // An id that is not recognised leaves the answer to the common controller, whose value
    // replaces the zero. The machine is needed for that fallback alone.
    if (!EvaluateEventQuery(query, out)) out = CommonOrvaneCtrl::Query(query, machine);
}

// The result tells whether the id is known here, not whether the query found what it asked about.
// A known id with a missing manager still returns true, which keeps the common controller from
// being asked. The caller must have put integer 0 in the answer beforehand.
bool EventOrvaneCtrl::EvaluateEventQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& out) {
    using namespace EventOrvaneCtrlQueries;
    namespace Q = EventQuery;
    // Fetched once for the whole switch and possibly null, so each case that uses it has to test
    // it first.
    EventManager* events = Events();
    // Takes 64 bits so that a case can form a product or a sum without overflowing on the way; the
    // value is narrowed to 32 bits only here.
    const auto integer = [&out](zk_int64 value) { out.SetInt(static_cast<zk_int32>(value)); };
    // The script gets truth values as the integers 1 and 0.
    const auto truth = [&out](bool value) { out.SetInt(value ? 1 : 0); };
    const auto arg = [&query](zk_int32 n) { return ArgumentInt(query, n); };
    switch (query.GetId()) {
        // ---- Arithmetic and script state
        case Q::kClampInt:
            integer(ClampInt(arg(1), arg(2), arg(3)));
            return true;
        case Q::kClampFloat:
            out.SetFloat(ClampFloat(ArgumentFloat(query, 1), ArgumentFloat(query, 2), ArgumentFloat(query, 3)));
            return true;
        case Q::kIsTaskEnded: {
            EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
            // Tasks are looked up by map id together with task id. A task that is not found
            // answers 0, just like one that has not ended.
            const EventTaskCtrl* task = tasks != nullptr ? tasks->FindTask(GetMapId(), arg(1)) : nullptr;
            truth(task != nullptr && IsTaskEndedState(task));
            return true;
        }
        case Q::kIsConditionSenderLocal: {
            const EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
            truth(holder != nullptr && holder->GetSender() == EventConditionHolder::LocalNetworkId());
            return true;
        }
        // Area values are kept per map index, global values are not; otherwise the two queries are
        // alike and share the manager test.
        case Q::kAreaValue:
        case Q::kGlobalValue: {
            const EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
            if (values != nullptr)
                integer(query.GetId() == Q::kAreaValue ? values->GetAreaValue(GetMapIndex(), arg(1))
                                                : values->GetGlobalValue(arg(1)));
            return true;
        }
        case Q::kRegister:
            integer(GetRegister(arg(1)));
            return true;

        // ---- Player and characters
        case Q::kPlayerCounter: {
            const PlayerGameData* player = PlayerData();
            // The index comes straight from the script, so it is checked against both ends before
            // the read; one outside the range answers 0.
            const zk_int32 index = arg(1);
            if (player != nullptr && index >= 0 && index < PlayerGameData::kCounterCount)
                integer(player->GetCounter(index));
            return true;
        }
        case Q::kIsEntryPartDestroyed: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // Scripts count parts from 1 and the mask counts bits from 0, so part 3 tests bit 2,
            // mask 0x4. Parts 0 and 9 become -1 and 8 and are refused before the shift. Widening
            // first keeps the subtraction from overflowing on the lowest 32-bit argument.
            const zk_int64 part = static_cast<zk_int64>(arg(2)) - 1;
            truth(entry != nullptr && part >= 0 && part < 8 && (entry->destroyedParts & (1u << part)) != 0);
            return true;
        }
        case Q::kPlayerAffiliation:
        case Q::kPlayerAffiliationValue:
        case Q::kPlayerCriminalLevel: {
            const PlayerGameData* player = PlayerData();
            if (player == nullptr) return true;
            // The three ids share the player lookup, and exactly one of these tests matches. Only
            // the affiliation value takes an argument.
            if (query.GetId() == Q::kPlayerAffiliation) integer(player->GetAffiliation());
            if (query.GetId() == Q::kPlayerAffiliationValue) integer(player->GetAffiliationValue(arg(1)));
            if (query.GetId() == Q::kPlayerCriminalLevel) integer(player->GetFlagByte());
            return true;
        }
        case Q::kEntryScriptFlag: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // The index is clamped and not refused: 9 reads element 7 and -1 reads element 0,
            // unlike the part test above, which answers 0 outside its range.
            const zk_int32 index = ClampInt(arg(2), 0, 7);
            if (entry != nullptr) integer(entry->unpackedValues[index]);
            return true;
        }
        case Q::kIsPlayerMode: {
            const CharacterCtrl* player = LocalPlayerCharacter();
            truth(player != nullptr && player->GetMode() == arg(1));
            return true;
        }

        // ---- Event windows (the front end's own tests)
        case Q::kQuestionAnswer: {
            const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
            integer(windows != nullptr ? windows->GetQuestionAnswer() : 0);
            return true;
        }
        // The NPC menus' common response (the paid plural-select choice's answer).
        case Q::kDialogAnswer: {
            const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
            integer(windows != nullptr ? windows->GetPluralSelectAnswer() : 0);
            return true;
        }
        case Q::kIsItemWindowOpenA:
        case Q::kIsItemWindowOpenB:
            truth(!IsItemWindowClosed());
            return true;
        case Q::kIsCautionWindowOpenA:
        case Q::kIsCautionWindowOpenB:
        case Q::kIsCautionWindowOpenC:
        case Q::kIsCommonSelectOpen:
        case Q::kIsScreenBusy:
        case Q::kIsNpcMenuBusyA:
        case Q::kIsNpcMenuBusyB:
        case Q::kIsNpcMenuBusyC:
        case Q::kIsNpcMenuBusyD:
        case Q::kIsMenuBusyA:
        case Q::kIsMenuBusyB:
        case Q::kOpenMenuKind:
        case Q::kFrontEndFlagByte:
        case Q::kIsKeyGuideRegionEntered:
        case Q::kIsItemDialogBusy:
        case Q::kIsFrontEndBusy:
        case Q::kIsWindowSystemFree:
            // Without a front end every window test is false, every answer 0.
            return true;

        // ---- Online play (offline answers)
        case Q::kIsOffline:
            // The inverse of the online set-up test, so the script reads 1 as long as online play
            // has not been set up.
            truth(!NetIsOnlineSetUp());
            return true;
        case Q::kIsMultiplaySession:
        case Q::kIsGuest:
        case Q::kIsMultiplay:
        case Q::kOnlinePropertyFirst:
        case Q::kOnlinePropertyValue:
        case Q::kIsDuelAvailable:
        case Q::kMultiplayMemberCount:
        case Q::kIsEntryPhantomActive:
            return true;

        // ---- Game state and parameters
        case Q::kEventCommonInt:
            if (events != nullptr) integer(events->GetEventCommonInt(arg(1)));
            return true;
        case Q::kEventCommonFloat:
            // The float is written even without a manager, so the answer has the float type and is
            // not left as the integer 0 set at the start.
            out.SetFloat(events != nullptr ? events->GetEventCommonFloat(arg(1)) : 0.0f);
            return true;
        case Q::kIsBossBattle: {
            const EventBossBattleManager* boss = events != nullptr ? events->GetBossBattleManager() : nullptr;
            // Only a positive battle id counts as a running battle.
            truth(boss != nullptr && boss->GetBattleId() > 0);
            return true;
        }
        case Q::kPlayerSoul:
            integer(GetSouls(LocalPlayerCharacter()));
            return true;
        case Q::kLevelScaledCommonInt: {
            const PlayerGameData* player = PlayerData();
            // Without a player the level is taken as 1, which leaves the common value unscaled.
            const zk_int32 level = player != nullptr ? player->GetLevel() : 1;
            // One factor is widened before the multiplication, so the product is formed in 64
            // bits. A common value of 50 at level 12 answers 600.
            if (events != nullptr) integer(static_cast<zk_int64>(events->GetEventCommonInt(10)) * level);
            return true;
        }
        case Q::kTaskTargetId:
            integer(m_task != nullptr ? m_task->GetDefinition().targetId : 0);
            return true;
        case Q::kCurrentRound:
            integer(CurrentRound());
            return true;
        case Q::kBonfireLevel:
            integer(BonfireLevel(arg(1)));
            return true;
        case Q::kBonfireLevelAndRound:
            // An unknown bonfire adds 0 and so answers the round alone; level 3 in round 1 answers
            // 4.
            integer(static_cast<zk_int64>(BonfireLevel(arg(1))) + CurrentRound());
            return true;
        case Q::kNpcInfoField:
            if (events != nullptr) integer(events->GetNpcInfoField(arg(1), arg(2)));
            return true;
        case Q::kNpcInfoWord: {
            const void* row = events != nullptr ? events->FindNpcInfoRow(arg(1)) : nullptr;
            // Reads the first four bytes of the row as a little-endian integer, whatever the byte
            // order of the machine.
            if (row != nullptr) integer(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row))));
            return true;
        }
        // The request bit is only read here, not cleared, so asking again gives the same answer
        // until other code changes the bit.
        case Q::kIsPlayerEventStep:
            // A step request of the script answers first; the player's motion tests come later.
            truth((m_stepRequests & 0x2u) != 0);
            return true;
        case Q::kIsInGame: {
            // Phase 3: the game manager is in its in-game state.
            const GameWorld* game = GetGameWorld();
            truth(game != nullptr && game->GetPhase() == 3);
            return true;
        }
        // Listing these ids claims them for this controller: they answer the initial 0 and are not
        // passed on to the common one.
        case Q::kIsCutSceneWorld:
        case Q::kIsWarpIdle:
        case Q::kPlayerSoulTotal:
        case Q::kBloodMsgCount:
        case Q::kIsGraveGeneratable:
        case Q::kGraveValue:
        case Q::kIsEventOptionOn:
        case Q::kEquipSlotValue:
        case Q::kPlayerEventFlagByte:
        case Q::kPlayerProxyState:
        case Q::kPlayerCriminalClass:
            return true;
        case Q::kPlayerMotionTime:
            out.SetFloat(MotionTimeOf(LocalPlayerCharacter(), arg(1)));
            return true;

        // ---- Points, timers, items and objects
        case Q::kIsPlayerInPoint:
        case Q::kIsEntryInPoint: {
            // Stays null when the entry is not found, and may also be null when the entry has no
            // character; either way the answer is 0.
            GameEntity* subject = nullptr;
            if (query.GetId() == Q::kIsPlayerInPoint) {
                subject = LocalPlayerCharacter();
            } else if (const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1))) {
                subject = entry->GetCharacter();
            }
            // The player query has the point as its first argument; the entry query puts the entry
            // first and the point second.
            const zk_int32 pointArgument = query.GetId() == Q::kIsPlayerInPoint ? 1 : 2;
            truth(subject != nullptr && IsInEventPoint(subject, GetMapId(), arg(pointArgument)));
            return true;
        }
        case Q::kTimer:
        case Q::kGlobalTimer:
        case Q::kIsTimerStopped:
        case Q::kIsGlobalTimerStopped: {
            EventTimerManager* timers = events != nullptr ? events->GetTimerManager() : nullptr;
            const zk_int32 id = query.GetId();
            const bool global = id == Q::kGlobalTimer || id == Q::kIsGlobalTimerStopped;
            // Both kinds of timer live in the same manager and differ by owner: 0 for global
            // timers, the map id for the others.
            const zk_int32 owner = global ? 0 : GetMapId();
            // The stopped tests answer an integer truth value, the other two a float time.
            const bool stoppedTest = id == Q::kIsTimerStopped || id == Q::kIsGlobalTimerStopped;
            if (stoppedTest)
                truth(timers != nullptr && timers->IsTimerStopped(owner, arg(1)));
            else
                out.SetFloat(timers != nullptr ? timers->GetTimer(owner, arg(1)) : 0.0f);
            return true;
        }
        case Q::kItemCount: {
            // The kind bits are the inventory's scope: unequipped, equipped and stored entries.
            ItemInventory2* inventory = GetGameDataInventory();
            if (inventory != nullptr) integer(inventory->CountHeld(arg(1), InventoryKindBits(query)));
            return true;
        }
        case Q::kEntryCharacterExists: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // An entry can be on record without a character, so both are tested.
            truth(entry != nullptr && entry->GetCharacter() != nullptr);
            return true;
        }
        case Q::kIsStateTimePast: {
            // Whole seconds; the sound test of the other branch needs the sound manager.
            const zk_int32 seconds = arg(1);
            // The comparison is strict: with 5 seconds the answer turns to 1 only once the state
            // time exceeds 5.0. A negative argument answers 0 and does not count as already past.
            truth(seconds >= 0 && GetStateTime() > static_cast<zk_float32>(seconds));
            return true;
        }
        case Q::kPointInsideCount:
        case Q::kInventoryTest:
        case Q::kEquippedCount:
        case Q::kItemPackTest:
        case Q::kIsObjItemTaken:
        case Q::kInventoryFirstRowTest:
        case Q::kCanTakeItemDraw:
        case Q::kCompareObjState:
        case Q::kIsGeneratorReady:
        case Q::kComparePlayerHitGroupRelation:
        case Q::kLitBonfireCount:
            return true;

        // ---- Condition groups
        case Q::kIsConditionGroupTrue:
        case Q::kIsSynchronisedGroupTrue: {
            EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
            if (holder == nullptr) return true;
            const zk_int32 group = arg(1);
            if (query.GetId() == Q::kIsSynchronisedGroupTrue) {
                // A synchronised group is only read; the evaluation in the other branch is not run
                // for it.
                truth(holder->ReadSynchronisedGroup(group));
            } else {
                // The group has to be evaluated before its result is fetched, or the answer could
                // reflect an earlier evaluation. A result other than kGroupFalse then counts as
                // true.
                holder->EvaluateGroup(group);
                truth(holder->GetGroupResult(group) != EventConditionHolder::kGroupFalse);
            }
            return true;
        }
        default:
            // Nothing has been written at this point; the false result sends the id on to the
            // common controller.
            return false;
    }
}
