// Stand-in for: sound
// The sound manager's game hooks as the game manager calls them (logged to the game call log,
// the listener's matrix kept for tests). Delete when the sound system lands.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/GameCallLog.h"

// The sound manager's game hooks.
struct SoundManagerGameHooks {
    static void GameBegins() { GameCallLog::Add("SoundManager", "GameBegins"); }
    static void GameEnds() { GameCallLog::Add("SoundManager", "GameEnds"); }
    static void WorldBuilt() { GameCallLog::Add("SoundManager", "WorldBuilt"); }
    static void WorldLoaded() { GameCallLog::Add("SoundManager", "WorldLoaded"); }
    static void WorldReleased() { GameCallLog::Add("SoundManager", "WorldReleased"); }
    static void WorldDestroyed() { GameCallLog::Add("SoundManager", "WorldDestroyed"); }
    static void Shift(const zk_float32* vector) {
        (void)vector;
        GameCallLog::Add("SoundManager", "Shift");
    }
    // The listener's matrix (the camera's); the last one given is kept for tests.
    static void SetListenerMatrix(const Matrix44& matrix);
    static const Matrix44& GetListenerMatrix();
};
