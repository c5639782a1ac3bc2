// The layer between the character's action control and the ordinary enemies' and bosses' own
// action controls: the queries the enemy-side controllers (movement, attack, motion drivers) ask
// of their owner, with empty answers here. The enemies' and bosses' controls fill them.
//
// It is also what an attack controller tells as attacks start and reset (the attack id, the
// special-move kind and the attack category). Cost: every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"

class CharacterCtrl;
class CharacterRigidBody;
class ChrMoveIkCtrl;
class EnemyEquipWeaponCtrl;
class EnemyMovementCtrl;

class EnemyActionCtrlBase : public CharacterActionCtrl, public EnemyAttackOwnerHooks {
public:
    using CharacterActionCtrl::CharacterActionCtrl;

    // The enemy action control of a character (null when its action control is of another kind).
    static EnemyActionCtrlBase* Of(const CharacterCtrl* character);

    // ---- What the derived controls answer; none, 0 or nothing here.
    virtual EnemyAttackCtrl* GetAttackCtrl() const { return nullptr; }
    virtual EnemyMovementCtrl* GetMovementCtrl() const { return nullptr; }
    // The last move direction and the floating velocity the walk member reads (zero here).
    virtual Vector4 GetMoveDirection() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    virtual Vector4 GetFloatingVelocity() const { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // The foot locks' owner (bosses have none).
    virtual ChrMoveIkCtrl* GetMoveIkCtrl() const { return nullptr; }
    // The weapon slots.
    virtual EnemyEquipWeaponCtrl* GetEquipWeaponCtrl() const { return nullptr; }
    // The bone bodies whose part shapes the parts model switches.
    CharacterRigidBody* GetRigidBody() const override { return nullptr; }
    void SetAttackId(zk_int32 id) override { (void)id; }
    virtual zk_int32 GetAttackId() const { return 0; }
    void SetSpecialMoveKind(zk_int32 kind) override { (void)kind; }
    virtual zk_int32 GetSpecialMoveKind() const { return 0; }
    virtual bool IsSpecialMoveActive() const { return false; }
    virtual void SetAttackCategory(zk_int32 category) { (void)category; }
    // The attack controller's name for the attack category.
    void SetComboCategory(zk_int32 category) final { SetAttackCategory(category); }
};
