// Stand-in for: events — the character core's penalty value, match counters and state refresh (the
// character record of the character core's issues)
// What the event results ask of a player character that no part of the character code keeps yet:
// the penalty value changed by its first or second step (each change counted per character), the
// three integer counters the arena compares (value, low, high; all 0 until a test sets them) and
// the refresh of the player's state after a reward (counted). Delete each when its owner lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

struct ChrMatchCounters {
    zk_int32 value = 0;
    zk_int32 low = 0;
    zk_int32 high = 0;
};

// step: 1 or 2 (others change nothing).
void ChrChangePenaltyByStep(CharacterCtrl* character, zk_int32 step);
// How often the step was applied to the character.
zk_int32 ChrGetPenaltyStepCount(const CharacterCtrl* character, zk_int32 step);
ChrMatchCounters ChrGetMatchCounters(const CharacterCtrl* character);
void ChrSetMatchCounters(const CharacterCtrl* character, const ChrMatchCounters& counters);
void ChrRefreshPlayerState(CharacterCtrl* character);
zk_int32 ChrGetStateRefreshCount(const CharacterCtrl* character);
// Forgets every character's values.
void ChrClearResultStandIns();
