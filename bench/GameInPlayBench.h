// A game manager on the game's heaps with every manager of a play over the recording stand-ins, as
// the game manager tests build it: a manual clock, the stand-ins' answers reset and their call log
// off, the physics, map, world and character modules registered.
#pragma once

#include <benchmark/benchmark.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterModule.h"
#include "Title/Source/Game/Character/CharacterStandIns.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace GameInPlayBench {

// Runs body(manager, frame) with the game manager in play, then tears everything down. The
// benchmark is skipped with an error when the game manager does not start.
template <class Body>
void RunInPlay(benchmark::State& state, Body body) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    AppLog::SetEnabled(false);
    ResetGameStandInControl();
    ResetChrStandInControl();
    GameCallLog::SetEnabled(false);
    plat::havok::testing::Reset();
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
    AppMemoryManager memory;
    GameManagerImp* manager = nullptr;
    if (memory.CreateHeaps(AppHeapSizeRecord::Game()))
        manager = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
    GameManagerConfig config;
    config.worldExtent = 6000.0f;
    config.managerFlags = 0xFFC01FF7;
    config.startRecord = GameManagerImp::MakeDefaultStartRecord();
    if (manager == nullptr || !manager->Initialize(config)) {
        state.SkipWithError("the game manager did not start");
    } else {
        GameFrameRecord frame;
        manager->CreatePlay(frame);
        body(manager, frame);
    }
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ResetGameStandInControl();
    AppLog::SetEnabled(true);
    ZKKR::SetClock(nullptr);
}

}  // namespace GameInPlayBench
