/*
 * Answers 1 for every character, null included, since no argument is read; as multipliers the
 * factors change nothing.
 */
#include "Title/Source/Game/Character/Core/ChrKindParamStandIns.h"

zk_int32 ChrPlayerLevel(const CharacterCtrl*) {
    return 1;
}

zk_float32 ChrBreakFactor(const CharacterCtrl*) {
    return 1.0f;
}

zk_float32 ChrActionFactor(const CharacterCtrl*, const CharacterCtrl*) {
    return 1.0f;
}

zk_float32 ChrPoiseFactor(const CharacterCtrl*, const CharacterCtrl*, zk_int32) {
    return 1.0f;
}
