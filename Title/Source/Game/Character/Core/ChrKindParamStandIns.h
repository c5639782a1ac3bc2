// Stand-in for: character controls — player level and attack factors
// What the death and damage controls read of the characters' levels and attack factors until the
// calculators that own them land: a player's level and the attacker's three factors, each a
// constant.
//
// Delete when the real ones land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// A player character's level as a dying character's death control reads it: 1.
zk_int32 ChrPlayerLevel(const CharacterCtrl* character);

// The attack factors the damage reaction controller reads of the root attacker: its break factor,
// its action-controller factor against the defender and its poise factor against the defender
// for a hand (-1 or -2); each 1.
zk_float32 ChrBreakFactor(const CharacterCtrl* attacker);
zk_float32 ChrActionFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender);
zk_float32 ChrPoiseFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender, zk_int32 hand);
