// The sound library running for the game's sound layer tests: a project of one event
// ("Game/g/step", 100 ms) and a playback side whose running and paused state and parameter tables
// a test sets, registered while the fixture lives. Cues are read back by handle: name, group,
// state and the emitter's position.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Platform/Fmod/FmodTesting.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "tests/Fixtures/SoundBankWriter.h"
#include "Title/Game/Sound/SoundLibraryTestSupport.h"

namespace SoundPlaybackTestSupport {

// The sound manager's playback side as a test sets it.
class TestPlayback : public Sound::SoundPlayback {
public:
    bool IsRunning() const override { return running; }
    bool IsPaused() const override { return paused; }
    zk_float32 GetDistanceScale() const override { return 1.0f; }
    ResourceObject* GetParamTable(zk_uint32 slot) const override { return slot < 4 ? tables[slot] : nullptr; }

    bool running = true;
    bool paused = false;
    ResourceObject* tables[4] = {};
};

using SoundLibraryTestSupport::CountCycle;
using SoundLibraryTestSupport::Cycles;

// Holding the library's update lock keeps the sound thread from its next cycle (binding, starting
// or releasing cues), so what the main thread created stays as it was made. A fixture's teardown
// thaws a library a failed assertion left frozen.
class LibraryHold {
public:
    void Freeze() {
        ZKLY::GetLibrarySoundManager()->GetUpdateLock().Lock(-1);
        frozen = true;
    }
    void Thaw() {
        if (!frozen) return;
        frozen = false;
        ZKLY::GetLibrarySoundManager()->GetUpdateLock().Unlock();
    }

    bool frozen = false;
};

// The library's set-up and teardown around a test (Start starts it) and the playback registered
// meanwhile; fixtures of other kinds own one.
class SoundLibrary : public LibraryHold {
public:
    // ownClock false: the test's fixture keeps its own clock (RunCycles then waits on nothing).
    void SetUp(bool ownClock = true) {
        this->ownClock = ownClock;
        ZKRF::RegisterReflectionModule();
        ZKLY::RegisterSoundLayerModule();
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        if (ownClock) ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        Sound::SetSoundPlayback(&playback);
    }
    void TearDown() {
        Thaw();
        Sound::SetSoundPlayback(nullptr);
        ZKLY::Finalize();
        SoundTestDoubles::RemovePools();
        if (ownClock) ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    // waitForProject false: returns once the library has started, the project's pack still
    // loading (for fixtures whose clock does not move; cues that check their event then fail).
    bool Start(bool waitForProject = true) {
        SoundBankWriter::FevEvent step;
        step.name = "step";
        step.lengthMs = 100;
        step.soundBank = "steps";
        step.soundName = "stone";
        const std::vector<uint8_t> fev = SoundBankWriter::WriteFev(
            {"sfx"}, {SoundBankWriter::FevProject{"Game", {SoundBankWriter::FevGroup{"g", {}, {step}, {}}}}});
        folder.Write("game.fev", std::string(fev.begin(), fev.end()));
        const std::string text = "FmodEventFilePath = title:/game.fev\nMainThreadUpdateTime = 0\n";
        ZKIO::ZKMemoryInputStream settings(text.data(), static_cast<zk_uint32>(text.size()));
        ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
        if (manager == nullptr) return false;
        manager->SetPostUpdateCallback(&CountCycle, nullptr);
        if (!ZKLY::Initialize(&settings)) return false;
        if (!waitForProject) return true;
        // The project's pack loads on the sound thread; cues that check their event need it.
        for (int i = 0; i < 600 && !ProjectLoaded(); ++i) RunCycles(1);
        return ProjectLoaded();
    }
    static bool ProjectLoaded() {
        ZKLY::LYBankManager& banks = ZKLY::GetLibrarySoundManager()->GetBanks();
        bool loaded = false;
        banks.GetLock().Lock(-1);
        for (zk_uint32 handle : banks.GetLiveHandles()) {
            ZKLY::ILYBankPack* pack = banks.Get(handle);
            loaded = loaded || (pack != nullptr && pack->GetState() == ZKLY::ILYBankPack::kLoaded);
        }
        banks.GetLock().Unlock();
        return loaded;
    }
    // Lets the sound thread run n more cycles, the clock moving a frame before each.
    void RunCycles(int n) { SoundLibraryTestSupport::RunCycles(clock, n); }

    // Takes every message posted since the last call, while frozen (the sound thread never sees
    // them): the cue commands' operations and handles, in order.
    struct CueCommand {
        zk_uint8 operation;
        zk_uint32 cue;
        bool operator==(const CueCommand& o) const { return operation == o.operation && cue == o.cue; }
    };
    static std::vector<CueCommand> TakeCueCommands() {
        std::vector<CueCommand> commands;
        for (const std::vector<zk_uint8>& bytes : SoundLibraryTestSupport::TakeMessages()) {
            zk_uint32 cue = 0;
            if (bytes.size() >= 12) std::memcpy(&cue, bytes.data() + 8, sizeof cue);
            if (bytes[6] == ZKLY::kLYClassCue) commands.push_back(CueCommand{bytes[7], cue});
        }
        return commands;
    }
    // The live cues' handles, in the order they were made.
    static std::vector<zk_uint32> LiveCues() {
        ZKLY::LYCueManager& cues = ZKLY::GetLibrarySoundManager()->GetCues();
        cues.GetLock().Lock(-1);
        std::vector<zk_uint32> handles(cues.GetLiveHandles().begin(), cues.GetLiveHandles().end());
        cues.GetLock().Unlock();
        return handles;
    }

    struct CueView {
        bool exists = false;
        std::string name;
        zk_uint32 group = 0;
    };
    static CueView Cue(zk_uint32 handle) {
        CueView view;
        ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
        if (manager == nullptr) return view;
        ZKLY::LYCueManager& cues = manager->GetCues();
        cues.GetLock().Lock(-1);
        if (ZKLY::ILYCue* cue = cues.Get(handle)) {
            view.exists = true;
            view.name = cue->GetName();
            view.group = cue->GetGroup();
        }
        cues.GetLock().Unlock();
        return view;
    }
    // The emitter's position; (-1, -1, -1) when the handle does not resolve.
    static ZKLY::LYVector3 EmitterPosition(zk_uint32 handle) {
        ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
        ZKLY::ILYEmitter* emitter = manager != nullptr ? manager->GetPanner().Get(handle) : nullptr;
        return emitter != nullptr ? *emitter->GetPosition() : ZKLY::LYVector3{-1.0f, -1.0f, -1.0f};
    }

    ZKTest::DiskTestFolder folder;
    ZKKR::ZKManualClock clock{1000000};
    bool ownClock = true;
    TestPlayback playback;
};

// The library set up (not started) for a scope, in a test whose fixture keeps its own clock (or
// not); Down ends it early.
class ScopedSoundLibrary : public SoundLibrary {
public:
    explicit ScopedSoundLibrary(bool ownClock = false) { SetUp(ownClock); }
    ~ScopedSoundLibrary() { Down(); }
    ScopedSoundLibrary(const ScopedSoundLibrary&) = delete;
    ScopedSoundLibrary& operator=(const ScopedSoundLibrary&) = delete;
    void Down() {
        if (!m_up) return;
        m_up = false;
        TearDown();
    }

private:
    bool m_up = true;
};

// The cues played on the running library while it lives, for the tests of the sound layer's
// callers: the sound thread is held, so no cue is released before the test reads it.
class HeardSounds {
public:
    struct Played {
        std::string name;
        zk_uint32 group;
    };
    HeardSounds() {
        if (library.Start(false)) library.Freeze();
    }
    // Whether the library started (and its sound thread is held).
    bool IsHeld() const { return library.frozen; }
    // Forgets the cues played so far. Like every read, it empties the library's ring, which the
    // held sound thread never does.
    void Clear() {
        SoundLibrary::TakeCueCommands();
        const std::vector<zk_uint32> cues = SoundLibrary::LiveCues();
        m_heard.insert(cues.begin(), cues.end());
    }
    // The cues played since the last Clear, in the order of their handles (the order they were
    // made in, while no cue is released).
    std::vector<Played> Sounds() const {
        SoundLibrary::TakeCueCommands();
        std::vector<zk_uint32> cues = SoundLibrary::LiveCues();
        std::sort(cues.begin(), cues.end());
        std::vector<Played> played;
        for (zk_uint32 cue : cues)
            if (m_heard.count(cue) == 0)
                played.push_back(Played{SoundLibrary::Cue(cue).name, SoundLibrary::Cue(cue).group});
        return played;
    }
    ScopedSoundLibrary library;

private:
    std::set<zk_uint32> m_heard;
};

// The library set up (not started) around each test.
class SoundPlaybackTest : public ::testing::Test, public SoundLibrary {
protected:
    void SetUp() override { SoundLibrary::SetUp(); }
    void TearDown() override { SoundLibrary::TearDown(); }
};

}  // namespace SoundPlaybackTestSupport
