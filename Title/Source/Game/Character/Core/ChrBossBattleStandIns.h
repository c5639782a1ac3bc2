// Stand-in for: events — the character core's health scaling to a boss battle's phantom count
// What the boss battles ask of the characters that no part of the character code provides yet:
// converting a character's health from one phantom count to another through its damage
// parameters, for which no rule is known. The conversion is logged ("ChrBossBattle.ScaleHealth
// <new count>") and leaves the health as it is. Delete when its owner lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;

// Converts the character's current health from one phantom count to another.
void ScaleHealthToPhantomCount(CharacterCtrlBase* character, zk_int32 oldCount, zk_int32 newCount);
