/*
 * Gives callers fixed or minimal answers: no add ever counts as finished, knock-back and the death
 * mask change nothing, and only the generate-parameter id is read from a live character.
 */
#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/World/GameManager.h"

bool BossAddIsFinished(const CharacterCtrlBase*) {
    return false;
}

zk_int32 BossGenerateParamId(const CharacterCtrl* boss) {
    // The null test comes first because the id is read through the pointer.
    return boss != nullptr ? boss->GetParamId() : -1;
}

void ChrActionStartKnockBack(CharacterCtrl*, const Vector4&) {}

void ChrActionSetDeathMask(CharacterCtrl*, zk_int32) {}
