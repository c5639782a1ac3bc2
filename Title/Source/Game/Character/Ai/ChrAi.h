// The AI of a character: the base that the AI manager lists and the character AI that thinks with
// its script machines and, once a frame, writes its decisions to the character (control, lock,
// move) and to its order record, which the manipulator turns into input. The player AI derives
// from it. Its parts (search controller, generator link, group member, target attention, bullet
// watch, sense) are held here by pointer; the records its script queries read that no part keeps
// yet are the minimal ones in ChrAiStandIns.h.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class CharacterCtrl;
class GameEntity;
class ChrOrvaneCtrl;
class OrvaneData;
class OrvaneResourceObject;
class SearchOrvaneCtrl;
class TargetBulletCtrl;
class TargetCtrl;
class ChrAiNavimeshCtrl;
class ChrAiSenseCtrl;
struct ChrAiDamageRecord;
class ChrAiGeneratorLink;
class ChrAiBulletWatch;
class ChrAiGroupMember;
class ChrAiTargetAttention;
struct ChrAiRangeBands;
struct ChrAiSearchParam;
struct GameFrameRecord;
namespace ZKKR {
class ZKAllocator;
}

// A hit as the AI of the struck character (OnDamaged) or of the attacker (OnHitLanded) hears it:
// the source object (a character or a bullet), the victim and the damage record. Plain data that
// the AI manager fills from the hit dispatch; the row pointer is not owned.
struct ChrAiHit {
    GameEntity* source = nullptr;
    GameEntity* victim = nullptr;
    // 0 to 4; 0 is a hit that does no damage but always interrupts.
    zk_int32 damageType = 0;
    zk_int32 amount = 0;
    // 0 to 3 counts in the category totals; others do not.
    zk_int32 category = -1;
    zk_int32 damageId = -1;
    // The damage record's reaction byte: 0 and 23 never restart the second machine.
    zk_uint8 reaction = 0;
    // The damage parameter row (bytes 25 to 27 read) and how many bytes it holds; null for none.
    const zk_uint8* damageParamRow = nullptr;
    zk_size_t damageParamRowSize = 0;
};

// What every AI the AI manager lists is: its heap, the list link, the two counted script
// references, the character, the order record, the script ids and three flags. The think step
// here only watches for both scripts to load; the AI manager calls Think once per frame.
class alignas(16) ChrAiBase {
public:
    static constexpr zk_uint16 kFlagReady = 0x1;
    static constexpr zk_uint16 kFlagActive = 0x2;
    static constexpr zk_uint16 kFlagDeactivated = 0x4;
    // Bit 1 (active) is the one the operators switch while the AI drives its character.
    static constexpr zk_uint32 kFlagAiDriven = kFlagActive;

    ChrAiBase();
    // Runs the base Finalize: drops the script references.
    virtual ~ChrAiBase();
    // Keeps the character and the ids; false (no script taken) when either id is negative.
    virtual bool Initialize(CharacterCtrl* owner, zk_int32 id1, zk_int32 id2, zk_int32 machineId2);
    // Clears the active bit.
    virtual void Stop();
    // Stop, both script references dropped, ready cleared, ids -1.
    virtual void Finalize();
    // Applies the frame's decisions to the character (the character AI's; none here).
    virtual void Output(zk_float32 dt) { (void)dt; }
    virtual void Deactivate() = 0;
    virtual void RestartMachine2() = 0;
    // Becomes ready once the character's target is registered and both scripts have loaded.
    virtual void Think(const GameFrameRecord& frame);
    virtual void OnDamaged(const ChrAiHit& hit) = 0;
    virtual void OnHitLanded(CharacterCtrl* victim, const ChrAiHit& hit) = 0;
    virtual void ResetNavigation() = 0;
    virtual void OnBulletCreated(TargetBulletCtrl* bullet) = 0;
    virtual void OnBulletRemoved(TargetBulletCtrl* bullet) = 0;
    virtual void Reset() {}
    virtual void Resume() {}
    // False when either script failed to load (the AI then never becomes ready); else ready.
    virtual bool OnScriptsLoaded();

    CharacterCtrl* GetCharacter() const { return character; }
    bool IsReady() const { return (flags & kFlagReady) != 0; }
    bool IsActive() const { return (flags & kFlagActive) != 0; }
    bool IsDeactivated() const { return (flags & kFlagDeactivated) != 0; }
    // Whether the AI drives its character (the active bit).
    bool IsAiDriven() const { return IsActive(); }
    void SetAiDriven(bool driven) {
        flags = static_cast<zk_uint16>(driven ? (flags | kFlagActive) : (flags & ~kFlagActive));
    }
    zk_int32 GetScriptId1() const { return scriptId1; }
    zk_int32 GetScriptId2() const { return scriptId2; }

    ZKKR::ZKAllocator* allocator = nullptr;
    // The AI manager's list link.
    ChrAiBase* next = nullptr;
    // Counted references (null when absent).
    OrvaneResourceObject* script1 = nullptr;
    OrvaneResourceObject* script2 = nullptr;
    CharacterCtrl* character = nullptr;
    zk_int32 scriptId1 = -1;
    zk_int32 scriptId2 = -1;
    zk_int32 machineId2 = -1;
    zk_uint16 flags = kFlagActive;

protected:
    // Drops both script references.
    void ReleaseScripts();
};

// What an AI is made from (the generator's record).
struct ChrAiInitRecord {
    zk_int32 logicIds[2] = {-1, -1};
};

// The character AI: thinks once a frame from the AI manager (its script machines and parts), and
// once a frame from its manipulator writes what it decided: the character's control requests,
// lock and move, then its order record. Made 16-byte aligned on the AI heap by its manipulator;
// every step is O(1) apart from the script machines it runs. Main thread only.
class alignas(16) ChrAi : public ChrAiBase {
public:
    // Think steps after becoming ready that only count down.
    static constexpr zk_uint8 kStartDelay = 2;
    // How long a team change reports the previous team type.
    static constexpr zk_float32 kTeamChangeSeconds = 0.4f;
    static constexpr zk_int32 kMaxExtraMachines = 8;
    // The repeat timers: actions 20 to 29 count up to 3; held at 3 for more than 6 s they give a
    // 5 s cooldown; 20 s without such an action forget the count.
    static constexpr zk_int32 kFirstRepeatAction = 20;
    static constexpr zk_int32 kLastRepeatAction = 29;
    static constexpr zk_uint8 kRepeatCountMax = 3;
    static constexpr zk_float32 kRepeatHoldSeconds = 6.0f;
    static constexpr zk_float32 kRepeatCooldownSeconds = 5.0f;
    static constexpr zk_float32 kRepeatIdleSeconds = 20.0f;
    // The requested actions 50 to 56 go out as sub-actions 0 to 6; 62 takes the action assist's.
    static constexpr zk_int32 kFirstSubAction = 50;
    static constexpr zk_int32 kLastSubAction = 56;
    static constexpr zk_int32 kActionAssistAction = 62;

    explicit ChrAi(const ChrAiInitRecord* init);
    ~ChrAi() override;
    // Takes the ids (id2 defaults to id1), the LogicComParam row, the level and the machines;
    // always true (an AI without scripts never becomes ready).
    bool Initialize(CharacterCtrl* owner, zk_int32 id1, zk_int32 id2, zk_int32 machineId2) override;
    // The map-object target cleared, the active bit cleared.
    void Stop() override;
    // The parts and machines end, then the base Finalize.
    void Finalize() override;
    // Once a frame before the manipulator reads the order record: unless not ready, still
    // counting down, suspended, inactive or without an enabled generator link, the repeat timers,
    // then control, lock and move, the order record and the frame's end.
    void Output(zk_float32 dt) override;
    // Final for a dead character: the AI stops thinking.
    void Deactivate() override;
    void RestartMachine2() override;
    // The base step, then (ready, active, done counting down) the frame's requests clear and the
    // parts and machines step.
    void Think(const GameFrameRecord& frame) override;
    // Counts the hit, interrupts the second machine as the reaction flags say and keeps the last
    // hit's bits; only when ready and active.
    void OnDamaged(const ChrAiHit& hit) override;
    // The own character hit something: the repeat counter and its three times clear.
    void OnHitLanded(CharacterCtrl* victim, const ChrAiHit& hit) override;
    void ResetNavigation() override;
    void OnBulletCreated(TargetBulletCtrl* bullet) override;
    void OnBulletRemoved(TargetBulletCtrl* bullet) override;
    // Restarts the machines and clears the counters, totals and the frame's requests (unless both
    // script ids are unset).
    void Reset() override;
    void Resume() override;
    // The base answer, then the machines load and start; a failure finalises the AI.
    bool OnScriptsLoaded() override;

    // ---- The output steps, in the order Output runs them.
    // The order record clears; NaN move vectors are removed.
    virtual void ClearCommand();
    virtual void UpdateRepeatTimers(zk_float32 dt);
    // The character's control record from the request words: flags 0 to 5, the team type, the
    // mode, the bit byte and the pose (a character-less AI keeps only its own latches).
    virtual void ApplyControl();
    // The character's lock record. The frame's move request reaches the character's input
    // through its enemy operator, which mirrors the order record's vectors (not for types of the
    // player class).
    virtual void ApplyLockAndMove();
    // The order record from the request words.
    virtual void FillCommand();
    // The forced second-machine state, the short-action byte, the action lock, the map object.
    virtual void Finish();
    // ApplyControl, ApplyLockAndMove and FillCommand: what the script commands' tests look at.
    void WriteOrders();

    // ---- The setters of the script commands.
    // Bit 9 (true) or bit 10 (false), the other cleared.
    void SetLockRequest(bool on);
    // True: bit 11 set, bit 12 cleared; false: bits 12 and 13 set, bit 11 cleared.
    void SetControlFlag0Request(bool on);
    // Bit 4; a type other than the character's is reported as the previous one for 0.4 s.
    void RequestTeamType(zk_int32 type);
    // Mode 0 hostile, 1 neutral, 2 class-2, 3 hostile and neutral, 4 hostile and class-2,
    // 5 neutral and class-2, others all three.
    void SetReactFlags(bool value, zk_int32 mode);
    // Bit 9: true; bit 10: false; else the lock byte.
    bool IsLockedOn() const;

    // ---- What the AI answers its scripts and parts.
    // Request bit 0, or the character holds an action (ChrAiStateTests::IsActionHeld).
    bool IsBusy() const;
    // Request bit 24, the state flags' action lock, or the character's lock-release state (bit 1
    // of B2a or B2b).
    virtual bool IsActionLocked() const;
    virtual bool IsEnabled() const { return true; }
    // The previous team type while a team change is pending, else the character's.
    zk_int32 GetTeamType() const;
    // categoryHitTotal[index - 1] for 1 to 3, else 0.
    zk_int32 GetCategoryHitTotal(zk_int32 index) const;
    // Byte i of the six-byte table of the character's status record; 0 without the record or
    // beyond the table (the scripts pass the index).
    zk_uint8 GetStateTableByte(zk_int32 index) const;
    // The character's hit points, and as a percentage of its maximum (0 without hit points or
    // with a maximum of 0).
    zk_int32 GetHp() const;
    zk_int32 GetHpPercent() const;
    // The character's proxy-state query (0 without a character).
    zk_int32 QueryProxyState() const;
    zk_uint8 GetStartDelay() const { return startDelay; }
    zk_uint8 GetRepeatCount() const { return static_cast<zk_uint8>(repeatFlags & kRepeatCountMask); }
    zk_float32 GetCooldown() const { return cooldown; }

    // Bits 0 to 2 of repeatFlags; bits 1 to 3 of stateFlags.
    static constexpr zk_uint8 kRepeatCountMask = 0x7;
    static constexpr zk_uint8 kStateSideRequest = 0x01;
    static constexpr zk_uint8 kStateCounterMask = 0x0E;
    static constexpr zk_uint8 kStateActionLock = 0x10;
    static constexpr zk_uint8 kStateLatchFlag1 = 0x20;
    static constexpr zk_uint8 kStateLatchFlag2 = 0x40;

    // Byte 2 at construction.
    zk_uint8 startDelay = kStartDelay;
    // Bit 0 and the counter in bits 1 to 3 (the side requests), the action lock, two latched
    // control requests and a kept bit 7.
    zk_uint8 stateFlags = 0;
    zk_uint8 repeatFlags = 0;
    zk_float32 repeatHoldTime = 0.0f;
    zk_float32 cooldown = 0.0f;
    zk_float32 repeatIdleTime = 0.0f;
    zk_uint8 lockOn = 0;
    zk_uint8 resetMark = 1;
    // The frame's move request: the length that goes with moveVector, pointB and pointC.
    zk_float32 moveAmount = 0.0f;
    // The state the second machine is sent to at the end of the frame (-1 none).
    zk_int32 forcedMachine2State = -1;
    // The extra machines the LogicComParam row asks for (at most 8), made on the machines' heap.
    zk_int32 extraCount = 0;
    ChrOrvaneCtrl* extraMachines[kMaxExtraMachines] = {};
    // The generator link (without entry: the character's own home) and the AI's own search
    // controller, which searchCtrl names unless a test puts another in its place.
    std::unique_ptr<ChrAiGeneratorLink> generatorLink;
    // The AI's membership in its group (joined at its first think step, left at Finalize).
    std::unique_ptr<ChrAiGroupMember> groupMember;
    ChrAiGroupMember& GetGroupMember() { return *groupMember; }
    const ChrAiGroupMember& GetGroupMember() const { return *groupMember; }
    // The live bullets of the search target, as the scripts' bullet queries read them.
    std::unique_ptr<ChrAiBulletWatch> bulletWatch;
    ChrAiBulletWatch& GetBulletWatch() { return *bulletWatch; }
    // The AI's member record in the coordination of its search target.
    std::unique_ptr<ChrAiTargetAttention> targetAttention;
    ChrAiTargetAttention& GetTargetAttention() { return *targetAttention; }
    const ChrAiTargetAttention& GetTargetAttention() const { return *targetAttention; }
    std::unique_ptr<SearchOrvaneCtrl> ownSearchCtrl;
    // What the AI senses of its character's surroundings, stepped by Think after the machines.
    std::unique_ptr<ChrAiSenseCtrl> senseCtrl;
    ChrAiSenseCtrl& GetSenseCtrl() { return *senseCtrl; }
    const ChrAiSenseCtrl& GetSenseCtrl() const { return *senseCtrl; }
    // The extra machines up to the row's count; false when one cannot be made.
    bool MakeExtraMachines();

    // The behaviour mode; in mode 4 the script hosts draw a mode-4 random at each state entry.
    zk_int32 GetBehaviourMode() const { return behaviourMode; }
    // The AI's own draw of a per-state random number at a script host's state entry: the world's
    // next word, kept in randomWord (DrawRandom).
    virtual void DrawStateRandom();

    // Sets request flag bit 0 and keeps the id; the accepted-request byte says whether the id was
    // below 10.
    virtual void RequestAction(zk_int32 actionId);
    // Whether the AI's character may act now: the field below.
    virtual bool CanActNow() { return canActNow; }
    // The AI's logic parameter row (its LogicComParam row, at least
    // AiManager::kLogicComParamRowSize bytes), null when the AI has none.
    const zk_uint8* GetLogicRow() const { return comParam; }

    ChrAiInitRecord init;
    zk_int32 behaviourMode = 0;
    // ---- The AI's thinking state that its records, setters and the player AI share
    // The request flags word: bit 0 an action request; the other bits are the script commands'.
    zk_uint32 requestFlags = 0;
    zk_int32 requestedAction = -1;
    zk_uint8 acceptedRequest = 0;
    // The AI's first, second and third flag bytes.
    zk_uint8 flagBytes[3] = {0, 0, 0};
    // The request block's extra value (the turn of request bit 24).
    zk_float32 aimValue = 0.0f;
    // The frame's move vector and its two further points.
    Vector4 moveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 pointB = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 pointC = {0.0f, 0.0f, 0.0f, 0.0f};
    const zk_uint8* comParam = nullptr;
    // The level byte that picks the shared probability rows.
    zk_uint8 level = 0;
    bool canActNow = true;
    // ---- What the AI script's own queries read of the AI (delete with the stand-in): the damage
    // record, range bands, the requested attribute while a change is pending and the path
    // request
    std::unique_ptr<ChrAiDamageRecord> damageRecord;
    std::unique_ptr<ChrAiRangeBands> rangeBands;
    bool attributeChangePending = false;
    zk_int32 teamTypeRequested = 0;
    // A path request under way: the pending-path bit of the path-request commands, or the path
    // follower still searching for the route it was asked for.
    virtual bool IsPathRequestActive() const;
    // The search target's entity (null without a target) and position: the search controller's
    // target position (its fixed point in fixed mode; else x and z of the target's target point
    // with the height of its position; else the controller's character's position), the
    // character's own without a search controller.
    GameEntity* GetSearchTargetEntity() const;
    Vector4 GetSearchTargetPosition() const;
    // ---- End of the query block.
    // What the AI's records read of its thinking state: the level byte, the attacks made and the
    // attack-step counter, the first request word and the accepted-request byte.
    zk_uint8 GetLevel() const { return level; }
    zk_int32 GetAttackCount() const { return attackCount; }
    zk_int32 GetAttackStepCounter() const { return attackStepCounter; }
    zk_uint32 GetRequestFlags() const { return requestFlags; }
    zk_uint8 GetAcceptedRequest() const { return acceptedRequest; }
    // ---- The thinking state the AI's script hosts read and change through the AI.
    // The two request words: bits are added by the script commands; the second word is also set
    // whole.
    void AddRequestFlags(zk_uint32 bits) { requestFlags |= bits; }
    zk_uint32 GetSecondRequestFlags() const { return requestFlags2; }
    void SetSecondRequestFlags(zk_uint32 bits) { requestFlags2 = bits; }
    void AddSecondRequestFlags(zk_uint32 bits) { requestFlags2 |= bits; }
    // The navigation controller, damage record and range bands.
    ChrAiNavimeshCtrl& GetNavimeshCtrl() { return *navimeshCtrl; }
    const ChrAiNavimeshCtrl& GetNavimeshCtrl() const { return *navimeshCtrl; }
    ChrAiDamageRecord& GetDamageRecord() { return *damageRecord; }
    const ChrAiDamageRecord& GetDamageRecord() const { return *damageRecord; }
    ChrAiRangeBands& GetRangeBands() { return *rangeBands; }
    const ChrAiRangeBands& GetRangeBands() const { return *rangeBands; }
    // The script hosts (null until made).
    ChrOrvaneCtrl* GetScriptHost(zk_int32 index) const { return index == 0 ? machine1 : index == 1 ? machine2 : nullptr; }
    bool IsPathPending() const { return pathPending; }
    void SetPathPending(bool pending) { pathPending = pending; }
    // The turn-pending bit is the action lock: set when a turn request goes out, cleared when the
    // character shows the turn under way; the turning commands also give it up.
    bool IsTurnPending() const { return (stateFlags & kStateActionLock) != 0; }
    void SetTurnPending(bool pending) {
        stateFlags = static_cast<zk_uint8>(pending ? (stateFlags | kStateActionLock) : (stateFlags & ~kStateActionLock));
    }
    // The hit totals by mode: 0 hostile, 1 neutral, 2 class 2, 3 hostile + neutral, 4 and 5
    // hostile + class 2, any other all three (sums wrap as 32-bit words).
    zk_int32 GetHitTotal(zk_int32 mode) const;
    zk_int32 GetSourcelessHitTotal() const;
    zk_int32 GetSpecialHitTotal() const;
    // The hit record's four bits, the five totals and the four category totals back to 0.
    void ResetHitTotals();
    // The hits by source kind k (0-4); any other k: the sum of all five.
    zk_int32 GetSourceKindCount(zk_int32 kind) const;
    // Kind k (0-4) back to 0; any other k: all five.
    void ResetSourceKindCount(zk_int32 kind);
    // Hands the character's special-effect control effect id once, for the effect's own duration,
    // in the default state, carrying value; nothing without a character or control.
    void ApplySpEffect(zk_int32 id, zk_uint8 value);
    // The world's next random word, also kept in randomWord (0 without a world).
    zk_uint32 DrawRandom();
    zk_uint32 randomWord = 0;
    // Script flag i (0-7); -1 for other indices.
    zk_int32 GetScriptFlag(zk_int32 index) const {
        return index >= 0 && index < kScriptFlagCount ? scriptFlags[index] : -1;
    }
    // A changed flag (0-7) is kept and, with sync, published through the generator link; other
    // indices change nothing.
    void SetScriptFlag(zk_int32 index, zk_uint8 value, bool sync);
    const Vector4& GetPointC() const { return pointC; }
    void SetPointC(const Vector4& direction) { pointC = direction; }
    const Vector4& GetPointB() const { return pointB; }
    const Vector4& GetWaypoint() const { return waypoint; }
    // The attribute request: whether a change is pending, the requested and the previous value and
    // the hold left on it.
    bool IsAttributeChangePending() const { return attributeChangePending; }
    zk_int32 GetTeamTypeRequested() const { return teamTypeRequested; }
    void SetTeamTypeRequested(zk_int32 value) { teamTypeRequested = value; }
    // The state the second machine is sent to at the end of the frame (-1 none).
    zk_int32 GetForcedMachine2State() const { return forcedMachine2State; }
    void SetForcedMachine2State(zk_int32 state) { forcedMachine2State = state; }
    void SetBehaviourMode(zk_int32 mode) { behaviourMode = mode; }
    // The level (0-4) as the scripts' tier queries name it.
    zk_int32 GetTier() const { return level; }
    zk_int32 GetScriptValue() const { return scriptValue; }
    void SetScriptValue(zk_int32 value) { scriptValue = value; }
    zk_int32 GetExternalValue1() const { return externalValue1; }
    zk_int32 GetExternalValue2() const { return externalValue2; }
    zk_float32 GetMoveParam() const { return moveParam; }
    void SetMoveParam(zk_float32 value) { moveParam = value; }
    // Kind 0 hostile, 1 neutral, 2 class-2; other kinds are none.
    void SetHitReaction(zk_int32 kind, bool on) {
        if (kind == 0) reactHostile = on;
        if (kind == 1) reactNeutral = on;
        if (kind == 2) reactClass2 = on;
    }
    bool GetHitReaction(zk_int32 kind) const {
        return kind == 0 ? reactHostile : kind == 1 ? reactNeutral : kind == 2 ? reactClass2 : false;
    }
    void SetControlBit(zk_int32 index, zk_uint8 request) { controlBits[index] = request; }
    void SetPositionRequestPoint(const Vector4& point) { positionRequestPoint = point; }
    void SetPositionRequestDirection(const Vector4& direction) { positionRequestDirection = direction; }
    // The AI's attack record and map-object controller.
    ChrAiAttackRecord& GetAttackRecord() { return attackRecord; }
    const ChrAiAttackRecord& GetAttackRecord() const { return attackRecord; }
    ChrAiMapObjectCtrl& GetMapObjectCtrl() { return mapObjectCtrl; }
    const ChrAiMapObjectCtrl& GetMapObjectCtrl() const { return mapObjectCtrl; }
    // The output record its output step writes, and the input record the manipulators write.
    const ChrAiOrderRecord& GetOrders() const { return orders; }
    ChrManipulatorInputRecord* GetInputRecord() { return &inputRecord; }
    // The output record: initialised with the AI.
    ChrAiOrderRecord orders;
    ChrManipulatorInputRecord inputRecord;
    // ---- What the AI script's navigation and event queries read (delete
    // with the stand-in): the navigation controller, the
    // character's registry record (null for none; not owned), the byte table the script sets, the
    // script value and the two values other
    // parts of the game set.
    static constexpr zk_uint32 kRequestTurn = 0x1000000;
    static constexpr zk_int32 kScriptFlagCount = 8;
    std::unique_ptr<ChrAiNavimeshCtrl> navimeshCtrl;
    zk_uint8 scriptFlags[kScriptFlagCount] = {};
    zk_int32 scriptValue = 0;
    zk_int32 externalValue1 = -1;
    zk_int32 externalValue2 = 0;
    // ---- End of the navigation block.

    // ---- What the player AI replaces or shares: its state test, request clearing, machines, the
    // numbered questions about the character and the id records.
    // A member record of the AI that names something by two ids.
    struct IdRecord {
        zk_int32 ids[2] = {-1, -1};
        zk_int32 word = 0;
        zk_uint8 flag = 0;
    };
    // The field below.
    virtual bool IsInStateTwo() { return inStateTwo; }
    // The frame's request block clears (request bits 11 to 14 and 30 to 31 last, see below).
    virtual void ClearRequests();
    // The two machines and the row's extra machines on the AI's heap; false (and none kept) when
    // either of the two cannot be made, false when an extra one cannot.
    virtual bool CreateMachines();
    // Machine 2 with the second script, machine 1 and the extra machines with the first (the
    // script resources' data unless scriptResources names other data), each with this AI and
    // its search controller; true when all took.
    virtual bool LoadMachines();
    // The character state test of type 0-20 (ChrAiStateTests::TestState) on the AI's own
    // character and on the search target's character (false without one; type 18 always false).
    bool QuerySelf(zk_int32 type) const;
    bool QueryTarget(zk_int32 type) const;
    // The character's movement length into length; below 0.3 standing (a = b = 0), else in status
    // state 4 or 5 (a = 1, b = 0) or not (a = 0, b = 1).
    static constexpr zk_float32 kMovingLength = 0.3f;
    void ClassifyMovement(zk_float32* length, zk_int32* outA, zk_int32* outB) const;
    // The character's side-request state while the side counter (stateFlags bits 1-3) is below 2
    // or its counter word is 0; or the pending side request (stateFlags bit 0, request bit 17).
    bool GetMotionState() const;
    // With a logic row: the sound the character hears best at its position (the row's range scale
    // at byte 32 and minimum level at byte 36, every team but its target's own); its point is
    // kept in heardSoundPoint. The angle in degrees (0-180) between the forward axis and the
    // direction to that point, both horizontal.
    static constexpr zk_size_t kRowHearingScale = 32;
    static constexpr zk_size_t kRowHearingLevel = 36;
    bool FindHeardSound();
    zk_float32 GetHeardSoundAngle() const;
    Vector4 heardSoundPoint = {0.0f, 0.0f, 0.0f, 0.0f};

    // ---- The small reads of the character's state that the scripts ask through the AI. Each
    // answers false (or 0) for an AI without a character or without the record it reads.
    // Byte 55 of the logic row when which is 1 and the AI has a row; else 0.
    zk_int32 GetComParamByte55(zk_int32 which) const;
    // The character's start-up node is active.
    bool IsBodyFlagB4() const;
    // Its idle node is active and not in transition.
    bool IsBodyFlagB5() const;
    // Any of its four jump nodes is active.
    bool IsAnyBodyFlagB6() const;
    // Status flag 77.
    bool HasStateFlag2000() const;
    // The damage latch and status flag 72, while the damage node is not leaving (active, in
    // transition and the transition's source at once).
    bool IsStateFlag100Open() const;
    bool IsStateWordS20Clear() const;
    // Motion word B9 of the character while the input-23 request (request bit 29) is clear.
    bool IsBodyWordB8Unmasked() const;
    // The input-23 request, or motion word B10 of the character.
    bool IsBodyWordB9OrMasked() const;
    bool IsBodyWordB10Set() const;
    // The status record's word that defaults to -1, plus 1 (0 without a status record).
    zk_int32 GetStateWordS21PlusOne() const;
    zk_int32 GetStateWordS22() const;
    bool QuerySelf13() const { return QuerySelf(13); }
    // The level byte the bright map locations set in the character's brightness record.
    bool GetBrightnessFlag() const;
    // Gauge i - 1 of the character's four-slot gauge table has no count left (slots past the
    // table count as empty); false for i of 0 or less.
    bool TestGauge(zk_int32 index) const;
    // The character's special-effect control holds the effect; the scripts' second form asks the
    // same test.
    bool HasSpEffect(zk_int32 id) const;
    bool HasSpEffectAny(zk_int32 id) const { return HasSpEffect(id); }
    // The control has an active effect of the state that state type 5 has in the state-type table
    // (none when the table lacks it).
    bool HasSpEffectState5() const;
    // A word of the event manager's bonfire manager is non-zero (false without an event manager).
    bool IsBonfireWordSet() const;
    // The character is the one the event manager's talk manager names as the partner of the
    // current talk (false without an event manager).
    bool IsTalkPartner() const;
    // With online play set up and the online service manager there: switches the character's
    // summon sign through the sign service and answers its result; false offline.
    bool SetSummonSignEnabled(bool on);
    // Online as above: the sign service's availability test; false offline.
    bool CanUseOnlineSign() const;
    // Online with the service's connection test failing: false; else the AI's group has fewer
    // than 3 members (an AI outside a group counts 0).
    bool IsGroupSmall() const;
    bool IsStuckCooldown() const { return cooldown > 0.0f; }
    // The search target's entity is a character and either it or the AI's character has body
    // class 2; with neither, the target's model flag byte.
    bool IsTargetRelated() const;
    // On the search target's character: with equipment data, type 0 any, 1 the first, 2 the
    // second, 3 both of its two held items with a special attribute (other types false); without
    // equipment data, bit 0x40000 of its state word S9. False without a character target.
    bool IsTargetSpecial(zk_int32 type) const;
    // The same test on any character (false for null).
    static bool IsCharacterSpecial(const CharacterCtrl* character, zk_int32 type);
    // Both ids -1, the word and the flag 0.
    virtual void ClearIdRecord(IdRecord& record);
    // The heap the AI and its hosts live on (GetAiHeapAllocator when null).
    ZKKR::ZKAllocator* GetHeap() const;
    // Makes both hosts with make, each on a block of size bytes (aligned 16) of the AI's heap,
    // then the extra machines; false (and none kept) when either block cannot be had. The hosts
    // made before go first.
    typedef ChrOrvaneCtrl* (*ScriptHostMaker)(void* block, ZKKR::ZKAllocator* heap);
    bool MakeScriptHosts(zk_size_t size, ScriptHostMaker make);
    // Stops and frees the extra machines, machine 2 and machine 1; the destructor calls it.
    void DestroyScriptHosts();

    ZKKR::ZKAllocator* heap = nullptr;
    // Owned; made by CreateMachines on scriptHostHeap.
    ChrOrvaneCtrl* machine1 = nullptr;
    ChrOrvaneCtrl* machine2 = nullptr;
    ZKKR::ZKAllocator* scriptHostHeap = nullptr;
    OrvaneData* scriptResources[2] = {nullptr, nullptr};
    SearchOrvaneCtrl* searchCtrl = nullptr;
    bool inStateTwo = false;

    // ---- Targets and searches the map-object controller uses (the sub-controller's are stand-in
    // answers).
    // The AI's search target (its search controller's), the target of its sub-controller and
    // the sub-controller's test; the search parameters by index (0-3; null when the AI has none).
    virtual TargetCtrl* GetSearchTarget() const;
    virtual TargetCtrl* GetSubControllerTarget() const { return subControllerTarget; }
    virtual bool TestSubController() const { return subControllerTest; }
    const ChrAiSearchParam* GetSearchParam(zk_int32 index) const {
        return index >= 0 && index < 4 ? searchParams[index] : nullptr;
    }
    TargetCtrl* subControllerTarget = nullptr;
    bool subControllerTest = false;
    const ChrAiSearchParam* searchParams[4] = {nullptr, nullptr, nullptr, nullptr};
    // Bound to this AI at construction and stepped by Update.
    ChrAiMapObjectCtrl mapObjectCtrl;

    // ---- The attack record and what it asks of the AI
    // Set up when the AI binds to its character, stepped by every update.
    ChrAiAttackRecord attackRecord{this};
    // The AI's special-attack tests 15 and 16: the fields below (0 for other tests).
    virtual zk_uint8 TestSpecialAttack(zk_int32 test) const {
        return test == 15 ? specialAttackTests[0] : test == 16 ? specialAttackTests[1] : 0;
    }
    zk_uint8 specialAttackTests[2] = {0, 0};
    // The attacks the AI has made and its attack-step counter.
    zk_int32 attackCount = 0;
    zk_int32 attackStepCounter = 0;
    void LowerAttackStepCounter() {
        if (attackStepCounter != 0) --attackStepCounter;
    }

    // ---- The setters of the AI's script commands
    // Request flags bit 17 set and bit 18 = on; the state byte's bit 0 set and bits 1-3 cleared.
    void SetSideFlag(bool on);
    // The aim value; request flags bit 24 set and bit 25 = on.
    void SetAim(zk_float32 value, bool on);
    void SetMoveVector(const Vector4& target) { moveVector = target; }
    void SetPointB(const Vector4& target) { pointB = target; }
    // The position of the AI's navigation sub-controller: where its path follower last saw the
    // character.
    void GetNavigationPosition(Vector4* out) const;
    // The AI's own think-parameter id when above 0, else its parameter record's id.
    zk_int32 GetThinkParamId() const { return thinkParamId > 0 ? thinkParamId : paramRecordId; }
    zk_int32 thinkParamId = 0;
    zk_int32 paramRecordId = -1;

    // ---- The frame requests and settings of the AI's one-step script commands. requestFlags is
    // the first request word; the second is below.
    // What ClearRequests takes at once: first word bits 0-10 and 15-29, second word bits 0-7;
    // bits 11-14 by the flag-0 rule, bits 30-31 last.
    static constexpr zk_uint32 kFirstWordFrameBits = 0x3FFF87FFu;
    static constexpr zk_uint32 kSecondWordFrameBits = 0xFFu;
    // The second word's character setting request: the setting + 1 in bits 0-2.
    static constexpr zk_uint32 kSecondWordSettingMask = 0x7u;
    static constexpr zk_int32 kHitReactionKinds = 3;
    static constexpr zk_int32 kControlBitCount = 4;
    zk_uint32 requestFlags2 = 0;
    // The team-type request: the type reported while a change is pending and the
    // time left on it; teamTypeRequested is the type asked for.
    zk_int32 teamTypePrevious = 0;
    zk_float32 teamChangeTimer = 0.0f;
    // 0 none, 1 set, 2 clear.
    zk_uint8 controlBits[kControlBitCount] = {0, 0, 0, 0};
    // By the attacker's relation kind (hostile, neutral, class 2): a hit from it interrupts the
    // second machine.
    bool reactHostile = true;
    bool reactNeutral = true;
    bool reactClass2 = true;
    Vector4 positionRequestPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 positionRequestDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    // ---- End of the one-step command block.

    // ---- What the turning, path-request and formation commands read and write (delete with the
    // stand-in): the pending-path bit (set when a path request goes out), whether the AI is locked
    // on its search target, whether its character reports a requested step under way, the
    // movement parameter, the waypoint the AI manager gave it, and the search controller's point
    // near its target at a radius: the target's position plus the horizontal unit direction from
    // the target to the character times radius x searchPointReach (the character's own position
    // without a target; the target's position when both stand on one spot).
    bool pathPending = false;
    bool stepUnderWay = false;
    zk_float32 moveParam = 0.0f;
    Vector4 waypoint = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 searchPointReach = 1.0f;
    bool IsStepUnderWay() const { return stepUnderWay; }
    Vector4 GetSearchPointAtRadius(zk_float32 radius) const;
    // The search controller's target direction.
    Vector4 GetSearchTargetFacing() const;
};
