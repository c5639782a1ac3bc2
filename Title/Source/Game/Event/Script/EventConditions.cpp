/*
 * Builds and answers the conditions an event script waits on. A constructor stores the script's
 * arguments, and some constructors also resolve a handle, a list of points, a task or a start time
 * once; Evaluate then reduces the game state to a bool, often through EventConditionOp::Compare
 * with the measured value first and the script's reference second. The lookups in the
 * EventConditions namespace give null, zero or an empty handle when a manager is not there, and
 * what that means for the answer differs from condition to condition.
 * EventConditionSystem_IsConditionGroupTrue calls back into the holder, so one group can depend on
 * another.
 */
#include "Title/Source/Game/Event/Script/EventConditions.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EventConditions {
// Fetches the world on every call and keeps no pointer, so a null answer must be expected each
// time. Notices, Bosses and Points pass that null on, while Time and ValueOf turn it into zero.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

CharacterCtrl* Player() { return LocalPlayerCharacter(); }
PlayerGameData* PlayerData() { return PlayerCtrl::GameDataOf(LocalPlayerCharacter()); }

const EventNotifyManager* Notices() {
    EventManager* events = Events();
    return events != nullptr ? events->GetNotifyManager() : nullptr;
}

EventBossBattleManager* Bosses() {
    EventManager* events = Events();
    return events != nullptr ? events->GetBossBattleManager() : nullptr;
}

// Without an event manager the clock reads 0. Conditions that measure a duration store one reading
// of this clock and subtract it from a later one, so both readings must come from here.
zk_float32 Time() {
    const EventManager* events = Events();
    return events != nullptr ? events->GetElapsedTime() : 0.0f;
}

// On failure out is left untouched, so the answer has to be tested before the vector is read. The
// position is the fourth row of the world matrix, where this layout keeps the translation.
bool PositionOf(const GameEntity* entity, Vector4* out) {
    if (entity == nullptr) return false;
    Matrix44 matrix = Matrix44::Identity();
    if (GetEntityWorldMatrix(&matrix, entity) == nullptr) return false;
    *out = matrix.row[3];
    return true;
}

// The w components are ignored and no square root is taken. Callers therefore square their own
// threshold: points 3 apart in x and 4 in z give 25, which is compared with 5 * 5.
zk_float32 SquaredDistance(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A map object of the map by its event id, as a kind-1 handle (empty when none).
GameEntityHandle FindObject(zk_int32 mapId, zk_int32 id) {
    const MapManager* maps = Maps();
    if (maps == nullptr) return GameEntityHandle();
    return GameEntityHandle::FromEntity(maps->FindMapObjectByLocalId(mapId, id));
}

// The area value of the slot, or the global value for a negative slot (0 outside the tables).
zk_int32 ValueOf(zk_int32 mapIndex, zk_int32 valueId) {
    EventManager* events = Events();
    const EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
    if (values == nullptr) return 0;
    // The sign of the slot picks the table: slot -1 with id 5 reads global value 5, slot 2 with id
    // 5 reads value 5 of area slot 2.
    return mapIndex < 0 ? values->GetGlobalValue(valueId) : values->GetAreaValue(mapIndex, valueId);
}

// The kinds -2 to -4 of an attacker by its event kind bits (0: any kind but 16 and 32).
bool AttackerKindPasses(zk_int32 kind, const GameEntity* attacker) {
    // A kind of 1 or more names the generator the attacker came from, held in bits 8 to 21 of its
    // origin. An origin of 0x12C07 gives (0x12C07 >> 8) & 0x3FFF = 0x12C, so it passes for kind
    // 300. The field has 14 bits, so no kind above 16383 can match.
    if (kind >= 1) {
        const CharacterCtrl* character = CharacterCtrl::CastFrom(const_cast<GameEntity*>(attacker));
        // Origin -1 has to be refused before the shift: masked, it would read as 0x3FFF and match
        // kind 16383.
        if (character == nullptr || character->generatorOrigin == -1) return false;
        return ((character->generatorOrigin >> 8) & 0x3FFF) == kind;
    }
    const zk_uint8 bits = GetEntityEventKind(const_cast<GameEntity*>(attacker));
    // Bits 0x12 pass kind 0 because 0x02 lies outside 0x30, while bits 0x10 alone fail it. Kind -3
    // takes either of 0x02 and 0x08 but -4 insists on 0x08, so bits 0x02 pass -3 and fail -4. Kind
    // -1 and anything below -4 reach the default and put no limit on the attacker.
    switch (kind) {
        case 0: return (bits & ~0x30u) != 0;
        case -2: return (bits & 0x10u) != 0;
        case -3: return (bits & 0x0Au) != 0;
        case -4: return (bits & 0x08u) != 0;
        default: return true;
    }
}

const EventPointManager* Points() {
    EventManager* events = Events();
    return events != nullptr ? events->GetPointManager() : nullptr;
}

// -1: none of the points is still there; else whether the subject is inside any.
zk_int32 InsideAny(zk_int32 mapId, const std::vector<zk_int32>& ids, const GameEntity* subject) {
    // The manager is fetched once for the whole walk. If it is null, no id resolves and the answer
    // stays -1, the same as for an empty id list.
    const EventPointManager* manager = Points();
    // Three answers are needed because "no point left" is neither inside nor outside. The callers
    // refuse -1 whatever they expect, so a test for being outside does not succeed merely because
    // its points went away.
    zk_int32 answer = -1;
    for (const zk_int32 id : ids) {
        const MapGeneralLocation* point = manager != nullptr ? manager->Evaluate(mapId, id) : nullptr;
        // A point that no longer resolves is skipped instead of counting as outside. With ids 10,
        // 11 and 12 of which only 11 resolves, point 11 alone decides between 0 and 1.
        if (point == nullptr) continue;
        if (point->ContainsEntity(subject)) return 1;
        answer = 0;
    }
    return answer;
}

// Returns event ids and not the location pointers, because InsideAny looks the points up again at
// every test. A point that goes away after the collection is then skipped there, where a kept
// pointer would dangle. Without a point manager the list is empty.
std::vector<zk_int32> CollectPoints(zk_int32 mapId, zk_int32 firstId, zk_int32 lastId) {
    std::vector<const MapGeneralLocation*> points;
    std::vector<zk_int32> ids;
    if (const EventPointManager* manager = Points()) manager->CollectLocations(&points, mapId, firstId, lastId);
    for (const MapGeneralLocation* point : points) ids.push_back(point->GetEventId());
    return ids;
}
}  // namespace EventConditions


// ---- The entry
EventConditionEntry::EventConditionEntry(zk_int32 slot, zk_int32 id)
    : handle(slot >= 0 && slot < 256 ? GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(slot), id)
                                     : GameEntityHandle()) {}

// Resolves the handle anew on each call, so callers hold the pointer only for one test. The
// constructor leaves the handle empty for slots outside 0 to 255, since the slot is narrowed to a
// byte and 256 would otherwise name slot 0.
EnemyGeneratorCtrl* EventConditionEntry::GetGenerator() const { return handle.GetGeneratorEntry(); }

// One null stands both for a missing generator and for a generator without a record. Each
// condition gives it its own meaning: IsDead reads it as dead, CompareHpValue answers false, and
// the two respawn conditions answer true whatever they expect.
EnemyGeneratorChrRecord* EventConditionEntry::GetRecord() const {
    EnemyGeneratorCtrl* generator = GetGenerator();
    return generator != nullptr ? generator->GetRecord() : nullptr;
}

// The record's character is turned into a handle and asked for its active character, so a null
// answer does not mean the record is gone. Conditions that need only stored data use GetRecord
// instead and work without a spawned character.
GameEntity* EventConditionEntry::GetCharacter() const {
    const EnemyGeneratorChrRecord* record = GetRecord();
    CharacterCtrlBase* character = record != nullptr ? record->GetCharacter() : nullptr;
    return character != nullptr ? GameEntityHandle::FromEntity(character).GetActiveCharacter() : nullptr;
}

// ---- System
EventConditionSystem_IsConditionGroupTrue::EventConditionSystem_IsConditionGroupTrue(EventConditionHolder* holder,
                                                                                     zk_int32 group)
    : m_holder(holder), m_group(group) {}
bool EventConditionSystem_IsConditionGroupTrue::Evaluate() {
    if (m_holder == nullptr) return false;
    // Must run before the result is read: GetGroupResult is const and cannot run the group itself.
    // The holder skips a group already evaluated at this serial, so several conditions may ask for
    // the same group without evaluating it again.
    m_holder->EvaluateGroup(m_group);
    // Both kGroupLocallyTrue and kGroupDecided count as true, so this condition does not wait for
    // a decision between the session's machines.
    return m_holder->GetGroupResult(m_group) != EventConditionHolder::kGroupFalse;
}

EventConditionSystem_CompareBossBattleId::EventConditionSystem_CompareBossBattleId(zk_int32 battleId, zk_int32 op)
    : m_battleId(battleId), m_op(op) {}
// A missing boss manager reads as battle id 0 and not as a failure, so the operator still decides
// and the answer can be true.
bool EventConditionSystem_CompareBossBattleId::Evaluate() {
    const EventBossBattleManager* bosses = EventConditions::Bosses();
    return EventConditionOp::Compare(m_op, bosses != nullptr ? bosses->GetBattleId() : 0, m_battleId);
}

EventConditionSystem_IsTrue::EventConditionSystem_IsTrue() = default;
// In an any-group (0-7) this makes the group true by itself; in an all-group (8-15) it leaves the
// answer to the other conditions.
bool EventConditionSystem_IsTrue::Evaluate() { return true; }

// The local id is taken once here, while Evaluate reads the holder's sender at each test, so the
// answer follows later changes of the sender but not of the local id. The holder is kept as a raw
// pointer and must stay alive as long as the condition is tested.
EventConditionSystem_IsActor::EventConditionSystem_IsActor(EventConditionHolder* holder, bool expected)
    : m_holder(holder), m_expected(expected), m_localId(EventConditionHolder::LocalNetworkId()) {}
bool EventConditionSystem_IsActor::Evaluate() {
    return m_holder != nullptr && (m_holder->GetSender() == m_localId) == m_expected;
}

// The reverse of IsActor: the sender is fixed here and the local id is read at each test. The
// holder's sender must therefore be set before the condition is made. A null holder counts as the
// host being the sender, and the holder is not needed afterwards.
EventConditionSystem_IsActorExist::EventConditionSystem_IsActorExist(EventConditionHolder* holder, bool expected)
    : m_expected(expected),
      m_sender(holder != nullptr ? holder->GetSender() : EventConditionHolder::kHostNetworkId) {}
bool EventConditionSystem_IsActorExist::Evaluate() {
    // Offline the test passes for both expected values; m_expected has a say only once the online
    // session is set up.
    if (!NetIsOnlineSetUp()) return true;
    // The session's member slots come with the session roles; until then only this machine is
    // known to be present.
    return (m_sender == EventConditionHolder::LocalNetworkId()) == m_expected;
}

// ---- Characters
EventConditionChr_ComparePlayerDistance::EventConditionChr_ComparePlayerDistance(zk_int32 slot, zk_int32 id,
                                                                                 zk_float32 distance, zk_int32 op)
    : m_entry(slot, id), m_distance(distance), m_op(op) {}
// Measures to the position stored in the record, not to a live character, so it works while the
// character is not spawned. A missing record, or a player without a position, gives false for
// every operator.
bool EventConditionChr_ComparePlayerDistance::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    Vector4 player;
    if (record == nullptr || !EventConditions::PositionOf(EventConditions::Player(), &player)) return false;
    const Vector4 stored{record->position[0], record->position[1], record->position[2], 1.0f};
    // Both sides are squares, so a distance of 10 is compared as 100. Squaring drops the sign of
    // the script's distance: -10 acts like 10.
    return EventConditionOp::Compare(m_op, EventConditions::SquaredDistance(player, stored), m_distance * m_distance);
}

EventConditionChr_IsDead::EventConditionChr_IsDead(zk_int32 slot, zk_int32 id) : m_entry(slot, id) {}
bool EventConditionChr_IsDead::Evaluate() {
    // An entry that no longer exists counts as dead.
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    // Any one bit of kDeathKindMask is enough; other bits of deathState may be set on a living
    // character and must not count.
    return record == nullptr || (record->deathState & EnemyGeneratorChrRecord::kDeathKindMask) != 0;
}

EventConditionChr_IsMaxRespawnCount::EventConditionChr_IsMaxRespawnCount(zk_int32 slot, zk_int32 id, bool expected,
                                                                         bool mode)
    : m_entry(slot, id), m_expected(expected), m_mode(mode) {}
// The mode picks the question. With mode set it asks whether the generator has reached its death
// limit, otherwise whether the character can no longer respawn. The two differ only for a dead
// record at the limit: the first question answers yes, the second no.
bool EventConditionChr_IsMaxRespawnCount::Evaluate() {
    const EnemyGeneratorCtrl* generator = m_entry.GetGenerator();
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    // An entry that is gone passes for both expected values, so this condition never holds a
    // script back on something that no longer exists.
    if (generator == nullptr || record == nullptr) return true;
    const bool limited = generator->deathLimit != EnemyGeneratorCtrl::kNoLimit;
    // A generator without a limit can never be at it, so kNoLimit is ruled out before
    // IsAtDeathLimit is asked.
    if (m_mode) return (limited && generator->IsAtDeathLimit()) == m_expected;
    const bool canRespawn = !limited || record->IsDead() || !generator->IsAtDeathLimit();
    // The negation binds tighter than the comparison: this reads (!canRespawn) == m_expected. A
    // limited generator at its limit with a living record gives canRespawn false, which meets an
    // expected true.
    return !canRespawn == m_expected;
}

EventConditionChr_IsDeadOrRespawnOver::EventConditionChr_IsDeadOrRespawnOver(zk_int32 slot, zk_int32 id, bool expected)
    : m_entry(slot, id), m_expected(expected) {}
// The answer amounts to (at the limit or dead) == m_expected, with a missing generator or record
// passing for both expected values.
bool EventConditionChr_IsDeadOrRespawnOver::Evaluate() {
    const EnemyGeneratorCtrl* generator = m_entry.GetGenerator();
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    if (generator == nullptr || record == nullptr) return true;
    // Reaching the limit settles the question even when the record is still alive; only below the
    // limit, or without one, does the record's own death decide.
    if (generator->deathLimit != EnemyGeneratorCtrl::kNoLimit && generator->IsAtDeathLimit()) return m_expected;
    if (!record->IsDead()) return !m_expected;
    return m_expected;
}

EventConditionChr_CompareHpRate::EventConditionChr_CompareHpRate(zk_int32 slot, zk_int32 id, zk_float32 rate,
                                                                 zk_int32 op)
    : m_entry(slot, id), m_rate(rate), m_op(op) {}
bool EventConditionChr_CompareHpRate::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    if (record == nullptr) return false;
    // The record marks full hit points with its own value; any other value needs the parameter
    // row's maximum, which the character parameters do not name yet (rate 0).
    const zk_float32 rate = record->hitPoints == EnemyGeneratorChrRecord::kFullHitPoints ? 1.0f : 0.0f;
    return EventConditionOp::Compare(m_op, rate, m_rate);
}

EventConditionChr_CompareHpValue::EventConditionChr_CompareHpValue(zk_int32 slot, zk_int32 id, zk_int32 value,
                                                                   zk_int32 op)
    : m_entry(slot, id), m_value(value), m_op(op) {}
bool EventConditionChr_CompareHpValue::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    return record != nullptr && EventConditionOp::Compare(m_op, record->hitPoints, m_value);
}

EventConditionChr_IsPartsDead::EventConditionChr_IsPartsDead(zk_int32 slot, zk_int32 id, zk_int32 part, bool expected)
    : m_entry(slot, id), m_part(part), m_expected(expected) {}
bool EventConditionChr_IsPartsDead::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    // Parts are numbered from 1 to 8. Part 0 would make the shift below negative, which is
    // undefined, so a number outside the range is refused and gives false for both expected
    // values.
    if (record == nullptr || m_part < 1 || m_part > 8) return false;
    // Part n is bit n - 1. With destroyedParts at 0x05, parts 1 and 3 are destroyed: part 3 gives
    // (0x05 >> 2) & 1 = 1, part 2 gives 0 and so passes only when m_expected is false.
    return ((record->destroyedParts >> (m_part - 1)) & 1u) == (m_expected ? 1u : 0u);
}

EventConditionChr_IsPointInside::EventConditionChr_IsPointInside(zk_int32 slot, zk_int32 id, zk_int32 firstId,
                                                                 zk_int32 lastId, bool expectedInside)
    : m_entry(slot, id), m_mapId(-1), m_expected(expectedInside) {
    // The slot is turned into a map id, and the id range into a list, once at construction.
    // Evaluate neither reads the slot again nor extends the list, so points added to the range
    // later are not tested by this condition.
    const MapManager* maps = EventConditions::Maps();
    m_mapId = maps != nullptr ? maps->GetAreaMapId(slot) : -1;
    m_points = EventConditions::CollectPoints(m_mapId, firstId, lastId);
}
bool EventConditionChr_IsPointInside::Evaluate() {
    const GameEntity* character = m_entry.GetCharacter();
    // Without an active character the points are not walked at all, and the result is the same -1
    // as when no point is left.
    const zk_int32 inside = character != nullptr ? EventConditions::InsideAny(m_mapId, m_points, character) : -1;
    // The test for -1 has to stay in front: (-1 == 1) is false and would meet an expected false,
    // so a missing character would be reported as standing outside.
    return inside >= 0 && (inside == 1) == m_expected;
}

EventConditionChr_IsPlayerPointInside::EventConditionChr_IsPlayerPointInside(zk_int32 mapIndex, zk_int32 firstId,
                                                                             zk_int32 lastId, bool expectedInside)
    : m_mapId(-1), m_expected(expectedInside) {
    // As for generator characters, the map id and the list of points are fixed here. The player is
    // not: Evaluate asks for the local player at each test, so a replaced player character is
    // followed.
    const MapManager* maps = EventConditions::Maps();
    m_mapId = maps != nullptr ? maps->GetAreaMapId(mapIndex) : -1;
    m_points = EventConditions::CollectPoints(m_mapId, firstId, lastId);
}
bool EventConditionChr_IsPlayerPointInside::Evaluate() {
    const GameEntity* player = EventConditions::Player();
    const zk_int32 inside = player != nullptr ? EventConditions::InsideAny(m_mapId, m_points, player) : -1;
    // No player and no remaining point both give false for either expected value; only 0 and 1 are
    // compared with m_expected.
    return inside >= 0 && (inside == 1) == m_expected;
}

EventConditionChr_IsSearch::EventConditionChr_IsSearch(zk_int32 slot, zk_int32 id) : m_entry(slot, id) {}
// There is no expected flag: a missing character, a missing notify manager and the absence of a
// search notice all give false. The handle is made from the active character at each test, so a
// respawned character is matched by its own notices.
bool EventConditionChr_IsSearch::Evaluate() {
    const GameEntity* character = m_entry.GetCharacter();
    const EventNotifyManager* notices = EventConditions::Notices();
    return character != nullptr && notices != nullptr &&
           notices->FindSearchOf(GameEntityHandle::FromEntity(character)) != nullptr;
}

// The player's handle and the time are taken here and not refreshed, which ties the condition to
// the character present when it was made. Once that handle no longer resolves to a character,
// Evaluate answers false for both expected values.
EventConditionChr_IsPlayerPlayingMotion::EventConditionChr_IsPlayerPlayingMotion(zk_int32 motionId, bool expected)
    : m_motionId(motionId),
      m_expected(expected),
      m_player(GameEntityHandle::FromEntity(EventConditions::Player())),
      m_time(EventConditions::Time()) {}
bool EventConditionChr_IsPlayerPlayingMotion::Evaluate() {
    if (m_player.GetCharacter() == nullptr) return false;
    // The frame it was made in the motion may not have started yet.
    if (EventConditions::Time() <= m_time) return m_expected;
    // The player's motion tests come with its motion control: it plays nothing known here.
    return !m_expected;
}

EventConditionChr_CompareStartUpState::EventConditionChr_CompareStartUpState(zk_int32 slot, zk_int32 id,
                                                                             zk_int32 state, zk_int32 op)
    : m_entry(slot, id), m_state(state), m_op(op) {}
bool EventConditionChr_CompareStartUpState::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    // The reference is narrowed to a signed byte before the comparison, so a script's 255 is
    // compared as -1.
    return record != nullptr && EventConditionOp::Compare(m_op, record->startUpState, static_cast<zk_int8>(m_state));
}

EventConditionChr_IsPlayerUseTorch::EventConditionChr_IsPlayerUseTorch(bool expected) : m_expected(expected) {}
bool EventConditionChr_IsPlayerUseTorch::Evaluate() {
    (void)m_expected;
    return false;
}

EventConditionChr_ComparePlayerHumanCondition::EventConditionChr_ComparePlayerHumanCondition(zk_int32 condition,
                                                                                             bool expected)
    : m_condition(condition), m_expected(expected) {}
bool EventConditionChr_ComparePlayerHumanCondition::Evaluate() {
    (void)m_condition;
    (void)m_expected;
    return false;
}

EventConditionChr_DoesPlayerEventAction::EventConditionChr_DoesPlayerEventAction(bool expected)
    : m_expected(expected) {}
bool EventConditionChr_DoesPlayerEventAction::Evaluate() {
    (void)m_expected;
    return false;
}

EventConditionChr_IsPlayerDamaged::EventConditionChr_IsPlayerDamaged() = default;
// Any hit notice aimed at the player is enough; the attacker, attack id and damage kind are not
// looked at, as EventConditionObj_IsDamaged does for objects.
bool EventConditionChr_IsPlayerDamaged::Evaluate() {
    const GameEntity* player = EventConditions::Player();
    const EventNotifyManager* notices = EventConditions::Notices();
    return player != nullptr && notices != nullptr &&
           notices->FindHitOnTarget(GameEntityHandle::FromEntity(player)) != nullptr;
}

EventConditionChr_CompareFallingTime::EventConditionChr_CompareFallingTime(zk_float32 time, zk_int32 op)
    : m_time(time), m_op(op) {}
bool EventConditionChr_CompareFallingTime::Evaluate() {
    (void)m_time;
    (void)m_op;
    return false;
}

EventConditionChr_IsPlayerVowEnable::EventConditionChr_IsPlayerVowEnable(zk_int32 affiliation, bool expected)
    : m_affiliation(affiliation), m_expected(expected) {}
// Without player data the answer is false for both expected values, so asking for "not this
// affiliation" also fails until there is a player.
bool EventConditionChr_IsPlayerVowEnable::Evaluate() {
    const PlayerGameData* player = EventConditions::PlayerData();
    return player != nullptr && (player->GetAffiliation() == m_affiliation) == m_expected;
}

EventConditionChr_ComparePlayerVowLevel::EventConditionChr_ComparePlayerVowLevel(zk_int32 affiliation,
                                                                                 zk_int32 level, zk_int32 op)
    : m_affiliation(affiliation), m_level(level), m_op(op) {}
bool EventConditionChr_ComparePlayerVowLevel::Evaluate() {
    const PlayerGameData* player = EventConditions::PlayerData();
    // Affiliations run from 0 to 9 and are checked before the lookup; a number outside gives false
    // whatever the operator.
    if (player == nullptr || m_affiliation < 0 || m_affiliation > 9) return false;
    // Both sides are compared as signed bytes, so levels up to 127 keep their value while a
    // script's 200 would be compared as -56.
    return EventConditionOp::Compare(m_op, static_cast<zk_int8>(player->GetAffiliationValue(m_affiliation)),
                   static_cast<zk_int8>(m_level));
}

EventConditionChr_ComparePlayerCriminalLevel::EventConditionChr_ComparePlayerCriminalLevel(zk_int32 level,
                                                                                           zk_int32 op)
    : m_level(level), m_op(op) {}
bool EventConditionChr_ComparePlayerCriminalLevel::Evaluate() {
    const PlayerGameData* player = EventConditions::PlayerData();
    // Here the reference is narrowed to an unsigned byte, in contrast to the vow level: -1 is
    // compared as 255, and 256 as 0.
    return player != nullptr && EventConditionOp::Compare(m_op, player->GetFlagByte(), static_cast<zk_uint8>(m_level));
}

// The index is clamped to 0 to 7 instead of refused, so -3 reads value 0 and 12 reads value 7.
// Evaluate relies on this and indexes the record's values without a check of its own.
EventConditionChr_CompareLogicOrvaneFlag::EventConditionChr_CompareLogicOrvaneFlag(zk_int32 slot, zk_int32 id,
                                                                                   zk_int32 flagIndex,
                                                                                   zk_int32 value, zk_int32 op)
    : m_entry(slot, id), m_index(flagIndex < 0 ? 0 : flagIndex > 7 ? 7 : flagIndex), m_value(value), m_op(op) {}
bool EventConditionChr_CompareLogicOrvaneFlag::Evaluate() {
    const EnemyGeneratorChrRecord* record = m_entry.GetRecord();
    // The reference keeps only its low byte, so 259 is compared as 3.
    return record != nullptr &&
           EventConditionOp::Compare(m_op, record->unpackedValues[m_index], static_cast<zk_uint8>(m_value));
}

EventConditionChr_HasSpEffect::EventConditionChr_HasSpEffect(zk_int32 slot, zk_int32 id, zk_int32 effectId,
                                                             bool expected)
    : m_entry(slot, id), m_effectId(effectId), m_expected(expected) {}
// A character without an effect controller gives false for both expected values: "does not have
// the effect" needs a character that can be asked.
bool EventConditionChr_HasSpEffect::Evaluate() {
    const CharacterCtrl* character = CharacterCtrl::CastFrom(m_entry.GetCharacter());
    const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    return effects != nullptr && effects->HasSpEffect(m_effectId) == m_expected;
}

EventConditionChr_HasPlayerSpEffect::EventConditionChr_HasPlayerSpEffect(zk_int32 effectId, bool expected)
    : m_effectId(effectId), m_expected(expected) {}
// As for generator characters, but on the local player, who is fetched at each test. A missing
// player or effect controller fails even when the effect is expected to be absent.
bool EventConditionChr_HasPlayerSpEffect::Evaluate() {
    const CharacterCtrl* player = EventConditions::Player();
    const ChrSpEffectCtrl* effects = player != nullptr ? player->GetSpEffectCtrl() : nullptr;
    return effects != nullptr && effects->HasSpEffect(m_effectId) == m_expected;
}

EventConditionChr_IsActiveChr::EventConditionChr_IsActiveChr(zk_int32 slot, zk_int32 id, bool expected)
    : m_entry(slot, id), m_expected(expected) {}
// Here a missing character is itself the answer and not a failure: it passes when m_expected is
// false. A missing generator or record ends in the same null and is read the same way.
bool EventConditionChr_IsActiveChr::Evaluate() { return m_entry.GetCharacter() != nullptr ? m_expected : !m_expected; }

// ---- Map objects
EventConditionObj_CompareState::EventConditionObj_CompareState(zk_int32 mapId, zk_int32 id, zk_int32 state,
                                                               zk_int32 op)
    : m_object(EventConditions::FindObject(mapId, id)), m_state(state), m_op(op) {}
bool EventConditionObj_CompareState::Evaluate() {
    // The objects' state-act components come with the map objects.
    (void)m_state;
    (void)m_op;
    return false;
}

EventConditionObj_IsBreak::EventConditionObj_IsBreak(zk_int32 mapId, zk_int32 id, bool expected)
    : m_object(EventConditions::FindObject(mapId, id)), m_expected(expected) {}
bool EventConditionObj_IsBreak::Evaluate() {
    (void)m_expected;
    return false;
}

EventConditionObj_IsDamaged::EventConditionObj_IsDamaged(zk_int32 mapId, zk_int32 id, zk_int32 damageFlag,
                                                         zk_int32 attackerKind, zk_int32 attackId)
    : m_object(EventConditions::FindObject(mapId, id)), m_damageFlag(damageFlag), m_attackerKind(attackerKind), m_attackId(attackId) {}
// The object's handle was resolved at construction; if no object was found then, it stays empty
// and the answer is false from then on. The empty handle is kept out of the lookup so that it
// cannot be taken for a target.
bool EventConditionObj_IsDamaged::Evaluate() {
    const EventNotifyManager* notices = EventConditions::Notices();
    const EventNotifyManager::HitRecord* hit =
        notices != nullptr && !m_object.IsEmpty() ? notices->FindHitOnTarget(m_object) : nullptr;
    return hit != nullptr && Passes(*hit, m_damageFlag, m_attackerKind, m_attackId);
}
bool EventConditionObj_IsDamaged::Passes(const EventNotifyManager::HitRecord& hit, zk_int32 damageFlag,
                                         zk_int32 attackerKind, zk_int32 attackId) {
    // The attack id takes precedence: when it is positive, the damage flag is not looked at.
    // Otherwise a damage flag of 0 or more is tested, and with an id of 0 and a flag of -1 only
    // the attacker kind is left to decide.
    if (attackId > 0) {
        if (hit.attackId != attackId) return false;
    } else if (damageFlag >= 0) {
        // Joins the two bytes into one set of kinds, low byte first, to match the single bit
        // DamageKindBit returns: bytes 0x04 and 0x01 give 0x0104.
        const zk_uint32 kinds = static_cast<zk_uint32>(hit.damageKinds[0]) | (static_cast<zk_uint32>(hit.damageKinds[1]) << 8);
        if ((kinds & EventNotifyManager::DamageKindBit(damageFlag)) == 0) return false;
    }
    // Only a character handle is resolved to its entity. Any other attacker goes on as null, so
    // the kind test has to accept a missing entity.
    const bool character = hit.attacker.GetKind() == kGameEntityHandleCharacter;
    return EventConditions::AttackerKindPasses(attackerKind, character ? hit.attacker.GetEntity() : nullptr);
}

EventConditionObj_CompareRideNum::EventConditionObj_CompareRideNum(zk_int32 mapId, zk_int32 id, zk_int32 rideMask,
                                                                   zk_int32 count, zk_int32 op)
    : m_object(EventConditions::FindObject(mapId, id)), m_mask(rideMask), m_count(count), m_op(op) {}
// Reads the object through its handle at each test and counts the riders picked by the mask. The
// object is looked up as a map entity, so a handle that no longer resolves gives false.
bool EventConditionObj_CompareRideNum::Evaluate() {
    GameEntity* object = m_object.GetMapEntity();
    zk_int32 counts[4];
    // These counts are not used for the result; the call only finds out whether the object reports
    // riders. CountRiders answers 0 when it does not, and without this check a comparison with 0
    // could pass for such an object.
    if (object == nullptr || !ReportObjRiders(object, counts)) return false;
    // Compared as unsigned numbers, so a negative count from the script turns into a very large
    // one: -1 becomes 4294967295.
    return EventConditionOp::Compare(m_op, static_cast<zk_uint32>(CountRiders(object, m_mask)),
                                     static_cast<zk_uint32>(m_count));
}
// Adds up the counts chosen by mask bits 0x1, 0x2, 0x4 and 0x8, which stand for counts 0 to 3 in
// that order. An object that reports no riders gives 0. The player's own kind bits are needed
// because count 0 can overlap with counts 1 and 2.
zk_int32 EventConditionObj_CompareRideNum::CountRiders(GameEntity* object, zk_int32 mask) {
    zk_int32 counts[4];
    if (!ReportObjRiders(object, counts)) return 0;
    const zk_uint8 player = GetEntityEventKind(LocalPlayerCharacter());
    // The overlap matters only when count 0 is part of the sum, so this flag also guards both
    // corrections below. With mask 0x2 alone, count 1 is taken as it is.
    const bool first = (mask & 0x1) != 0;
    zk_int32 n = first ? counts[0] : 0;
    if ((mask & 0x2) != 0) {
        // Takes one off when the player's kind bit 0x2 says count 1 holds the same rider as count
        // 0. With mask 0x3, counts 1 and 3 and that bit set, the sum is 1 - 1 + 3 = 3; without the
        // bit it is 4.
        if (first && counts[0] != 0 && (player & 0x2u) != 0) --n;
        n += counts[1];
    }
    if ((mask & 0x4) != 0) {
        // The same correction for count 2, decided by the player's kind bit 0x4. It tests
        // counts[0] and not n, because n may already have been lowered or raised by the step
        // above.
        if (first && counts[0] != 0 && (player & 0x4u) != 0) --n;
        n += counts[2];
    }
    // Count 3 is added without a correction.
    if ((mask & 0x8) != 0) n += counts[3];
    return n;
}

EventConditionObj_IsSearch::EventConditionObj_IsSearch(zk_int32 mapId, zk_int32 id) : m_object(EventConditions::FindObject(mapId, id)) {}
// An empty handle is refused before the lookup, so an object that was not found at construction
// answers false from then on.
bool EventConditionObj_IsSearch::Evaluate() {
    const EventNotifyManager* notices = EventConditions::Notices();
    return notices != nullptr && !m_object.IsEmpty() && notices->FindSearchOf(m_object) != nullptr;
}

EventConditionObj_CompareBreakNum::EventConditionObj_CompareBreakNum(zk_int32 slot, zk_int32 firstId,
                                                                     zk_int32 lastId, zk_int32 count, zk_int32 op)
    : m_count(count), m_op(op) {
    (void)slot;
    (void)firstId;
    (void)lastId;
}
bool EventConditionObj_CompareBreakNum::Evaluate() {
    // No object reports its gimmick state yet: none of the collected ones is broken.
    return EventConditionOp::Compare(m_op, 0, m_count);
}

EventConditionObj_CheckAroundSound::EventConditionObj_CheckAroundSound(zk_int32 mapId, zk_int32 id, zk_int32 level,
                                                                       bool expected)
    : m_object(EventConditions::FindObject(mapId, id)), m_level(level), m_expected(expected) {}
bool EventConditionObj_CheckAroundSound::Evaluate() {
    (void)m_level;
    (void)m_expected;
    return false;
}

EventConditionObj_ComparePlayerDistance::EventConditionObj_ComparePlayerDistance(zk_int32 mapId, zk_int32 id,
                                                                                 zk_float32 distance, zk_int32 op)
    : m_object(EventConditions::FindObject(mapId, id)), m_distance(distance), m_op(op) {}
// Uses the object's current world matrix, whereas the character variant measures to a stored
// position. An object or player without a position gives false for every operator.
bool EventConditionObj_ComparePlayerDistance::Evaluate() {
    Vector4 player, object;
    if (!EventConditions::PositionOf(EventConditions::Player(), &player) || !EventConditions::PositionOf(m_object.GetEntity(), &object)) return false;
    // As squares are compared, a distance of 3 means 9 here, and a negative distance acts like the
    // positive one.
    return EventConditionOp::Compare(m_op, EventConditions::SquaredDistance(player, object), m_distance * m_distance);
}

EventConditionObj_IsActive::EventConditionObj_IsActive(zk_int32 mapId, zk_int32 id, bool expected)
    : m_object(EventConditions::FindObject(mapId, id)), m_expected(expected) {}
bool EventConditionObj_IsActive::Evaluate() {
    (void)m_expected;
    return false;
}

// ---- Flags and values
EventConditionFlag_Compare::EventConditionFlag_Compare(zk_uint32 flagId, bool expected) : m_expected(expected) {
    // Id 0 names no flag: nothing is listened to, and m_value keeps the value its declaration gave
    // it.
    if (flagId == 0) return;
    // Listening begins before the first read, so no change can fall between the two. Evaluate
    // looks only at m_value and never reads the flag again, so later changes have to arrive
    // through the listener.
    Listen(flagId);
    m_value = GetEventFlag(flagId);
}
// The listener must be taken off before the object goes, or a later flag change could still be
// reported to a deleted condition. This also runs for flag id 0, where Listen was never called.
EventConditionFlag_Compare::~EventConditionFlag_Compare() { Unlisten(); }
bool EventConditionFlag_Compare::Evaluate() { return m_value == m_expected; }

EventConditionFlag_CompareValue::EventConditionFlag_CompareValue(zk_int32 mapIndex, zk_int32 valueId,
                                                                 zk_int32 reference, zk_int32 op)
    : m_mapIndex(mapIndex), m_valueId(valueId), m_reference(reference), m_op(op) {}
// A negative map index reads the global value. Without a value manager the measured value is 0 and
// the operator still decides, so the answer is not necessarily false.
bool EventConditionFlag_CompareValue::Evaluate() { return EventConditionOp::Compare(m_op, EventConditions::ValueOf(m_mapIndex, m_valueId), m_reference); }

EventConditionFlag_CompareValueId::EventConditionFlag_CompareValueId(zk_int32 areaA, zk_int32 idA, zk_int32 areaB,
                                                                     zk_int32 idB, zk_int32 op)
    : m_areaA(areaA), m_idA(idA), m_areaB(areaB), m_idB(idB), m_op(op) {}
// Both values are read at test time and each has its own area, so area -1 against area 2 compares
// a global value with an area value. Neither side is fixed at construction.
bool EventConditionFlag_CompareValueId::Evaluate() {
    return EventConditionOp::Compare(m_op, EventConditions::ValueOf(m_areaA, m_idA), EventConditions::ValueOf(m_areaB, m_idB));
}

// ---- The map
EventConditionMap_IsPlayerRideHit::EventConditionMap_IsPlayerRideHit(zk_int32 slot, zk_int32 hitId, bool expected)
    : m_slot(slot), m_hitId(hitId), m_expected(expected) {}
bool EventConditionMap_IsPlayerRideHit::Evaluate() {
    // The followed entity's part records come with the map's hit records.
    (void)m_slot;
    (void)m_hitId;
    (void)m_expected;
    return false;
}

EventConditionMap_IsPlayerInsideMap::EventConditionMap_IsPlayerInsideMap(zk_int32 slot, bool expected, zk_int32 areaByte)
    : m_slot(slot), m_expected(expected), m_areaByte(areaByte) {}
bool EventConditionMap_IsPlayerInsideMap::Evaluate() {
    (void)m_slot;
    (void)m_expected;
    (void)m_areaByte;
    return false;
}

EventConditionMap_IsBackreadStabilize::EventConditionMap_IsBackreadStabilize(zk_int32 slot, bool expected)
    : m_slot(slot), m_expected(expected) {}
bool EventConditionMap_IsBackreadStabilize::Evaluate() {
    (void)m_slot;
    (void)m_expected;
    return false;
}

EventConditionMap_IsActiveMap::EventConditionMap_IsActiveMap(zk_int32 slot, bool expected)
    : m_slot(slot), m_expected(expected) {}
bool EventConditionMap_IsActiveMap::Evaluate() {
    (void)m_slot;
    (void)m_expected;
    return false;
}

EventConditionMap_ComparePlayerRelationshipOnHitGroup::EventConditionMap_ComparePlayerRelationshipOnHitGroup(
    zk_int32 slot, zk_int32 hitGroup, bool relationKind, zk_int32 count, zk_int32 op)
    : m_slot(slot), m_hitGroup(hitGroup), m_relationKind(relationKind), m_count(count), m_op(op) {}
bool EventConditionMap_ComparePlayerRelationshipOnHitGroup::Evaluate() {
    (void)m_slot;
    (void)m_hitGroup;
    (void)m_relationKind;
    (void)m_count;
    (void)m_op;
    return false;
}

// ---- The event state
EventConditionEvent_CompareTaskState::EventConditionEvent_CompareTaskState(zk_int32 mapId, zk_int32 taskId,
                                                                           zk_int32 state, zk_int32 op)
    : m_task(nullptr), m_state(state), m_op(op) {
    // The task is looked up once. If it is not found now, m_task stays null and the condition
    // answers false for as long as it lives. The pointer is raw, so the task must outlive the
    // condition.
    EventManager* events = EventConditions::Events();
    const EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
    m_task = tasks != nullptr ? tasks->FindTask(mapId, taskId) : nullptr;
}
bool EventConditionEvent_CompareTaskState::Evaluate() {
    // Both states are compared as signed bytes, so a script's 255 stands for state -1.
    return m_task != nullptr && EventConditionOp::Compare(m_op, static_cast<zk_int8>(m_task->GetState()), static_cast<zk_int8>(m_state));
}

// Draws the waiting time once, so the threshold does not move between tests. Without a game world,
// or with equal bounds, it is the minimum.
EventConditionEvent_CompareStateTime::EventConditionEvent_CompareStateTime(zk_float32 minimum, zk_float32 maximum,
                                                                           zk_int32 op)
    : m_time(minimum), m_start(EventConditions::Time()), m_op(op) {
    GameWorld* game = GetGameWorld();
    // Equal bounds mean a fixed time and draw no random number, so such a condition leaves the
    // world's random sequence where it was. A float holds 24 bits exactly, which keeps the
    // fraction below 1; converting all 32 bits could round up to it.
    if (minimum != maximum && game != nullptr) {
        // A fraction in [0, 1) from the top 24 bits of the next word.
        const zk_float32 fraction = static_cast<zk_float32>(game->GetRandom().Next() >> 8) * (1.0f / 16777216.0f);
        // With bounds 2 and 6 and a fraction of 0.25 the time becomes 2 + 4 * 0.25 = 3.
        m_time = minimum + (maximum - minimum) * fraction;
    }
}
// The time runs from the construction of this object, not from the first test. Starting the wait
// over takes a new condition, as nothing here resets m_start.
bool EventConditionEvent_CompareStateTime::Evaluate() { return EventConditionOp::Compare(m_op, EventConditions::Time() - m_start, m_time); }

EventConditionEvent_CompareTimer::EventConditionEvent_CompareTimer(zk_int32 owner, zk_int32 index, zk_float32 value,
                                                                   zk_int32 op)
    : m_owner(owner), m_index(index), m_value(value), m_op(op) {}
bool EventConditionEvent_CompareTimer::Evaluate() {
    EventManager* events = EventConditions::Events();
    EventTimerManager* timers = events != nullptr ? events->GetTimerManager() : nullptr;
    // Timer indices run from 0 to 7. An index outside, or a missing timer manager, reads as 0.0
    // and is still compared, so the operator can make it pass.
    const zk_float32 time = timers != nullptr && m_index >= 0 && m_index < 8 ? timers->GetTimer(m_owner, m_index) : 0.0f;
    return EventConditionOp::Compare(m_op, time, m_value);
}

EventConditionEvent_IsBossBattle::EventConditionEvent_IsBossBattle(zk_int32 battleId, bool expected)
    : m_battleId(battleId), m_expected(expected) {}
bool EventConditionEvent_IsBossBattle::Evaluate() {
    const EventBossBattleManager* bosses = EventConditions::Bosses();
    const zk_int32 current = bosses != nullptr ? bosses->GetBattleId() : 0;
    // The current id must be positive before it is compared. Otherwise a script's battle id 0
    // would match the 0 that stands for a missing manager; as it is, id 0 counts as "not in that
    // battle".
    return current > 0 && current == m_battleId ? m_expected : !m_expected;
}

EventConditionEvent_IsBossKill::EventConditionEvent_IsBossKill(zk_int32 battleId, zk_int32 boss, bool expected)
    : m_battleId(battleId), m_boss(boss), m_expected(expected) {}
bool EventConditionEvent_IsBossKill::Evaluate() {
    const EventBossBattleManager* bosses = EventConditions::Bosses();
    bool killed = false;
    // Boss 0 asks about all slots together, and bosses 1 to kBossSlotCount about slot boss - 1.
    // Any other number leaves killed false and so passes only when m_expected is false.
    if (m_boss == 0) {
        // Starts as killed and is taken back by the first slot with a live byte other than 0.
        // Slots without a live boss, and a missing manager, therefore count as killed; the
        // single-boss case below treats them alike.
        killed = true;
        for (zk_int32 slot = 0; slot < EventBossBattleManager::kBossSlotCount; ++slot)
            if (bosses != nullptr && bosses->GetBossLiveByte(slot) != 0) killed = false;
    } else if (m_boss >= 1 && m_boss <= EventBossBattleManager::kBossSlotCount) {
        killed = bosses == nullptr || bosses->GetBossLiveByte(m_boss - 1) == 0;
    }
    return killed == m_expected;
}

EventConditionEvent_CompareBossHpRate::EventConditionEvent_CompareBossHpRate(zk_int32 battleId, zk_int32 boss,
                                                                             zk_float32 rate, zk_int32 op)
    : m_battleId(battleId), m_boss(boss), m_rate(rate), m_op(op) {}
bool EventConditionEvent_CompareBossHpRate::Evaluate() {
    const EventBossBattleManager* bosses = EventConditions::Bosses();
    zk_float32 rate = 0.0f;
    // For boss 0 the hit points of all slots are pooled before dividing, so large bosses weigh
    // more: 100 of 1000 and 3000 of 3000 give 3100 / 4000 = 0.775, not the mean of the two rates,
    // 0.55.
    if (bosses != nullptr && m_boss == 0) {
        // The sums are 64 bits wide so that adding several 32-bit hit point values cannot
        // overflow.
        zk_int64 current = 0, maximum = 0;
        for (zk_int32 slot = 0; slot < EventBossBattleManager::kBossSlotCount; ++slot) {
            current += bosses->GetBossHp(slot);
            maximum += bosses->GetBossMaxHp(slot);
        }
        // With no maximum in any slot the rate is 0 instead of a division by zero, and that 0 is
        // then compared like a measured rate.
        rate = maximum > 0 ? static_cast<zk_float32>(current) / static_cast<zk_float32>(maximum) : 0.0f;
    } else if (bosses != nullptr && m_boss >= 1 && m_boss <= EventBossBattleManager::kBossSlotCount) {
        const zk_int32 maximum = bosses->GetBossMaxHp(m_boss - 1);
        // Converted to float before dividing; whole-number division would give 0 for every boss
        // below its maximum. A slot with maximum 0 reads as rate 0.
        rate = maximum != 0 ? static_cast<zk_float32>(bosses->GetBossHp(m_boss - 1)) / static_cast<zk_float32>(maximum)
                            : 0.0f;
    }
    // A missing manager or a boss number outside the range arrives here with rate 0 and is
    // compared all the same, so a test for a low rate can pass without a boss.
    return EventConditionOp::Compare(m_op, rate, m_rate);
}

EventConditionEvent_CompareRandValue::EventConditionEvent_CompareRandValue(const CommonOrvaneCtrl* controller,
                                                                           zk_int32 slot, zk_int32 value, zk_int32 op)
    : m_controller(controller), m_slot(slot), m_value(value), m_op(op) {}
bool EventConditionEvent_CompareRandValue::Evaluate() {
    // The slot is checked against the controller's table before it is read; a slot outside it, or
    // no controller, gives false for every operator. The controller is a raw pointer the condition
    // does not own, so it must stay valid while the condition is tested.
    if (m_controller == nullptr || m_slot < 0 || m_slot >= CommonOrvaneCtrl::kValueSlotCount) return false;
    return EventConditionOp::Compare(m_op, m_controller->GetValueSlot(m_slot), m_value);
}

// ---- Online play (the session's tests come with the session roles: offline answers)
EventConditionNet_IsMultiPlay::EventConditionNet_IsMultiPlay(bool expected) : m_expected(expected) {}
bool EventConditionNet_IsMultiPlay::Evaluate() {
    (void)m_expected;
    return false;
}

EventConditionNet_IsHost::EventConditionNet_IsHost(bool expected, bool variant)
    : m_expected(expected), m_variant(variant) {}
bool EventConditionNet_IsHost::Evaluate() {
    // Offline the answer is false for both expected values, so this cannot serve as a test for
    // playing alone; IsOffline does that.
    if (!NetIsOnlineSetUp()) return false;
    (void)m_variant;
    const bool guest = EventFlagManager::IsOnlineGuest();
    // Everyone who is not an online guest counts as the host: a guest passes when m_expected is
    // false, any other machine when it is true.
    return guest != m_expected;
}

EventConditionNet_IsReceivedBell::EventConditionNet_IsReceivedBell(bool expected) : m_expected(expected) {}
bool EventConditionNet_IsReceivedBell::Evaluate() { return !m_expected; }

EventConditionNet_IsDuelEnable::EventConditionNet_IsDuelEnable(bool expected) : m_expected(expected) {}
// A duel handle is made for each test, here and in the two conditions that follow, so none of them
// holds on to a duel state between tests.
bool EventConditionNet_IsDuelEnable::Evaluate() { return MakeDuelManagerHandle().CanStartDuel() == m_expected; }

EventConditionNet_IsDuelMatchingCompleted::EventConditionNet_IsDuelMatchingCompleted(bool expected)
    : m_expected(expected) {}
bool EventConditionNet_IsDuelMatchingCompleted::Evaluate() {
    return MakeDuelManagerHandle().IsMatchingComplete() == m_expected;
}

EventConditionNet_IsDuelRunningMatching::EventConditionNet_IsDuelRunningMatching(bool expected)
    : m_expected(expected) {}
bool EventConditionNet_IsDuelRunningMatching::Evaluate() { return MakeDuelManagerHandle().IsDuelBusy() == m_expected; }

EventConditionNet_CompareMultiPlayNum::EventConditionNet_CompareMultiPlayNum(zk_int32 kind, bool secondPair,
                                                                             zk_int32 count, zk_int32 op)
    : m_kind(kind), m_secondPair(secondPair), m_count(count), m_op(op) {}
bool EventConditionNet_CompareMultiPlayNum::Evaluate() {
    (void)m_kind;
    (void)m_secondPair;
    (void)m_count;
    (void)m_op;
    return false;
}

EventConditionNet_IsNpcActive::EventConditionNet_IsNpcActive(zk_int32 slot, zk_int32 id, bool expected)
    : m_entry(slot, id), m_expected(expected) {}
bool EventConditionNet_IsNpcActive::Evaluate() { return !m_expected; }

EventConditionNet_IsHostDead::EventConditionNet_IsHostDead(bool expected) : m_expected(expected) {}
bool EventConditionNet_IsHostDead::Evaluate() {
    (void)m_expected;
    return false;
}

EventConditionNet_IsForgivePenaltyItemGettable::EventConditionNet_IsForgivePenaltyItemGettable(bool expected)
    : m_expected(expected) {}
bool EventConditionNet_IsForgivePenaltyItemGettable::Evaluate() { return !m_expected; }

EventConditionNet_IsOffline::EventConditionNet_IsOffline(bool expected) : m_expected(expected) {}
// The negation applies to the call alone: this reads (!online) == m_expected, so an expected false
// passes once the online session is set up.
bool EventConditionNet_IsOffline::Evaluate() { return !NetIsOnlineSetUp() == m_expected; }

// ---- Souls, rounds and graves
EventConditionOther_CompareSoul::EventConditionOther_CompareSoul(zk_int32 amount, zk_int32 op)
    : m_amount(amount), m_op(op) {}
bool EventConditionOther_CompareSoul::Evaluate() {
    const CharacterCtrl* player = EventConditions::Player();
    // Souls are compared as unsigned numbers, so a negative amount becomes a very large one and is
    // not reached by an ordinary count. Without a player the answer is false for every operator.
    return player != nullptr && EventConditionOp::Compare(m_op, GetSouls(player), static_cast<zk_uint32>(m_amount));
}

EventConditionOther_CompareTotalSoul::EventConditionOther_CompareTotalSoul(zk_int32 amount, zk_int32 op, zk_int32 kind)
    : m_amount(amount), m_op(op), m_kind(kind) {}
bool EventConditionOther_CompareTotalSoul::Evaluate() {
    // The soul totals come with the player's game data.
    (void)m_kind;
    return EventConditionOp::Compare(m_op, 0u, static_cast<zk_uint32>(m_amount));
}

EventConditionOther_CompareRound::EventConditionOther_CompareRound(zk_int32 entryId, zk_int32 kind, zk_int32 value,
                                                                   zk_int32 op)
    : m_entryId(entryId), m_kind(kind), m_value(value), m_op(op) {}
bool EventConditionOther_CompareRound::Evaluate() {
    const zk_uint32 round = static_cast<zk_uint32>(GetCurrentRound());
    zk_uint32 level = 0;
    EventManager* events = EventConditions::Events();
    if (const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr) {
        // An entry that is not found leaves the level at 0, and so does a missing bonfire manager.
        // Kind 1 then compares 0, and kind 2 the round alone.
        const zk_uint16 index = bonfires->FindIndex(m_entryId);
        if (index != EventBonfireManager::kNoIndex) level = static_cast<zk_uint32>(bonfires->GetLevelAt(index));
    }
    // Kind 0 takes the round, 1 the bonfire's level and 2 their sum: round 2 with level 3 is
    // compared as 2, 3 or 5. Any other kind compares 0.
    const zk_uint32 measured = m_kind == 0 ? round : m_kind == 1 ? level : m_kind == 2 ? round + level : 0u;
    return EventConditionOp::Compare(m_op, measured, static_cast<zk_uint32>(m_value));
}

EventConditionOther_IsGraveGeneatable::EventConditionOther_IsGraveGeneatable(zk_int32 graveId, bool expected)
    : m_graveId(graveId), m_expected(expected) {}
bool EventConditionOther_IsGraveGeneatable::Evaluate() {
    // No grave record is found until the graves are built.
    (void)m_graveId;
    (void)m_expected;
    return false;
}

// ---- Items
EventConditionItem_CompareItemNum::EventConditionItem_CompareItemNum(zk_int32 itemId, zk_uint8 placeMask,
                                                                     zk_int32 count, zk_int32 op)
    : m_itemId(itemId), m_placeMask(placeMask), m_count(count), m_op(op) {}
bool EventConditionItem_CompareItemNum::Evaluate() {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    // No inventory is not the same as holding none of the item: the answer is false even for a
    // comparison with 0. The place mask is handed on unchanged, and the count is compared as a
    // signed number.
    return inventory != nullptr && EventConditionOp::Compare(m_op, inventory->CountHeld(m_itemId, m_placeMask), m_count);
}

EventConditionItem_CompareEquipItemNum::EventConditionItem_CompareEquipItemNum(zk_int32 itemId, zk_int32 count,
                                                                               zk_int32 op)
    : m_itemId(itemId), m_count(count), m_op(op) {}
bool EventConditionItem_CompareEquipItemNum::Evaluate() {
    (void)m_itemId;
    (void)m_count;
    (void)m_op;
    return false;
}

EventConditionItem_IsItemMyDropped::EventConditionItem_IsItemMyDropped(zk_int32 itemId, bool expected)
    : m_itemId(itemId), m_expected(expected) {}
bool EventConditionItem_IsItemMyDropped::Evaluate() {
    (void)m_itemId;
    return !m_expected;
}

EventConditionItem_IsGetObjItem::EventConditionItem_IsGetObjItem(zk_int32 mapId, zk_int32 id, bool expected)
    : m_object(EventConditions::FindObject(mapId, id)), m_expected(expected) {}
bool EventConditionItem_IsGetObjItem::Evaluate() { return !m_expected; }
