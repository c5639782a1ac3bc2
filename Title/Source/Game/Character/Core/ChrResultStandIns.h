// Stand-in for: events — the character core's penalty value (the character record of the
// character core's issues)
// What the event results ask of a player character that no part of the character code keeps yet:
// the penalty value changed by its first or second step (each change counted per character).
// Delete when its owner lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// step: 1 or 2 (others change nothing).
void ChrChangePenaltyByStep(CharacterCtrl* character, zk_int32 step);
// How often the step was applied to the character.
zk_int32 ChrGetPenaltyStepCount(const CharacterCtrl* character, zk_int32 step);
// Forgets every character's values.
void ChrClearResultStandIns();
