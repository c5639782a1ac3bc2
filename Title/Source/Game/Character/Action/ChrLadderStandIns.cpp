/*
 * Forwards weapon requests to a single installed listener shared by all characters. Each request
 * function looks the listener up at call time and passes the character with a kind number, so a
 * request made before installation or after a reset to null is dropped, not queued.
 */
#include "Title/Source/Game/Character/Action/ChrLadderStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// ---- Action services

namespace ChrLadderStandIns {

// Returns a reference to the pointer itself, so the setter can assign through it.
ChrLadderActionAnswers*& Answers() {
    static ChrLadderActionAnswers* answers = nullptr;
    return answers;
}

}  // namespace ChrLadderStandIns

void SetChrLadderActionAnswers(ChrLadderActionAnswers* answers) { ChrLadderStandIns::Answers() = answers; }

void ChrLadderRequestWeaponStow(CharacterCtrl* character, zk_int32 hand) {
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 1, hand);
}

void ChrLadderRequestWeaponRestore(CharacterCtrl* character, zk_int32 hand) {
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 2, hand);
}

void ChrLadderRestoreWeaponHold(CharacterCtrl* character) {
    // No hand is passed in, so 0 fills the argument.
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 3, 0);
}
