// Stand-in for: throws
// The throw-pair list as a character's TimeAct tracks read it, until the throw manager lands: the
// pair registered under the character's grab key, its second member and the grab row's value at
// +0x4C. No pair is registered, so the answer is false.
//
// Delete when the throws land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

bool ChrFindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second, zk_int32* grabValue);
