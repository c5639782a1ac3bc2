/*
 * Answers the bullet-row and throw-start questions by asking one installed object, whose pointer
 * lives in a function-local static that starts null. Both bullet look-ups meet in one helper,
 * which turns a null owner into 0 before the object is asked. The pointer is read afresh on each
 * call, so installing or removing an object takes effect at the next question.
 */
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

// ---- Routines

namespace ChrActionStandIns {
ChrActionRoutineAnswers*& RoutineAnswers() {
    static ChrActionRoutineAnswers* answers = nullptr;
    return answers;
}
zk_int32 FindBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB) {
    if (owner == nullptr) return 0;
    ChrActionRoutineAnswers* answers = RoutineAnswers();
    return answers != nullptr ? answers->FindBulletRow(owner, keyA, keyB) : 0;
}
}  // namespace ChrActionStandIns

void SetChrActionRoutineAnswers(ChrActionRoutineAnswers* answers) { ChrActionStandIns::RoutineAnswers() = answers; }

zk_int32 ChrGetBulletRowId(const CharacterCtrl* character, zk_int32 keyA, zk_int32 keyB) {
    return ChrActionStandIns::FindBulletRow(character, keyA, keyB);
}

zk_int32 ChrParamReferencedBulletId(const void* chrParamRow, zk_int32 which) {
    // Another value of which never reaches the answers. A valid one becomes keyA with keyB 0, so
    // which = 2 asks for the keys (2, 0).
    if (which != 1 && which != 2) return 0;
    return ChrActionStandIns::FindBulletRow(chrParamRow, which, 0);
}

bool ChrCanStartThrow(zk_uint8 throwByte) {
    (void)throwByte;
    ChrActionRoutineAnswers* answers = ChrActionStandIns::RoutineAnswers();
    return answers == nullptr || answers->IsThrowAllowed();
}
