// Stand-in for: combat — guard control
// The character's guard controller as the damage actions reach it (the blocked hit with its
// push-back, the push-back's end, the update of the guard and the parry controller), until it
// lands: nothing is guarded yet, so each call changes nothing.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
struct ChrGuardHitRequest;

void ChrGuardApplyHit(CharacterCtrl* character, const ChrGuardHitRequest& record, const Vector4& pushBase,
                      zk_float32 delay, zk_float32 deceleration, const Vector4& faceDirection);
void ChrGuardZeroPushBack(CharacterCtrl* character);
// Steps the guard controller and the parry controller.
void ChrGuardUpdateWithParry(CharacterCtrl* character, zk_float32 dt);
