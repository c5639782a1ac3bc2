// The application sound manager on the running sound library: the level music and its environment
// switches, the ambience, the event music, the muting while the game loads and the queue of cue
// parameters waiting for their cues.
#include <gtest/gtest.h>

#include "SoundManagerTestSupport.h"
#include "SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Sound/EnvironmentSoundSwitches.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManagerGameHooks.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Kernel/ZKFallbackHeap.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"

namespace AppSoundManagerTest {

class TestAppSoundManager : public SoundManagerTestSupport::TestSettingsOf<Sound::AppSoundManager> {
public:
    // -1: no game manager.
    zk_int32 phase = -1;
    // Null: no game manager.
    AppResourceManagerBase* resources = nullptr;

protected:
    AppResourceManagerBase* GetGameResourceManager() const override { return resources; }
    bool ReadGamePhase(zk_int32& out) const override {
        out = phase;
        return phase >= 0;
    }
};

class AppSoundManagerTest : public SoundManagerTestSupport::SoundManagerFixtureOf<TestAppSoundManager> {
protected:
    void SetUp() override {
        SoundManagerFixtureOf::SetUp();
        Initialize();
        ASSERT_TRUE(manager.IsRunning());
        Sound::SetSoundManager(&manager);
    }
    static std::string NameOf(const Sound::SoundObject& sound) {
        return SoundPlaybackTestSupport::SoundLibrary::Cue(sound.GetCueHandle()).name;
    }
};

TEST_F(AppSoundManagerTest, MusicLevelsFollowTheHighestRequestAndSetTheEnvironmentSwitches) {
    // The map's environment sounds take the switches while they are installed.
    MapEnvSoundManager environment;
    environment.InstallSwitches();
    ASSERT_EQ(Sound::GetEnvironmentSoundSwitches(), &environment);
    // No bank defines the music cues: held off, the sound thread cannot release them before they
    // are read.
    Hold();
    // Level 3 from level 0: both switches off, no music.
    manager.SetMusicRequest(3, true);
    EXPECT_EQ(manager.GetMusicLevel(), 3);
    EXPECT_FALSE(environment.IsFirstSwitchOn());
    EXPECT_FALSE(environment.IsSecondSwitchOn());
    EXPECT_TRUE(manager.GetLevelMusic().IsEmpty());
    // A lower request under a higher one changes nothing.
    manager.SetMusicRequest(1, true);
    EXPECT_EQ(manager.GetMusicLevel(), 3);
    EXPECT_TRUE(manager.GetLevelMusic().IsEmpty());
    // Dropping level 3 plays level 1's music; the switches stay as they were.
    manager.SetMusicRequest(3, false);
    EXPECT_EQ(manager.GetMusicLevel(), 1);
    EXPECT_EQ(NameOf(manager.GetLevelMusic()), "m000000001");
    EXPECT_FALSE(environment.IsFirstSwitchOn());
    manager.SetMusicRequest(2, true);
    EXPECT_EQ(NameOf(manager.GetLevelMusic()), "m000000010");
    manager.SetMusicRequest(2, false);
    EXPECT_EQ(NameOf(manager.GetLevelMusic()), "m000000001");
    // Flag 0 is never a level.
    manager.SetMusicRequest(0, true);
    EXPECT_EQ(manager.GetMusicLevel(), 1);
    // Back to level 0: the music stops and both switches come back on.
    manager.SetMusicRequest(1, false);
    EXPECT_EQ(manager.GetMusicLevel(), 0);
    EXPECT_TRUE(environment.IsFirstSwitchOn());
    EXPECT_TRUE(environment.IsSecondSwitchOn());
    EXPECT_EQ(manager.GetEventsPlayed(), 3u);
    (void)TakeSent();
}

TEST_F(AppSoundManagerTest, AmbienceAndEventMusicPlayOnlyForTheirKnownValues) {
    // No bank defines these cues: held off, the sound thread cannot release them before they are
    // read.
    Hold();
    manager.SetAmbience(2);
    const zk_uint32 first = manager.GetAmbienceSound().GetCueHandle();
    EXPECT_EQ(NameOf(manager.GetAmbienceSound()), "a111111111");
    manager.SetAmbience(2);
    EXPECT_EQ(manager.GetAmbienceSound().GetCueHandle(), first);
    // An unknown type is stored but neither stops nor plays.
    manager.SetAmbience(3);
    EXPECT_EQ(manager.GetAmbience(), 3);
    EXPECT_EQ(manager.GetAmbienceSound().GetCueHandle(), first);
    manager.SetAmbience(1);
    EXPECT_EQ(NameOf(manager.GetAmbienceSound()), "a000000000");

    manager.PlayEventMusic(2);
    EXPECT_TRUE(manager.GetEventMusic().IsEmpty());
    EXPECT_FALSE(manager.IsEventMusicPlaying());
    manager.PlayEventMusic(1);
    EXPECT_EQ(NameOf(manager.GetEventMusic()), "m000000015");
    EXPECT_EQ(manager.GetEventsPlayed(), 3u);
    (void)TakeSent();
}

TEST_F(AppSoundManagerTest, ALoadingPhaseMutesOnceAndTheVolumeReturnsWithinASecond) {
    manager.phase = 3;
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetMasterVolumePercent(), 100);
    manager.phase = 2;
    Hold();
    manager.Update(0.016f);
    const std::vector<SoundManagerTestSupport::Sent> muting = TakeSent();
    EXPECT_TRUE(manager.IsLoading());
    EXPECT_EQ(manager.GetMasterVolumePercent(), 0);
    Hold();
    manager.Update(0.016f);
    const std::vector<SoundManagerTestSupport::Sent> held = TakeSent();
    EXPECT_LT(held.size(), muting.size()) << "every cue is stopped once only";
    EXPECT_EQ(manager.GetMasterVolumePercent(), 0);
    manager.phase = 3;
    manager.Update(0.5f);
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_EQ(manager.GetMasterVolumePercent(), 50);
    manager.Update(0.6f);
    EXPECT_EQ(manager.GetMasterVolumePercent(), 100);
    EXPECT_EQ(manager.GetFadeState(), Sound::AppSoundManager::kFadeSteady);
}

TEST_F(AppSoundManagerTest, AGimmickValueWaitsForItsCueAndIsDroppedWhenTheCueEnds) {
    Sound::SoundID name;
    name.SetName("Game/g/step");
    const Sound::SoundObject sound = manager.PlaySound(name, Sound::kGroupUnpaused);
    ASSERT_FALSE(sound.IsEmpty());
    manager.SetGimmickParameter(sound, 0.5f);
    EXPECT_EQ(manager.GetPendingParameterCount(), 1u);
    // The cue is stopped before it was ever ready: the value goes with it.
    sound.Stop();
    for (int i = 0; i < 600 && !sound.IsStopped(); ++i) RunCycles(1);
    manager.Update(0.016f);
    EXPECT_EQ(manager.GetPendingParameterCount(), 0u);
    // An empty object counts as ended at once.
    manager.QueueParameter(Sound::AppSoundManager::kParameterGimmick, Sound::SoundObject(), 1.0f);
    manager.Update(0.016f);
    EXPECT_EQ(manager.GetPendingParameterCount(), 0u);
}

TEST_F(AppSoundManagerTest, TheGameManagersListenerReachesTheRegisteredManager) {
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    SoundManagerGameHooks::SetListenerMatrix(camera);
    Matrix44 kept = Matrix44::Identity();
    manager.GetListenerMatrix(kept);
    EXPECT_EQ(kept.row[3].z, 6.0f);
    // Without a registered manager the hooks do nothing.
    Sound::SetSoundManager(nullptr);
    camera.row[3].z = 9.0f;
    SoundManagerGameHooks::SetListenerMatrix(camera);
    manager.GetListenerMatrix(kept);
    EXPECT_EQ(kept.row[3].z, 6.0f);
}

TEST_F(AppSoundManagerTest, ARegisteredManagerIsThePlaybackOfTheSoundObjects) {
    EXPECT_EQ(Sound::GetSoundPlayback(), &manager);
    Sound::SetSoundManager(nullptr);
    EXPECT_EQ(Sound::GetSoundPlayback(), nullptr);
}

TEST_F(AppSoundManagerTest, TheMainBindersAndParameterTablesAreAskedOfTheResourceManager) {
    // Without a resource manager nothing is asked for.
    manager.RequestMainBanks();
    manager.RequestParamTables();
    for (zk_uint32 i = 0; i < Sound::SoundManager::kMainBankCount; ++i) EXPECT_EQ(manager.GetMainBankResource(i).Get(), nullptr);
    EXPECT_EQ(manager.GetParamTable(0), nullptr);

    RegisterFrameworkResourceModule();
    AppResourceManagerBase resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    manager.resources = &resources;
    manager.RequestMainBanks();
    for (zk_uint32 i = 0; i < Sound::SoundManager::kMainBankCount; ++i) {
        ResourceObject* binder = manager.GetMainBankResource(i).Get();
        ASSERT_NE(binder, nullptr) << i;
        EXPECT_EQ(binder, resources.Find(Sound::SoundManager::GetMainBankPath(i),
                                         ZKRF::GetRuntimeClassOf<MemoryResourceObject>()));
    }
    manager.RequestParamTables();
    for (zk_uint32 i = 0; i < Sound::AppSoundManager::kParamTableCount; ++i) {
        ResourceObject* table = manager.GetParamTable(i);
        ASSERT_NE(table, nullptr) << i;
        EXPECT_EQ(table, resources.Find(Sound::AppSoundManager::GetParamTablePath(i),
                                        ZKRF::GetRuntimeClassOf<ParamFileResourceObject>()));
    }
    EXPECT_EQ(Sound::AppSoundManager::GetParamTablePath(4), nullptr);
    // Asking again keeps one reference each.
    manager.RequestMainBanks();
    EXPECT_EQ(manager.GetMainBankResource(0).Get(), resources.Find(Sound::SoundManager::GetMainBankPath(0),
                                                                  ZKRF::GetRuntimeClassOf<MemoryResourceObject>()));
    manager.ReleaseParamTables();
    manager.ReleaseMainBankResources();
    EXPECT_EQ(manager.GetParamTable(0), nullptr);
    EXPECT_EQ(manager.GetMainBankResource(0).Get(), nullptr);
    manager.resources = nullptr;
}

}  // namespace AppSoundManagerTest
