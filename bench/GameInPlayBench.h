// A game manager on the game's heaps with every manager of a play over the recording stand-ins, as
// the game manager tests build it: a manual clock, the stand-ins' answers reset and their call log
// off, the physics, map, world and character modules registered.
#pragma once

#include <benchmark/benchmark.h>

#include "Fixtures/GameInPlay.h"
#include "Title/StandIns/StandInControls.h"

namespace GameInPlayBench {

// Runs body(manager, frame) with the game manager in play, then tears everything down. The
// benchmark is skipped with an error when the game manager does not start.
template <class Body>
void RunInPlay(benchmark::State& state, Body body) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* manager = ZKTest::StartGameInPlay(&clock, memory);
    if (manager == nullptr) {
        state.SkipWithError("the game manager did not start");
    } else {
        GameFrameRecord frame;
        body(manager, frame);
    }
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ResetStandInControls();
    AppLog::SetEnabled(true);
    ZKKR::SetClock(nullptr);
}

}  // namespace GameInPlayBench
