// The game the game-world fuzz targets share across their inputs: a game in play on the game's
// heaps over the recording stand-ins (ZKTest::StartGameInPlay), built once, on the first input, and
// kept for the whole run; a failure to start aborts.
#pragma once

#include <cstdlib>

#include "Fixtures/GameInPlay.h"

namespace FuzzGameInPlay {

inline GameManagerImp* Start() {
    static ZKKR::ZKManualClock clock;
    // Kept for the whole run.
    AppMemoryManager* memory = new AppMemoryManager();
    GameManagerImp* manager = ZKTest::StartGameInPlay(&clock, *memory);
    if (manager == nullptr) std::abort();
    return manager;
}

}  // namespace FuzzGameInPlay
