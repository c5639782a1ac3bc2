/*
 * Gives an operator a plain manipulator and no network data. Each null operator hook logs first
 * and then hands over to its base, so the log shows the order of the calls even when the base's
 * work fails.
 */
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulatorMaking.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

ChrNullOperator::~ChrNullOperator() {
    GameCallLog::Add("ChrNullOperator", "Destroy");
}

void ChrNullOperator::ShutdownManipulators() {
    GameCallLog::Add("ChrNullOperator", "ShutdownManipulators");
    CharacterOperator::ShutdownManipulators();
}

void ChrNullOperator::ReleaseManipulators() {
    GameCallLog::Add("ChrNullOperator", "ReleaseManipulators");
    CharacterOperator::ReleaseManipulators();
}

bool ChrNullOperator::Initialize(zk_uint8* result) {
    GameCallLog::Add("ChrNullOperator", "Initialize");
    return ChrPlainOperatorStandIn::Initialize(result);
}

bool ChrPlainOperatorStandIn::Initialize(zk_uint8* result) {
    (void)result;
    // A repeated initialisation reports on the manipulator already held instead of making a second
    // one.
    if (GetManipulator() != nullptr) return GetManipulator()->IsAttached();
    ChrManipulator* manipulator =
        MakeAttachedManipulator<ChrManipulator>(GetOwner(), "ChrManipulator");
    if (manipulator == nullptr) return false;
    // Reached only with an attached manipulator, so a failure keeps nothing.
    SetManipulator(manipulator);
    return true;
}
