// What the game manager tests share: the process heaps of the game, a manual clock, the
// stand-ins' call log switched on and their answers reset, a frame-record builder, helpers
// that cut the log into the part a test compares, and the whole application around its game
// manager.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Fixtures/FakeTitleOperator.h"
#include "Fixtures/MapAreasWithoutFiles.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Platform/Havok/HavokTesting.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Source/Game/FaceGen/FaceGenModule.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/StandIns/StandInControls.h"

namespace GameTestSupport {

typedef std::vector<std::string> Lines;

// A frame record of the frame time.
inline GameFrameRecord Frame(zk_float32 frameTime) {
    GameFrameRecord frame;
    frame.frameTime = frameTime;
    return frame;
}

// The log lines from the first equal to first up to and including the first equal to last
// after it (empty when first is missing; up to the end when last is).
inline Lines Slice(const Lines& lines, const std::string& first, const std::string& last) {
    auto begin = std::find(lines.begin(), lines.end(), first);
    if (begin == lines.end()) return {};
    auto end = std::find(begin, lines.end(), last);
    return Lines(begin, end == lines.end() ? end : end + 1);
}

inline bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Logs the configuration's callbacks under "Callback".
class CallbackTarget {
public:
    void WorldBuilt() { GameCallLog::Add("Callback", "WorldBuilt"); }
    void PlayCreated() { GameCallLog::Add("Callback", "PlayCreated"); }
    void WorldLeft() { GameCallLog::Add("Callback", "WorldLeft"); }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKKR::SetClock(&clock);
        AppLog::SetEnabled(false);
        ResetStandInControls();
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
        plat::havok::testing::Reset();
        // Face binders build their contents as in the game.
        RegisterTitleFaceGenModule();
        // The effects the tests create come from no binder.
        ZKTest::InstallOneStateEffects();
        ASSERT_TRUE(memory.CreateHeaps(AppHeapSizeRecord::Game()));
    }
    void TearDown() override {
        DestroyGameManager(GetGlobalHeapAllocator());
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
        ResetStandInControls();
        AppFgContentHooks::SetOps(nullptr);
        memory.ReleaseHeaps();
        AppLog::SetEnabled(true);
        ZKKR::SetClock(nullptr);
        ZKTest::RemoveOneStateEffects();
    }

    // The configuration of the flags with the three callbacks of target (on the global heap).
    GameManagerConfig Config(zk_uint32 flags) {
        GameManagerConfig config;
        config.worldExtent = 6000.0f;
        config.managerFlags = flags;
        config.startRecord = GameManagerImp::MakeDefaultStartRecord();
        config.startValue = 2;
        config.areaProviders = ZKTest::AreasWithoutFiles();
        ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
        config.worldBuilt = NewGameManagerCallback(global, &target, &CallbackTarget::WorldBuilt);
        config.playCreated = NewGameManagerCallback(global, &target, &CallbackTarget::PlayCreated);
        config.worldLeft = NewGameManagerCallback(global, &target, &CallbackTarget::WorldLeft);
        return config;
    }

    // Creates the single game manager and initialises it with the flags.
    GameManagerImp* Start(zk_uint32 flags) {
        GameManagerImp* manager = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
        if (manager && !manager->Initialize(Config(flags))) return nullptr;
        return manager;
    }

    // Started with every subsystem flag, its play created at frame 0 and its effect system set
    // up as the play's load does: the game as a character or world test needs it in play; null
    // when it does not initialise.
    GameManagerImp* StartInPlay() {
        GameManagerImp* manager = Start(0xFFC01FF7);
        if (manager == nullptr) return nullptr;
        manager->CreatePlay(Frame(0.0f));
        if (RaveloSfxSystem* effects = manager->GetSfxSystem()) {
            effects->BeginLoad();
            effects->Tick();
        }
        return manager;
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    CallbackTarget target;
};

// The application with its first scene and the game manager it creates; the stand-ins' call log
// is on and their answers reset (so the title flow asks for no play unless a test calls
// TitleStartsPlay).
class GameAppTest : public AppTestSupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetStandInControls();
        RegisterTitleFaceGenModule();
        ZKTest::InstallOneStateEffects();
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    void TearDown() override {
        Stop();
        fakeTitle.reset();
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
        ResetStandInControls();
        AppFgContentHooks::SetOps(nullptr);
        AppTest::TearDown();
        ZKTest::RemoveOneStateEffects();
    }
    GameManagerImp* Game() const { return static_cast<GameManagerImp*>(GetGameManager()); }
    // From here on every title the game makes asks for the play once at the title, as a player's
    // "start" would.
    void TitleStartsPlay() { fakeTitle.emplace(); }
    // Runs application frames 16 ms apart until done() or the bound; answers whether done() held.
    // Each frame's file reads end before the next frame, as on the game's virtual clock, so how
    // many frames a load takes does not depend on how fast the loader thread runs beside them.
    template <class Done>
    bool RunFrames(zk_int32 bound, Done done) {
        for (zk_int32 i = 0; i < bound && !done(); ++i) {
            clock.AdvanceMilliseconds(16);
            app->Idle();
            Pump();
            if (app && !DrainLoader(app->GetFileLoadingServiceObject())) return false;
        }
        return done();
    }

private:
    std::optional<ZKTest::ScopedFakeTitleOperator> fakeTitle;
};

}  // namespace GameTestSupport
