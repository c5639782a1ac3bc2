// Stand-in for: combat — the ladder control's weapon stow and restore
// Recording stand-ins for what the ladder control asks of a module that comes later: the weapon
// stow and restore of the equipment's hand states. They tell the answers a test installs
// (ChrLadderActionAnswers). The ladder object itself is real: its gimmick and the questions the
// ladder control asks of it are in MapObjGimmickComponent.h.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class GameEntity;

// ---- The weapon requests the ladder control makes (delete when the equipment's hand states land)

// Where the weapon requests go: a test's control keeps them; without one they go nowhere.
class ChrLadderActionAnswers {
public:
    // kind 1 stow and 2 restore (each with its hand -1 or -2), 3 the after-action restore of the
    // weapon hold (hand 0).
    virtual void OnWeaponRequest(const CharacterCtrl* character, zk_int32 kind, zk_int32 hand) = 0;

protected:
    ~ChrLadderActionAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetChrLadderActionAnswers(ChrLadderActionAnswers* answers);

// Puts the hand's weapon away (hand -1 or -2) while the hands are busy, and takes it out again.
void ChrLadderRequestWeaponStow(CharacterCtrl* character, zk_int32 hand);

void ChrLadderRequestWeaponRestore(CharacterCtrl* character, zk_int32 hand);

// The weapon hold the character had before the action.
void ChrLadderRestoreWeaponHold(CharacterCtrl* character);
