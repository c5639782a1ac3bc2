// The condition classes of event scripts: each tests one fact of the world (a character, the
// event state, a flag or value, an item, the map, online play, a map object, the player's souls
// or playthrough round, or the condition system itself) when its holder evaluates its group.
// Each stores what its command gave it and, where it says so, what it resolved or drew when it
// was made; Evaluate takes nothing and answers a truth. A target that cannot be resolved answers
// the class's "missing" value; none reports an error.
//
// Comparisons use the holder's operator table: (measured) op (reference) with 0 equal, 1 not
// equal, 2 greater, 3 greater or equal, 4 less, 5 less or equal; any other op is false.
//
// Contract: main thread only. Evaluate is O(1) but for the look-ups it names (linear searches of
// the frame's notices, of collected points or map objects).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// The header uses these four types through pointers alone, so a forward declaration is enough; a
// source file that looks inside one of them must include its definition.
class CommonOrvaneCtrl;
class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;
class EventTaskCtrl;

namespace EventConditionOp {
// T is deduced from both operands, so they must have the same type: an integer measured against a
// float does not compile until one is cast or T is written out.
template <class T>
bool Compare(zk_int32 op, T measured, T reference) {
    // The measured value stands on the left: Compare(4, 2.0f, 5.0f) tests 2 < 5 and is true, while
    // swapping the operands tests 5 < 2 and is false. A measured NaN fails each operator but 1.
    switch (op) {
        // Equality is exact for floats too, with no tolerance, so a time or distance that varies
        // continuously may step past the reference without once being equal to it.
        case 0: return measured == reference;
        case 1: return measured != reference;
        case 2: return measured > reference;
        case 3: return measured >= reference;
        case 4: return measured < reference;
        case 5: return measured <= reference;
        default: return false;
    }
}
}  // namespace EventConditionOp

// A character named by (map index, generator entry id): the entry's kind-4 handle, resolved at
// each use.
struct EventConditionEntry {
    // Slot and id are not stored side by side; the handle made from them is the only state, and
    // the three look-ups below have nothing else to start from.
    EventConditionEntry(zk_int32 slot, zk_int32 id);
    EnemyGeneratorCtrl* GetGenerator() const;
    // The entry's status record, or null.
    EnemyGeneratorChrRecord* GetRecord() const;
    // The live character of class 1 or 2, or null.
    GameEntity* GetCharacter() const;
    // A handle rather than a pointer, because the character can come and go while the condition
    // lives; a stored GameEntity pointer could outlast its object.
    GameEntityHandle handle;
};

// Also a flag listener: caches the flag's value when made and on every change.
class EventConditionFlag_Compare : public EventConditionBase, public EventFlagActionListener {
public:
    // The flag has to be read here as well as listened to: OnFlagChanged brings only later
    // changes, so a flag already on would otherwise count as off until it next changed.
    EventConditionFlag_Compare(zk_uint32 flagId, bool expected);
    // The flag side knows this object as a listener, so that link must end no later than here, or
    // a later change would call into a destroyed condition.
    ~EventConditionFlag_Compare() override;
    bool Evaluate() override;
    // Only stores the new state and evaluates nothing, so a flag that goes on and off again
    // between two evaluations leaves no trace. Any non-zero byte counts as on: 1 and 255 both
    // store true.
    void OnFlagChanged(zk_uint8 value) override { m_value = value != 0; }

private:
    // The state the flag is wanted in; with false, the condition asks for the flag to be off.
    bool m_expected;
    bool m_value = false;
};

class EventConditionSystem_IsConditionGroupTrue : public EventConditionBase {
public:
    EventConditionSystem_IsConditionGroupTrue(EventConditionHolder* holder, zk_int32 group);
    bool Evaluate() override;

private:
    // Borrowed: the class has no destructor that frees it, so the holder must outlive this
    // condition.
    EventConditionHolder* m_holder;
    zk_int32 m_group;
};

class EventConditionSystem_CompareBossBattleId : public EventConditionBase {
public:
    EventConditionSystem_CompareBossBattleId(zk_int32 battleId, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_battleId;
    // An operator code for EventConditionOp::Compare, like the other m_op fields below. A code
    // outside 0 to 5 raises no error; it makes the comparison false whatever is measured.
    zk_int32 m_op;
};

// Has no fields, so one instance cannot be told from another and nothing carries over between
// evaluations.
class EventConditionSystem_IsTrue : public EventConditionBase {
public:
    EventConditionSystem_IsTrue();
    bool Evaluate() override;
};

class EventConditionSystem_IsActor : public EventConditionBase {
public:
    EventConditionSystem_IsActor(EventConditionHolder* holder, bool expected);
    bool Evaluate() override;

private:
    EventConditionHolder* m_holder;
    bool m_expected;
    // Not a constructor argument and without an initializer, so the constructor must set it; the
    // holder is kept beside it for use at test time.
    zk_uint16 m_localId;
};

// Unlike EventConditionSystem_IsActor, this class does not keep the holder. What it needs is taken
// in the constructor and left in m_sender, so a later change in the holder does not reach it.
class EventConditionSystem_IsActorExist : public EventConditionBase {
public:
    EventConditionSystem_IsActorExist(EventConditionHolder* holder, bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
    zk_uint16 m_sender;
};

class EventConditionChr_ComparePlayerDistance : public EventConditionBase {
public:
    // With distance 3.0, op 5 holds at exactly 3.0 and nearer, while op 4 leaves out 3.0 itself.
    EventConditionChr_ComparePlayerDistance(zk_int32 slot, zk_int32 id, zk_float32 distance, zk_int32 op);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_float32 m_distance;
    zk_int32 m_op;
};

// There is no expected value, so a script can ask only for death here;
// EventConditionChr_IsDeadOrRespawnOver takes one and can be asked either way.
class EventConditionChr_IsDead : public EventConditionBase {
public:
    EventConditionChr_IsDead(zk_int32 slot, zk_int32 id);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
};

class EventConditionChr_IsMaxRespawnCount : public EventConditionBase {
public:
    // The last two arguments are both bool, so swapping them compiles without a word and changes
    // what is tested.
    EventConditionChr_IsMaxRespawnCount(zk_int32 slot, zk_int32 id, bool expected, bool mode);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    bool m_expected;
    bool m_mode;
};

class EventConditionChr_IsDeadOrRespawnOver : public EventConditionBase {
public:
    EventConditionChr_IsDeadOrRespawnOver(zk_int32 slot, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    bool m_expected;
};

class EventConditionChr_CompareHpRate : public EventConditionBase {
public:
    EventConditionChr_CompareHpRate(zk_int32 slot, zk_int32 id, zk_float32 rate, zk_int32 op);
    bool Evaluate() override;
    // Gives the stored reference, not the character's present rate, so it can be read even when
    // the character cannot be resolved.
    zk_float32 GetRate() const { return m_rate; }

private:
    EventConditionEntry m_entry;
    zk_float32 m_rate;
    zk_int32 m_op;
};

class EventConditionChr_CompareHpValue : public EventConditionBase {
public:
    // Value and op are neighbouring integers, so a swap goes unnoticed by the compiler: value 100
    // with op 4 passed the wrong way round becomes op 100, which Compare answers with false.
    EventConditionChr_CompareHpValue(zk_int32 slot, zk_int32 id, zk_int32 value, zk_int32 op);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_int32 m_value;
    zk_int32 m_op;
};

class EventConditionChr_IsPartsDead : public EventConditionBase {
public:
    EventConditionChr_IsPartsDead(zk_int32 slot, zk_int32 id, zk_int32 part, bool expected);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_int32 m_part;
    bool m_expected;
};

class EventConditionChr_IsPointInside : public EventConditionBase {
public:
    // The range firstId to lastId is used up here: only the ids found go into m_points, so a point
    // that first appears later is not added to the test.
    EventConditionChr_IsPointInside(zk_int32 slot, zk_int32 id, zk_int32 firstId, zk_int32 lastId, bool expectedInside);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    // The ids of the points collected when it was made, looked up again at each test: an area
    // that goes takes its points with it.
    zk_int32 m_mapId;
    // Ids and not pointers, so an entry whose point has gone is a failed look-up and not a
    // dangling address.
    std::vector<zk_int32> m_points;
    bool m_expected;
};

class EventConditionChr_IsPlayerPointInside : public EventConditionBase {
public:
    EventConditionChr_IsPlayerPointInside(zk_int32 mapIndex, zk_int32 firstId, zk_int32 lastId, bool expectedInside);
    bool Evaluate() override;

private:
    // The ids in m_points have meaning only within this map, so the two fields belong together and
    // must be set together.
    zk_int32 m_mapId;
    std::vector<zk_int32> m_points;
    bool m_expected;
};

class EventConditionChr_IsSearch : public EventConditionBase {
public:
    EventConditionChr_IsSearch(zk_int32 slot, zk_int32 id);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
};

class EventConditionChr_IsPlayerPlayingMotion : public EventConditionBase {
public:
    EventConditionChr_IsPlayerPlayingMotion(zk_int32 motionId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_motionId;
    bool m_expected;
    // Keeps the player as a handle, so no address is left behind if the player's object is
    // replaced between evaluations.
    GameEntityHandle m_player;
    // Not a constructor argument; a plain float has no value of its own, so the constructor must
    // give it one before the first Evaluate.
    zk_float32 m_time;
};

class EventConditionChr_CompareStartUpState : public EventConditionBase {
public:
    EventConditionChr_CompareStartUpState(zk_int32 slot, zk_int32 id, zk_int32 state, zk_int32 op);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_int32 m_state;
    zk_int32 m_op;
};

class EventConditionChr_IsPlayerUseTorch : public EventConditionBase {
public:
    // Explicit stops a bare bool, number or pointer from silently becoming a condition; the other
    // one-argument constructors below are marked for the same reason.
    explicit EventConditionChr_IsPlayerUseTorch(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionChr_ComparePlayerHumanCondition : public EventConditionBase {
public:
    EventConditionChr_ComparePlayerHumanCondition(zk_int32 condition, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_condition;
    bool m_expected;
};

class EventConditionChr_DoesPlayerEventAction : public EventConditionBase {
public:
    explicit EventConditionChr_DoesPlayerEventAction(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

// Carries neither a target nor an expected value: the player is implied, and the opposite question
// cannot be asked through this class.
class EventConditionChr_IsPlayerDamaged : public EventConditionBase {
public:
    EventConditionChr_IsPlayerDamaged();
    bool Evaluate() override;
};

class EventConditionChr_CompareFallingTime : public EventConditionBase {
public:
    // With time 1.5, op 3 already holds at a fall of exactly 1.5, while op 2 needs a longer one.
    EventConditionChr_CompareFallingTime(zk_float32 time, zk_int32 op);
    bool Evaluate() override;

private:
    zk_float32 m_time;
    zk_int32 m_op;
};

class EventConditionChr_IsPlayerVowEnable : public EventConditionBase {
public:
    EventConditionChr_IsPlayerVowEnable(zk_int32 affiliation, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_affiliation;
    bool m_expected;
};

class EventConditionChr_ComparePlayerVowLevel : public EventConditionBase {
public:
    // The affiliation picks which vow is looked at and only the level is a reference for op; all
    // three are integers, so their order is the caller's duty.
    EventConditionChr_ComparePlayerVowLevel(zk_int32 affiliation, zk_int32 level, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_affiliation;
    zk_int32 m_level;
    zk_int32 m_op;
};

class EventConditionChr_ComparePlayerCriminalLevel : public EventConditionBase {
public:
    EventConditionChr_ComparePlayerCriminalLevel(zk_int32 level, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_level;
    zk_int32 m_op;
};

class EventConditionChr_CompareLogicOrvaneFlag : public EventConditionBase {
public:
    EventConditionChr_CompareLogicOrvaneFlag(zk_int32 slot, zk_int32 id, zk_int32 flagIndex, zk_int32 value, zk_int32 op);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_int32 m_index;
    // A full integer although the class speaks of a flag, so the ordering operators are useful:
    // value 3 with op 3 holds for a measured 3 or 4 but not for 2.
    zk_int32 m_value;
    zk_int32 m_op;
};

class EventConditionChr_HasSpEffect : public EventConditionBase {
public:
    EventConditionChr_HasSpEffect(zk_int32 slot, zk_int32 id, zk_int32 effectId, bool expected);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    zk_int32 m_effectId;
    bool m_expected;
};

// The form of EventConditionChr_HasSpEffect for the player, who is not named by a generator entry;
// nothing about the target is stored, so it has to be found at each test.
class EventConditionChr_HasPlayerSpEffect : public EventConditionBase {
public:
    EventConditionChr_HasPlayerSpEffect(zk_int32 effectId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_effectId;
    bool m_expected;
};

class EventConditionChr_IsActiveChr : public EventConditionBase {
public:
    EventConditionChr_IsActiveChr(zk_int32 slot, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    bool m_expected;
};

class EventConditionObj_CompareState : public EventConditionBase {
public:
    EventConditionObj_CompareState(zk_int32 mapId, zk_int32 id, zk_int32 state, zk_int32 op);
    bool Evaluate() override;

private:
    // The map id and object id are not kept beside the handle, so the handle alone has to lead
    // back to the object at each test.
    GameEntityHandle m_object;
    zk_int32 m_state;
    zk_int32 m_op;
};

class EventConditionObj_IsBreak : public EventConditionBase {
public:
    EventConditionObj_IsBreak(zk_int32 mapId, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    GameEntityHandle m_object;
    bool m_expected;
};

class EventConditionObj_IsDamaged : public EventConditionBase {
public:
    // A positive attackId makes damageFlag irrelevant: the flag is consulted only when the id is
    // zero or negative. With attackId 0, damageFlag -1 and attackerKind -2, any kind of hit passes
    // the first test, and the attacker must then carry bit 16.
    EventConditionObj_IsDamaged(zk_int32 mapId, zk_int32 id, zk_int32 damageFlag, zk_int32 attackerKind, zk_int32 attackId);
    // Passes is static and is given no object, so matching a hit to m_object is left to this
    // method. Hits are notices of the frame, so one that falls in a frame without an evaluation is
    // missed.
    bool Evaluate() override;
    // The tests of one hit record: a positive attack id must be the hit's; else a damage flag of
    // 0-12 must be among the hit's kinds (a negative one passes any). Then the attacker (a
    // character, else none): kind 1 or more its generator entry id, 0 an event-kind bit other
    // than 16 and 32, -2 bit 16, -3 bit 2 or 8, -4 bit 8, other negative kinds pass.
    static bool Passes(const EventNotifyManager::HitRecord& hit, zk_int32 damageFlag, zk_int32 attackerKind,
                       zk_int32 attackId);

private:
    GameEntityHandle m_object;
    zk_int32 m_damageFlag;
    // One number with two uses: 5 asks for the attacker with generator entry id 5, while zero and
    // the negatives name classes of attacker. -1 has no test of its own and so accepts any
    // attacker.
    zk_int32 m_attackerKind;
    zk_int32 m_attackId;
};

class EventConditionObj_CompareRideNum : public EventConditionBase {
public:
    // Mask 10 sets bits 1 and 3: with component counts 1, 2, 0 and 3 the riders are 2 + 3 = 5, and
    // the first count stays out. An object without the component counts 0, so count 0 with op 0
    // holds for it as well.
    EventConditionObj_CompareRideNum(zk_int32 mapId, zk_int32 id, zk_int32 rideMask, zk_int32 count, zk_int32 op);
    bool Evaluate() override;
    // The riders of the object's reaction component the mask picks (bit 0 the first count, less
    // the local player when it is an ordinary phantom (bit 1) or another visitor (bit 2); bits 1
    // to 3 add the second to fourth counts); 0 without the component.
    static zk_int32 CountRiders(GameEntity* object, zk_int32 mask);

private:
    GameEntityHandle m_object;
    zk_int32 m_mask;
    zk_int32 m_count;
    zk_int32 m_op;
};

class EventConditionObj_IsSearch : public EventConditionBase {
public:
    EventConditionObj_IsSearch(zk_int32 mapId, zk_int32 id);
    bool Evaluate() override;

private:
    GameEntityHandle m_object;
};

class EventConditionObj_CompareBreakNum : public EventConditionBase {
public:
    EventConditionObj_CompareBreakNum(zk_int32 slot, zk_int32 firstId, zk_int32 lastId, zk_int32 count, zk_int32 op);
    bool Evaluate() override;

private:
    // Filled once from the id range, which is not stored. Each handle can add at most one to the
    // broken count, so with three handles a count of 3 and op 2 can never hold.
    std::vector<GameEntityHandle> m_objects;
    zk_int32 m_count;
    zk_int32 m_op;
};

class EventConditionObj_CheckAroundSound : public EventConditionBase {
public:
    EventConditionObj_CheckAroundSound(zk_int32 mapId, zk_int32 id, zk_int32 level, bool expected);
    bool Evaluate() override;

private:
    GameEntityHandle m_object;
    // There is a level but no operator, so the direction of the comparison is fixed inside
    // Evaluate, and a script can vary only the level and the expected outcome.
    zk_int32 m_level;
    bool m_expected;
};

class EventConditionObj_ComparePlayerDistance : public EventConditionBase {
public:
    EventConditionObj_ComparePlayerDistance(zk_int32 mapId, zk_int32 id, zk_float32 distance, zk_int32 op);
    bool Evaluate() override;

private:
    GameEntityHandle m_object;
    zk_float32 m_distance;
    zk_int32 m_op;
};

class EventConditionObj_IsActive : public EventConditionBase {
public:
    EventConditionObj_IsActive(zk_int32 mapId, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    GameEntityHandle m_object;
    bool m_expected;
};

// Not a listener, unlike EventConditionFlag_Compare: it stores where the value is and not the
// value, so changes are noticed only when Evaluate reads it.
class EventConditionFlag_CompareValue : public EventConditionBase {
public:
    EventConditionFlag_CompareValue(zk_int32 mapIndex, zk_int32 valueId, zk_int32 reference, zk_int32 op);
    bool Evaluate() override;
    zk_int32 GetMapIndex() const { return m_mapIndex; }

private:
    zk_int32 m_mapIndex;
    zk_int32 m_valueId;
    zk_int32 m_reference;
    zk_int32 m_op;
};

// Stores the places of two values and neither value, so both sides may differ from one evaluation
// to the next; EventConditionFlag_CompareValue has a fixed reference instead.
class EventConditionFlag_CompareValueId : public EventConditionBase {
public:
    EventConditionFlag_CompareValueId(zk_int32 areaA, zk_int32 idA, zk_int32 areaB, zk_int32 idB, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_areaA;
    zk_int32 m_idA;
    zk_int32 m_areaB;
    zk_int32 m_idB;
    zk_int32 m_op;
};

class EventConditionMap_IsPlayerRideHit : public EventConditionBase {
public:
    EventConditionMap_IsPlayerRideHit(zk_int32 slot, zk_int32 hitId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_slot;
    zk_int32 m_hitId;
    bool m_expected;
};

class EventConditionMap_IsPlayerInsideMap : public EventConditionBase {
public:
    // Here expected stands before the last integer. Since bool and integer convert into each
    // other, the arguments 0, 10, true compile and mean expected true with areaByte 1.
    EventConditionMap_IsPlayerInsideMap(zk_int32 slot, bool expected, zk_int32 areaByte);
    bool Evaluate() override;

private:
    zk_int32 m_slot;
    bool m_expected;
    zk_int32 m_areaByte;
};

class EventConditionMap_IsBackreadStabilize : public EventConditionBase {
public:
    EventConditionMap_IsBackreadStabilize(zk_int32 slot, bool expected);
    bool Evaluate() override;
    zk_int32 GetSlot() const { return m_slot; }

private:
    zk_int32 m_slot;
    bool m_expected;
};

class EventConditionMap_IsActiveMap : public EventConditionBase {
public:
    EventConditionMap_IsActiveMap(zk_int32 slot, bool expected);
    bool Evaluate() override;

private:
    // A slot number and not a map pointer, so a map loaded or dropped between evaluations leaves
    // no stale address here.
    zk_int32 m_slot;
    bool m_expected;
};

class EventConditionMap_ComparePlayerRelationshipOnHitGroup : public EventConditionBase {
public:
    // relationKind is a bool among integers: any non-zero number passed in its place turns into
    // true, so a misplaced count or op is not reported.
    EventConditionMap_ComparePlayerRelationshipOnHitGroup(zk_int32 slot, zk_int32 hitGroup, bool relationKind, zk_int32 count, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_slot;
    zk_int32 m_hitGroup;
    bool m_relationKind;
    zk_int32 m_count;
    zk_int32 m_op;
};

class EventConditionEvent_CompareTaskState : public EventConditionBase {
public:
    EventConditionEvent_CompareTaskState(zk_int32 mapId, zk_int32 taskId, zk_int32 state, zk_int32 op);
    bool Evaluate() override;

private:
    // Resolved once in the constructor and not owned. The map and task ids are not kept, so a task
    // absent at that moment cannot be looked up later, and one that was found must outlive this
    // condition.
    const EventTaskCtrl* m_task;
    zk_int32 m_state;
    zk_int32 m_op;
};

class EventConditionEvent_CompareStateTime : public EventConditionBase {
public:
    // The two limits are not stored; they serve to settle a single m_time. With limits 2.0 and 5.0
    // and a draw of 3.5, op 3 holds once the measured time reaches 3.5. Drawing again at each test
    // would favour short waits, as one low draw would be enough.
    EventConditionEvent_CompareStateTime(zk_float32 minimum, zk_float32 maximum, zk_int32 op);
    bool Evaluate() override;
    zk_float32 GetTime() const { return m_time; }

private:
    zk_float32 m_time;
    // Not a constructor argument, so the constructor must record it; the moment at which the
    // condition is made therefore matters to the timing.
    zk_float32 m_start;
    zk_int32 m_op;
};

// Keeps the timer's owner and index and not its reading, so a timer restarted between evaluations
// is seen with its new value.
class EventConditionEvent_CompareTimer : public EventConditionBase {
public:
    EventConditionEvent_CompareTimer(zk_int32 owner, zk_int32 index, zk_float32 value, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_owner;
    zk_int32 m_index;
    zk_float32 m_value;
    zk_int32 m_op;
};

class EventConditionEvent_IsBossBattle : public EventConditionBase {
public:
    EventConditionEvent_IsBossBattle(zk_int32 battleId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_battleId;
    bool m_expected;
};

class EventConditionEvent_IsBossKill : public EventConditionBase {
public:
    EventConditionEvent_IsBossKill(zk_int32 battleId, zk_int32 boss, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_battleId;
    // Picks one boss within the battle, so it means nothing without m_battleId.
    zk_int32 m_boss;
    bool m_expected;
};

class EventConditionEvent_CompareBossHpRate : public EventConditionBase {
public:
    EventConditionEvent_CompareBossHpRate(zk_int32 battleId, zk_int32 boss, zk_float32 rate, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_battleId;
    zk_int32 m_boss;
    zk_float32 m_rate;
    zk_int32 m_op;
};

class EventConditionEvent_CompareRandValue : public EventConditionBase {
public:
    EventConditionEvent_CompareRandValue(const CommonOrvaneCtrl* controller, zk_int32 slot, zk_int32 value, zk_int32 op);
    bool Evaluate() override;

private:
    // Borrowed and const: the condition reads a number from the controller, which must outlive it.
    // Conditions on the same slot can split one draw: with value 50 and a draw of 49, op 4 holds
    // and op 3 does not, so just one branch is taken.
    const CommonOrvaneCtrl* m_controller;
    zk_int32 m_slot;
    zk_int32 m_value;
    zk_int32 m_op;
};

class EventConditionNet_IsMultiPlay : public EventConditionBase {
public:
    explicit EventConditionNet_IsMultiPlay(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionNet_IsHost : public EventConditionBase {
public:
    // Both arguments are bool, so a swap compiles; expected is the wanted answer, while variant
    // alters the question.
    EventConditionNet_IsHost(bool expected, bool variant);
    bool Evaluate() override;

private:
    bool m_expected;
    bool m_variant;
};

class EventConditionNet_IsReceivedBell : public EventConditionBase {
public:
    explicit EventConditionNet_IsReceivedBell(bool expected);
    bool Evaluate() override;
    // Lets other code read which answer is wanted without running the test.
    bool GetExpected() const { return m_expected; }

private:
    bool m_expected;
};

class EventConditionNet_IsDuelEnable : public EventConditionBase {
public:
    explicit EventConditionNet_IsDuelEnable(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionNet_IsDuelMatchingCompleted : public EventConditionBase {
public:
    explicit EventConditionNet_IsDuelMatchingCompleted(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionNet_IsDuelRunningMatching : public EventConditionBase {
public:
    explicit EventConditionNet_IsDuelRunningMatching(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionNet_CompareMultiPlayNum : public EventConditionBase {
public:
    EventConditionNet_CompareMultiPlayNum(zk_int32 kind, bool secondPair, zk_int32 count, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_kind;
    // Helps m_kind choose what is counted; it does not reverse the result as an m_expected would.
    bool m_secondPair;
    zk_int32 m_count;
    zk_int32 m_op;
};

// Uses the same entry type as the character conditions, so slot and id name an entry here just as
// they do there.
class EventConditionNet_IsNpcActive : public EventConditionBase {
public:
    EventConditionNet_IsNpcActive(zk_int32 slot, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    EventConditionEntry m_entry;
    bool m_expected;
};

class EventConditionNet_IsHostDead : public EventConditionBase {
public:
    explicit EventConditionNet_IsHostDead(bool expected);
    bool Evaluate() override;
    bool GetExpected() const { return m_expected; }

private:
    bool m_expected;
};

class EventConditionNet_IsForgivePenaltyItemGettable : public EventConditionBase {
public:
    explicit EventConditionNet_IsForgivePenaltyItemGettable(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionNet_IsOffline : public EventConditionBase {
public:
    explicit EventConditionNet_IsOffline(bool expected);
    bool Evaluate() override;

private:
    bool m_expected;
};

class EventConditionOther_CompareSoul : public EventConditionBase {
public:
    EventConditionOther_CompareSoul(zk_int32 amount, zk_int32 op);
    bool Evaluate() override;

private:
    // A signed 32-bit reference, so a threshold above 2147483647 cannot be expressed, and Compare
    // needs the measured amount as the same type.
    zk_int32 m_amount;
    zk_int32 m_op;
};

class EventConditionOther_CompareTotalSoul : public EventConditionBase {
public:
    // The op stands before kind here, while the other comparing classes take it last; all three
    // are integers, so arguments copied from another class compile in the wrong order.
    EventConditionOther_CompareTotalSoul(zk_int32 amount, zk_int32 op, zk_int32 kind);
    bool Evaluate() override;

private:
    zk_int32 m_amount;
    zk_int32 m_op;
    zk_int32 m_kind;
};

class EventConditionOther_CompareRound : public EventConditionBase {
public:
    EventConditionOther_CompareRound(zk_int32 entryId, zk_int32 kind, zk_int32 value, zk_int32 op);
    bool Evaluate() override;

private:
    // Entry id and kind choose what is measured, and m_value is the reference; only the last goes
    // into the comparison itself.
    zk_int32 m_entryId;
    zk_int32 m_kind;
    zk_int32 m_value;
    zk_int32 m_op;
};

class EventConditionOther_IsGraveGeneatable : public EventConditionBase {
public:
    EventConditionOther_IsGraveGeneatable(zk_int32 graveId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_graveId;
    bool m_expected;
};

class EventConditionItem_CompareItemNum : public EventConditionBase {
public:
    EventConditionItem_CompareItemNum(zk_int32 itemId, zk_uint8 placeMask, zk_int32 count, zk_int32 op);
    bool Evaluate() override;
    zk_uint8 GetPlaceMask() const { return m_placeMask; }

private:
    zk_int32 m_itemId;
    // Each bit admits one place to the count, eight at most. A wider number passed in loses its
    // upper bits: 257 arrives as 1.
    zk_uint8 m_placeMask;
    zk_int32 m_count;
    zk_int32 m_op;
};

// Has no place mask, unlike EventConditionItem_CompareItemNum, so what counts as equipped is
// settled inside Evaluate and not by the script.
class EventConditionItem_CompareEquipItemNum : public EventConditionBase {
public:
    EventConditionItem_CompareEquipItemNum(zk_int32 itemId, zk_int32 count, zk_int32 op);
    bool Evaluate() override;

private:
    zk_int32 m_itemId;
    zk_int32 m_count;
    zk_int32 m_op;
};

class EventConditionItem_IsItemMyDropped : public EventConditionBase {
public:
    EventConditionItem_IsItemMyDropped(zk_int32 itemId, bool expected);
    bool Evaluate() override;

private:
    zk_int32 m_itemId;
    bool m_expected;
};

class EventConditionItem_IsGetObjItem : public EventConditionBase {
public:
    EventConditionItem_IsGetObjItem(zk_int32 mapId, zk_int32 id, bool expected);
    bool Evaluate() override;

private:
    // The object is the only target and no item id is stored, so the test cannot tell one item of
    // the object from another.
    GameEntityHandle m_object;
    bool m_expected;
};

