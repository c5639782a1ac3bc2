// The game the character and damage fuzz targets run their inputs in: a manual clock, the
// stand-ins' answers reset and their log off, the physics, map, world and character modules
// registered, the game's heaps and a game manager in play. Made once per run and kept to its end.
#pragma once

#include <cstdlib>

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

namespace FuzzGameInPlay {

// Starts the game manager with the manager flags and creates its play; aborts when it does not
// start. Call once per run (the caller keeps the answer).
inline GameManagerImp* Start(zk_uint32 managerFlags) {
    static ZKKR::ZKManualClock clock;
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
    // Kept for the whole run.
    AppMemoryManager* memory = new AppMemoryManager();
    if (!memory->CreateHeaps(AppHeapSizeRecord::Game())) std::abort();
    auto* manager = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
    GameManagerConfig config;
    config.worldExtent = 6000.0f;
    config.managerFlags = managerFlags;
    config.startRecord = GameManagerImp::MakeDefaultStartRecord();
    if (manager == nullptr || !manager->Initialize(config)) std::abort();
    manager->CreatePlay(GameFrameRecord());
    return manager;
}

}  // namespace FuzzGameInPlay
