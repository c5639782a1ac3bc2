// What the game manager's states ask of the application's sound manager: the main binders and the
// sound parameter tables on the way up and down, the listener (the camera) and the origin shift.
// Each line goes to the game call log, so the state order can be checked, then to the manager,
// when there is one. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

struct SoundManagerGameHooks {
    // RequestMainBanks, right after the resource manager starts.
    static void GameBegins();
    // ReleaseMainBankResources, in the final shutdown.
    static void GameEnds();
    // RegisterMainBanks, while the world systems are built.
    static void WorldBuilt();
    // RequestParamTables.
    static void WorldLoaded();
    // ReleaseParamTables, before the world systems go.
    static void WorldReleased();
    // UnregisterMainBanks, with the world systems.
    static void WorldDestroyed();
    // TranslateSoundScene by the vector's first three floats.
    static void Shift(const zk_float32* vector);
    // SetListener with the camera's matrix.
    static void SetListenerMatrix(const Matrix44& matrix);
};
