// Stand-in for: action control routines
// What the boss's add generator, the damage actions and the death control ask of the action
// control that has no home yet.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class CharacterCtrlBase;

// ---- What a boss's add generator reads of the boss action control, until it lands: whether an
// add has finished (none has), and the boss's generate-parameter id (its parameter id, -1 without
// a boss).
bool BossAddIsFinished(const CharacterCtrlBase* add);
zk_int32 BossGenerateParamId(const CharacterCtrl* boss);

// ---- The action control's knock-back as the damage actions start it, until it lands: nothing
// moves the character yet.
void ChrActionStartKnockBack(CharacterCtrl* character, const Vector4& vector);

// The action control's death mask as a dying character's death control sets it, until it lands:
// nothing reads it yet.
void ChrActionSetDeathMask(CharacterCtrl* character, zk_int32 bit);
