// Stand-in for: character controls — the enemy-wall passage test
// Whether a character may pass an enemy wall whose collision type data holds the two signed
// passage bytes. The character code's test is not built yet: every character may pass unless a
// test installs its own answer (null restores the default). Main thread and the physics step read
// it; tests install it before stepping.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

using ChrEnemyWallTest = bool (*)(const CharacterCtrl* character, zk_int8 passageA, zk_int8 passageB);

inline ChrEnemyWallTest& ChrEnemyWallTestSlot() {
    static ChrEnemyWallTest test = nullptr;
    return test;
}

inline void SetChrEnemyWallTest(ChrEnemyWallTest test) { ChrEnemyWallTestSlot() = test; }

inline bool ChrCanPassEnemyWall(const CharacterCtrl* character, zk_int8 passageA, zk_int8 passageB) {
    const ChrEnemyWallTest test = ChrEnemyWallTestSlot();
    return test != nullptr ? test(character, passageA, passageB) : true;
}
