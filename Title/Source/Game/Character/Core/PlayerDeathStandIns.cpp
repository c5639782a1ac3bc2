/*
 * Gives the phantom-state call an empty body, so it changes nothing.
 */
#include "Title/Source/Game/Character/Core/PlayerDeathStandIns.h"

void PlayerSetPhantomState2(CharacterCtrl*) {}
