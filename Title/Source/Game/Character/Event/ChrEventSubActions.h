// The nine event sub-actions. Each replaces the base operations its object needs; see
// ChrEventSubActionCtrl for the operations and the shared helpers.
#pragma once

#include "Title/Source/Game/Character/Event/ChrEventSubActionCtrl.h"

// Levers, switches and other gimmicks.
class ChrEventGimmickActionCtrl : public ChrEventSubActionCtrl {
public:
    // Accept and GetMotionVariant work from the character itself, while the other operations of
    // this class get a ChrEventContext.
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    // Only gimmicks, doors, fog walls and ballistas replace the play rate; the other five
    // sub-actions keep the base's.
    zk_float32 GetPlayRate(const ChrEventContext& context) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    // Hand targets are replaced for gimmicks, doors and ballistas alone.
    void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) override;
    // Phases 2, 4 and 5 each have their own enter and update steps here. Phase 3 and the exit of
    // phase 2 stay with the base class, so a change to those base steps reaches gimmicks too.
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    void EnterPhase4(const ChrEventContext& context) override;
    zk_int32 UpdatePhase4(const ChrEventContext& context) override;
    void EnterPhase5(const ChrEventContext& context) override;
    zk_int32 UpdatePhase5(const ChrEventContext& context) override;
};

// Objects kicked down (ladders, bridges).
class ChrEventKickGimmickActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    // The answer is constant and looks at neither phase nor target, so a kick refuses cancelling
    // at every point of its run.
    bool IsCancellable() override { return false; }
    // Phase 2 is the only phase with steps of its own; phases 3 to 5 run the base's.
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
};

// Ordinary doors, as opposed to the fog walls below. Their own work lies in phase 2, which has an
// enter, an update and an exit step here, and phases 3 to 5 are left to the base class. Unlike fog
// walls they supply hand targets, but they keep the base's approach test and Reset.
class ChrEventDoorActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_float32 GetPlayRate(const ChrEventContext& context) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) override;
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    // Doors and ballistas replace this step; the other seven sub-actions leave phase 2 through the
    // base's version.
    void ExitPhase2(const ChrEventContext& context) override;
};

// Fog walls.
class ChrEventWhiteDoorActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_float32 GetPlayRate(const ChrEventContext& context) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    // Fog walls are the only sub-action with their own readiness test. The approach record comes
    // in non-const, so the test may change it as well as read it.
    bool IsApproachReady(ChrEventApproach* approach, const ChrEventContext& context) override;
    // This replaces the base's Reset, whose own work therefore runs only if the override calls it.
    void Reset() override;
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    // Phase 3 has no steps here, so the base's run between this class's phase 2 and phase 4 if
    // that phase is entered.
    void EnterPhase4(const ChrEventContext& context) override;
    zk_int32 UpdatePhase4(const ChrEventContext& context) override;
    void EnterPhase5(const ChrEventContext& context) override;
    zk_int32 UpdatePhase5(const ChrEventContext& context) override;

    // Moves the approach onto the line to the wall 0.6 short of its plane when the character
    // stands farther than that from it; leaves the record alone otherwise.
    static void AlignToWall(ChrEventApproach* approach, const ChrEventContext& context);
    // Other code can read the flag but has no setter for it, so changes to it must come from this
    // class's own methods.
    bool HasStartedTarget() const { return m_targetStarted != 0; }

private:
    // Zero from construction, so a newly built sub-action reports no started target.
    zk_uint8 m_targetStarted = 0;
};

// The smallest set of replacements of the nine: accepting, motion, approach and phase 2. Play
// rate, hand targets, cancelling and the later phases all follow the base class.
class ChrEventKindleBonfireActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
};

// The only sub-action that replaces the enter and update steps of all four phases from 2 to 5. It
// has no exit step for phase 2, so leaving that phase still goes through the base's.
class ChrEventLevelUpActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    // No other sub-action here has its own phase 3, so changes to the base's phase 3 affect the
    // other eight but not this one.
    void EnterPhase3(const ChrEventContext& context) override;
    zk_int32 UpdatePhase3(const ChrEventContext& context) override;
    void EnterPhase4(const ChrEventContext& context) override;
    zk_int32 UpdatePhase4(const ChrEventContext& context) override;
    void EnterPhase5(const ChrEventContext& context) override;
    zk_int32 UpdatePhase5(const ChrEventContext& context) override;
};

// A phase 2 action that cannot be cancelled, with a reach test added. IsTorchInReach is static, so
// it can be asked without a sub-action object. Its return value and inReach are separate answers:
// check the return value before using inReach.
class ChrEventLightTorchActionCtrl : public ChrEventSubActionCtrl {
public:
    // The PlayerCommonParam float that bounds how high a torch may be above the character.
    static constexpr zk_int32 kReachHeightOffset = 188;
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    bool IsCancellable() override { return false; }
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;

    // False without the torch's dummy polygon 200.
    static bool IsTorchInReach(CharacterCtrl* character, GameEntity* torch, bool* inReach);
};

// Replaces the same operations as the torch action, including the refusal to be cancelled, but has
// no reach test of its own.
class ChrEventPickUpItemActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    bool IsCancellable() override { return false; }
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
};

// Combines the replacements of gimmicks with a phase 2 exit step and a refusal to be cancelled.
// Phase 3 is the base's.
class ChrEventBallistaActionCtrl : public ChrEventSubActionCtrl {
public:
    zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request) override;
    zk_float32 GetPlayRate(const ChrEventContext& context) override;
    zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind) override;
    void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) override;
    void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) override;
    bool IsCancellable() override { return false; }
    void EnterPhase2(const ChrEventContext& context) override;
    zk_int32 UpdatePhase2(const ChrEventContext& context) override;
    void ExitPhase2(const ChrEventContext& context) override;
    void EnterPhase4(const ChrEventContext& context) override;
    zk_int32 UpdatePhase4(const ChrEventContext& context) override;
    void EnterPhase5(const ChrEventContext& context) override;
    zk_int32 UpdatePhase5(const ChrEventContext& context) override;

    // Any non-zero value counts as busy. The field is private and has no setter, so only this
    // class can change the answer.
    bool IsObjectBusy() const { return m_busy != 0; }

private:
    // Starts at 0, so the object reads as not busy until a method of this class sets it.
    zk_uint8 m_busy = 0;
};
