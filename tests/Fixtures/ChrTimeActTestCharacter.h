// A character for the TimeAct track tests, fuzz target and benchmark: the damage tests' records
// and rows, an attack-damage controller, a stamina controller reached through its action
// controller, both effect-slot controllers, a full-body effect controller and a foot-effect
// controller, all its own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Fixtures/RecordingFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"

namespace ZKTest {

class ChrTimeActTestCharacter : public DamageTestCharacter {
public:
    class Action : public CharacterActionCtrl {
    public:
        explicit Action(CharacterCtrl* c) : CharacterActionCtrl(c) {}
        void SetStamina(ChrStaminaCtrl* stamina) { m_staminaCtrl = stamina; }
        void SetDead(ChrDeadActionCtrl* dead) { m_deadCtrl = dead; }
        EnemyPartsModelCtrl* GetPartsModelCtrl() const override { return partsModel; }
        // Not owned; none unless a test gives one.
        EnemyPartsModelCtrl* partsModel = nullptr;
    };
    ChrTimeActTestCharacter() : DamageTestCharacter(40, 1), attacks(ZKKR::GetDefaultHeap()), ownAction(this) {
        m_attackDamageCtrl = &attacks;
        m_sfxSlotCtrl = &slots;
        m_horizontalSfxSlotCtrl = &horizontalSlots;
        m_fullBodySfxCtrl = &fullBody;
        m_footEffectCtrl = &foot;
        m_actionCtrl = &ownAction;
        ownAction.SetStamina(&stamina);
        stamina.Initialize(this);
        foot.Initialize(this);
    }
    ~ChrTimeActTestCharacter() override {
        ownAction.SetStamina(nullptr);
        m_attackDamageCtrl = nullptr;
        m_sfxSlotCtrl = nullptr;
        m_horizontalSfxSlotCtrl = nullptr;
        m_fullBodySfxCtrl = nullptr;
        m_footEffectCtrl = nullptr;
    }
    ChrAttackDamageCtrl attacks;
    ChrStaminaCtrl stamina;
    CharacterSfxSlotCtrl slots{ZKKR::GetDefaultHeap()};
    CharacterHorizontalSfxSlotCtrl horizontalSlots{ZKKR::GetDefaultHeap()};
    ZKTest::RecordingFullBodySfxCtrl fullBody;
    ChrFootEffectCtrl foot;
    Action ownAction;
};

}  // namespace ZKTest
