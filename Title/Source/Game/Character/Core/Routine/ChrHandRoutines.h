// How a character's hand weapons are shown, put away and taken out again around actions: the
// display types the stances and events ask for, the restore after an action and the weapon switch
// requests of each hand. Hand 0 is the left hand, hand 1 the right. Each routine does nothing
// without a character or without an equipment assembly. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// 1 hides hand 0 and shows hand 1; 2 shows hand 0 and hides hand 1; 3 hides both; 4 puts the
// gimmick item into equipment slot 0, refreshes the assembly and shows both; other types nothing.
void SetHandWeaponDisplay(CharacterCtrl* character, zk_int32 type);
// While action flag byte 70 is raised: the hand display byte clears and both hands show; else,
// with bytes 44 and 45 not raised and byte 36 raised, each hand's restore is requested (nothing
// shown yet); otherwise both hands show.
void RestoreHandWeaponDisplay(CharacterCtrl* character);
// 1 requests the switch of hand 0, 2 of hand 1, 3 of both; 4 clears the switch of hand 0 when
// status flag 82 is set, else sets hand 0's switch word to 2 with status flag 5.
void SwitchHandWeapons(CharacterCtrl* character, zk_int32 type);
