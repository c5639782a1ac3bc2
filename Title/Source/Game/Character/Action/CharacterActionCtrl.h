// The character's action control: owns the character's action sub-controllers (stamina, ladder,
// position fix, grab, jump attack, death, knock-down, poise, wetness, object generation, wind, the
// rope ride, the fall and the small action records) and runs, once per frame, the character-wide rules between them:
// ground material and floor damage, the fall and landing effects, slope angles, timed conditions,
// held continuous bullets, the character's camera request, the delayed state flag and the model
// fades. It also receives the character's collision and hit callbacks.
//
// The player's and the enemies' action controls derive from it; a character whose creation record
// supplies none gets this plain one, which never pushes (GetPushRecord is null) and answers the
// queries with null or 0. Every sub-controller lives on the character's heap; any of them may be
// missing (failed allocation) and is then skipped.
//
// Cost: Update is O(1) apart from the held-bullet list (at most 4 entries). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Character/Action/ChrActionRamp.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelBlendCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrOffsetMove.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;
class TimeActEventHandler;
namespace ZKUT {
class ZKReferenceCountObject;
}
struct HitDamageModifiers;
class ChrActionSubRecord;
class ChrLadderCtrl;
class ChrPositionFixCtrl;
class ChrGrabActionCtrl;
class ChrJumpAttackCtrl;
class ChrJumpCtrl;
class ChrDamageActionCtrl;
class CharacterRigidBody;
class ChrDeadActionCtrl;
class EnemyPartsModelCtrl;
class ChrDownActionCtrl;
class ChrHitReactionRecord;
class ChrBreakGaugeCtrl;
class ChrPoiseCtrl;
class ChrStaminaCtrl;
class ChrThrowSubRecord;
class ChrWetCtrl;
class ChrObjGenerateCtrl;
class ChrWindCtrl;
class ChrLookAtCtrl;
class ChrEquipBrokenActionCtrl;
class ChrActionSfxCtrl;
class ChrEventActionCtrl;
struct ChrMoveHitRecord;
struct ChrLookTargetRecord;
struct ChrReceivedHitRecord;
struct GameEntityCollideRecord;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;
struct DamageResult;

// Where a received hit's attack values come from (the derived controls' attack tables): three
// 32-bit and two 8-bit values of the hit's attack.
class ChrAttackParamSource {
public:
    virtual ~ChrAttackParamSource() = default;
    virtual void GetAttackValues(const HitDamageInfo* hit, zk_int32 (&words)[3],
                                 zk_uint8 (&bytes)[2]) const = 0;
};

// An object that hears the character's hit events while the character is alive.
class ChrHitEventReceiver {
public:
    virtual ~ChrHitEventReceiver() = default;
    virtual void OnHitEvent(zk_int32 firstValue, zk_int32 secondValue) = 0;
};

// A character's push state: what the collision rules read and write.
struct ChrPushRecord {
    zk_int32 resultWord = 0;
    zk_uint8 pushing = 0;
    // 0: pushes anyone; 1: pushes only the partner.
    zk_uint8 pushingMode = 0;
    CharacterCtrl* partner = nullptr;
};

// The landing the fall control gives the action control for the animation: kind 2 after a dodge,
// 1 after a jump, 0 otherwise, and the fall height. It waits until the animation takes it; the
// record is idle while nothing waits.
struct ChrLandingRecord {
    zk_int32 kind = 0;
    zk_float32 height = 0.0f;
    zk_uint8 waiting = 0;
    void Give(zk_int32 landingKind, zk_float32 fallHeight) {
        kind = landingKind;
        height = fallHeight;
        waiting = 1;
    }
    void Take() { waiting = 0; }
    bool IsIdle() const { return waiting == 0; }
};

class CharacterActionCtrl {
public:
    static constexpr zk_uint32 kMaxHeldBullets = 4;

    // The status record's further counters this control raises and lowers: the set-up flag, four
    // counters chosen by the common row's byte at 112 (1 to 4) and the delayed flag.
    static constexpr zk_int32 kCounterSetupFlag = 0;
    static constexpr zk_int32 kCounterSetupKindFirst = 1;
    static constexpr zk_int32 kCounterDelayedFlag = 6;
    // The request counter the timed conditions hold while they charge the stamina: stamina
    // recovers only while it is 0.
    static constexpr zk_int32 kCounterTimedCondition = ChrStatusRecord::kCounterRecoveryBlock;
    // The node-state slots of the motion state record this control reads (active bit): the ground
    // contact (active and settled spares avoidable floor damage), the two timed conditions, the
    // push flag and the flag that lets a false delayed flag count at once.
    static constexpr zk_int32 kSlotGroundContact = 1;
    static constexpr zk_int32 kSlotTimedConditionA = 2;
    static constexpr zk_int32 kSlotPush = 3;
    static constexpr zk_int32 kSlotTimedConditionB = 4;
    static constexpr zk_int32 kSlotDelayedFlag = 5;

    // Fall and landing.
    static constexpr zk_float32 kFallWindow = 0.5f;
    // A fade time this close to zero is applied as kMinimumFadeTime.
    static constexpr zk_float32 kFadeTimeEpsilon = 1.19e-7f;
    static constexpr zk_float32 kMinimumFadeTime = 0.0001f;

    // Fixed hit ids of the collision and hit-result rules.
    static constexpr zk_int32 kPushHit = 500;
    static constexpr zk_int32 kPushBackHit = 510;
    // The damage kind whose additive value carries a push hit's body size.
    static constexpr zk_int32 kPushDamageKind = 10;
    static constexpr zk_int32 kSelfHit = 2400;
    // The abnormal-state attack and the condition event that ends it.
    static constexpr zk_int32 kAbnormalAttack = 9070;
    static constexpr zk_int32 kAbnormalKind = 9;
    static constexpr zk_int32 kAbnormalEndCondition = 789;

    // One held continuous bullet: its param id, its emitter and whether it was requested this
    // frame.
    struct HeldBullet {
        zk_int32 bulletParamId = 0;
        zk_uint32 emitterHandle = 0;
        zk_uint8 alive = 0;
    };

    // The camera-state flags.
    struct CameraState {
        zk_uint8 active = 0;
        zk_uint8 wanted = 0;
        zk_uint8 releaseWanted = 0;
        zk_uint8 previousActive = 0;
    };

    explicit CharacterActionCtrl(CharacterCtrl* character);
    CharacterActionCtrl(const CharacterActionCtrl&) = delete;
    CharacterActionCtrl& operator=(const CharacterActionCtrl&) = delete;
    // Runs Finalize, which finds nothing left after the character's finalisation.
    virtual ~CharacterActionCtrl();

    // ---- The character's calls
    // The per-frame rules, called by the character's control update with the scaled frame time.
    virtual void Update(const GameFrameRecord& frame);
    // The ladder's frame-time update, then the weapon display rule.
    virtual void UpdateEffects(const GameFrameRecord& frame);
    // The grab control's after-motion step.
    virtual void UpdateAfterMotion(const GameFrameRecord& frame);
    // The throw's forced move: the player, enemy and boss action controls pass it on to their
    // movement control; the plain control has none.
    virtual void SetForcedMoveVector(const Vector4& /*vector*/) {}
    // A push of the damage actions: the vector becomes the forced move of the movement control.
    void StartKnockBack(const Vector4& vector) { SetForcedMoveVector(vector); }
    // Adds bit (0..63) to the death record's mask; other bits are ignored.
    void SetDeathMask(zk_int32 bit);
    zk_uint64 GetDeathMask() const { return m_deathMask; }
    // True once the death control has run its course (its finished state).
    bool IsDeathFinished() const;
    // Creates and sets up the sub-controllers, then raises the set-up counters from the common
    // row. Always true: a sub-controller that cannot be made stays null.
    virtual bool Initialize();
    // The death control's pre-destroy notice; every held bullet emitter is released.
    virtual void PreDestroy();
    // Finalises and releases every sub-controller, in the reverse order of creation.
    virtual void Finalize();

    // ---- Queries the derived controls answer
    // The character's event action control (doors, levers, bonfires, pick-ups): the player's and
    // the enemies' controls own one; null here.
    virtual ChrEventActionCtrl* FindEventActionCtrl() { return nullptr; }
    // Null here: only derived controls push.
    virtual ChrPushRecord* GetPushRecord() { return nullptr; }
    virtual ChrDeadActionCtrl* GetDeadActionCtrl() const { return m_deadCtrl; }
    // The breakable parts and physics part groups of an enemy or boss; none here.
    virtual EnemyPartsModelCtrl* GetPartsModelCtrl() const { return nullptr; }
    virtual ChrActionSubRecord* GetDeathRecord() const { return m_subRecord5; }
    virtual ChrDownActionCtrl* GetDownActionCtrl() const { return m_downCtrl; }
    // The damage reaction controller, which every hit the character receives goes to.
    virtual ChrDamageActionCtrl* GetDamageActionCtrl() const { return m_damageCtrl; }
    virtual ChrHitReactionRecord* GetHitReactionRecord() const { return m_hitReactionRecord; }
    // The break gauge, made with the other sub-controllers and stepped right after the dead-action
    // control.
    virtual ChrBreakGaugeCtrl* GetBreakGauge() const { return m_breakGaugeCtrl; }
    // Null here.
    virtual const ChrAttackParamSource* GetAttackParamSource() const { return nullptr; }
    // The character's limb bodies, whose part bytes name the part a hit struck; null here.
    virtual CharacterRigidBody* GetRigidBody() const { return nullptr; }
    // Null here (the player's and the enemies' look-at controls).
    virtual ChrLookAtCtrl* GetLookAtCtrl() const { return nullptr; }
    // Null here.
    virtual ChrHitEventReceiver* GetHitEventReceiver() const { return nullptr; }
    // Null here (players own one).
    virtual ChrEquipBrokenActionCtrl* GetEquipBrokenActionCtrl() const { return nullptr; }
    // The queue of effect slots the TimeAct effect track ends later; null here (enemies and
    // bosses own one).
    virtual ChrActionSfxCtrl* GetActionSfxCtrl() { return nullptr; }

    // ---- What the motion sub-components read and hand back; the derived controls' movement,
    // turn, input, look-at, rope and fall controls answer, the base answers zero, false or null.
    // The velocity the movement control moves the character at (world, y unused), its turn rate
    // (radians per second), the move it wants, the input direction and the precision-shot state.
    virtual Vector4 GetMoveVelocity() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // The control's state word (1 while a kind's operator holds the character; 0 in the base).
    virtual zk_int32 GetStateWord() const { return 0; }
    virtual zk_float32 GetTurnRate() const { return 0.0f; }
    virtual Vector4 GetDesiredMoveVector() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    virtual Vector4 GetInputDirection() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    virtual bool IsPrecisionShooting() const { return false; }
    // The move the animation drives (the walk's velocity, in the character's space in side walk).
    virtual void SetMoveVector(const Vector4& vector) { (void)vector; }
    virtual ChrLookTargetRecord* GetLookTarget() const { return nullptr; }
    // Every character's rope ride (bound by Initialize).
    virtual ChrRopeCtrl* GetRopeCtrl() const { return const_cast<ChrRopeCtrl*>(&m_ropeCtrl); }
    // The jump control the player's and the enemies' action controls own; null here.
    virtual ChrJumpCtrl* GetJumpCtrl() const { return nullptr; }
    // Every character's fall (bound by Initialize): its fall damage, fall death and landing.
    virtual ChrFallCtrl* GetFallCtrl() const { return const_cast<ChrFallCtrl*>(&m_fallCtrl); }
    virtual const ChrMoveHitRecord* GetMoveHitRecord() const { return nullptr; }
    // The values an attack of this character adds for the damage row, into the cleared additive
    // values of its modifier block: nothing here and for players (enemies and bosses fill them).
    virtual void FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) {
        (void)damageParamId;
        (void)modifiers;
    }
    // The target of bullets fired without a lock: none here and for enemies (the player's aims).
    virtual GameEntity* GetAutoAimTarget() const { return nullptr; }

    // ---- Collision and hit callbacks
    // The push rules between this control's character and another character.
    virtual void OnCollideCharacter(const GameEntityCollideRecord* record);
    // Hands the hit to the damage reaction controller (ReceiveHitDamage), then drops a rope ride.
    virtual void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record);
    // The hit-event receiver's hit event while the character is alive.
    virtual void OnHitEvent(zk_int32 firstValue, zk_int32 secondValue);
    // The hit-result rules (see the source).
    virtual void OnApplyHit(const HitDamageInfo* hit, GameEntity* hitEntity, HitDamageResult* result);
    // Null here.
    virtual void* QueryAction(const void* record);
    virtual void EnterActionState(zk_int32 flag);
    virtual void LeaveActionState(zk_int32 argument);

    // ---- Character services
    // A TimeAct event handler for the character on its heap, holding a reference on the shared
    // object (null when it has no memory).
    virtual TimeActEventHandler* CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared);
    // The character's position plus the physics proxy's offset times scale; returns out.
    virtual Vector4* GetOffsetPosition(Vector4* out, zk_float32 scale) const;
    // The motion state record's hold word is set and status flag 30 is on.
    virtual bool IsHeldFlag() const;
    // The status record's first lock counter is not 0.
    virtual bool HasLockCounter() const;
    virtual void SetDeathMode(zk_int32 value);
    // The ground under the character at its initialisation; nothing here.
    virtual void SetGroundHandle(const GameEntityHandle& handle);
    // The product of the game-parameter calculator's eight speed factors (1.0 without one).
    virtual zk_float32 GetSpeedFactor(CharacterCtrl* target) const;
    // The setup mode of the character's initialisation; nothing here.
    virtual void SetSetupMode(zk_uint8 mode);

    // The share of a ground's friction factor f a character with sensitivity s (percent) feels:
    // clamp(1 - (1 - f) x s x 0.01, 0, 1).
    static zk_float32 GetGroundFactor(zk_float32 factor, zk_float32 sensitivity);

    // The three slope angles (radians) of the ground under the character from a ground hit
    // (position and normal) into the attribute record: normal against up, slope along the character's
    // forward and along its right.
    void UpdateSlopeAngles(const Vector4& groundPosition, const Vector4& groundNormal);

    // ---- The camera request
    // Asks for the character's camera from the next update on.
    void RequestCamera() { m_camera.wanted = 1; }
    // Gives it back at the next update.
    void ReleaseCamera() { m_camera.releaseWanted = 1; }
    bool IsCameraRequestActive() const { return m_camera.active != 0; }
    const CameraState& GetCameraState() const { return m_camera; }
    zk_uint32 GetCameraOperator() const { return m_cameraOperator; }

    // ---- State (tests and the derived controls read it)
    CharacterCtrl* GetCharacter() const { return m_character; }
    const ZKUT::ZKFixedVector<HeldBullet, kMaxHeldBullets>& GetHeldBullets() const { return m_heldBullets; }
    zk_int32 GetFloorAttackId() const { return m_floorAttackId; }
    zk_int32 GetFloorDamageRegistration() const { return m_floorDamageRegistration; }
    bool IsFallFlagSet() const { return m_fallFlag != 0; }
    zk_float32 GetFallWindow() const { return m_fallWindow; }
    zk_int32 GetFullBodyEffectId() const { return m_fullBodyEffectId; }
    bool IsLandingFlagSet() const { return m_landingFlag != 0; }
    ChrLandingRecord& GetLandingRecord() { return m_landingRecord; }
    // Set by the fall control while a landing's recovery runs.
    bool IsLandingLocked() const { return m_landingLock != 0; }
    void SetLandingLock(bool locked) { m_landingLock = locked ? 1 : 0; }
    bool GetDelayedValue() const { return m_delayedValue != 0; }
    zk_float32 GetDelayTimer() const { return m_delayTimer; }
    zk_float32 GetFadeTimeOn() const { return m_fadeTimeOn; }
    zk_float32 GetFadeTimeOff() const { return m_fadeTimeOff; }
    const Vector4& GetPreviousVelocity() const { return m_previousVelocity; }

    ChrStaminaCtrl* GetStaminaCtrl() const { return m_staminaCtrl; }
    ChrActionSubRecord* GetSubRecord2() const { return m_subRecord2; }
    ChrActionSubRecord* GetSubRecord3() const { return m_subRecord3; }
    ChrActionSubRecord* GetSubRecord4() const { return m_subRecord4; }
    ChrLadderCtrl* GetLadderCtrl() const { return m_ladderCtrl; }
    ChrPositionFixCtrl* GetPositionFixCtrl() const { return m_positionFixCtrl; }
    // The move the action asks of the movement control; the position fix clears it as it starts.
    const Vector4& GetMoveRequest() const { return m_moveRequest; }
    void SetMoveRequest(const Vector4& request) { m_moveRequest = request; }
    ChrGrabActionCtrl* GetGrabCtrl() const { return m_grabCtrl; }
    ChrJumpAttackCtrl* GetJumpAttackCtrl() const { return m_jumpAttackCtrl; }
    // The timed offset move and the model blend channels, stepped at the end of every update.
    ChrOffsetMove& GetOffsetMove() { return m_offsetMove; }
    ChrModelBlendCtrl& GetModelBlendCtrl() { return m_modelBlendCtrl; }
    ChrPoiseCtrl* GetPoiseCtrl() const { return m_poiseCtrl; }
    ChrThrowSubRecord* GetSubRecord6() const { return m_subRecord6; }
    ChrWetCtrl* GetWetCtrl() const { return m_wetCtrl; }
    ChrObjGenerateCtrl* GetObjGenerateCtrl() const { return m_objGenerateCtrl; }
    ChrWindCtrl* GetWindCtrl() const { return m_windCtrl; }
    ChrActionSubRecord* GetSubRecord7() const { return m_subRecord7; }
    // The action ramp, moved on by Update after the sub-controllers.
    ChrActionRamp& GetActionRamp() { return m_actionRamp; }
    const ChrActionRamp& GetActionRamp() const { return m_actionRamp; }
    // The mode flag the movement classification reads (state 5 while set).
    zk_uint8 GetModeFlag() const { return m_modeFlag; }
    void SetModeFlag(zk_uint8 flag) { m_modeFlag = flag; }

protected:
    // The update's steps, in their order.
    void UpdateGroundMaterial(const GameFrameRecord& frame);
    void UpdateFallEffect(const GameFrameRecord& frame, const void* groundRow);
    void UpdateFloorDamage(const void* groundRow);
    void UpdateMapValue();
    void UpdateTimedConditions(const GameFrameRecord& frame);
    void ApplyChannelValues();
    void UpdateLandingImpact();
    void ApplyAbnormalStateRule();
    void UpdateHeldBullets();
    void StepSubControllers(const GameFrameRecord& frame);
    void UpdateCameraRequest();
    void UpdateStatusFlags();
    void ForwardProxyValues();
    void UpdateDelayedFlag(const GameFrameRecord& frame);
    void UpdateModelFades();
    void EndFrame();

    // Hands hit id from source to target through the character hit delivery (a damage block of
    // kind 10 carrying the source's body size, the target's position and the target's negated
    // forward).
    static void DeliverPushHit(CharacterCtrl* target, CharacterCtrl* source, zk_int32 hitId);
    // Raises or lowers (not below 0) a counter of the status record.
    // Up by one; down by one, not below 0.
    static void RaiseCounter(zk_int32& counter);
    static void LowerCounter(zk_int32& counter);
    void ReleaseHeldBullet(const HeldBullet& bullet);
    // Hands the hit to the damage reaction controller: its damage row, attacker and team, and the
    // contact's position and displacement (the hit's direction) when they are known. The record
    // takes whether the hit landed and its damage kind; out (when given) the whole result.
    void ReceiveHitDamage(ChrReceivedHitRecord* record, DamageResult* out);
    // Damage kinds no one but the damage reaction hears of.
    static constexpr zk_uint8 kQuietDamageKinds[3] = {0, 1, 23};
    static bool IsQuietDamageKind(zk_uint8 kind);
    // A landed hit of a kind that is not quiet reaches the ladder (its kind), ends the event
    // action and drops a rope ride: true when it did.
    bool InterruptByHit(const ChrReceivedHitRecord& record, ChrEventActionCtrl& eventAction);
    // The grab control hears of every hit, quiet ones too (its attack byte, kind and attacker).
    void TellGrabOfHit(const ChrReceivedHitRecord& record);

    CharacterCtrl* m_character;
    CameraState m_camera;
    zk_uint32 m_cameraOperator = 0;
    zk_float32 m_fadeTimeOff = 0.1f;
    zk_float32 m_fadeTimeOn = 0.5f;
    // Timed conditions (a), (b), (c) at the last run, and the last fade bit seen.
    zk_uint8 m_rememberedFlags[4] = {0, 0, 0, 0};
    zk_int32 m_floorDamageRegistration = 0;
    zk_int32 m_floorAttackId = -1;
    zk_uint8 m_fallFlag = 0;
    zk_float32 m_fallWindow = 0.0f;
    // The height at which the current fall began, and whether the character was falling at the
    // last update (the fall begins on the frame the falling value turns on).
    zk_float32 m_fallStartHeight = 0.0f;
    zk_uint8 m_wasFalling = 0;
    zk_int32 m_fullBodyEffectId = 0;
    Vector4 m_previousVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_moveRequest = {0.0f, 0.0f, 0.0f, 0.0f};
    // Falling speed, minimum rise, rise factor of the landing impact.
    zk_float32 m_landingThresholds[3] = {1.0f, 0.5f, 0.2f};
    zk_uint8 m_landingFlag = 0;
    ChrLandingRecord m_landingRecord;
    zk_uint8 m_landingLock = 0;
    zk_uint8 m_delayedValue = 0;
    zk_float32 m_delayTimer = 0.0f;
    ZKUT::ZKFixedVector<HeldBullet, kMaxHeldBullets> m_heldBullets;

    // The sub-controllers in creation order.
    ChrStaminaCtrl* m_staminaCtrl = nullptr;
    ChrActionSubRecord* m_subRecord2 = nullptr;
    ChrActionSubRecord* m_subRecord3 = nullptr;
    ChrActionSubRecord* m_subRecord4 = nullptr;
    ChrLadderCtrl* m_ladderCtrl = nullptr;
    ChrPositionFixCtrl* m_positionFixCtrl = nullptr;
    ChrGrabActionCtrl* m_grabCtrl = nullptr;
    ChrJumpAttackCtrl* m_jumpAttackCtrl = nullptr;
    ChrDeadActionCtrl* m_deadCtrl = nullptr;
    ChrActionSubRecord* m_subRecord5 = nullptr;
    // The death record's mask, set bit by bit by the death control's rows.
    zk_uint64 m_deathMask = 0;
    ChrDownActionCtrl* m_downCtrl = nullptr;
    ChrDamageActionCtrl* m_damageCtrl = nullptr;
    // Set by kinds whose own update steps the damage reaction at its place in their order; the
    // common controls then leave its update out (its hit effects still run there).
    zk_uint8 m_kindUpdatesDamage = 0;
    ChrHitReactionRecord* m_hitReactionRecord = nullptr;
    ChrPoiseCtrl* m_poiseCtrl = nullptr;
    ChrBreakGaugeCtrl* m_breakGaugeCtrl = nullptr;
    ChrThrowSubRecord* m_subRecord6 = nullptr;
    ChrWetCtrl* m_wetCtrl = nullptr;
    ChrObjGenerateCtrl* m_objGenerateCtrl = nullptr;
    ChrWindCtrl* m_windCtrl = nullptr;
    ChrActionSubRecord* m_subRecord7 = nullptr;
    ChrRopeCtrl m_ropeCtrl;
    ChrFallCtrl m_fallCtrl;
    zk_uint8 m_modeFlag = 0;
    ChrOffsetMove m_offsetMove;
    ChrModelBlendCtrl m_modelBlendCtrl;
    ChrActionRamp m_actionRamp;
};
