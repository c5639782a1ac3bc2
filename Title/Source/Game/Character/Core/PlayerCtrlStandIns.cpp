/*
 * Reports the player character's runtime class; the two death hooks change nothing.
 */
#include "Title/Source/Game/Character/Core/PlayerCtrlStandIns.h"

ZKRF::ZKRuntimeClass* PlayerCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PlayerCtrl>();
}

void PlayerSetPhantomState2(CharacterCtrl*) {}

void PlayerStartDeath() {}
