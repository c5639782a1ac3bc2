/*
 * Runs a sound manager built from test doubles through its whole life: settings, thread start,
 * timed cycles, stop and teardown. Start waits for the result of the set-up, RequestStop returns
 * only after the thread has torn down, and in between probes run on the sound thread through the
 * post-update and post-sleep callbacks. The doubles note what they were asked in one record, which
 * the tests read after the stop. The last two tests go through Initialize and Finalize and make
 * the set-up fail by holding the event system themselves.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYSoundManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYSoundThreadTest {

using SoundTestDoubles::Record;
using SoundTestDoubles::TestManager;

class LYSoundThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().settings->Clear();
    }
    // The TestManagers are locals of the tests, so they are gone before the allocator, clock and
    // pools they use are taken away here.
    void TearDown() override {
        ZKLY::GetLibraryContext().settings->Clear();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        ZKKR::SetClock(nullptr);
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }
    ZKKR::ZKManualClock clock{1000000};
    Record record;
    TestManager::Parts parts{};
};

TEST_F(LYSoundThreadTest, SettingsGiveTheirDefaultsAndPriorityLevels) {
    TestManager manager(record, parts);
    manager.ReadSettings();
    EXPECT_EQ(manager.GetMessages().GetCapacity(), 0xA0000u);
    EXPECT_EQ(manager.GetCues().GetCapacity(), 10u);
    EXPECT_EQ(manager.GetBanks().GetCapacity(), 10u);
    EXPECT_EQ(manager.GetPriorityLevel(), 4);
    // The default 0x8000 is below the thread floor and is raised to it.
    EXPECT_EQ(manager.GetStackSize(), ZKKR::ZKWin32ThreadHandle::kMinimumStackSize);
    EXPECT_EQ(manager.GetUpdatePeriod(), 16666u);

    struct Case {
        const char16_t* text;
        zk_int32 level;
    };
    // The names must match exactly: a trailing space, lower case or an empty text falls back to
    // level 4, the same as with no setting.
    for (Case c : {Case{u"PRIORITY_HIGHEST", 6}, Case{u"PRIORITY_NORMAL", 3}, Case{u"PRIORITY_LOWER", 1},
                   Case{u"PRIORITY_LOWEST", 0}, Case{u"PRIORITY_NORMAL ", 4}, Case{u"priority_low", 4}, Case{u"", 4}}) {
        EXPECT_EQ(ZKLY::ILYSoundManager::PriorityLevelOf(c.text), c.level);
    }
    ZKLY::GetLibraryContext().settings->Set(u"MainThreadPriority", u"PRIORITY_LOWER");
    ZKLY::GetLibraryContext().settings->Set(u"MessageBuffSize", u"4096");
    ZKLY::GetLibraryContext().settings->Set(u"LYThreadStackSize", u"262144");
    // ReadSettings takes its values from the shared table, so the changes are read into a new
    // manager; 262144 is above the stack floor and stays as given.
    TestManager configured(record, parts);
    configured.ReadSettings();
    EXPECT_EQ(configured.GetPriorityLevel(), 1);
    EXPECT_EQ(configured.GetMessages().GetCapacity(), 4096u);
    EXPECT_EQ(configured.GetStackSize(), 262144u);
}

// A handle has 16 bits of slot index: counts past 0xFFFF from the settings are cut to 0xFFFF.
TEST_F(LYSoundThreadTest, RegistryCountsBeyondTheHandleRangeAreClamped) {
    // Keeping only the low 16 bits of 70000 would leave 4464 slots; the count is limited to 65535
    // instead.
    for (const char16_t* count : {u"70000", u"2147483647"}) {
        ZKLY::GetLibraryContext().settings->Set(u"CueMaxNum", count);
        ZKLY::GetLibraryContext().settings->Set(u"BankSetMaxNum", count);
        TestManager manager(record, parts);
        manager.ReadSettings();
        EXPECT_EQ(manager.GetCues().GetCapacity(), 0xFFFFu);
        EXPECT_EQ(manager.GetBanks().GetCapacity(), 0xFFFFu);
    }
}

// Cycle 1 takes 5 ms, cycle 2 takes 20 ms; the test learns what was slept after each.
struct TimingProbe {
    ZKKR::ZKManualClock* clock;
    // Counts finished cycles; during a callback the running one is cycles + 1.
    std::atomic<int> cycles{0};
    // Plain arrays, written on the sound thread up to cycle 3 and read by the test after the
    // promise is fulfilled, which orders the two.
    zk_uint32 sleepsAfter[3] = {0, 0, 0};
    zk_uint32 lastSleep[3] = {0, 0, 0};
    std::promise<void> done;

    // Moving the clock here stands for the work of the cycle: the manager sees 5 ms gone, then 20
    // ms, with no real waiting.
    static void AfterUpdate(void* self) {
        TimingProbe& probe = *static_cast<TimingProbe*>(self);
        int cycle = probe.cycles.load() + 1;
        if (cycle == 1) probe.clock->AdvanceMilliseconds(5);
        if (cycle == 2) probe.clock->AdvanceMilliseconds(20);
    }
    // Also called after a cycle that did not sleep, which is how cycle 2 gets its entry.
    static void AfterSleep(void* self) {
        TimingProbe& probe = *static_cast<TimingProbe*>(self);
        int cycle = probe.cycles.load() + 1;
        if (cycle <= 3) {
            probe.sleepsAfter[cycle - 1] = probe.clock->GetSleepCount();
            probe.lastSleep[cycle - 1] = probe.clock->GetLastSleepMilliseconds();
        }
        probe.cycles.store(cycle);
        // Reached once, as cycles only grows; a second set_value would throw on the sound thread.
        if (cycle == 3) probe.done.set_value();
    }
};

TEST_F(LYSoundThreadTest, EachCycleSleepsWhatIsLeftOfItsPeriod) {
    TestManager manager(record, parts);
    TimingProbe probe;
    probe.clock = &clock;
    manager.SetPostUpdateCallback(&TimingProbe::AfterUpdate, &probe);
    manager.SetPostSleepCallback(&TimingProbe::AfterSleep, &probe);
    ASSERT_TRUE(manager.Start());
    EXPECT_TRUE(manager.IsInitialised());
    probe.done.get_future().wait();
    // The thread is over when this returns, so record and teardowns can be read without a lock.
    manager.RequestStop();

    // 16,666 - 5,000 = 11,666 us, slept as 12 whole milliseconds; a 20 ms cycle does not sleep.
    EXPECT_EQ(probe.sleepsAfter[0], 1u);
    EXPECT_EQ(probe.lastSleep[0], 12u);
    EXPECT_EQ(probe.sleepsAfter[1], 1u);
    ASSERT_GE(record.cueDts.size(), 3u);
    // dt runs from one cycle's start to the next one's.
    EXPECT_NEAR(record.cueDts[1], 0.017f, 1e-5);
    EXPECT_NEAR(record.cueDts[2], 0.020f, 1e-5);
    EXPECT_EQ(manager.teardowns, 1);
}

// Cycle 1 replaces the clock with one that reads earlier, so that cycle ends before it began.
struct BackwardsProbe {
    ZKKR::ZKManualClock* earlier;
    std::atomic<int> cycles{0};
    zk_uint32 sleepsAfterFirst = 0;
    zk_uint32 lastSleepAfterFirst = 0;
    std::promise<void> done;

    static void AfterUpdate(void* self) {
        BackwardsProbe& probe = *static_cast<BackwardsProbe*>(self);
        if (probe.cycles.load() == 0) ZKKR::SetClock(probe.earlier);
    }
    static void AfterSleep(void* self) {
        BackwardsProbe& probe = *static_cast<BackwardsProbe*>(self);
        const int cycle = probe.cycles.load() + 1;
        if (cycle == 1) {
            probe.sleepsAfterFirst = probe.earlier->GetSleepCount();
            probe.lastSleepAfterFirst = probe.earlier->GetLastSleepMilliseconds();
        }
        probe.cycles.store(cycle);
        if (cycle == 2) probe.done.set_value();
    }
};

TEST_F(LYSoundThreadTest, AClockThatRunsBackwardsCostsACycleNoMoreThanOnePeriod) {
    // Puts the fixture's clock 1000 seconds ahead of the one swapped in, so the first cycle seems
    // to have lasted about -1000 s. The period minus that would be a sleep of over 1000 s, so the
    // elapsed time has to be limited before the sleep is worked out.
    clock.AdvanceMilliseconds(1000000);
    ZKKR::ZKManualClock earlier{1000000};
    TestManager manager(record, parts);
    BackwardsProbe probe;
    probe.earlier = &earlier;
    manager.SetPostUpdateCallback(&BackwardsProbe::AfterUpdate, &probe);
    manager.SetPostSleepCallback(&BackwardsProbe::AfterSleep, &probe);
    ASSERT_TRUE(manager.Start());
    probe.done.get_future().wait();
    manager.RequestStop();
    // The global clock must not go on pointing at earlier, a local that is about to go. The thread
    // has stopped by now, so it does not read the clock during the change.
    ZKKR::SetClock(&clock);

    EXPECT_EQ(probe.sleepsAfterFirst, 1u);
    // 16,666 us rounded up to whole milliseconds is 17.
    EXPECT_LE(probe.lastSleepAfterFirst, 17u) << "at most one period";
    ASSERT_GE(record.cueDts.size(), 2u);
    EXPECT_GE(record.cueDts[1], 0.0f) << "no cycle takes negative time";
}

TEST_F(LYSoundThreadTest, AFailedSetupEndsTheThreadAndStartAnswersFalse) {
    TestManager manager(record, parts);
    manager.failSetup = true;
    EXPECT_FALSE(manager.Start());
    EXPECT_FALSE(manager.IsInitialised());
    // IsRunning tells whether a stop has been asked for, not whether the thread lives: it is still
    // true here after the thread has ended, and in StopProbe it is false while cycles go on.
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_EQ(manager.teardowns, 1);
    EXPECT_FALSE(manager.Start());  // the thread runs once
    manager.RequestStop();
    EXPECT_EQ(manager.teardowns, 1);
    EXPECT_FLOAT_EQ(manager.GetSonicVelocity(), 0.0f);
}

// Releases the cue three cycles after the stop request, from the sound thread.
struct StopProbe {
    TestManager* manager;
    ZKLY::LYHandle cue;
    std::atomic<int> cyclesAfterStop{0};
    static void AfterUpdate(void* self) {
        StopProbe& probe = *static_cast<StopProbe*>(self);
        if (probe.manager->IsRunning()) return;
        // The count equals 3 just once, so later cycles, if there were some, would not release the
        // cue again.
        if (++probe.cyclesAfterStop == 3) probe.manager->GetCues().Release(probe.cue);
    }
};

TEST_F(LYSoundThreadTest, CyclesGoOnAfterTheStopUntilTheLastCueIsGone) {
    TestManager manager(record, parts);
    // Installed before the thread starts; the probe reads its cue only once the stop is asked.
    StopProbe probe{&manager, 0};
    manager.SetPostUpdateCallback(&StopProbe::AfterUpdate, &probe);
    ASSERT_TRUE(manager.Start());
    // The registry is given the address of a local. RequestStop does not return before the cue is
    // released, so the object lives long enough.
    SoundTestDoubles::RecordingCue cue(record);
    probe.cue = manager.GetCues().Add(&cue);
    ASSERT_NE(probe.cue, 0u);
    manager.RequestStop();
    // Exactly 3: the cycle that loses the last cue is the last one, and no fourth follows.
    EXPECT_EQ(probe.cyclesAfterStop.load(), 3);
    EXPECT_EQ(manager.teardowns, 1);
    // The stop request reached the cue and bank managers while the cue kept the thread going.
    EXPECT_EQ(record.Count("cues.message 20 size 12"), 1);
    EXPECT_EQ(record.Count("banks.message 5 size 12"), 1);
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
}

TEST_F(LYSoundThreadTest, LibraryLifecycleFailsCleanlyAndGivesThePoolsBackOnce) {
    ZKTest::DiskTestFolder folder;
    // An unreadable event project: no manager thread, no event system.
    const char missing[] = "FmodEventFilePath = title:/missing.fev\n";
    ZKIO::ZKMemoryInputStream settings(missing, sizeof(missing) - 1);
    EXPECT_FALSE(ZKLY::Initialize(&settings));
    EXPECT_EQ(FMOD::testing::CountCalls("EventSystem_Create"), 0);

    // A set-up that cannot create its event system: Start fails, Finalize still ends it.
    FMOD::EventSystem* taken = nullptr;
    // While the test holds this event system, a second create fails, and with it the manager's
    // set-up.
    ASSERT_EQ(FMOD_EventSystem_Create(&taken), FMOD::kResultOk);
    ZKLY::GetLibraryContext().settings->Clear();
    const char plain[] = "CueMaxNum = 4\n";
    ZKIO::ZKMemoryInputStream plainSettings(plain, sizeof(plain) - 1);
    EXPECT_FALSE(ZKLY::Initialize(&plainSettings));
    ZKLY::LYFmodSoundManager* first = ZKLY::GetLibrarySoundManager();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsRunning());
    EXPECT_FALSE(first->IsInitialised());

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    // Built in a heap block with placement new, because Finalize gives the pool back itself. Both
    // context pointers below name the same pool, so it must be given back once and not once for
    // each pointer.
    void* block = heap->Allocate(sizeof(ZKLY::LYSmallBlockPool));
    ZKLY::LYSmallBlockPool* pool = new (block) ZKLY::LYSmallBlockPool(heap, 1024, 64, 8, 8, 8);
    ZKLY::GetLibraryContext().fmodSmallBlocks = pool;
    ZKLY::GetLibraryContext().persistentSmallBlocks = pool;
    ZKLY::Finalize();
    EXPECT_EQ(ZKLY::GetLibraryContext().fmodSmallBlocks, nullptr);
    EXPECT_EQ(ZKLY::GetLibraryContext().persistentSmallBlocks, nullptr);
    EXPECT_EQ(ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator], nullptr);
    EXPECT_EQ(ZKLY::GetLibraryContext().settings->GetCount(), 0u);
    // The manager was destroyed: without a library allocator none can be made again.
    EXPECT_EQ(ZKLY::GetLibrarySoundManager(), nullptr);
    taken->release();
}

// With the set-up failing the thread has ended, so what Initialize posted stays in the ring.
TEST_F(LYSoundThreadTest, InitializePostsTheDataFilesItCouldRead) {
    ZKTest::DiskTestFolder folder;
    folder.Write("mixer.bin", "MIX");
    folder.Write("multi.bin", "MULTI");
    FMOD::EventSystem* taken = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&taken), FMOD::kResultOk);
    struct Case {
        const char* settings;
        std::vector<std::pair<int, int>> posted;  // class, operation
    };
    // The third case shows that an unreadable mixer file posts nothing, unlike an unreadable RPC
    // file, whose message still goes out.
    const Case cases[] = {
        // An empty RPC path leaves the mixer and multichannel files unread.
        {"FmodMixerDataPath = title:/mixer.bin\nFmodMultiChannnelDataPath = title:/multi.bin\n", {}},
        // An unreadable RPC file still posts its message, with no block.
        {"FmodRPCSettingPath = title:/none.rpc\nFmodMixerDataPath = title:/mixer.bin\n"
         "FmodMultiChannnelDataPath = title:/multi.bin\n",
         {{1, 12}, {2, 36}, {1, 11}, {1, 21}}},
        {"FmodRPCSettingPath = title:/none.rpc\nFmodMixerDataPath = title:/none.mix\n", {{1, 12}}},
    };
    for (const Case& c : cases) {
        // Finalize at the end of a round clears the allocator, so the next round has to set it
        // anew.
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        std::string text = c.settings;
        ZKIO::ZKMemoryInputStream settings(text.data(), static_cast<zk_uint32>(text.size()));
        EXPECT_FALSE(ZKLY::Initialize(&settings)) << c.settings;
        // The ring belongs to the manager and is gone after Finalize, so it is drained before
        // that.
        ZKLY::LYMessageRingBuffer& ring = ZKLY::GetLibrarySoundManager()->GetMessages();
        std::vector<std::pair<int, int>> posted;
        zk_uint8 buffer[ZKLY::kLYMaxMessageSize];
        while (ring.PeekMessageSize() != 0 && ring.ReadMessage(buffer, sizeof(buffer))) {
            // Bytes 6 and 7 of a message hold its class and operation; the block pointer read
            // below starts at byte 8.
            posted.emplace_back(buffer[6], buffer[7]);
            if (buffer[6] == 1 && buffer[7] == 12) {
                EXPECT_EQ(ZKLY::LYReadField<const void*>(buffer, 8), nullptr);
            }
            // The blocks handed over belong to the receiver that never came.
            if (buffer[6] == 1 && (buffer[7] == 11 || buffer[7] == 21)) {
                void* block = ZKLY::LYReadField<void*>(buffer, 8);
                EXPECT_NE(block, nullptr);
                ZKKR::GetAllocatorOf(block)->Free(block);
            }
        }
        EXPECT_EQ(posted, c.posted) << c.settings;
        ZKLY::Finalize();
    }
    // Held until after the last round: with the event system free, the thread would start and
    // empty the ring itself.
    taken->release();
}

}  // namespace LYSoundThreadTest
