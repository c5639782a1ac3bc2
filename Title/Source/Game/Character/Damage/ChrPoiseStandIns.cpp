/*
 * Answers false to both questions for any character, null included.
 */
#include "Title/Source/Game/Character/Damage/ChrPoiseStandIns.h"

bool ChrPoiseHasPoise(const CharacterCtrl*) {
    return false;
}

bool ChrBreakMeterIsBroken(const CharacterCtrl*) {
    return false;
}
