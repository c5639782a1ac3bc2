// The action control of bosses, on the enemies' layer: as an ordinary enemy's, once per frame it
// turns the operator's logical input into an action category and starts it, sets the movement
// bits, runs the movement control and then its sub-controllers in a fixed order, then the base's
// controls. A boss differs in its category table (no alive test; the jumps only when the jump
// control allows them; the ladder states before the event bits; no stop point), always has a rigid
// body, owns the parts model, the add generator and the boss hook, steps the add generator with
// the effects, and has no equipment-broken or event action control. Its damage reaction takes
// part damage but never turns the boss; hits reach only it, while the boss lives.
//
// Any sub-controller may be missing (not made, or no memory) and is then skipped. Cost: Update is
// O(1) plus the sub-controllers' and the base's. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Enemy/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyKindActionCtrl.h"

// The boss's attack control: an enemy attack controller made on the boss's allocator.
class BossAttackCtrl {
public:
    virtual ~BossAttackCtrl();
    // Makes the attack controller and gives it the boss; always true.
    bool SetCharacter(CharacterCtrl* character, EnemyAttackOwnerHooks* hooks);
    void Update(zk_float32 dt);
    // Releases and frees the attack controller.
    void Release();
    EnemyAttackCtrl* GetAttackCtrl() const { return m_attackCtrl; }

private:
    CharacterCtrl* m_character = nullptr;
    EnemyAttackCtrl* m_attackCtrl = nullptr;
};

class BossActionCtrl : public EnemyKindActionCtrl {
public:
    explicit BossActionCtrl(CharacterCtrl* character);
    ~BossActionCtrl() override;

    // The base's controls, then the boss's in their order (see the source). False only when the
    // base's set-up fails.
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    // The add generator's step and the move IK's body tilt, then the base's step.
    void UpdateEffects(const GameFrameRecord& frame) override;
    // The boss's controls in their order, then the base's.
    void Finalize() override;
    // Only while alive: the damage reaction; nothing else.
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;

    // The movement control's position plus t times its velocity (zero without one).
    Vector4 PredictPosition(zk_float32 t) const;

    // ---- The boss's own controls (its move IK stays unanswered: GetMoveIkCtrl is the base's).
    EnemyAttackCtrl* GetAttackCtrl() const override { return m_attackCtrl.GetAttackCtrl(); }
    BossEnemyGeneratorCtrl& GetEnemyGeneratorCtrl() { return m_enemyGeneratorCtrl; }
    BossUniqueBaseCtrl& GetUniqueCtrl() { return m_uniqueCtrl; }

    // ---- A boss keeps no attack id, special move or attack category.
    zk_int32 GetAttackId() const override { return -1; }

    // ---- The frame's own step, callable on its own (tests).
    zk_int32 ClassifyCategory();

private:
    friend struct BossActionCtrlTestAccess;

    BossAttackCtrl m_attackCtrl;
    BossEnemyGeneratorCtrl m_enemyGeneratorCtrl;
    BossUniqueBaseCtrl m_uniqueCtrl;
};
