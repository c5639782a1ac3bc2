// A sound manager on the real sound library over our event-system layer, for the manager's tests:
// a sound system heap of its own, setting files a test gives, a title folder holding the event
// project the settings name, and the commands the manager posts, read off the library's ring while
// the sound thread is kept out of it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/SoundBankWriter.h"
#include "Fixtures/VoiceSyncWriter.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Memory/Memory.h"
#include "Platform/Fmod/FmodTesting.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Game/Sound/SoundLibraryTestSupport.h"

namespace SoundManagerTestSupport {

using SoundLibraryTestSupport::CountCycle;
using SoundLibraryTestSupport::Cycles;

// A manager of the class Base whose setting files the test gives (empty: missing).
template <class Base>
class TestSettingsOf : public Base {
public:
    std::string settings;
    std::vector<zk_uint8> voiceData;
    void LoadSettingFiles(Memory& settingsOut, Memory& voiceOut) override {
        if (!settings.empty()) settingsOut.CopyFrom(settings.data(), settings.size());
        if (!voiceData.empty()) voiceOut.CopyFrom(voiceData.data(), voiceData.size());
    }
};
using TestSoundManager = TestSettingsOf<Sound::SoundManager>;

// One command the manager posted: class, operation and the whole message.
struct Sent {
    zk_uint8 messageClass;
    zk_uint8 operation;
    std::vector<zk_uint8> bytes;
    template <class V>
    V At(zk_uint32 offset) const {
        V value{};
        if (offset + sizeof(V) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(V));
        return value;
    }
    // The name a message carries by address at offset.
    std::string NameAt(zk_uint32 offset) const {
        const char* name = At<const char*>(offset);
        return name != nullptr ? std::string(name) : std::string();
    }
};

// Manager: a sound manager class whose setting files the test gives through settings and voiceData.
template <class Manager>
class SoundManagerFixtureOf : public ::testing::Test {
protected:
    static constexpr zk_size_t kSoundHeapSize = 40u << 20;

    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKLY::RegisterSoundLayerModule();
        FMOD::testing::Reset();
        ZKKR::ZKThread::MarkMainThread();
        ZKKR::SetClock(&clock);
        MakeSoundHeap(kSoundHeapSize);
        manager.settings = "FmodEventFilePath = title:/game.fev\nMainThreadUpdateTime = 0\n";
        manager.voiceData = ZKTest::WriteVoiceSync({{1203, 4567, 2.5f}, {1203, 4568, 1.0f}, {1300, 1, 0.25f}});
        WriteProject();
    }
    void TearDown() override {
        Sound::SetSoundManager(nullptr);
        manager.Finalize();
        ZKLY::Finalize();
        soundHeap.Release();
        ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    void MakeSoundHeap(zk_size_t size) {
        soundHeap.Release();
        void* block = std::malloc(size);
        ASSERT_TRUE(soundHeap.CreateOnBuffer(block, size, "SoundSysHeap"));
        soundHeap.MarkBlockOwned();
    }
    // The event project the settings name: the categories the manager resolves, one event.
    void WriteProject() {
        using SoundBankWriter::FevEvent;
        using SoundBankWriter::FevGroup;
        using SoundBankWriter::FevProject;
        FevEvent step;
        step.name = "step";
        const std::vector<uint8_t> fev = SoundBankWriter::WriteFev(
            {"music", "SE", "Voice"}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
        folder.Write("game.fev", std::string(fev.begin(), fev.end()));
    }
    // Makes the library's manager first, so its cycles are counted from the start.
    void Initialize() {
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = soundHeap.GetAllocator();
        if (ZKLY::LYFmodSoundManager* library = ZKLY::GetLibrarySoundManager())
            library->SetPostUpdateCallback(&CountCycle, nullptr);
        manager.Initialize(&soundHeap, nullptr);
    }
    // Lets the sound thread run n more cycles, the clock moving a frame before each.
    void RunCycles(int n) { SoundLibraryTestSupport::RunCycles(clock, n); }
    // Keeps the sound thread out of its messages while the test posts and reads them.
    void Hold() { ZKLY::GetLibrarySoundManager()->GetUpdateLock().Lock(-1); }
    // Reads every message posted since the last call (the sound thread never sees them) and lets
    // the sound thread go on.
    std::vector<Sent> TakeSent() {
        std::vector<Sent> sent;
        for (std::vector<zk_uint8>& bytes : SoundLibraryTestSupport::TakeMessages())
            sent.push_back(Sent{bytes[6], bytes[7], std::move(bytes)});
        ZKLY::GetLibrarySoundManager()->GetUpdateLock().Unlock();
        return sent;
    }

    ZKKR::ZKManualClock clock{1000000};
    ZKTest::DiskTestFolder folder;
    RegularHeapMemory soundHeap{0};
    Manager manager;
};

class SoundManagerFixture : public SoundManagerFixtureOf<TestSoundManager> {};

// A running sound manager registered as the application's for a scope, for the tests of its
// callers (whose fixtures keep their own clock): a heap of its own, a project of one looping event
// ("Game/g/step") and the voice lengths a test gives. The sound thread's cycles are counted, so
// such a test can wait on its work (SoundLibraryTestSupport::RunCycles on the fixture's clock).
// Manager: a manager class whose setting files the test gives.
template <class Manager>
class RunningSoundManagerOf {
public:
    explicit RunningSoundManagerOf(std::vector<ZKTest::VoiceSyncEntry> voices = {}) {
        ZKRF::RegisterReflectionModule();
        ZKLY::RegisterSoundLayerModule();
        FMOD::testing::Reset();
        constexpr zk_size_t kSize = 40u << 20;
        void* block = std::malloc(kSize);
        if (!soundHeap.CreateOnBuffer(block, kSize, "SoundSysHeap")) return;
        soundHeap.MarkBlockOwned();
        manager.settings = "FmodEventFilePath = title:/game.fev\nMainThreadUpdateTime = 0\n";
        manager.voiceData = ZKTest::WriteVoiceSync(std::move(voices));
        SoundBankWriter::FevEvent step;
        step.name = "step";
        const std::vector<uint8_t> fev = SoundBankWriter::WriteFev(
            {"music", "SE", "Voice"},
            {SoundBankWriter::FevProject{"Game", {SoundBankWriter::FevGroup{"g", {}, {step}, {}}}}});
        folder.Write("game.fev", std::string(fev.begin(), fev.end()));
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = soundHeap.GetAllocator();
        if (ZKLY::LYFmodSoundManager* library = ZKLY::GetLibrarySoundManager())
            library->SetPostUpdateCallback(&CountCycle, nullptr);
        manager.Initialize(&soundHeap, nullptr);
        Sound::SetSoundManager(&manager);
    }
    ~RunningSoundManagerOf() {
        Sound::SetSoundManager(nullptr);
        manager.Finalize();
        ZKLY::Finalize();
        soundHeap.Release();
        FMOD::testing::Reset();
    }
    RunningSoundManagerOf(const RunningSoundManagerOf&) = delete;
    RunningSoundManagerOf& operator=(const RunningSoundManagerOf&) = delete;

    ZKTest::DiskTestFolder folder;
    RegularHeapMemory soundHeap{0};
    Manager manager;
};

using RunningSoundManager = RunningSoundManagerOf<TestSoundManager>;

}  // namespace SoundManagerTestSupport
