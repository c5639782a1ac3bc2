/*
 * Satisfies callers with empty bodies that read no argument, so a null character is accepted.
 */
#include "Title/Source/Game/Character/Damage/ChrGuardStandIns.h"

void ChrGuardApplyHit(CharacterCtrl*, const ChrGuardHitRequest&, const Vector4&, zk_float32, zk_float32,
                      const Vector4&) {}

void ChrGuardZeroPushBack(CharacterCtrl*) {}

void ChrGuardUpdateWithParry(CharacterCtrl*, zk_float32) {}
