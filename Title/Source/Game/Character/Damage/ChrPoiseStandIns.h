// Stand-in for: poise and break-meter controls
// The character's poise and break-meter controllers as the damage reaction controller reads them,
// until they land: no character has poise above zero and no break meter is broken.
//
// Delete each when the real one lands. Main thread only.
#pragma once

class CharacterCtrl;

bool ChrPoiseHasPoise(const CharacterCtrl* character);
bool ChrBreakMeterIsBroken(const CharacterCtrl* character);
