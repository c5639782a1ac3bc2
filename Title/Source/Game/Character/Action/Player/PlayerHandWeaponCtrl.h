// The player's attack hub. Once a frame it reads the two hands' attack commands that the pad
// attack command resolver produced and, for each command the hand may perform, writes the attack
// into the character's status record: the attack request code the state-machine script starts
// (41-48), the attack's kind, sub-type, hand and style, its stamina cost and the values its hits
// carry (PlayerAttackValues). It also turns the hand buttons into the status record's per-hand
// request words, handles guarding, item and ammunition use, a spell's costs in currency and hit
// points when its event fires, and blends a small body lean on slopes. The script decides what
// plays; this controller only prepares the status record.
//
// One of the player action controller's sub-controllers: created and initialised there, updated
// after the turn, jump and dodge controls, and shut down with it. No virtual operations and no
// base class. Update is O(1) (two hands, fixed tables); nothing allocates after Init. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"
#include "Title/Source/Game/Character/Action/Player/WeaponEffectSlots.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"

class PlayerCtrl;
class PadAttackCommandResolver;
class WeaponEffectHost;
class ChrManipulator;
struct ChrStatusRecord;
struct ChrMotionStateRecord;

class PlayerHandWeaponCtrl {
public:
    // The attack request codes: the odd code for hand 0 and for two-weapon kinds 13-15, the even
    // one for hand 1.
    static constexpr zk_int32 kCodeAttack = 41;
    static constexpr zk_int32 kCodeContinue = 43;
    static constexpr zk_int32 kCodeCastFailure = 45;
    static constexpr zk_int32 kCodePendingCast = 47;
    // The sub-types of a WeaponAttackMotionParam row.
    static constexpr zk_int32 kSubTypeCatalyst = 12;
    static constexpr zk_int32 kSubTypeGuard = 13;
    static constexpr zk_int32 kSubTypeItem = 16;
    static constexpr zk_int32 kSubTypeItemAttack = 17;
    // The lean's defaults.
    static constexpr zk_float32 kLeanRate = 2.0f;
    static constexpr zk_float32 kLeanAngle = 0.8726646f;
    // Rows the controller reads: WeaponParam's class byte, WeaponTypeParam's byte 36 (a hand
    // request word of its own), 53 (weapon category), 160 (the status record's weapon byte), 308
    // (item value), 312 (guard word); the cast entry's stamina factor.
    static constexpr zk_uint32 kWeaponClassAt = 21;
    static constexpr zk_uint32 kTypeOwnRequestAt = 36;
    static constexpr zk_uint32 kTypeCategoryAt = 53;
    static constexpr zk_uint32 kTypeWeaponByteAt = 160;
    static constexpr zk_uint32 kTypeItemValueAt = 308;
    static constexpr zk_uint32 kTypeGuardWordAt = 312;
    static constexpr zk_uint32 kCastEntryStaminaAt = 16;
    static constexpr zk_uint32 kCastEntrySize = 20;
    // WeaponParam: the WeaponActionCategoryParam id at 12, the WeaponTypeParam id at 16.
    static constexpr zk_uint32 kWeaponActionCategoryIdAt = 12;
    static constexpr zk_uint32 kWeaponTypeIdAt = 16;
    // ChrMoveParam: the attack-rate speed bounds of ranged attacks and of moving casts, and the
    // full speed they scale by.
    static constexpr zk_uint32 kMoveFullSpeedAt = 32;
    static constexpr zk_uint32 kMoveRangedRateAt = 220;
    static constexpr zk_uint32 kMoveCastRateAt = 228;

    PlayerHandWeaponCtrl() = default;
    ~PlayerHandWeaponCtrl();
    PlayerHandWeaponCtrl(const PlayerHandWeaponCtrl&) = delete;
    PlayerHandWeaponCtrl& operator=(const PlayerHandWeaponCtrl&) = delete;

    // False when already initialised or without character; creates the effect slots on the
    // character's allocator and binds them (false, the slots destroyed again, when that fails or
    // Bind refuses the character). The host receives the slots' effects (null: the game's).
    bool Init(PlayerCtrl* character, WeaponEffectHost* effectHost = nullptr);
    // Stops both effect slots, destroys them, lowers the guard's request counter when it holds it,
    // and forgets the character and the critical target.
    void Finalise();
    // The frame's work: request words, the main step (hand commands, guard, item guard, attack
    // rate, item done, lean), the guard's request counter, status flags and the spell-slot
    // advance. Skipped until the equipment is ready and while either hand has no WeaponParam row.
    void Update(zk_float32 frameTime);
    // The effect slots' per-frame update.
    void UpdateEffects(zk_float32 frameTime);
    // A timed event of the running attack fired: its effects stop, the ammunition, spell charge,
    // hit-point change and currency cost it waits for are applied, and a hand that registered its
    // hit values hands the event on.
    void OnAttackEvent(const PlayerAttackEvent& event);

    // ---- Where the controller reads from (tests and the benchmark point these elsewhere).
    // The resolver whose attack and cast commands the hands perform, or the commands themselves
    // (not owned; they outlive their use here). Null (the default): the character's manipulator's
    // attack- and cast-command queries.
    void SetCommandSource(const PadAttackCommandResolver* resolver);
    void SetCommands(const AttackCommand* hand0, const AttackCommand* hand1, const CastCommand* cast) {
        m_commands[0] = hand0;
        m_commands[1] = hand1;
        m_cast = cast;
    }
    // The environment the attack values are computed in (null: built from the character every
    // frame).
    void SetAttackEnv(const PlayerAttackEnv* env) { m_attackEnvOverride = env; }

    // ---- The frame's steps, each callable on its own.
    void UpdateRequestWords();
    void MainStep(zk_float32 frameTime);
    // One hand's command (0 or 1).
    void HandCommand(zk_int32 hand);
    void GuardStep();
    // Holds the status record's "is guarding" request counter (one count) while the guard the
    // guard step took is up (a non-zero guard hand state), and lowers it once the guard drops.
    void UpdateGuardHold();
    void UpdateStatusFlags();
    // The attack rate of the last attack (1.0 by default).
    zk_float32 ComputeAttackRate() const;
    bool CanGuard(const PlayerAttackRequest& request) const;
    bool CanUseItem() const;
    // The frame's critical search (before the hand commands): resets the critical target and
    // kind, then finds the first character of the target table that a backstab or a counter can
    // take, or takes a requested grab (kind 4) from hand 1's command. O(targets).
    void SearchCritical();
    // Runs the critical attack of the kind found (1-4): the attack, its values and damage step,
    // the grab controller's three damage steps and partner; kind 4 runs hand 1's command instead
    // of the damage set-up. Nothing without a motion row for the kind.
    void RunCritical();
    // Writes the attack into the status record: the code for hand 0 or kinds 13-15, the even code
    // for hand 1.
    void WriteAttack(const PlayerAttackRequest& request, zk_int32 codeHand0, zk_int32 codeHand1);
    // The request record for a command (rows, detail block, flags, usable stamina).
    PlayerAttackRequest BuildRequest(zk_int32 hand, const AttackCommand& command) const;

    // ---- State
    PlayerCtrl* GetCharacter() const { return m_character; }
    WeaponEffectSlots* GetEffectSlots() const { return m_effectSlots; }
    bool IsAttackRegistered(zk_int32 hand) const { return m_attackRegistered[hand == 1 ? 1 : 0] != 0; }
    bool IsItemUsed() const { return m_itemUsed != 0; }
    zk_int32 GetPendingIdA() const { return m_pendingIdA; }
    zk_int32 GetPendingAmmunitionId() const { return m_pendingAmmunitionId; }
    zk_int32 GetPendingSpellId() const { return m_pendingSpellId; }
    zk_int32 GetPendingGuardKind() const { return m_pendingGuardKind; }
    zk_int32 GetPendingGuardCommandId() const { return m_pendingGuardCommandId; }
    bool HoldsGuardCounter() const { return m_guardCounterHeld != 0; }
    zk_int32 GetPendingCastId() const { return m_pendingCastId; }
    zk_float32 GetPendingHitPointChange() const { return m_pendingHitPointChange; }
    zk_uint32 GetPendingCurrencyCost() const { return m_pendingCurrencyCost; }
    const PlayerGuardValues& GetGuardValues() const { return m_guard; }
    zk_float32 GetLeanWeight() const { return m_leanWeight; }
    zk_int32 GetCriticalKind() const { return m_criticalKind; }
    const ChrHandle& GetCriticalTarget() const { return m_criticalTarget; }
    // A spell's pending costs (the spell cast of the attack values sets them).
    void SetPendingSpell(zk_int32 spellAttackId, zk_float32 hitPointChange, zk_uint32 currencyCost) {
        m_pendingSpellId = spellAttackId;
        m_pendingHitPointChange = hitPointChange;
        m_pendingCurrencyCost = currencyCost;
    }
    void SetPendingCastId(zk_int32 id) { m_pendingCastId = id; }
    void SetAttackRegistered(zk_int32 hand, bool on) { m_attackRegistered[hand == 1 ? 1 : 0] = on ? 1 : 0; }

private:
    // Forwards the damage steps to the character's attack-damage component and marks the hand.
    class StepSink;
    friend class StepSink;

    const AttackCommand* GetCommand(zk_int32 hand) const { return m_commands[hand == 1 ? 1 : 0]; }
    // The given command of the hand, else the manipulator's answer (kept in m_queried).
    const AttackCommand* TakeCommand(zk_int32 hand);
    // Main step 4: a requested grab, or a target that still resolves, with the move state active
    // and neither the critical block word nor the combo word set.
    bool CriticalMayRun() const;
    const PlayerAttackEnv& GetAttackEnv();
    ChrStatusRecord* Status() const;
    ChrMotionStateRecord* Motion() const;
    void ClearRegisteredAttacks();
    void RegisterSteps(const PlayerAttackRequest& request);
    // The ranged step (no mask) with the ammunition's weapon effect; for kinds 13-15 the other
    // hand's as well. The step's attack id becomes the pending ammunition attack id.
    void RegisterRangedSteps(const PlayerAttackRequest& request);
    void WriteValues(const PlayerAttackValues& values, bool drain, bool firstRates, bool ammunition,
                     bool secondRates);
    void UseItem(const PlayerAttackRequest& request);
    // The given cast command, else the manipulator's cast-command query.
    const CastCommand& QueryCast(const ChrManipulator& manipulator);
    // Sub-type 12 with an active cast: the attack (45/46), then with a cast entry the spell's ids,
    // its step, the pending spell costs, the effect slots and the cast strength.
    void CastSpell(PlayerAttackRequest& request, const zk_uint8* castEntry, const PlayerAttackValues& values);
    void UpdateLockCounter();
    void UpdateLean(zk_float32 frameTime);
    bool LastAttackContinues(const PlayerAttackRequest& request) const;

    PlayerCtrl* m_character = nullptr;
    WeaponEffectSlots* m_effectSlots = nullptr;
    zk_uint8 m_attackRegistered[2] = {0, 0};
    zk_uint8 m_itemUsed = 0;
    zk_int32 m_pendingIdA = 0;
    zk_int32 m_pendingAmmunitionId = 0;
    zk_int32 m_pendingSpellId = 0;
    zk_int32 m_pendingGuardKind = 0;
    zk_int32 m_pendingGuardCommandId = 0;
    PlayerGuardValues m_guard;
    // 1 while this controller holds its count on the "is guarding" request counter.
    zk_uint8 m_guardCounterHeld = 0;
    zk_uint8 m_previousLockFlag = 0;
    zk_int32 m_pendingCastId = 0;
    zk_float32 m_pendingHitPointChange = 0.0f;
    zk_uint32 m_pendingCurrencyCost = 0;
    ChrHandle m_criticalTarget;
    zk_int32 m_criticalKind = 0;
    zk_float32 m_leanRate = kLeanRate;
    zk_float32 m_leanAngle = kLeanAngle;
    Vector4 m_leanVector = {0.0f, 0.3f, 0.5f, 0.0f};
    zk_float32 m_leanWeight = 0.0f;
    const AttackCommand* m_commands[2] = {nullptr, nullptr};
    const CastCommand* m_cast = nullptr;
    // What the manipulator's queries answered this frame, when no commands were given.
    AttackCommand m_queried[2];
    CastCommand m_queriedCast;
    const PlayerAttackEnv* m_attackEnvOverride = nullptr;
    PlayerAttackEnv m_env;
    PlayerAttackStats m_envStats;
    PlayerAttackStatusInputs m_envStatus;
};
