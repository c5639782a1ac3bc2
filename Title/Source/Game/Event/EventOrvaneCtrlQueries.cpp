/*
 * Answers the value queries of event scripts from the state of the game. EvaluateQuery presets the
 * answer to integer 0, tries EvaluateEventQuery and, if that does not know the id, takes the
 * answer of CommonOrvaneCtrl::Query. The switch fetches managers afresh through the game manager
 * for each query and tests them for null, so a missing manager usually shows up as a zero answer
 * rather than a failure. Because of the preset, a case may return true without writing anything.
 * Small helpers at the top supply the event manager, the player's data and bonfire levels.
 */
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/EventTaskCtrl.h"
#include "Title/Source/Game/Event/EventTaskManager.h"
#include "Title/Source/Game/Event/EventTimerManager.h"
#include "Title/Source/Game/Event/EventValueManager.h"
#include "Title/Source/Game/Event/EventWindowManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/GameDataStandIns.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EventOrvaneCtrlQueries {
// Null before the game manager exists or while it has no event manager, so callers test the result
// before use.
EventManager* Events() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Can yield null, which the cases below check before they read a counter, an affiliation or the
// level.
PlayerGameData* PlayerData() { return PlayerCtrl::GameDataOf(LocalPlayerCharacter()); }

using EventOrvaneCtrlLookups::FindGeneratorRecord;
using EventOrvaneCtrlLookups::GetGameDataInventory;

// Zero stands for several things: no bonfire manager, an unknown bonfire id, or a level that
// really is 0. A script can't tell these apart from the answer.
zk_int32 BonfireLevel(zk_int32 bonfireId) {
    EventManager* events = Events();
    EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    if (bonfires == nullptr) return 0;
    const zk_uint16 index = bonfires->FindIndex(bonfireId);
    // The sentinel has to be ruled out first, since kNoIndex is not a position that GetLevelAt
    // could look up.
    return index != EventBonfireManager::kNoIndex ? bonfires->GetLevelAt(index) : 0;
}

zk_int32 CurrentRound() { return GetCurrentRound(); }
}  // namespace EventOrvaneCtrlQueries

// With the inverted range min 10 and max 0, an x of 5 gives 10 and an x of 12 gives 0. Bounds come
// straight from scripts in query 130001, so this case can occur.
zk_int32 EventOrvaneCtrl::ClampInt(zk_int32 x, zk_int32 min, zk_int32 max) {
    // The lower bound is tested first, so an inverted range answers min below it and max above.
    if (x < min) return min;
    return x > max ? max : x;
}

// Every comparison with NaN is false, so a NaN x passes through unchanged, and a NaN bound does
// not limit anything.
zk_float32 EventOrvaneCtrl::ClampFloat(zk_float32 x, zk_float32 min, zk_float32 max) {
    if (x < min) return min;
    return x > max ? max : x;
}

// Folds answers into four results: 1 and 2 stay, 3 to 5 all become 3, and the rest become 0. So 4
// gives 3, while 6 and -1 give 0.
zk_int32 EventOrvaneCtrl::MapQuestionAnswer(zk_int32 answer) {
    if (answer == 1 || answer == 2) return answer;
    return answer >= 3 && answer <= 5 ? 3 : 0;
}

zk_uint8 EventOrvaneCtrl::InventoryKindBits(const Orvane::OrvaneEnvironmentQuery& query) {
    // The item id and three kind arguments; with fewer, the carried and the stored items.
    if (query.GetCellCount() < 5) return 0x3;
    zk_uint8 bits = 0;
    // The kinds sit in cells 2 to 4 and set bits 0 to 2, which is why five cells are required
    // above. Arguments 0, 1, 1 give 2 | 4 = 6; three values of zero or less give no bits at all.
    for (zk_int32 n = 0; n < 3; ++n)
        if (ArgumentInt(query, 2 + n) > 0) bits = static_cast<zk_uint8>(bits | (1u << n));
    return bits;
}

void EventOrvaneCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                    Orvane::OrvaneMachine* machine) {
    // This preset must come before the evaluation: many cases rely on it and return true without
    // touching the answer.
    out = Orvane::OrvaneValue::FromInt(0);
    // The event queries go first, so an id that both sides know is answered here and never reaches
    // the common query.
    if (!EvaluateEventQuery(query, out)) out = CommonOrvaneCtrl::Query(query, machine);
}

// Returns whether the id belongs to this switch, not whether the query found its data. It expects
// the caller to have set the answer to 0 already.
bool EventOrvaneCtrl::EvaluateEventQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& out) {
    using namespace EventOrvaneCtrlQueries;
    EventManager* events = Events();
    // Takes 64 bits so that callers can add or multiply without overflowing on the way; the cast
    // then narrows the result to the 32 bits that a script value holds.
    const auto integer = [&out](zk_int64 value) { out.SetInt(static_cast<zk_int32>(value)); };
    const auto truth = [&out](bool value) { out.SetInt(value ? 1 : 0); };
    const auto arg = [&query](zk_int32 n) { return ArgumentInt(query, n); };
    switch (query.GetId()) {
        // ---- Arithmetic and script state
        case 130001:
            integer(ClampInt(arg(1), arg(2), arg(3)));
            return true;
        case 130002:
            out.SetFloat(ClampFloat(ArgumentFloat(query, 1), ArgumentFloat(query, 2), ArgumentFloat(query, 3)));
            return true;
        case 130031: {
            // An unknown task answers 0, just like a task that exists but has not ended.
            EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
            const EventTaskCtrl* task = tasks != nullptr ? tasks->FindTask(GetMapId(), arg(1)) : nullptr;
            truth(task != nullptr && IsTaskEndedState(task));
            return true;
        }
        case 130041: {
            // True when the sender recorded in the condition holder is this machine's own network
            // id. Without a task there is no holder, and the answer is 0.
            const EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
            truth(holder != nullptr && holder->GetSender() == EventConditionHolder::LocalNetworkId());
            return true;
        }
        case 130121:
        case 130122: {
            const EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
            // Without a value manager both queries keep the preset 0. The first reads a value
            // belonging to this map's index, the second a global one that needs no map.
            if (values != nullptr)
                integer(query.GetId() == 130121 ? values->GetAreaValue(GetMapIndex(), arg(1))
                                                : values->GetGlobalValue(arg(1)));
            return true;
        }
        case 130124:
            integer(GetRegister(arg(1)));
            return true;

        // ---- Player and characters
        case 130308: {
            const PlayerGameData* player = PlayerData();
            const zk_int32 index = arg(1);
            // The index comes from the script, so both ends are checked before the read; an index
            // outside the range answers 0.
            if (player != nullptr && index >= 0 && index < PlayerGameData::kCounterCount)
                integer(player->GetCounter(index));
            return true;
        }
        case 130310: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // Scripts number the parts from 1 and the bits start at 0: argument 3 tests bit 2,
            // mask 4. Widening before the subtraction keeps the smallest 32-bit number from
            // overflowing, and 0 or 9 then fall outside 0 to 7 and answer false.
            const zk_int64 part = static_cast<zk_int64>(arg(2)) - 1;
            truth(entry != nullptr && part >= 0 && part < 8 && (entry->destroyedParts & (1u << part)) != 0);
            return true;
        }
        case 130361:
        case 130362:
        case 130363: {
            const PlayerGameData* player = PlayerData();
            // Leaves the preset 0 for all three queries and guards the reads that follow.
            if (player == nullptr) return true;
            if (query.GetId() == 130361) integer(player->GetAffiliation());
            if (query.GetId() == 130362) integer(player->GetAffiliationValue(arg(1)));
            if (query.GetId() == 130363) integer(player->GetFlagByte());
            return true;
        }
        case 130372: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // Out-of-range positions are pulled to the nearest end rather than refused, unlike the
            // counters of 130308: argument 9 reads value 7, and -1 reads value 0.
            const zk_int32 index = ClampInt(arg(2), 0, 7);
            if (entry != nullptr) integer(entry->unpackedValues[index]);
            return true;
        }
        case 130621: {
            const CharacterCtrl* player = LocalPlayerCharacter();
            truth(player != nullptr && player->GetMode() == arg(1));
            return true;
        }

        // ---- Event windows (the front end's own tests)
        case 130423: {
            const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
            integer(windows != nullptr ? windows->GetQuestionAnswer() : 0);
            return true;
        }
        case 130412:
        case 130413:
            truth(!IsItemWindowClosed());
            return true;
        case 130411: case 130431: case 130443: case 130421: case 130422: case 130432:
        case 130433: case 130434: case 130444: case 130451: case 130441: case 130442:
        case 130452: case 130453: case 130461: case 130471: case 130481: case 130491:
            // Without a front end every window test is false, every answer 0.
            return true;

        // ---- Online play (offline answers)
        case 130681:
            truth(!NetIsOnlineSetUp());
            return true;
        // Known ids with the fixed answer 0. Returning true matters, since false would pass them
        // on to the common query.
        case 130601: case 130602: case 130603: case 130641: case 130642: case 130651: case 130661: case 130671:
            return true;

        // ---- Game state and parameters
        case 131001:
            if (events != nullptr) integer(events->GetEventCommonInt(arg(1)));
            return true;
        case 131002:
            // The answer is written in either case so that it is a float even without an event
            // manager; the preset would leave an integer.
            out.SetFloat(events != nullptr ? events->GetEventCommonFloat(arg(1)) : 0.0f);
            return true;
        case 132201: {
            const EventBossBattleManager* boss = events != nullptr ? events->GetBossBattleManager() : nullptr;
            truth(boss != nullptr && boss->GetBattleId() > 0);
            return true;
        }
        case 132211:
            integer(GetSouls(LocalPlayerCharacter()));
            return true;
        case 132213: {
            const PlayerGameData* player = PlayerData();
            // A missing player counts as level 1, so the answer is then the plain base value
            // instead of 0.
            const zk_int32 level = player != nullptr ? player->GetLevel() : 1;
            // The base value times the level, multiplied in 64 bits because the 32-bit product
            // could overflow. A base of 100 at level 30 gives 3000.
            if (events != nullptr) integer(static_cast<zk_int64>(events->GetEventCommonInt(10)) * level);
            return true;
        }
        case 132231:
            integer(m_task != nullptr ? m_task->GetDefinition().targetId : 0);
            return true;
        case 132241:
            integer(CurrentRound());
            return true;
        case 132243:
            integer(BonfireLevel(arg(1)));
            return true;
        case 132244:
            // An unknown bonfire adds 0, so the answer is then the current round alone.
            integer(static_cast<zk_int64>(BonfireLevel(arg(1))) + CurrentRound());
            return true;
        case 132251:
            if (events != nullptr) integer(events->GetNpcInfoField(arg(1), arg(2)));
            return true;
        case 132252: {
            const void* row = events != nullptr ? events->FindNpcInfoRow(arg(1)) : nullptr;
            // Reads the first four bytes of the row as a little-endian number. Loading by bytes
            // keeps the result independent of the machine's byte order.
            if (row != nullptr) integer(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row))));
            return true;
        }
        case 130341:
            // A step request of the script answers first; the player's motion tests come later.
            truth((m_stepRequests & 0x2u) != 0);
            return true;
        case 132202: {
            // Phase 3: the game manager is in its in-game state.
            const GameManager* game = GetGameManager();
            truth(game != nullptr && game->GetPhase() == 3);
            return true;
        }
        case 130801: case 132101: case 132212: case 132221: case 132261: case 132262: case 132271:
        case 130304: case 130305: case 130306: case 130307:
            return true;
        case 130331:
            out.SetFloat(MotionTimeOf(LocalPlayerCharacter(), arg(1)));
            return true;

        // ---- Points, timers, items and objects
        case 131101:
        case 131104: {
            // Both queries come down to one entity. It stays null when there is no player, no
            // generator record for the id, or no character in the record, and the answer is then
            // false.
            GameEntity* subject = nullptr;
            if (query.GetId() == 131101) {
                subject = LocalPlayerCharacter();
            } else if (const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1))) {
                subject = entry->GetCharacter();
            }
            // The point id moves with the query: it is argument 1 for the player, but argument 2
            // for a generator record, whose own id takes argument 1.
            truth(subject != nullptr && IsInEventPoint(subject, GetMapId(), arg(query.GetId() == 131101 ? 1 : 2)));
            return true;
        }
        case 131301:
        case 131311:
        case 131302:
        case 131312: {
            EventTimerManager* timers = events != nullptr ? events->GetTimerManager() : nullptr;
            // The choice rests on the numeric order of the four ids: 131311 and 131312 use owner
            // 0, 131301 and 131302 this map's id. An id added to this group has to fit that order.
            const zk_int32 owner = query.GetId() >= 131311 ? 0 : GetMapId();
            // Also decides the type of the answer: the stopped tests write an integer 0 or 1, the
            // other two a float, 0.0 without a timer manager.
            const bool stoppedTest = query.GetId() == 131302 || query.GetId() == 131312;
            if (stoppedTest)
                truth(timers != nullptr && timers->IsTimerStopped(owner, arg(1)));
            else
                out.SetFloat(timers != nullptr ? timers->GetTimer(owner, arg(1)) : 0.0f);
            return true;
        }
        case 131401: {
            // The kind bits are the inventory's scope: unequipped, equipped and stored entries.
            ItemInventory2* inventory = GetGameDataInventory();
            if (inventory != nullptr) integer(inventory->CountHeld(arg(1), InventoryKindBits(query)));
            return true;
        }
        case 131711: {
            const EnemyGeneratorChrRecord* entry = FindGeneratorRecord(GetMapIndex(), arg(1));
            // A record alone is not enough; its character must exist at this moment as well.
            truth(entry != nullptr && entry->GetCharacter() != nullptr);
            return true;
        }
        case 131201: {
            // Whole seconds; the sound test of the other branch needs the sound manager.
            const zk_int32 seconds = arg(1);
            // The comparison is strict, so with an argument of 5 a state time of exactly 5.0 is
            // still false. Negative arguments always answer false.
            truth(seconds >= 0 && GetStateTime() > static_cast<zk_float32>(seconds));
            return true;
        }
        case 131103: case 131402: case 131403: case 131404: case 131411: case 131421: case 131431:
        case 131653: case 131721: case 132121: case 132242:
            return true;

        // ---- Condition groups
        case 140001:
        case 140002: {
            EventConditionHolder* holder = m_task != nullptr ? m_task->GetConditions() : nullptr;
            // Without a task there are no groups, and both queries answer 0.
            if (holder == nullptr) return true;
            const zk_int32 group = arg(1);
            // 140002 only reads the synchronised result, whereas 140001 works the group out on the
            // spot.
            if (query.GetId() == 140002) {
                truth(holder->ReadSynchronisedGroup(group));
            } else {
                // Evaluation has to come before the result is read, or the answer would be the one
                // from an earlier evaluation. Whatever differs from kGroupFalse counts as true.
                holder->EvaluateGroup(group);
                truth(holder->GetGroupResult(group) != EventConditionHolder::kGroupFalse);
            }
            return true;
        }
        // False sends the query on to CommonOrvaneCtrl::Query, so a new event query needs its own
        // case here.
        default:
            return false;
    }
}
