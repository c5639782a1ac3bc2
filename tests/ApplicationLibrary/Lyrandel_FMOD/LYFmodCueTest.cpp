/*
 * Runs cues through their life on one thread, with the FMOD test layer standing in for the engine.
 * The fixture builds a manager, a bank and one event record that it hands to each cue by address,
 * so a test sets the record's fields before it binds. Define registers an event, Bind takes a cue
 * through its binding steps, Step runs one cycle, and Observe reads back what arrived at the
 * event. Expected values are worked out from the distances, volumes and settings that the tests
 * choose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPanner.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYFmodCueTest {

// Peak levels a test chooses, in place of what the live cues would ask for.
class PeakCues : public ZKLY::LYCueManager {
public:
    void CollectDuckLevels(float out[6]) override {
        for (int i = 0; i < 6; ++i) out[i] = levels[i];
    }
    // All zero until a test writes one, so no ducking peak is asked for by default. The ducking
    // test changes a level through the fixture's pointer after the manager has been built.
    float levels[6] = {0, 0, 0, 0, 0, 0};
};

// Opens the set-up, the teardown and the initialised flag to the fixture, which then plays the
// sound thread's part itself.
class Manager : public ZKLY::LYFmodSoundManager {
public:
    explicit Manager(const ZKLY::LYSoundParts& parts) : ZKLY::LYFmodSoundManager(parts) {}
    // The cues read the shared settings only once the set-up has run on the sound thread; the
    // test is that thread.
    void MarkInitialised() { initialised = 1; }
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

class LYFmodCueTest : public ::testing::Test {
protected:
    // The order matters: the pools and allocators are in place before the manager is built, and
    // the settings are written before ReadSettings looks at them. MarkInitialised comes last, once
    // Setup has succeeded.
    void SetUp() override {
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        ZKLY::GetLibraryContext().settings->Set(u"IsSoundDelay", u"true");
        // The tests rely on this speed: an emitter 68 m away gives a start delay of 68 / 340 = 0.2
        // s.
        ZKLY::GetLibraryContext().settings->Set(u"SonicVelocityOfDelay", u"340");
        ZKLY::LYSoundParts parts;
        peaks = new PeakCues();
        parts.cues = peaks;
        manager = new Manager(parts);
        manager->ReadSettings();
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
        ASSERT_TRUE(manager->Setup());
        manager->MarkInitialised();
        // Emitters at 150 lie beyond this distance and those at 10 to 68 within it, which is what
        // the culling tests move between. Cues are one-shots unless a test clears oneShot before
        // Bind.
        record.stopDistance = 100.0f;
        record.oneShot = 1;
        bank = new ZKLY::LYFmodSoundBank("test", nullptr, nullptr);
    }
    // Undoes SetUp from the users down to what they use: cues first, as they were given the
    // manager, the bank and the emitters, then the emitter references, the bank and the manager.
    // The allocators are cleared once nothing is left to give back to them.
    void TearDown() override {
        for (ZKLY::LYFmodCue* cue : cues) cue->Destroy();
        for (ZKLY::ILYEmitter* emitter : emitters) emitter->Unref();
        delete bank;
        manager->Teardown();
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = nullptr;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        ZKLY::GetLibraryContext().settings->Clear();
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }

    // Looping events are defined with a length of 0. loadingUpdates is the number of layer updates
    // for which the event still counts as loading; with 2, the cue is ready after the second.
    void Define(const std::string& name, uint32_t lengthMs, float volume = 1.0f, int32_t loadingUpdates = 0) {
        FMOD::testing::EventDefinition definition;
        definition.name = name;
        definition.lengthMs = lengthMs;
        definition.volume = volume;
        definition.loadingUpdates = loadingUpdates;
        FMOD::testing::DefineEvent(definition);
    }
    ZKLY::ILYEmitter* EmitterAt(float x) {
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
        ZKLY::LYFmodPointEmitter* emitter = new (block) ZKLY::LYFmodPointEmitter();
        // This reference belongs to the fixture and keeps the emitter alive whatever the cues do;
        // TearDown gives it back with Unref.
        emitter->AddRef();
        emitter->SetPosition(ZKLY::LYVector3{x, 0, 0});
        emitters.push_back(emitter);
        return emitter;
    }
    // A cue bound the way a bank binds it; null when a binding step refused.
    ZKLY::LYFmodCue* Bind(const std::string& name, ZKLY::ILYEmitter* emitter = nullptr,
                          const ZKLY::LYDuckRecord* duck = nullptr) {
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodCue), 16);
        ZKLY::LYFmodCue* cue = new (block) ZKLY::LYFmodCue();
        cue->SetManager(manager);
        cue->SetName(name.c_str());
        cue->SetEmitter(emitter);
        // Starts as null so that AttachEvent never sees an uninitialised pointer. The info-only
        // lookup describes the event; the playing instance comes later from CreateInstance.
        FMOD::Event* info = nullptr;
        manager->GetEventSystem()->getEvent(name.c_str(), FMOD::kEventModeInfoOnly, &info);
        cue->SetEventRecord(&record, &counter, duck, bank);
        // The steps run in this order and the first refusal skips the rest. CheckLoudnessWindow
        // has the opposite sense, since true means refuse, and it is asked only while HDR is on.
        bool bound = cue->AttachEvent(info, 7) && cue->CheckInitialDistance() &&
                     !(manager->IsHdrEnabled() && cue->CheckLoudnessWindow()) && cue->CreateInstance(7);
        // A refused cue is destroyed here and never enters cues, so TearDown does not destroy it a
        // second time.
        if (!bound) {
            cue->Destroy();
            return nullptr;
        }
        cue->Prepare(0);
        cues.push_back(cue);
        return cue;
    }
    // Writes the position to both holders, the manager's panner and the event system, so that they
    // cannot disagree about the distance. The null arguments leave velocity and orientation out of
    // the call.
    void Listener(float x) {
        manager->GetPanner().SetListenerPosition(0, ZKLY::LYVector3{x, 0, 0});
        FMOD::FMOD_VECTOR at{x, 0, 0};
        manager->GetEventSystem()->set3DListenerAttributes(0, &at, nullptr, nullptr, nullptr);
    }
    // One sound-thread cycle for the cue: the layer first (its callbacks), then the cue.
    bool Step(ZKLY::LYFmodCue* cue, float dt = 0.05f) {
        manager->GetEventSystem()->update();
        // False means the cue has ended. The object itself still exists then, because TearDown
        // calls Destroy on every cue that was bound.
        return cue->Update(dt);
    }
    // A failed read marks the test as failed but does not stop it, and the caller gets a default
    // snapshot. Tests that may have lost the instance check GetEvent first.
    FMOD::testing::EventObserved Observe(ZKLY::LYFmodCue* cue) {
        FMOD::testing::EventObserved observed;
        EXPECT_TRUE(FMOD::testing::GetEventObserved(cue->GetEvent(), &observed));
        return observed;
    }

    PeakCues* peaks = nullptr;
    Manager* manager = nullptr;
    ZKLY::LYEventRecord record;
    // Shared by all cues of a test, so it tells how many instances of the event are alive.
    zk_uint32 counter = 0;
    ZKLY::LYFmodSoundBank* bank = nullptr;
    std::vector<ZKLY::LYFmodCue*> cues;
    std::vector<ZKLY::ILYEmitter*> emitters;
};

TEST_F(LYFmodCueTest, OneShotsWaitForTheirDistanceOrTheirDelayAndLoopsStartAtOnce) {
    Define("sfx/shot", 5000);
    Listener(0.0f);
    ZKLY::LYFmodCue* far = Bind("sfx/shot", EmitterAt(68.0f));
    ASSERT_NE(far, nullptr);
    far->Play();
    EXPECT_FLOAT_EQ(far->GetStartDelay(), 0.2f) << "68 m at 340 m/s";
    // Each Step adds 0.05 s. Four of them gather the 0.2 s and the fifth finds the delay used up,
    // hence 5 updates. The limit of 20 ends the loop if the cue never starts.
    int updates = 0;
    while (!far->IsStarted() && updates < 20) {
        EXPECT_TRUE(Step(far));
        ++updates;
    }
    EXPECT_EQ(updates, 5) << "started in the update whose elapsed time had reached 0.2 s";
    EXPECT_TRUE(Observe(far).started);
    EXPECT_FALSE(Observe(far).paused);
    EXPECT_EQ(far->GetRawState() & ZKLY::kLYCuePlaying, ZKLY::kLYCuePlaying);

    ZKLY::LYFmodCue* delayed = Bind("sfx/shot", EmitterAt(68.0f));
    ASSERT_NE(delayed, nullptr);
    // The value is not simply turned from milliseconds into seconds: 400 comes out as 0.25 s, not
    // 0.4 s. The 0.2 s that the distance would give is dropped rather than added.
    delayed->SetStartDelay(400.0f);
    delayed->Play();
    EXPECT_FLOAT_EQ(delayed->GetStartDelay(), 0.25f) << "the explicit delay replaces the distance";

    // Cleared before Bind, so the next cue is a loop. At the same 68 m it starts in its first
    // update, without the travel delay.
    record.oneShot = 0;
    ZKLY::LYFmodCue* loop = Bind("sfx/shot", EmitterAt(68.0f));
    ASSERT_NE(loop, nullptr);
    loop->Play();
    EXPECT_TRUE(Step(loop));
    EXPECT_TRUE(loop->IsStarted());
}

TEST_F(LYFmodCueTest, LoopsBeyondTheirStopDistancePauseOrGoVirtualAndComeBack) {
    Define("amb/loop", 0);
    record.oneShot = 0;
    Listener(0.0f);
    ZKLY::ILYEmitter* near = EmitterAt(10.0f);
    ZKLY::LYFmodCue* paused = Bind("amb/loop", near);
    ASSERT_NE(paused, nullptr);
    paused->Play();
    ASSERT_TRUE(Step(paused));
    ASSERT_TRUE(paused->IsStarted());
    // 150 is beyond the stop distance of 100, and 50 further down is within it again. The instance
    // survives in between, so coming back only lifts the pause.
    near->SetPosition(ZKLY::LYVector3{150.0f, 0, 0});
    EXPECT_TRUE(Step(paused));
    EXPECT_TRUE(paused->IsCulled());
    EXPECT_TRUE(Observe(paused).paused) << "return type 0 keeps the instance, paused";
    near->SetPosition(ZKLY::LYVector3{50.0f, 0, 0});
    EXPECT_TRUE(Step(paused));
    EXPECT_FALSE(paused->IsCulled());
    EXPECT_FALSE(Observe(paused).paused);

    // Applies to the cue bound next, which gets its own emitter so that the two halves do not
    // disturb each other.
    record.returnType = 1;
    ZKLY::ILYEmitter* roaming = EmitterAt(10.0f);
    ZKLY::LYFmodCue* dropped = Bind("amb/loop", roaming);
    ASSERT_NE(dropped, nullptr);
    dropped->Play();
    ASSERT_TRUE(Step(dropped));
    roaming->SetPosition(ZKLY::LYVector3{150.0f, 0, 0});
    EXPECT_TRUE(Step(dropped));
    EXPECT_EQ(dropped->GetEvent(), nullptr) << "return type 1 gives the instance up";
    EXPECT_NE(dropped->GetRawState() & ZKLY::kLYCueVirtual, 0u);
    EXPECT_TRUE(Step(dropped)) << "a virtual cue waits";
    roaming->SetPosition(ZKLY::LYVector3{20.0f, 0, 0});
    EXPECT_TRUE(Step(dropped));
    ASSERT_NE(dropped->GetEvent(), nullptr) << "re-created when it comes back";
    // Coming back takes two updates. This one creates the instance, clears the virtual flag and
    // leaves the restart flag set; the next one starts the event and clears the restart flag.
    EXPECT_EQ(dropped->GetRawState() & (ZKLY::kLYCueVirtual | ZKLY::kLYCueRestart), ZKLY::kLYCueRestart);
    EXPECT_TRUE(Step(dropped));
    EXPECT_EQ(dropped->GetRawState() & ZKLY::kLYCueRestart, 0u);
    EXPECT_TRUE(Observe(dropped).started);
}

TEST_F(LYFmodCueTest, OneShotsAreStoppedAndEndedCuesAreReleased) {
    Define("sfx/shot", 5000);
    Listener(0.0f);
    ZKLY::ILYEmitter* emitter = EmitterAt(10.0f);
    ZKLY::LYFmodCue* shot = Bind("sfx/shot", emitter);
    ASSERT_NE(shot, nullptr);
    record.stopDistance = 100.0f;
    // Moved out only after binding at 10 m, so the distance is judged by the update and not by
    // CheckInitialDistance in Bind.
    emitter->SetPosition(ZKLY::LYVector3{150.0f, 0, 0});
    shot->Play();
    // At 340 m/s a start from 150 m is about 0.44 s away, so this 0.05 s step stops the cue before
    // it has started. The update still returns true; the end shows in the next one.
    EXPECT_TRUE(Step(shot));
    EXPECT_NE(shot->GetRawState() & ZKLY::kLYCueStopped, 0u) << "a one-shot beyond is stopped";
    EXPECT_FALSE(Step(shot)) << "it never reported its start: released";

    // Stopped before its start was reported: the next update ends it.
    ZKLY::LYFmodCue* early = Bind("sfx/shot");
    ASSERT_NE(early, nullptr);
    early->Play();
    early->Stop(false);
    // Stop has taken back the request that Play made, so nothing is left that could start the cue
    // later.
    EXPECT_EQ(early->GetRequests(), 0u);
    EXPECT_FALSE(Step(early));

    // The finished flag ends a playing cue.
    ZKLY::LYFmodCue* played = Bind("sfx/shot");
    ASSERT_NE(played, nullptr);
    // With 150 the cue already starts in its first update. Two steps are needed before
    // FinishEvent: without a reported start the cue would end for the reason tested above, and the
    // finished flag would prove nothing.
    played->SetStartDelay(150.0f);
    played->Play();
    EXPECT_TRUE(Step(played));
    EXPECT_TRUE(Step(played)) << "the start is reported in the next layer update";
    FMOD::testing::FinishEvent(played->GetEvent());
    EXPECT_FALSE(Step(played));
}

TEST_F(LYFmodCueTest, TheLastInstanceOfAnEventFreesItsData) {
    Define("amb/loop", 0);
    record.oneShot = 0;
    ZKLY::LYFmodCue* first = Bind("amb/loop");
    ZKLY::LYFmodCue* second = Bind("amb/loop");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(counter, 2u);
    // Giving up an instance lowers the shared counter from 2 to 1. The event's data must stay,
    // because the second cue still plays from it; it is freed when the counter reaches 0.
    EXPECT_TRUE(first->Virtualize());
    EXPECT_EQ(counter, 1u);
    EXPECT_EQ(FMOD::testing::FreedEventData("amb/loop"), 0) << "one of two goes";
    EXPECT_TRUE(second->ReleaseEventInstance());
    EXPECT_EQ(FMOD::testing::FreedEventData("amb/loop"), 1) << "the last one goes";
    EXPECT_EQ(second->GetEvent(), nullptr);
}

TEST_F(LYFmodCueTest, StateFollowsTheEventsLoadingAndErrors) {
    Define("sfx/slow", 5000, 1.0f, 2);
    ZKLY::LYFmodCue* cue = Bind("sfx/slow");
    ASSERT_NE(cue, nullptr);
    // Raw state straight after Bind: created, still preparing, and with a position that has yet to
    // be passed on.
    EXPECT_EQ(cue->GetRawState(), ZKLY::kLYCueCreated | ZKLY::kLYCuePreparing | ZKLY::kLYCuePositionPending);
    EXPECT_TRUE(Step(cue));  // still loading after one update
    EXPECT_TRUE(cue->IsLoading());
    EXPECT_NE(cue->GetState() & ZKLY::kLYCuePreparing, 0u);
    EXPECT_TRUE(Step(cue));
    zk_uint32 state = cue->GetState();
    // Masking both flags and comparing with one checks two things at once: ready is set and
    // preparing is gone.
    EXPECT_EQ(state & (ZKLY::kLYCuePreparing | ZKLY::kLYCueReady), ZKLY::kLYCueReady);
    cue->Play();
    EXPECT_TRUE(Step(cue));
    state = cue->GetState();
    EXPECT_EQ(state & (ZKLY::kLYCuePreparing | ZKLY::kLYCueReady), ZKLY::kLYCueReady)
        << "a later change of the event's word leaves the cue ready";
    EXPECT_TRUE((state & ZKLY::kLYCuePlaying) != 0 && (state & (ZKLY::kLYCuePaused | ZKLY::kLYCueVirtual)) == 0)
        << "playing";
    // A failed event does not end the cue in this update, which still returns true. The failure
    // shows in GetState, which drops to 0.
    FMOD::testing::SetEventError(cue->GetEvent());
    EXPECT_TRUE(Step(cue));
    EXPECT_EQ(cue->GetState(), 0u);
}

TEST_F(LYFmodCueTest, PitchVolumeAndParametersReachTheEvent) {
    FMOD::testing::EventDefinition definition;
    definition.name = "sfx/engine";
    // The order fixes the indices, so "rpm" is parameter 0 when it is read back by index below.
    definition.parameters = {"rpm", "NumCueInstances"};
    FMOD::testing::DefineEvent(definition);
    record.oneShot = 0;
    // The table has to know the categories before a volume can be set by id. The cue bound
    // afterwards finds itself at index 0, the category set to 0.8 here.
    ASSERT_TRUE(manager->RebuildCategoryTable());
    manager->SetCategoryVolumeById(0, 0.8f);
    ZKLY::LYFmodCue* cue = Bind("sfx/engine");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->GetCategoryIndex(), 0);
    cue->SetPitch(2.0f, 2);
    EXPECT_EQ(Observe(cue).pitchUnits, FMOD::kPitchUnitsSemitones);
    EXPECT_FLOAT_EQ(Observe(cue).pitch, 2.0f);
    // Unit 2 is passed on as semitones, while unit 5 is not passed on at all, so the event keeps
    // the earlier pitch of 2.
    cue->SetPitch(7.0f, 5);
    EXPECT_FLOAT_EQ(Observe(cue).pitch, 2.0f) << "units 5 pass nothing";
    // 0.5 times the category's 0.8 gives 0.4. Raising the category to 1.0 does not mark the cue as
    // dirty, so 0.4 stays until InvalidateVolume makes the next update work out 0.5 * 1.0 = 0.5.
    cue->SetVolume(0.5f);
    EXPECT_TRUE(Step(cue));
    EXPECT_FLOAT_EQ(Observe(cue).volume, 0.4f) << "scale times category volume";
    manager->SetCategoryVolumeById(0, 1.0f);
    EXPECT_TRUE(Step(cue));
    EXPECT_FLOAT_EQ(Observe(cue).volume, 0.4f) << "applied only when dirty";
    cue->InvalidateVolume();
    EXPECT_TRUE(Step(cue));
    EXPECT_FLOAT_EQ(Observe(cue).volume, 0.5f);
    // No test code writes this parameter; the cue sets it itself, and 1 matches the single
    // instance bound.
    float instances = 0.0f;
    ASSERT_TRUE(FMOD::testing::GetEventParameter(cue->GetEvent(), "NumCueInstances", &instances));
    EXPECT_FLOAT_EQ(instances, 1.0f);
    EXPECT_TRUE(cue->SetParameterByName("rpm", 3.5f));
    EXPECT_FLOAT_EQ(cue->GetParameterByIndex(0), 3.5f);
    EXPECT_FALSE(cue->SetParameterByName("none", 1.0f));
}

TEST_F(LYFmodCueTest, TheLoudnessWindowRefusesQuietOneShots) {
    manager->SetHdrEnabled(true);
    manager->SetHdrMinTopDb(-10.0f);
    // Nothing is playing yet, so the top settles on the minimum of -10 dB that was just set.
    manager->UpdateHdrTop();
    ASSERT_FLOAT_EQ(manager->GetHdrTopDb(), -10.0f);
    manager->SetHdrCullingMark(0.2f);
    // Volumes are written as 10^(dB / 20). Against the top of -10 dB the quiet event lies at -20
    // dB, a factor of 0.1 and below the mark of 0.2; the loud one lies at -2 dB, about 0.79, and
    // passes.
    Define("sfx/quiet", 5000, std::pow(10.0f, -30.0f / 20.0f));
    Define("sfx/loud", 5000, std::pow(10.0f, -12.0f / 20.0f));
    EXPECT_EQ(Bind("sfx/quiet"), nullptr) << "-30 dB under a top of -10 dB is below the mark";
    ZKLY::LYFmodCue* loud = Bind("sfx/loud");
    ASSERT_NE(loud, nullptr);
    EXPECT_FLOAT_EQ(Observe(loud).volumeProperty, 0.0f) << "the window sets the volume from now on";
    loud->Play();
    EXPECT_TRUE(Step(loud));
    EXPECT_NEAR(Observe(loud).volumeProperty, std::pow(10.0f, -2.0f / 20.0f), 1e-5f);
    float now = 0.0f;
    float previous = 0.0f;
    // The volume that the window applied is divided out again: 0.5 / 0.794 is about -4.02 dB, and
    // the event's own -12 dB brings the result to about -16.02 dB.
    FMOD::testing::SetAudibility(loud->GetEvent(), 0.5f);
    loud->GetLoudness(&now, &previous);
    EXPECT_FLOAT_EQ(previous, -60.0f);
    EXPECT_NEAR(now, 20.0f * std::log10(0.5f / std::pow(10.0f, -2.0f / 20.0f)) - 12.0f, 1e-4f);
}

TEST_F(LYFmodCueTest, DuckRequestsScaleWithDistanceAndDuckingFollowsThePeak) {
    Define("vo/line", 0, 0.8f);
    record.oneShot = 0;
    Listener(0.0f);
    ZKLY::LYDuckRecord duck{50.0f, 1, "vo/line"};
    ZKLY::LYFmodCue* cue = Bind("vo/line", EmitterAt(25.0f), &duck);
    ASSERT_NE(cue, nullptr);
    float level = 0.0f;
    EXPECT_EQ(cue->GetDuckRequest(&level), 1u);
    // The record's 50 fades linearly with distance: at 25 of a stop distance of 100, 50 * (1 - 25
    // / 100) = 37.5.
    EXPECT_FLOAT_EQ(level, 37.5f);
    // A zero in the second field switches the request off. GetDuckRequest then returns 0 and
    // writes -1 as the level, so callers must look at the return value first.
    ZKLY::LYDuckRecord none{50.0f, 0, "vo/line"};
    ZKLY::LYFmodCue* plain = Bind("vo/line", EmitterAt(25.0f), &none);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetDuckRequest(&level), 0u);
    EXPECT_FLOAT_EQ(level, -1.0f);

    manager->SetPeakMetering(true);
    manager->SetAttackValue(1.0f);
    peaks->levels[2] = 40.0f;
    manager->UpdatePeakLevels();
    // The update period is in microseconds. A step of exactly one period with an attack value of 1
    // brings the duck level to the peak at once, so no smoothing blurs the expected value.
    const float dt = static_cast<float>(manager->GetUpdatePeriod()) / 1.0e6f;  // factor 1
    cue->Play();
    EXPECT_TRUE(Step(cue, dt));
    EXPECT_NEAR(cue->GetDuckLevel(), 40.0f, 1e-3f);
    // The event's 0.8 is lowered by 40 percent: 0.8 * (1 - 40 / 100) = 0.48.
    EXPECT_NEAR(Observe(cue).volumeProperty, 0.48f, 1e-5f);
}

TEST_F(LYFmodCueTest, SuspendAndRestoreGiveTheInstanceUpAndBack) {
    Define("amb/loop", 0);
    record.oneShot = 0;
    ZKLY::LYFmodCue* cue = Bind("amb/loop");
    ASSERT_NE(cue, nullptr);
    cue->Play();
    ASSERT_TRUE(Step(cue));
    // Paused before Suspend, so the pause has to outlive the instance it was first applied to.
    cue->SetPaused(true);
    EXPECT_NE(cue->GetRawState() & ZKLY::kLYCuePaused, 0u);
    cue->Suspend();
    EXPECT_EQ(cue->GetEvent(), nullptr);
    EXPECT_TRUE(Step(cue));
    // Restore creates a new instance but does not start it; the Step that follows starts it and
    // puts the pause back.
    cue->Restore();
    ASSERT_NE(cue->GetEvent(), nullptr);
    EXPECT_TRUE(Step(cue));
    EXPECT_TRUE(Observe(cue).started);
    EXPECT_TRUE(Observe(cue).paused) << "the pause is applied again on the restart";
}

TEST_F(LYFmodCueTest, TheCueGroupCarriesTheEventAndTheSpeakerMatrix) {
    Define("amb/loop", 0);
    record.oneShot = 0;
    ZKLY::LYFmodCue* cue = Bind("amb/loop");
    ASSERT_NE(cue, nullptr);
    ASSERT_NE(cue->GetCueGroup(), nullptr);
    cue->Play();
    ASSERT_TRUE(Step(cue));
    ASSERT_NE(cue->GetEventConnection(), nullptr) << "the event feeds the cue group once it plays";
    float row[8] = {0.1f, 0.2f, 0, 0, 0, 0, 0, 0};
    // Sets row 3, which is then read from the connection between event and cue group. That
    // connection is there to read because the cue has been stepped after Play.
    cue->SetSpeakerRow(row, 3);
    float read[8] = {};
    ASSERT_EQ(cue->GetEventConnection()->getLevels(3, read, 8), FMOD::kResultOk);
    EXPECT_FLOAT_EQ(read[1], 0.2f);
}

// user is the vector registered along with the callback, so the cast must match the type passed to
// SetSyncPointCallback.
void RecordSyncPoint(zk_uint32 value, void* user) { static_cast<std::vector<zk_uint32>*>(user)->push_back(value); }

TEST_F(LYFmodCueTest, TheEventCallbackReportsSyncPointsAndAMissingProgrammerSound) {
    Define("vo/line", 0);
    record.oneShot = 0;
    ZKLY::LYFmodCue* cue = Bind("vo/line");
    ASSERT_NE(cue, nullptr);
    std::vector<zk_uint32> points;
    cue->SetSyncPointCallback(&RecordSyncPoint, &points);
    cue->Play();
    EXPECT_TRUE(Step(cue));
    FMOD::testing::FireSyncPoint(cue->GetEvent(), 250);
    EXPECT_TRUE(Step(cue));
    EXPECT_EQ(points, std::vector<zk_uint32>{250});

    FMOD::testing::EventDefinition definition;
    definition.name = "vo/custom";
    // The event expects its sound from the cue, and none has been set. The first step starts the
    // event and the second brings the request, which fails.
    definition.programmerSound = true;
    FMOD::testing::DefineEvent(definition);
    ZKLY::LYFmodCue* custom = Bind("vo/custom");
    ASSERT_NE(custom, nullptr);
    custom->Play();
    EXPECT_TRUE(Step(custom));
    EXPECT_TRUE(Step(custom));  // the layer asks for the sound: the cue has none
    EXPECT_EQ(custom->GetState(), 0u) << "the event failed";
}

}  // namespace LYFmodCueTest
