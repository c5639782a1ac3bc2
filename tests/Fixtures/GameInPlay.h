// A game manager in play over the recording stand-ins, as the game-world benchmarks and fuzz
// targets build it: the clock given, the stand-ins' answers reset and their call log off, the
// physics, map, world and character modules registered, the game's heaps made in memory, and a
// game manager with the first scene's flags (or the caller's) through its play creation; effect ids
// no binder holds get one-state effects. Header only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/ChrStandInControl.h"
#include "Fixtures/MapAreasWithoutFiles.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/StandIns/StandInControls.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace ZKTest {

// Every manager of a play.
constexpr zk_uint32 kGameInPlayFlags = 0xFFC01FF7u;

// The physics, map, world and character modules, whose classes a game in play makes.
inline void RegisterGameModules() {
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
}

// Null when the heaps or the game manager do not start (a game manager made stays for the
// caller's DestroyGameManager).
inline GameManagerImp* StartGameInPlay(ZKKR::ZKClock* clock, AppMemoryManager& memory,
                                       zk_uint32 managerFlags = kGameInPlayFlags) {
    ZKKR::SetClock(clock);
    AppLog::SetEnabled(false);
    ResetStandInControls();
    ResetChrStandInControl();
    GameCallLog::SetEnabled(false);
    plat::havok::testing::Reset();
    // The play's effects come from no binder.
    InstallOneStateEffects();
    RegisterGameModules();
    if (!memory.CreateHeaps(AppHeapSizeRecord::Game())) return nullptr;
    auto* manager = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
    GameManagerConfig config;
    config.worldExtent = 6000.0f;
    config.managerFlags = managerFlags;
    config.startRecord = GameManagerImp::MakeDefaultStartRecord();
    config.areaProviders = AreasWithoutFiles();
    if (manager == nullptr || !manager->Initialize(config)) return nullptr;
    manager->CreatePlay(GameFrameRecord());
    // The play's load sets the effect system up before the game runs.
    if (RaveloSfxSystem* effects = manager->GetSfxSystem()) {
        effects->BeginLoad();
        effects->Tick();
    }
    return manager;
}

}  // namespace ZKTest
