/*
 * Runs the manager's set-up against the FMOD test layer and checks what arrived there through its
 * call log, observed values and live object counts. Settings go into the library context's table
 * first, then ReadSettings and Setup run on the test's own thread, and Teardown ends the manager.
 * Layer, clock, pools and settings table are global state, so the fixture prepares them before a
 * test and clears them afterwards. A failure or driver value to be injected must be placed after
 * the latest layer reset and before Setup, or the reset drops it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStaticObjOctree.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"
#include "tests/Fixtures/SoundBankWriter.h"

namespace LYFmodSetupTest {

// Lifts Setup and Teardown into the public section, so a test can run them directly and look at
// the manager between the two.
class Manager : public ZKLY::LYFmodSoundManager {
public:
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

typedef std::vector<std::pair<std::u16string, std::u16string>> Settings;

class LYFmodSetupTest : public ::testing::Test {
protected:
    // Builds no manager, which leaves a test room to add categories or inject failures before
    // Begin runs the set-up.
    void SetUp() override {
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().settings->Clear();
    }
    void TearDown() override {
        // Comes first so that the manager is torn down and deleted while its pools, allocator slot
        // and clock are still in place. It does nothing if the test has already ended its manager.
        End();
        SoundTestDoubles::RemovePools();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        ZKLY::GetLibraryContext().settings->Clear();
        ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    // A manager set up on the test's thread from the settings given; the layer is reset only
    // after an earlier manager, so what a test injected first holds.
    bool Begin(const Settings& settings) {
        if (manager != nullptr) {
            End();
            FMOD::testing::Reset();
        }
        // Without this a setting from an earlier Begin would carry over: UseProfiler from the
        // first case below would still be set in the second, which expects init flags 0 and not
        // 32.
        ZKLY::GetLibraryContext().settings->Clear();
        for (const auto& entry : settings) {
            ZKLY::GetLibraryContext().settings->Set(entry.first.c_str(), entry.second.c_str());
        }
        // Stored in the member before Setup runs, so a manager whose set-up fails is still ended
        // by End or TearDown.
        manager = new Manager();
        manager->ReadSettings();
        return manager->Setup();
    }
    void End() {
        if (manager == nullptr) return;
        manager->Teardown();
        delete manager;
        manager = nullptr;
    }
    // The call may be given by name alone, as "EventSystem::init", or with its arguments, as
    // "EventSystem::init 10 32".
    static bool Logged(const std::string& call) { return FMOD::testing::CountCalls(call) > 0; }

    // Handed to the library by address, so TearDown takes it back before the fixture goes. Its
    // time stands still unless a test moves it.
    ZKKR::ZKManualClock clock{1000000};
    // Null means there is no manager to end. A test that deletes the manager itself must set this
    // back to null.
    Manager* manager = nullptr;
};

TEST_F(LYFmodSetupTest, SettingsMapOntoTheLayersCalls) {
    struct Case {
        Settings settings;
        unsigned int debugLevel;
        int output;
        const char* initCall;
    };
    // Levels 2, 3 and 4 become the single bits 2, 4 and 8, while 7 becomes 0xFF. WindowsAPI 2
    // gives output 6, 1 gives 8, and 5 or no setting gives 0. The first init argument is
    // CueMaxNum, 10 when absent, and the second is 32 with the profiler on.
    const Case cases[] = {
        {{{u"FmodDebugLogLevel", u"4"}, {u"WindowsAPI", u"2"}, {u"UseProfiler", u"true"}}, 8, 6,
         "EventSystem::init 10 32"},
        {{{u"FmodDebugLogLevel", u"2"}, {u"WindowsAPI", u"1"}, {u"CueMaxNum", u"7"}}, 2, 8, "EventSystem::init 7 0"},
        {{{u"FmodDebugLogLevel", u"3"}, {u"WindowsAPI", u"5"}}, 4, 0, "EventSystem::init 10 0"},
        {{{u"FmodDebugLogLevel", u"7"}}, 0xFF, 0, "EventSystem::init 10 0"},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(Begin(test.settings));
        EXPECT_EQ(FMOD::testing::DebugLevel(), test.debugLevel);
        const FMOD::testing::SetupObserved seen = FMOD::testing::GetSetupObserved();
        EXPECT_EQ(seen.outputType, test.output);
        EXPECT_TRUE(Logged(test.initCall)) << test.initCall;
        EXPECT_TRUE(seen.fileSystemSet);
        EXPECT_EQ(seen.fileBlockAlign, 2048);
    }

    ASSERT_TRUE(Begin({{u"FmodMaxMPEGNum", u"3"}, {u"FmodMaxXMANum", u"5"}, {u"FmodDecodeBufferSize", u"250"},
                       {u"FmodStreamBuffSize", u"4096"}, {u"EmitterMaxNum", u"6"}, {u"OctreeDepth", u"4"}}));
    EXPECT_EQ(manager->GetPanner().GetCapacity(), 6u);
    EXPECT_EQ(manager->GetStaticOctree().GetDepth(), 4u);
    const FMOD::testing::SetupObserved seen = FMOD::testing::GetSetupObserved();
    ASSERT_TRUE(seen.advancedSet);
    // FMOD takes the struct's size from this field, so the number changes whenever the struct's
    // layout does.
    EXPECT_EQ(seen.advanced.cbsize, 88);
    EXPECT_EQ(seen.advanced.maxMPEGcodecs, 3);
    // No ADPCM or PCM count is among the settings above, so 0 and 16 are what the set-up hands
    // over without one.
    EXPECT_EQ(seen.advanced.maxADPCMcodecs, 0);
    EXPECT_EQ(seen.advanced.maxXMAcodecs, 5);
    EXPECT_EQ(seen.advanced.maxPCMcodecs, 16);
    EXPECT_EQ(seen.advanced.defaultDecodeBufferSize, 250u);
    EXPECT_EQ(FMOD::testing::GetObserved().streamBufferSize, 4096u);
    EXPECT_EQ(FMOD::testing::GetObserved().streamBufferUnit, 8u);
    EXPECT_EQ(manager->GetStreamBufferSize(), 4096u);
}

TEST_F(LYFmodSetupTest, TheDspBufferFollowsTheDriverThenTheSettings) {
    // Holds through Begin because no manager exists yet, and Begin resets the layer only after an
    // earlier one.
    FMOD::testing::SetDriverCaps(0, 2);
    ASSERT_TRUE(Begin({{u"DspBufferSize", u"256"}, {u"DspBufferNum", u"4"}}));
    EXPECT_EQ(FMOD::testing::GetSetupObserved().dspBufferLength, 256u);
    EXPECT_EQ(FMOD::testing::GetSetupObserved().dspBufferCount, 4);
    EXPECT_FALSE(Logged("System::setDSPBufferSize 1024 10"));

    // An emulated driver first gets (1024, 10); the settings then override it.
    End();
    // Drops the first part's log as well, otherwise its "256 4" call would turn up in the list
    // compared below.
    FMOD::testing::Reset();
    FMOD::testing::SetDriverCaps(FMOD::kCapsHardwareEmulated, 5);
    ASSERT_TRUE(manager == nullptr);
    manager = new Manager();
    ZKLY::GetLibraryContext().settings->Set(u"DspBufferSize", u"256");
    ZKLY::GetLibraryContext().settings->Set(u"DspBufferNum", u"4");
    manager->ReadSettings();
    ASSERT_TRUE(manager->Setup());
    const std::vector<std::string> log = FMOD::testing::CallLog();
    std::vector<std::string> dsp;
    for (const std::string& call : log) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (call.rfind("System::setDSPBufferSize", 0) == 0) dsp.push_back(call);
    }
    // Comparing whole lists checks the order and the number of calls, not just that both occurred.
    EXPECT_EQ(dsp, (std::vector<std::string>{"System::setDSPBufferSize 1024 10", "System::setDSPBufferSize 256 4"}));
    EXPECT_TRUE(Logged("System::setSpeakerMode 5")) << "the driver's speaker mode";

    // A size without a count leaves what the driver step set.
    End();
    FMOD::testing::Reset();
    FMOD::testing::SetDriverCaps(FMOD::kCapsHardwareEmulated, 2);
    manager = new Manager();
    // DspBufferNum from the part before has to go, since this part is about a size that comes
    // without a count.
    ZKLY::GetLibraryContext().settings->Clear();
    ZKLY::GetLibraryContext().settings->Set(u"DspBufferSize", u"512");
    manager->ReadSettings();
    ASSERT_TRUE(manager->Setup());
    EXPECT_EQ(FMOD::testing::GetSetupObserved().dspBufferLength, 1024u);
    EXPECT_EQ(FMOD::testing::GetSetupObserved().dspBufferCount, 10);
    // The device count is known from the set-up on, before any cycle has run.
    EXPECT_GT(manager->GetDriverCount(), 0u);
}

TEST_F(LYFmodSetupTest, LoudnessSettingsConvertToDecibelsAndReachTheCueManager) {
    ASSERT_TRUE(Begin({{u"HDRCullingMark", u"0.25"},
                       {u"HDRMinTop", u"1"},
                       {u"UseHDR", u"true"},
                       {u"AttackValue", u"0.5"},
                       {u"ReleaseValue", u"0.125"},
                       {u"UseITLimiter", u"true"},
                       {u"HDRCalculateType", u"1"},
                       {u"XactDistanceScaler", u"250"}}));
    // The conversion is 20 * log10(gain): 0.25 gives -12.0412 dB and 1 gives 0 dB.
    EXPECT_NEAR(manager->GetHdrCullingMarkDb(), -12.0412f, 1e-3f);
    EXPECT_NEAR(manager->GetHdrMinTopDb(), 0.0f, 1e-6f);
    EXPECT_TRUE(manager->IsHdrEnabled());
    EXPECT_FLOAT_EQ(manager->GetAttackValue(), 0.5f);
    EXPECT_FLOAT_EQ(manager->GetReleaseValue(), 0.125f);
    EXPECT_TRUE(manager->IsPeakMetering());
    // Read from the cue manager itself, which shows that set-up passes the mode on.
    EXPECT_EQ(manager->GetCues().GetPeakMode(), 1u);
    // Static, so the scale is shared by all managers and not tied to this one.
    EXPECT_FLOAT_EQ(ZKLY::LYFmodSoundManager::GetDistanceScale(), 250.0f);
    // A gain of 0.5 gives -6.0206 dB. The culling mark is now absent, counts as 0 and gets the
    // floor, as the logarithm of 0 has no finite value.
    ASSERT_TRUE(Begin({{u"HDRMinTop", u"0.5"}}));
    EXPECT_NEAR(manager->GetHdrMinTopDb(), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(manager->GetHdrCullingMarkDb(), -60.0f) << "0 gives -60 dB";
}

TEST_F(LYFmodSetupTest, TheMediaPathIsLowerCasedResolvedAndNarrow) {
    // Serves as the root of title: paths for as long as it lives, so it is made before the set-up.
    ZKTest::DiskTestFolder folder;
    ASSERT_TRUE(Begin({{u"FmodSoundHomePath", u"Title:/Sound/BGM"}}));
    const std::string path = FMOD::testing::GetSetupObserved().mediaPath;
    ASSERT_FALSE(path.empty());
    // The setting has no slash at its end; the set-up adds it.
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(path.find("sound/bgm"), std::string::npos) << path;
    EXPECT_EQ(path.find("Sound"), std::string::npos) << path;
}

TEST_F(LYFmodSetupTest, DummyGroupsHangUnderTheirCategoriesAndTeardownLeavesNothing) {
    // Makes sfx at the top with ui below it. Dummy groups are numbered over the top categories, so
    // sfx gets _dummy0_ and bgm gets _dummy1_.
    FMOD::testing::AddCategory("sfx/ui");
    FMOD::testing::AddCategory("bgm");
    // The failure is bound to the group's name. The create call is still logged, so the log shows
    // the attempt and the child count shows the outcome.
    FMOD::testing::FailChannelGroup("_dummy1_");
    ASSERT_TRUE(Begin({}));
    EXPECT_TRUE(Logged("System::createChannelGroup _master_dummy_"));
    EXPECT_TRUE(Logged("System::createChannelGroup _dummy0_"));
    EXPECT_TRUE(Logged("System::createChannelGroup _dummy1_"));
    EXPECT_FALSE(Logged("System::createChannelGroup _dummy2_")) << "two top categories";
    FMOD::EventCategory* sfx = nullptr;
    FMOD::EventCategory* bgm = nullptr;
    ASSERT_EQ(manager->GetEventSystem()->getCategory("sfx", &sfx), FMOD::kResultOk);
    ASSERT_EQ(manager->GetEventSystem()->getCategory("bgm", &bgm), FMOD::kResultOk);
    FMOD::ChannelGroup* sfxGroup = nullptr;
    FMOD::ChannelGroup* bgmGroup = nullptr;
    sfx->getChannelGroup(&sfxGroup);
    bgm->getChannelGroup(&bgmGroup);
    const int sfxChildren = FMOD::testing::ChildGroupCount(sfxGroup);
    // At least one, not exactly one, because ui also lies under sfx and may bring a group of its
    // own.
    EXPECT_GE(sfxChildren, 1) << "_dummy0_ under sfx";
    EXPECT_EQ(FMOD::testing::ChildGroupCount(bgmGroup), 0) << "_dummy1_ failed and hangs nowhere";
    EXPECT_GE(FMOD::testing::ChildGroupCount(manager->GetMasterGroup()), 1) << "_master_dummy_";
    End();
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
    EXPECT_TRUE(Logged("EventSystem::unload"));
}

TEST_F(LYFmodSetupTest, DriverFailuresEndTheSetUpAndAFailedInitDoesNot) {
    FMOD::testing::FailNextInit(FMOD::kResultUnsupported);
    EXPECT_TRUE(Begin({})) << "a failed init goes on";
    EXPECT_EQ(FMOD::testing::CountCalls("EventSystem::init"), 1);
    End();

    FMOD::testing::Reset();
    manager = new Manager();
    manager->ReadSettings();
    FMOD::testing::FailNextDriverCaps(FMOD::kResultUnsupported);
    EXPECT_FALSE(manager->Setup());
    // The driver is asked before init, so a failure there leaves no init call in the log.
    EXPECT_FALSE(Logged("EventSystem::init")) << "the set-up ended at the driver";
    // A failed set-up still needs its teardown: the event system had been created by the time the
    // driver was asked, and the live count must come back to 0.
    End();
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);

    FMOD::testing::Reset();
    manager = new Manager();
    manager->ReadSettings();
    FMOD::testing::FailNextSetSpeakerMode(FMOD::kResultUnsupported);
    EXPECT_FALSE(manager->Setup());
    End();
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);

    // The event system cannot be had: false, and the teardown has nothing to release.
    FMOD::testing::Reset();
    // While the test holds this event system the manager's own request for one is refused. The
    // test owns it and releases it after the manager has gone.
    FMOD::EventSystem* taken = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&taken), FMOD::kResultOk);
    manager = new Manager();
    manager->ReadSettings();
    EXPECT_FALSE(manager->Setup());
    End();
    taken->release();
}

TEST_F(LYFmodSetupTest, AProjectThatFailsToLoadTakesTheOnesBeforeItWithTheSetUp) {
    ZKTest::DiskTestFolder folder;
    SoundBankWriter::FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> fev = SoundBankWriter::WriteFev(
        {"sfx"}, {SoundBankWriter::FevProject{"Game", {SoundBankWriter::FevGroup{"g", {}, {step}, {}}}}});
    folder.Write("game.fev", std::string(fev.begin(), fev.end()));
    // Paths are numbered from 0, so a count of 2 reads _0 and _1. The first names a good file and
    // the second one that does not exist.
    EXPECT_FALSE(Begin({{u"FmodEventFilePathNum", u"2"},
                        {u"FmodEventFilePath_0", u"title:/game.fev"},
                        {u"FmodEventFilePath_1", u"title:/missing.fev"}}));
    // Checked before End, so it is the failing Setup that removed the first project's pack and not
    // the teardown.
    EXPECT_EQ(manager->GetBanks().GetLiveCount(), 0u) << "no pack outlives the failed set-up";
    End();
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
}

TEST_F(LYFmodSetupTest, EveryLayerBlockGoesThroughTheCallbacks) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> fev = SoundBankWriter::WriteFev({"sfx"}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
    // The test never frees this block; SetEventFileData passes it on to the manager.
    void* block = ZKKR::GetDefaultHeap()->Allocate(fev.size());
    std::memcpy(block, fev.data(), fev.size());
    manager = new Manager();
    manager->SetEventFileData(block, static_cast<zk_uint32>(fev.size()));
    manager->ReadSettings();
    // Has to be on before Setup, because the set-up's own loads are what exercises the callbacks.
    FMOD::testing::SetStressMode(true);
    ASSERT_TRUE(manager->Setup());
    EXPECT_GT(FMOD::testing::StressCalls(), 0) << "callbacks ran on the layer's own threads";
    EXPECT_GT(FMOD::testing::HeldAllocations(), 0);
    EXPECT_EQ(manager->GetProjectCount(), 1u) << "the held project was read through the file callbacks";
    // Whatever the callbacks opened during set-up has been closed again by its end.
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);
    EXPECT_EQ(manager->GetCues().GetPeakMode(), 0u);
    ASSERT_EQ(manager->GetBanks().GetLiveCount(), 1u) << "the start-up project's pack";
    // Called directly and not through End, so the bank registry can be looked at between the
    // teardown and the delete.
    manager->Teardown();
    EXPECT_EQ(manager->GetBanks().GetLiveCount(), 0u) << "no project pack outlives its event system";
    delete manager;
    // Keeps the fixture's End from tearing down and deleting the same manager again.
    manager = nullptr;
    EXPECT_EQ(FMOD::testing::HeldAllocations(), 0);
}

}  // namespace LYFmodSetupTest

namespace LYFmodSetupTest {

TEST_F(LYFmodSetupTest, SampleBankFilesOpenOnlyThroughTheFileCallbacks) {
    ZKTest::DiskTestFolder folder;
    // 3000 samples of 16 bits make 6000 bytes, more than two blocks of the 2048 bytes the file
    // system is set up with.
    std::vector<int16_t> pcm(3000, 7);
    const std::vector<uint8_t> fsb = SoundBankWriter::WriteFsb({SoundBankWriter::FsbSound{"rain", 48000, 3000, pcm}});
    folder.Write("rain.fsb", std::string(fsb.begin(), fsb.end()));
    ASSERT_TRUE(Begin({{u"UseFmodLoader", u"false"}}));
    FMOD::Sound* sound = nullptr;
    // The file is already on disk, so the refusal comes from its name not being registered.
    EXPECT_EQ(manager->GetSystem()->createSound("title:/rain.fsb", 0, nullptr, &sound), FMOD::kResultFileNotFound)
        << "not registered";
    // Registered without folder or extension, and still matched to "title:/rain.fsb" when the
    // layer opens it.
    ASSERT_TRUE(manager->AddSoundFile("rain"));
    ASSERT_EQ(manager->GetSystem()->createSound("title:/rain.fsb", 0, nullptr, &sound), FMOD::kResultOk)
        << "read whole, past one read's worth";
    int count = 0;
    sound->getNumSubSounds(&count);
    EXPECT_EQ(count, 1);
    // The file is closed even though the sound made from it is still alive.
    EXPECT_EQ(manager->GetOpenFileCount(), 0u);
    sound->release();
}

}  // namespace LYFmodSetupTest
