// An enemy's attacks: turns its manipulator's attack and combo requests (its AI's, or a peer's for
// a remote copy) into attacks from the behaviour rows of its current weapon (EnemyBehaviourSet),
// writes their damage, grab and bullet blocks into the character's damage controllers, and tells
// the status record which attack request the animation network plays. Its per-frame update runs
// the attack in progress: the time-out of an attack that never starts playing, move cancels,
// combo steps, the approach of dash attacks with a line-of-sight test every 0.5 s, the hold of
// shots, the approach blend, the swing speed, and the per-attack and per-combo cool-downs with the
// masks of available attacks and combos.
//
// Indexes that reach it from a peer are checked: an attack index outside 0-29 (30 and 31 only as
// the special attack), a combo index outside the combo row's entries or the seven combo
// cool-downs, or a combo step past 3, is ignored.
//
// Contract: a plain member of the enemy's action controller (and of a boss's attack controller),
// main thread only. Update is O(32) plus one sphere cast at most every 0.5 s while a dash
// approaches; the start operations are O(1) apart from a behaviour-set reload on a new weapon.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyBehaviourSet.h"

class CharacterCtrl;
class TargetCtrl;
struct HitDamageModifiers;

// What the owner of an attack controller is told as attacks start and reset (the boss's attack
// controller listens; an ordinary enemy's action controller has nothing to do with it).
class EnemyAttackOwnerHooks {
public:
    virtual ~EnemyAttackOwnerHooks() = default;
    virtual void SetSpecialMoveKind(zk_int32 kind) = 0;
    virtual void SetAttackId(zk_int32 id) = 0;
    virtual void SetComboCategory(zk_int32 category) = 0;
};

class EnemyAttackCtrl {
public:
    static constexpr zk_int32 kStepCount = 4;
    static constexpr zk_int32 kRouteCount = 3;
    static constexpr zk_int32 kSerialCapacity = 8;
    static constexpr zk_int32 kAttackCooldownCount = 32;
    static constexpr zk_int32 kComboCooldownCount = EnemyBehaviourSet::kComboIndexCount;
    // Attack kinds.
    static constexpr zk_int32 kKindPlain = 0;
    static constexpr zk_int32 kKindDash = 1;
    static constexpr zk_int32 kKindShot = 2;
    static constexpr zk_int32 kKindHeldShot = 3;
    // Attack requests written to the status record: attack index + 1, combo index + 33, the end.
    static constexpr zk_int32 kComboRequestBase = 33;
    static constexpr zk_int32 kRequestEnd = 40;
    // The two special attacks and their damage rows.
    static constexpr zk_int32 kSpecialAttackA = 30;
    static constexpr zk_int32 kSpecialAttackB = 31;
    static constexpr zk_int32 kSpecialDamageIdA = 190000020;
    static constexpr zk_int32 kSpecialDamageIdB = 190000010;
    // Timing.
    static constexpr zk_float32 kPendingTimeout = 1.0f;
    static constexpr zk_float32 kSightPeriod = 0.5f;
    static constexpr zk_float32 kHoldAfter = 2.0f;
    // The line-of-sight cast.
    static constexpr zk_float32 kSightRadius = 0.2f;
    static constexpr zk_uint32 kSightFilter = 30;
    static constexpr zk_float32 kSightHeight = 0.8f;
    static constexpr zk_int32 kSightDummyPoly = 7;

    EnemyAttackCtrl();
    EnemyAttackCtrl(const EnemyAttackCtrl&) = delete;
    EnemyAttackCtrl& operator=(const EnemyAttackCtrl&) = delete;

    // False when a character is already set or the argument is null; stores it.
    bool SetCharacter(CharacterCtrl* character);
    // Hooks the owner is told through (null: none).
    void SetOwnerHooks(EnemyAttackOwnerHooks* hooks) { m_hooks = hooks; }
    // Once a frame from the owner's update with the frame's seconds.
    void Update(zk_float32 dt);
    // Releases every registration in the character's damage controller and forgets the character.
    void Release();
    // The owner's damage query: the damage row's values added, the 13 additive values scaled by the
    // status record's damage scale and the weapon row's damage multiplier and rounded half away from
    // zero, further rate 3 (the block's thirtieth value) 1.0. False (values untouched but that
    // rate) when the damage row is missing.
    bool BuildDamageValues(zk_int32 damageId, HitDamageModifiers* values) const;

    // Reads the manipulator's requests and starts what they ask for (Update calls it).
    void DecideAttack();
    // Attack index 0-29 of the behaviour set; false (nothing written) for a disabled entry, an
    // index outside 0-29 or a running cool-down.
    bool StartAttack(zk_int32 index);
    // Combo index of the combo row; false for a disabled entry, an index outside the row's entries
    // or a running cool-down.
    bool StartCombo(zk_int32 index);
    // Types 30 and 31 only.
    bool StartSpecialAttack(zk_int32 type);
    void Reset();
    // The line-of-sight test to the target: true when something other than the character and the
    // target blocks a sphere cast between their sight points (false without a physics world).
    bool IsSightBlocked(const TargetCtrl* target) const;

    // ---- What the movement, motion and boss controllers read.
    bool IsApproachOpen() const { return m_targetReached == 0; }
    zk_int32 GetStepAttackParamId() const { return m_stepAttackIds[StepIndex()]; }
    zk_float32 GetStepTurnAngle() const { return m_stepTurnAngle[StepIndex()]; }
    // Route 0 for an index outside 0-2.
    zk_int32 GetComboRoute(zk_int32 i) const { return m_comboRoutes[i >= 0 && i < kRouteCount ? i : 0]; }
    zk_int32 GetKind() const { return m_kind; }
    zk_int32 GetStep() const { return m_step; }
    zk_int32 GetAttackCategory() const { return m_attackCategory; }
    zk_float32 GetSwingSpeed() const { return m_swingSpeed; }
    bool IsPending() const { return m_pending != 0; }
    bool IsInAttackState() const { return m_inAttackState != 0; }
    bool IsObstructed() const { return m_obstructed != 0; }
    zk_float32 GetAttackTime() const { return m_attackTime; }
    zk_float32 GetHoldTime() const { return m_holdTime; }
    zk_float32 GetAttackCooldown(zk_int32 index) const {
        return index >= 0 && index < kAttackCooldownCount ? m_attackCooldowns[index] : 0.0f;
    }
    zk_float32 GetComboCooldown(zk_int32 index) const {
        return index >= 0 && index < kComboCooldownCount ? m_comboCooldowns[index] : 0.0f;
    }
    zk_int32 GetSerialCount() const { return m_serialCount; }
    // The attacks, combos and special attacks started over the controller's life (a refused start
    // counts none).
    zk_uint32 GetStartedAttackCount() const { return m_startedAttacks; }
    const EnemyBehaviourSet& GetBehaviourSet() const { return m_params; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // The per-step arrays' element for the current step (step -1 uses element 0).
    zk_int32 StepIndex() const { return m_step >= 0 && m_step < kStepCount ? m_step : 0; }
    // The equip-weapon row of the status record's weapon category, then the behaviour set.
    void LoadParams();
    void KeepSerial(zk_int32 serial);
    void ReleaseSerials();
    // Registers hit damage in attack slot slot and, with a bullet id, a bullet block in bullet slot
    // slot (both 0 when missing).
    void RegisterDamage(zk_int32 slot, zk_int32 damageId, bool marker, zk_int32 bulletId, zk_float32 moveValue,
                        bool keepSerials);
    void ApplyShotEffect(zk_int32 shotEffectId);
    void DashCheck();
    void DecideTargetReached(const TargetCtrl* target);
    void UpdateHoldCounters(bool endApproach);
    void UpdateCooldowns(zk_float32 dt);

    CharacterCtrl* m_character = nullptr;
    EnemyAttackOwnerHooks* m_hooks = nullptr;
    zk_float32 m_attackTime = 0.0f;
    zk_float32 m_holdTime = 0.0f;
    zk_int32 m_step = -1;
    zk_int32 m_kind = 0;
    zk_int32 m_stepAttackIds[kStepCount] = {};
    zk_int32 m_comboRoutes[kRouteCount] = {};
    zk_float32 m_approachRange[kStepCount] = {};
    zk_float32 m_holdThreshold[kStepCount] = {};
    zk_int32 m_stepValue[kStepCount] = {};
    zk_uint8 m_stepTargetCheck[kStepCount] = {};
    zk_float32 m_stepMoveValue[kStepCount] = {};
    zk_float32 m_swingSpeedA[kStepCount] = {};
    zk_float32 m_swingSpeedB[kStepCount] = {};
    zk_float32 m_stepTurnAngle[kStepCount] = {};
    zk_float32 m_blendFar[kStepCount] = {};
    zk_float32 m_blendNear[kStepCount] = {};
    zk_int32 m_attackCategory = 0;
    zk_uint8 m_targetReached = 0;
    zk_float32 m_swingSpeed = 0.0f;
    zk_uint8 m_pending = 0;
    zk_float32 m_pendingTime = 0.0f;
    zk_uint8 m_attackEventSeen = 0;
    zk_uint8 m_stepCarry = 0;
    zk_uint8 m_attackEventCounted = 0;
    zk_uint8 m_holdCounted = 0;
    zk_uint8 m_inAttackState = 0;
    zk_uint8 m_specialCheck = 0;
    zk_float32 m_obstructionTimer = 0.0f;
    zk_uint8 m_obstructed = 0;
    zk_int32 m_serials[kSerialCapacity] = {};
    zk_int32 m_serialCount = 0;
    EnemyBehaviourSet m_params;
    zk_float32 m_attackCooldowns[kAttackCooldownCount] = {};
    // Storage for eight; seven are used.
    zk_float32 m_comboCooldowns[kComboCooldownCount + 1] = {};
    const void* m_cachedParamRow = nullptr;
    zk_int32 m_cachedParamId = -1;
    zk_uint32 m_startedAttacks = 0;
};
