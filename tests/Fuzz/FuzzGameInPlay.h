// The game the inputs of a fuzz target share: made once for the whole run on the game's heaps,
// with every manager of a play over the recording stand-ins (a manual clock, the stand-ins'
// answers reset and their call log off), the reflection, resource, physics, map, world and
// character modules named.
#pragma once

#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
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

inline GameManagerImp* Game() {
    static GameManagerImp* game = [] {
        static ZKKR::ZKManualClock clock;
        ZKKR::SetClock(&clock);
        AppLog::SetEnabled(false);
        ResetGameStandInControl();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        plat::havok::testing::Reset();
        ZKRF::RegisterReflectionModule();
        ZKRS::RegisterResourceModule();
        RegisterFrameworkResourceModule();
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
        config.managerFlags = 0xFFC01FF7;
        config.startRecord = GameManagerImp::MakeDefaultStartRecord();
        if (manager == nullptr || !manager->Initialize(config)) std::abort();
        manager->CreatePlay(GameFrameRecord());
        return manager;
    }();
    return game;
}

}  // namespace FuzzGameInPlay
