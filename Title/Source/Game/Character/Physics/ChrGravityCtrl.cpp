/*
 * Turns the character's current state into gravity settings on its physics control. Each Update
 * picks a rate from the calculator and forwards it when it differs from the cached one, then turns
 * two separate request sources into gravity-off counts. Initialize has to run first, because it
 * sets the cached values that Update compares against.
 */
#include "Title/Source/Game/Character/Physics/ChrGravityCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

// The cached rate of 0 matches the factor written here, so the first nonzero rate reaches the
// physics control. The cached scale of 0 makes the first Update write 1.0.
bool ChrGravityCtrl::Initialize(CharacterCtrl* owner) {
    character = owner;
    lastGravity = 0.0f;
    lastScale = 0.0f;
    attributeHold = 0;
    if (!owner) return false;
    if (ChrPhysicsCtrl* physics = owner->GetPhysicsCtrl()) physics->SetGravityFactor(0.0f);
    return true;
}

void ChrGravityCtrl::Update() {
    if (!character) return;
    ChrPhysicsCtrl* physics = character->GetPhysicsCtrl();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const ChrStatusRecord* status = character->GetStatusRecord();

    // 1. The gravity rate: the jump's while the jump node is active.
    if (calculator) {
        const bool jumping = motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotJump));
        zk_float32 g;
        if (!jumping) {
            g = calculator->GetGravityRate();
        } else if (status && status->jumpKind == 4) {
            // Jump kind 4 has its own rate. Other kinds, and a character without a status record,
            // take the B rate.
            g = calculator->GetJumpGravityRate();
        } else {
            g = calculator->GetJumpGravityRateB();
        }
        if (g != lastGravity) {
            lastGravity = g;
            if (physics) physics->SetGravityFactor(g);
        }
    }
    // 2. The body's scale input, once.
    if (lastScale != 1.0f) {
        lastScale = 1.0f;
        if (physics) physics->SetBodyScaleInput(1.0f);
    }
    // 3. The target record's gravity request, every frame while it is set.
    const ChrTargetRecord* target = character->GetTargetRecord();
    // This step keeps no hold byte: a request left set for three updates with gravityOffRequest
    // nonzero adds three counts.
    if (physics && target && target->gravityRequest != 0) {
        if (target->gravityOffRequest != 0) {
            physics->AddGravityOffCount();
        } else {
            physics->RemoveGravityOffCount();
        }
    }
    // 4. The manipulator's request bit: one count held while it is set.
    const CharacterOperator* op = character->GetOperator();
    const ChrManipulator* manipulator = op ? op->GetManipulator() : nullptr;
    const bool requested = manipulator && manipulator->TestBit3(kGravityOffRequestBit);
    // Counts change on edges only. A bit set for updates 1 to 5 adds a count on 1 and removes it
    // on 6. A missing manipulator reads as a cleared bit.
    if (requested && attributeHold == 0) {
        if (physics) physics->AddGravityOffCount();
        attributeHold = 1;
    } else if (!requested && attributeHold == 1) {
        if (physics) physics->RemoveGravityOffCount();
        attributeHold = 0;
    }
}
