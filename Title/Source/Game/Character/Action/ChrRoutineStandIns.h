// Stand-in for: character controls — character controller routines
// Stand-ins for the free routines of the character controllers that the action control and its
// neighbours call, whose own modules come later: the throw test and the bullet ids of a
// character's bullet rows. The answers a test installs (ChrActionRoutineAnswers) answer them.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;

// ---- Routines of the character controllers (delete each with its real module)

// Where the routines' answers come from: a test's control answers the throw test and the bullet
// rows; without one every throw may start and no character has a bullet row.
class ChrActionRoutineAnswers {
public:
    virtual bool IsThrowAllowed() = 0;
    // The bullet id of the owner's (a character's, or a ChrParam row's) bullet row for the two keys
    // (for a ChrParam row: which reference, and 0); 0 when it has none.
    virtual zk_int32 FindBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB) = 0;

protected:
    ~ChrActionRoutineAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetChrActionRoutineAnswers(ChrActionRoutineAnswers* answers);

// The bullet id of the character's bullet row for the two keys; 0 when it has no such row.
zk_int32 ChrGetBulletRowId(const CharacterCtrl* character, zk_int32 keyA, zk_int32 keyB);

// The bullet id of the row that the ChrParam row's first (which = 1) or second (which = 2)
// reference names; 0 for another which, a null row or a reference that names no row.
zk_int32 ChrParamReferencedBulletId(const void* chrParamRow, zk_int32 which);

// Whether a throw may start for the hit result's throw byte.
bool ChrCanStartThrow(zk_uint8 throwByte);
