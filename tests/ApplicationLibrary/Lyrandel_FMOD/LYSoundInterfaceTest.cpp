/*
 * Drives the library through its free functions and cue handles, against a test double of the FMOD
 * layer. Calls that need the sound thread post messages into a ring; the thread takes them up in
 * its cycles, so the tests advance a manual clock and wait for counted cycles before reading such
 * results. Start writes an event project into a test folder and initialises the library on it. The
 * tests cover three situations: not initialised, running with projects and banks loaded at run
 * time, and a full pass from PlayCue3D to the samples that come out.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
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
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"
#include "tests/Fixtures/SoundBankWriter.h"

namespace LYSoundInterfaceTest {

// Counts the sound thread's cycles, so the test waits on work done rather than on time.
std::atomic<int> g_cycles{0};
// Runs on the sound thread, hence the atomic. The count is not reset between tests, so it is only
// meaningful as a difference.
void CountCycle(void*) { g_cycles.fetch_add(1); }

class LYSoundInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKLY::RegisterSoundLayerModule();
        // The layer, the pools, the clock and the allocators have to be in place before the first
        // GetLibrarySoundManager call, which makes the manager from the library allocator.
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        ZKLY::GetLibraryContext().settings->Clear();
    }
    void TearDown() override {
        // Comes first because it ends the sound thread, which uses the pools and the clock taken
        // away below. A test that has called Finalize itself gets a second call here.
        ZKLY::Finalize();
        SoundTestDoubles::RemovePools();
        ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    // Starts the library on a project of two events in a test folder.
    bool Start(ZKTest::DiskTestFolder& folder, const std::string& extra = "") {
        using SoundBankWriter::FevEvent;
        using SoundBankWriter::FevGroup;
        using SoundBankWriter::FevProject;
        FevEvent step;
        step.name = "step";
        step.lengthMs = 100;
        step.soundBank = "steps";
        step.soundName = "stone";
        FevEvent wind;
        wind.name = "wind";
        const std::vector<uint8_t> fev =
            SoundBankWriter::WriteFev({"sfx"}, {FevProject{"Game", {FevGroup{"g", {}, {step, wind}, {}}}}});
        folder.Write("game.fev", std::string(fev.begin(), fev.end()));
        std::string text = "FmodEventFilePath = title:/game.fev\nMainThreadUpdateTime = 0\n" + extra;
        ZKIO::ZKMemoryInputStream settings(text.data(), static_cast<zk_uint32>(text.size()));
        ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
        if (manager == nullptr) return false;
        // Installed before Initialize starts the thread, so no cycle goes uncounted.
        manager->SetPostUpdateCallback(&CountCycle, nullptr);
        return ZKLY::Initialize(&settings);
    }
    // Lets the sound thread run n more cycles, the clock moving a frame before each.
    void RunCycles(int n) {
        // Needs a running sound thread: the wait below has no time limit, so after Finalize or a
        // failed Start it would not return.
        for (int i = 0; i < n; ++i) {
            const int target = g_cycles.load() + 1;
            clock.Advance(16667);
            while (g_cycles.load() < target) std::this_thread::yield();
        }
    }
    ZKKR::ZKManualClock clock{1000000};
};

TEST_F(LYSoundInterfaceTest, BeforeInitializeEveryCallAnswersItsFixedValue) {
    ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
    ASSERT_NE(manager, nullptr);
    manager->ReadSettings();  // a ring, so that what may post can
    ZKLY::LYVector3 at{1, 2, 3};
    EXPECT_TRUE(ZKLY::CreateCue("sfx/step", ZKLY::LYCueParams()).IsEmpty());
    EXPECT_TRUE(ZKLY::PlayCue3D("sfx/step", at, ZKLY::LYCueParams()).IsEmpty());
    EXPECT_FALSE(ZKLY::HasOutputDevice()) << "no system to ask";
    EXPECT_FALSE(ZKLY::StopAllCues());
    EXPECT_FALSE(ZKLY::SetMasterVolume(0.5f));
    EXPECT_FALSE(ZKLY::AddUserCategory("music", 1));
    EXPECT_EQ(ZKLY::FindCategoryId("master"), 0xFFFF);
    EXPECT_EQ(ZKLY::FindUserCategoryId("music"), 0xFFFF);
    EXPECT_FLOAT_EQ(ZKLY::GetHdrTopDb(), 0.0f);
    EXPECT_FLOAT_EQ(ZKLY::GetSonicVelocity(), 0.0f);
    // 2 is the answer of the project calls while the library is not running; the next test gets
    // other codes from the same calls.
    EXPECT_EQ(ZKLY::GetProjectState("Game"), 2);
    EXPECT_EQ(ZKLY::LoadProject("x", 1, "Game", true, nullptr, 0), 2);
    EXPECT_EQ(ZKLY::UnloadProject("Game", false), 2);
    ZKLY::LYSoundBankRecord record;
    record.name = "bank";
    EXPECT_EQ(ZKLY::LoadSoundBank(3, record, 0), 0u);
    EXPECT_FALSE(ZKLY::SetProjectCallback(nullptr, nullptr));
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), 0u) << "nothing was posted";
    // The stream channels are the online layer's: they post whether or not the library runs.
    EXPECT_TRUE(ZKLY::CreateStreamChannels(2, nullptr));
    EXPECT_TRUE(ZKLY::SetStreamChannelVolume(0.5f));
    EXPECT_TRUE(ZKLY::ReleaseStreamChannels(nullptr));
    EXPECT_NE(manager->GetMessages().GetUsedSize(), 0u);

    // Handles: an empty one posts nothing, a stale one reads as stopped.
    const zk_uint32 used = manager->GetMessages().GetUsedSize();
    ZKLY::LYSoundHandle empty;
    EXPECT_FALSE(empty.Play());
    EXPECT_FALSE(empty.Stop());
    EXPECT_FALSE(empty.SetPaused(true));
    EXPECT_FALSE(empty.SetVolume(1.0f));
    EXPECT_FALSE(empty.SetParameter(1, 1.0f));
    EXPECT_FALSE(empty.SetPosition(1, 2, 3));
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), used);
    EXPECT_TRUE(empty.IsStopped());
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(empty.GetParameterIndex("p"), 0xFFFF);
    // A non-zero handle for which no cue was made. It is not empty, but its lookup finds nothing,
    // so it reads as stopped and not loaded, and asking for a parameter gives 0xFFFF, even with a
    // null name.
    ZKLY::LYSoundHandle stale{0x50001u, 0};
    EXPECT_TRUE(stale.IsStopped());
    EXPECT_FALSE(stale.IsLoaded());
    EXPECT_EQ(stale.GetParameterIndex(nullptr), 0xFFFF);

    ZKLY::LYNameBuffer name;
    name = "abc";
    EXPECT_STREQ(name.bytes, "abc");
    name = nullptr;
    EXPECT_STREQ(name.bytes, "abc") << "a null name leaves the buffer";
    const std::string longName(300, 'n');
    name = longName.c_str();
    // The name takes up all 256 bytes, so a string comparison would run past the buffer; the bytes
    // are compared instead.
    EXPECT_EQ(std::memcmp(name.bytes, longName.data(), 256), 0) << "256 bytes, no terminator";
    name.Clear();
    for (char c : name.bytes) ASSERT_EQ(c, 0);

    // The manager that never ran goes with Finalize: the next call makes a fresh one.
    ZKLY::Finalize();
    // Finalize clears the library allocator, and without it no new manager can be made.
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
    ZKLY::LYFmodSoundManager* fresh = ZKLY::GetLibrarySoundManager();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetMessages().GetCapacity(), 0u) << "a new manager, its ring not yet sized";
}

TEST_F(LYSoundInterfaceTest, ARunningLibraryAnswersProjectsBanksAndCategories) {
    ZKTest::DiskTestFolder folder;
    ASSERT_TRUE(Start(folder));
    ZKLY::LYFmodSoundManager* manager = ZKLY::GetLibrarySoundManager();
    // Straight after Start the driver count may not be known yet, so a count of 0 is accepted as
    // well. After two cycles the device must be there.
    EXPECT_TRUE(ZKLY::HasOutputDevice() || manager->GetDriverCount() == 0);
    RunCycles(2);
    EXPECT_TRUE(ZKLY::HasOutputDevice()) << "the layer has one driver";
    EXPECT_EQ(ZKLY::GetProjectState("Game"), 0);
    // 0 is a loaded project, 3 a name the library does not know; 5 below is a load that was posted
    // and not yet carried out.
    EXPECT_EQ(ZKLY::GetProjectState("Town"), 3);
    EXPECT_EQ(ZKLY::LoadProject("x", 1, "Game", false, nullptr, 0), 1) << "loaded already";

    // Holding the update lock keeps the sound thread out of its messages while the test looks.
    ZKKR::ZKPlainLightMutex& lock = manager->GetUpdateLock();
    lock.Lock(-1);
    const zk_uint32 before = manager->GetMessages().GetUsedSize();
    EXPECT_FALSE(ZKLY::SetCueGroupPaused(0xFFFFFFFFu, true));
    EXPECT_FALSE(ZKLY::StopCueGroup(0xFFFFFFFFu));
    EXPECT_FALSE(ZKLY::RemoveUserCategory(0xFFFF));
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), before);
    EXPECT_TRUE(ZKLY::AddUserCategory("music", 7));
    // A user category's id is 1000 plus the number it was added with, 1000 + 7 here, and it can be
    // found with no cycle in between.
    EXPECT_EQ(ZKLY::FindUserCategoryId("music"), 1007);

    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent bell;
    bell.name = "bell";
    const std::vector<uint8_t> town = SoundBankWriter::WriteFev({}, {FevProject{"Town", {FevGroup{"t", {}, {bell}, {}}}}});
    EXPECT_EQ(ZKLY::LoadProject(town.data(), static_cast<zk_uint32>(town.size()), "Town", true, nullptr, 0), 0);
    EXPECT_EQ(ZKLY::GetProjectState("Town"), 5) << "posted, not yet loaded";
    // The name is taken as soon as the load is posted, so a repeat is answered with 1 before the
    // first one has run.
    EXPECT_EQ(ZKLY::LoadProject(town.data(), static_cast<zk_uint32>(town.size()), "Town", true, nullptr, 0), 1);

    // A sound bank: a bad record keeps its name counted as streamed; a streamed name gets nothing.
    const char junk[4] = {'X', 'Y', 'Z', 0};
    ZKLY::LYSoundBankRecord record;
    record.data = const_cast<char*>(junk);
    record.size = sizeof(junk);
    record.name = "voices";
    EXPECT_EQ(ZKLY::LoadSoundBank(9, record, 0), 0u);
    EXPECT_TRUE(manager->HasStreamName("voices"));
    const std::vector<uint8_t> fsb = SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"hello"}});
    record.data = const_cast<uint8_t*>(fsb.data());
    record.size = static_cast<zk_uint32>(fsb.size());
    // The data is valid this time; only the name left behind by the bad record stands in the way,
    // as voices2 shows.
    EXPECT_EQ(ZKLY::LoadSoundBank(9, record, 0), 0u) << "the name is streamed already";
    record.name = "voices2";
    EXPECT_NE(ZKLY::LoadSoundBank(9, record, 0), 0u);
    lock.Unlock();

    RunCycles(3);
    EXPECT_EQ(ZKLY::GetProjectState("Town"), 0) << "the deferred load is done";

    // A project file loaded at run time, read through the file system and the file callbacks.
    FevEvent gate;
    gate.name = "gate";
    const std::vector<uint8_t> keep = SoundBankWriter::WriteFev({}, {FevProject{"Keep", {FevGroup{"k", {}, {gate}, {}}}}});
    folder.Write("keep.fev", std::string(keep.begin(), keep.end()));
    lock.Lock(-1);
    // Unlike the posted load above, this one is finished when the call returns, so the state reads
    // 0 with no cycles run for it. The lock keeps the sound thread out meanwhile.
    EXPECT_TRUE(manager->LoadProjectFile("title:/keep.fev"));
    EXPECT_FALSE(manager->LoadProjectFile(u"title:/none.fev"));
    lock.Unlock();
    EXPECT_EQ(ZKLY::GetProjectState("Keep"), 0);
    // The project was written as Keep: the path is matched without regard to case.
    EXPECT_EQ(manager->GetEventCount("keep/k"), 1u);
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);
    EXPECT_EQ(ZKLY::UnloadProject("Town", false), 0);
    EXPECT_EQ(ZKLY::UnloadProject("Nowhere", false), 6);
    EXPECT_TRUE(ZKLY::UnloadSoundBank(9));
    RunCycles(3);
}

TEST_F(LYSoundInterfaceTest, EndToEndACuePlaysItsEventUntilItFinishesAndIsReleased) {
    ZKTest::DiskTestFolder folder;
    // Set after the Reset in SetUp and before Start, which creates the event system that plays
    // into this buffer.
    FMOD::testing::SetOutput(FMOD::testing::Output::Buffer, 48000, 2);
    ASSERT_TRUE(Start(folder));
    // The event's sound: 2000 mono frames at the output's rate, three updates' worth, none zero.
    std::vector<int16_t> pcm(2000);
    // Gives 100, -101, 102 and so on to -2099. No value repeats, so a lost, doubled or shifted
    // frame shows up in the comparison below.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i % 2 == 0 ? 1 : -1) * static_cast<int>(100 + i));
    // The event asks for stone in bank steps. With wood, which has no samples, in front, picking
    // the first sound instead of the named one would come out as silence.
    const std::vector<uint8_t> fsb = SoundBankWriter::WriteFsb({{"wood", 48000, 0, {}}, {"stone", 48000, 0, pcm}});
    ZKLY::LYSoundBankRecord record;
    record.data = const_cast<uint8_t*>(fsb.data());
    record.size = static_cast<zk_uint32>(fsb.size());
    record.name = "steps";
    ASSERT_NE(ZKLY::LoadSoundBank(3, record, 0), 0u);
    RunCycles(2);
    ASSERT_EQ(FMOD::testing::CountCalls("EventSystem::preloadFSB steps"), 1);
    const std::vector<float> before = FMOD::testing::OutputSamples();
    for (float sample : before) ASSERT_EQ(sample, 0.0f) << "nothing plays before the cue";

    ZKLY::LYVector3 at{3, 0, 4};
    const ZKLY::LYSoundHandle handle = ZKLY::PlayCue3D("Game/g/step", at, ZKLY::LYCueParams());
    ASSERT_FALSE(handle.IsEmpty());
    // The sound lasts 2000 / 48000 s, about 42 ms or 2.5 steps of the clock. The limit of 60
    // cycles makes a cue that never stops fail the test instead of hanging it.
    for (int i = 0; i < 60 && !handle.IsStopped(); ++i) RunCycles(1);
    RunCycles(4);
    EXPECT_TRUE(handle.IsStopped());
    // The finished cue was released by the sound thread, its instance given back to the layer.
    EXPECT_EQ(ZKLY::GetLibrarySoundManager()->GetCues().GetLiveCount(), 0u);
    EXPECT_EQ(FMOD::testing::StartedEvents(), 0);
    // Called here so that the teardown's calls are in the log too.
    ZKLY::Finalize();

    // The cue's event in the layer's log: started, placed, finished, then released (unmuted, its
    // data given back to its group and its callback cleared), and at last the event system
    // released by the teardown, in that order.
    const std::vector<std::string> log = FMOD::testing::CallLog();
    const char* const wanted[] = {"Event::start",          "Event::set3DAttributes",    "Event::callback 4",
                                  "Event::setMute 0",      "EventGroup::freeEventData", "Event::setCallback null",
                                  "EventSystem::release"};
    // Looks for the wanted calls as a subsequence: other calls may stand between them, and the
    // search goes on from the last match, so a call that came too early is reported as well as a
    // missing one.
    size_t next = 0;
    for (const char* call : wanted) {
        while (next < log.size() && log[next] != call) ++next;
        EXPECT_LT(next, log.size()) << call << " missing or out of order";
    }

    // The buffer output holds the sound's frames once, on both speakers, and silence around them.
    const std::vector<float> samples = FMOD::testing::OutputSamples();
    ASSERT_EQ(samples.size(), FMOD::testing::OutputFrames() * 2);
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f) ++first;
    ASSERT_LT(first, samples.size()) << "the event made no sound";
    // Samples are interleaved by speaker, so an even index means both speakers begin in the same
    // frame.
    ASSERT_EQ(first % 2, 0u);
    ASSERT_LE(first + pcm.size() * 2, samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Dividing a 16-bit value by 32768 is exact in a float (100 gives 0.0030517578125), so the
        // samples are compared for equality. The cue sits at (3, 0, 4), yet both speakers carry
        // the full value.
        const float expected = static_cast<float>(pcm[i]) / 32768.0f;
        ASSERT_EQ(samples[first + 2 * i], expected) << "frame " << i;
        ASSERT_EQ(samples[first + 2 * i + 1], expected) << "frame " << i;
    }
    for (size_t i = first + pcm.size() * 2; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
}

}  // namespace LYSoundInterfaceTest
