// Stand-in for: character face data
// The face copy between two characters (a menu preview or cut-scene character takes a player's
// face): it logs "ChrFaceData.Copy" in the shared GameCallLog. Delete when the real face data
// lands. Main thread only.
#pragma once

class CharacterCtrlBase;

// The first character's face data onto the second's; nothing when either is null.
void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to);
