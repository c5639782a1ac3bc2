// A character of any test kind that reads as an enemy with a movement control: its action control
// is an enemy action control holding only that movement control, whose velocity the test sets.
// For tests of what finds an enemy's movement through its action control.
#pragma once

#include <utility>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"

namespace EnemyMovementTestSupport {

class MovementOnlyActionCtrl : public EnemyActionCtrlBase {
public:
    using EnemyActionCtrlBase::EnemyActionCtrlBase;
    EnemyMovementCtrl* GetMovementCtrl() const override { return const_cast<EnemyMovementCtrl*>(&movement); }
    EnemyMovementCtrl movement;
};

template <class Character>
class WithEnemyMovement : public Character {
public:
    template <class... Args>
    explicit WithEnemyMovement(Args&&... args) : Character(std::forward<Args>(args)...), enemyAction(this) {
        m_previousAction = this->m_actionCtrl;
        this->m_actionCtrl = &enemyAction;
    }
    ~WithEnemyMovement() override { this->m_actionCtrl = m_previousAction; }
    void SetMove(const Vector4& move) { enemyAction.movement.SetMoveVector(move); }

    MovementOnlyActionCtrl enemyAction;

private:
    CharacterActionCtrl* m_previousAction = nullptr;
};

}  // namespace EnemyMovementTestSupport
