// The character's animation event-track actions driven through the network's event-track control:
// the hold pattern under overlapping events and random sequences, the ragdoll hand-over, the
// damage word, the TimeAct entries played in step with their event, the weapon animations, the
// upper-body slot cycle, the stagger codes, the item hand display and frame flag, the boss's
// dissolve, the handler's table; and the action ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ChrEventTrackTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionRamp.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Game/Character/Model/Animation/ChrEventTrackServicesRecorder.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrEventTrackHandlerTests {

using Log = std::vector<std::string>;

// A character with a ragdoll control (without a ragdoll).
class TrackCharacter : public ZKTest::ChrEventTrackTestCharacter {
public:
    // Type 1 plays TimeAct entries through the character's own handler. A test that wants the
    // ghost handler changes the type afterwards with SetType.
    explicit TrackCharacter(zk_int8 type = 1) : ChrEventTrackTestCharacter(type, true) {}
};

// The TimeAct handler the services make records every window its tracks are told.
class RecordingTrack : public MorphemeTimeActTrack {
public:
    // The log is borrowed from the services, so it has to outlive the track.
    RecordingTrack(const TimeActTrackRecord* record, Log* log) : MorphemeTimeActTrack(record), m_log(log) {}
    // Adds one line per call, with the times cut to two decimals: type 100 from 0.5 to 1 becomes
    // "ev 100 0.50-1.00". The number of lines is therefore the number of calls over all tracks
    // that share the log.
    void OnEvent(const MorphemeTimeActEventInfo& info) override {
        char line[64];
        std::snprintf(line, sizeof line, "ev %d %.2f-%.2f", info.type, info.from, info.to);
        m_log->push_back(line);
    }

private:
    Log* m_log;
};

class RecordingTimeActHandler : public TimeActEventHandler {
public:
    // The constructor raises the shared count and the destructor lowers it, so a count of 0 proves
    // that each handler made so far has been destroyed.
    RecordingTimeActHandler(Log* log, zk_int32* live) : m_log(log), m_live(live) { ++*m_live; }
    ~RecordingTimeActHandler() override { --*m_live; }
    // The track comes from the default heap, and DestroyTrack must give it back to that same heap.
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) override {
        return new (ZKKR::GetDefaultHeap()) RecordingTrack(track, m_log);
    }
    void DestroyTrack(TimeActTrack* track) override { ZKKR::DeleteObject(track, ZKKR::GetDefaultHeap()); }

private:
    Log* m_log;
    zk_int32* m_live;
};

class TestServices : public RecordingChrEventTrackServices {
public:
    bool HasEquipAssembly(const CharacterCtrl*) const override { return hasAssembly; }
    // The new handler comes from the character's allocator and belongs to the caller. It keeps
    // pointers to the log and the live count below, so these services must outlive it.
    // ghostHandlersCreated only grows, while liveHandlers falls again when a handler goes.
    TimeActEventHandler* CreateGhostTimeActHandler(CharacterCtrl* character) override {
        ++ghostHandlersCreated;
        return new (character->GetAllocator()) RecordingTimeActHandler(&windows, &liveHandlers);
    }
    Log windows;
    zk_int32 liveHandlers = 0;
};

// One duration event: track user data, event user data, track id, value1 (the share still to
// come) and value0 (the weight).
MR::SampledDurationEvent Duration(zk_uint32 track, zk_uint32 event, zk_uint32 id, float value1 = 0.5f,
                                  float value0 = 1.0f) {
    MR::SampledDurationEvent e;
    e.m_sourceTrackUserData = track;
    e.m_userData = event;
    // The id tells apart events with the same track and event codes: two ids in one update are two
    // overlapping events, and the same id in the next update is the same event going on.
    e.m_sourceTrackRuntimeID = id;
    e.m_a = 1.0f - value1;  // the sampled events give how far through the event is
    e.m_b = value0;
    return e;
}

// An instant event, which begins and ends within the one update that carries it. The blend weight
// is fixed at 1.
MR::TriggeredDiscreteEvent Discrete(zk_uint32 track, zk_uint32 event, zk_uint32 id = 1) {
    MR::TriggeredDiscreteEvent e;
    e.m_sourceTrackUserData = track;
    e.m_userData = event;
    e.m_sourceTrackRuntimeID = id;
    e.m_blendWeight = 1.0f;
    return e;
}

// Passes sampled events to the event-track control, which has the handler make an action for each
// and runs it on the character. The tests then read the character's records or the calls the
// services recorded. An event lasts as long as successive calls of Frame name it.
class ChrEventTrackHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services are reached through a global pointer, so they are put in place before any
        // event can make an action that asks for them.
        SetChrEventTrackServices(&services);
        control.SetHandler(&handler, false);
    }
    void TearDown() override {
        // Clear ends the actions that still run, and their ends may call the services, to show a
        // hand again for example. The global pointer is therefore taken away only afterwards.
        control.Clear();
        SetChrEventTrackServices(nullptr);
    }
    // One update's sampled events.
    void Frame(std::vector<MR::SampledDurationEvent> durations,
               std::vector<MR::TriggeredDiscreteEvent> discretes = {}) {
        // The sampled events only point into the two vectors. These are parameters held by value,
        // so they stay alive until ProcessEvents has returned.
        MR::AttribDataSampledEvents events;
        events.m_numDurationEvents = static_cast<uint32_t>(durations.size());
        events.m_durationEvents = durations.data();
        events.m_numDiscreteEvents = static_cast<uint32_t>(discretes.size());
        events.m_discreteEvents = discretes.data();
        // A duration event that ran in the last update and is not in this one ends here, so
        // Frame({}) ends whatever is still running.
        control.ProcessEvents(events);
    }
    template <class T>
    T* Active() const {
        // Gives the first running action of the wanted type, or null if there is none. The pointer
        // is good only until the update in which its event ends.
        for (MorphemeEventTrackAction* a = control.GetFirstActiveAction(); a != nullptr;
             a = MorphemeEventTrackCtrl::GetNextActiveAction(a)) {
            if (T* found = dynamic_cast<T*>(a)) return found;
        }
        return nullptr;
    }

    // Members are destroyed from the last to the first: the control goes before the handler it
    // uses, the handler before its character, and the services last.
    TestServices services;
    TrackCharacter character;
    ChrEventTrackHandler handler{&character};
    MorphemeEventTrackCtrl control{ZKKR::GetDefaultHeap()};
};

TEST_F(ChrEventTrackHandlerTest, TheTableMakesOneActionPerKnownTrackAndNoneForOthers) {
    struct Case {
        zk_int32 track;
        bool made;
    };
    const Case cases[] = {{5, true},    {80, true},   {100, true},  {200, true},   {400, true},
                          {410, true},  {500, true},  {600, true},  {800, true},   {900, true},
                          {1000, true}, {3200, true}, {3300, true}, {3400, true},  {9100, true},
                          {9300, true}, {9400, true}, {9500, true}, {9600, true},  {9700, true},
                          {9800, true}, {0, false},   {101, false}, {9900, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        // Track numbers have to match exactly: 100 has an action and 101 has none. An action made
        // here is not run by the control, so the test gives it back itself.
        MorphemeEventTrackAction* action = handler.CreateAction(&control, c.track, 1);
        EXPECT_EQ(action != nullptr, c.made);
        // For the refused tracks this passes null, which DestroyAction has to accept.
        handler.DestroyAction(action);
    }
    struct Kind {
        zk_int32 track;
        bool (*is)(MorphemeEventTrackAction*);
    };
    const Kind kinds[] = {
        {1000, [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionTimeAct*>(a) != nullptr; }},
        {600, [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionEventAction*>(a) != nullptr; }},
        {800, [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionAttackStagger*>(a) != nullptr; }},
        {900, [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionItem*>(a) != nullptr; }},
        {3300, [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionBossDie*>(a) != nullptr; }},
        {3400,
         [](MorphemeEventTrackAction* a) { return dynamic_cast<ChrEventTrackActionBossExtraMotion*>(a) != nullptr; }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.track);
        MorphemeEventTrackAction* action = handler.CreateAction(&control, k.track, 1);
        // dynamic_cast turns null into null, so a track that made no action fails here as well as
        // one that made the wrong kind.
        EXPECT_TRUE(k.is(action));
        handler.DestroyAction(action);
    }
}

// The stored id outlives the event, unlike the held words. With hand byte 0, 843 is stored as 834
// and 834 as 843, 833 and 844 change places too, 801 stays as it is, and the hips codes 891 and
// 892 become 893 and 894. Hand bytes 1 and 2 store the code unchanged.
TEST_F(ChrEventTrackHandlerTest, StaggerCodesAreMirroredForALeftHandAttack) {
    ChrStatusRecord& s = character.status;
    struct Case {
        zk_uint8 handByte;
        zk_uint32 code;
        zk_int32 handCode;
        zk_int32 hipsCode;
    };
    // Hand byte 0 is the left hand; a code outside both ranges stores nothing.
    const Case cases[] = {
        {0, 843, 834, -1}, {0, 814, 813, -1}, {0, 833, 844, -1}, {0, 834, 843, -1}, {0, 830, 840, -1},
        {0, 801, 801, -1}, {0, 844, 833, -1}, {1, 843, 843, -1}, {2, 834, 834, -1}, {0, 891, -1, 893},
        {0, 892, -1, 894}, {1, 891, -1, 891}, {0, 845, -1, -1},  {0, 889, -1, -1},  {0, 895, -1, -1},
        {0, 799, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handByte) + "/" + std::to_string(c.code));
        s.handByte = c.handByte;
        // -1 marks "nothing stored". Without this reset, a code that stores nothing would still
        // show the id of the case before it.
        s.handStaggerId = -1;
        s.hipsStaggerId = -1;
        Frame({}, {Discrete(800, c.code)});
        EXPECT_EQ(s.handStaggerId, c.handCode);
        EXPECT_EQ(s.hipsStaggerId, c.hipsCode);
    }
    // Codes outside the ranges hold nothing either.
    Frame({Duration(800, 845, 1), Duration(800, 895, 2)});
    // Both events are still running at this point, so a word held by either would read 1.
    const ChrMotionStateRecord& m = character.motionState;
    EXPECT_EQ(m.handStaggerWord + m.handTiltWord + m.hipsStaggerWord, 0);
}

// Mode 1 stands for hand 0, mode 2 for hand 1 and mode 3 for both; 0, 4 and -1 touch no hand.
// Hiding hand 1 is recorded as 10 and showing it as 11.
TEST_F(ChrEventTrackHandlerTest, ItemHandDisplayHidesTheModesHandsAtTheBeginAndShowsThemAtTheEnd) {
    struct Case {
        zk_int32 mode;
        std::vector<zk_int32> hidden;
        std::vector<zk_int32> shown;
    };
    // Calls are hand * 10 + shown.
    const Case cases[] = {
        {0, {}, {}}, {1, {0}, {1}}, {2, {10}, {11}}, {3, {0, 10}, {1, 11}}, {4, {}, {}}, {-1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        character.status.gripSideWord = c.mode;
        services.handDisplayCalls.clear();
        Frame({Duration(900, 900, 1)});
        EXPECT_EQ(services.handDisplayCalls, c.hidden);
        // The same id with less of the event to come is the event going on, not a second begin.
        Frame({Duration(900, 900, 1, 0.3f)});
        EXPECT_EQ(services.handDisplayCalls, c.hidden) << "nothing while the event goes on";
        services.handDisplayCalls.clear();
        Frame({});
        EXPECT_EQ(services.handDisplayCalls, c.shown);
    }
    // Both in one update: hidden, then shown.
    character.status.gripSideWord = 3;
    services.handDisplayCalls.clear();
    // An instant event runs its begin for both hands before its end, which gives 0 and 10 followed
    // by 1 and 11.
    Frame({}, {Discrete(900, 900)});
    EXPECT_EQ(services.handDisplayCalls, (std::vector<zk_int32>{0, 10, 1, 11}));
    // The hand mode changing while the event runs: the end shows the hands the start hid.
    character.status.gripSideWord = 1;
    services.handDisplayCalls.clear();
    Frame({Duration(900, 900, 1)});
    // If the end read the mode again, the last call would be 11 and hand 0 would stay hidden for
    // good.
    character.status.gripSideWord = 2;
    Frame({});
    EXPECT_EQ(services.handDisplayCalls, (std::vector<zk_int32>{0, 1}));
}

TEST_F(ChrEventTrackHandlerTest, ItemEvent940RaisesTheSecondFrameFlagOnlyAtItsBegin) {
    zk_int32& flags2 = character.motionState.FrameFlags2();
    Frame({Duration(900, 940, 1)});
    EXPECT_EQ(flags2, ChrMotionStateRecord::kFrameFlag2ItemEvent);
    // Clearing the flag by hand makes a second raise visible, whether by the running event or by
    // its end.
    flags2 = 0;
    Frame({Duration(900, 940, 1, 0.3f)});
    Frame({});
    EXPECT_EQ(flags2, 0);
    // Other item codes leave the counters and the flags alone.
    Frame({}, {Discrete(900, 901), Discrete(900, 949), Discrete(900, 960)});
    EXPECT_EQ(flags2, 0);
}

// The track character with a model.
class ModelTrackCharacter : public TrackCharacter {
public:
    // The getter is const but hands out a model that can be changed, hence the cast. With hasModel
    // off it returns null, the case of a character without a model.
    CharacterModelCtrl* GetCharacterModelCtrl() const override {
        return hasModel ? const_cast<CharacterModelCtrl*>(&model) : nullptr;
    }
    CharacterModelCtrl model{this};
    bool hasModel = true;
};

// Builds its own handler and control because the fixture's character has no model of this kind. No
// services are installed while it runs.
TEST(ChrEventTrackBossDieTest, TheBossDieEventDissolvesTheModelFromItsBeginToItsEnd) {
    ModelTrackCharacter character;
    ChrEventTrackHandler handler(&character);
    MorphemeEventTrackCtrl control(ZKKR::GetDefaultHeap());
    control.SetHandler(&handler, false);
    auto frame = [&](std::vector<MR::SampledDurationEvent> durations) {
        MR::AttribDataSampledEvents events;
        events.m_numDurationEvents = static_cast<uint32_t>(durations.size());
        events.m_durationEvents = durations.data();
        control.ProcessEvents(events);
    };
    // A reference into the model, so each check reads the value the action has just written.
    zk_float32& fade = character.model.GetModel().parameterValue;
    frame({Duration(3300, 3300, 1)});
    EXPECT_EQ(fade, ChrEventTrackActionBossDie::kDieFadeValue);
    // A value put in by hand shows whether the running event writes the fade again.
    fade = 0.5f;
    frame({Duration(3300, 3300, 1, 0.2f)});
    EXPECT_EQ(fade, 0.5f) << "set at the begin only";
    frame({});
    EXPECT_EQ(fade, 0.0f);
    // The track makes the same kind of action for 3301, but only code 3300 touches the fade.
    frame({Duration(3300, 3301, 1)});
    EXPECT_EQ(fade, 0.0f) << "another code";
    frame({});
    // Begin and end now both get a null model. There is no value to check; the updates only have
    // to come through.
    character.hasModel = false;
    frame({Duration(3300, 3300, 1)});
    frame({});
    control.Clear();
}

TEST_F(ChrEventTrackHandlerTest, OverlappingGuardEventsHoldTheirWordTwiceAndGiveItBack) {
    zk_int32& b1 = character.motionState.wordsB[0];
    Frame({Duration(500, 520, 1)});
    EXPECT_EQ(b1, 1);
    Frame({Duration(500, 520, 1), Duration(500, 520, 2)});
    EXPECT_EQ(b1, 2);
    // Event 1 is missing from this update and so ends, giving back its own share while event 2
    // keeps the word at 1.
    Frame({Duration(500, 520, 2)});
    EXPECT_EQ(b1, 1);
    Frame({});
    EXPECT_EQ(b1, 0);
    // An end that finds the word already at 0 leaves it there.
    Frame({Duration(500, 520, 3)});
    // Something else clears the word while the event still holds it. Lowering it without a floor
    // would leave -1, which would swallow the next event's raise.
    b1 = 0;
    Frame({});
    EXPECT_EQ(b1, 0);
    // An instant event begins and ends in the same update.
    Frame({}, {Discrete(500, 520)});
    EXPECT_EQ(b1, 0);
}

TEST_F(ChrEventTrackHandlerTest, EachEventHoldsItsOwnCounter) {
    // The table below keeps the addresses of single counters in these records, so each row can be
    // raised, read and reset through its pointer.
    ChrStatusRecord& s = character.status;
    ChrMotionStateRecord& m = character.motionState;
    struct Case {
        zk_uint32 track;
        zk_uint32 event;
        zk_int32* counter;
    };
    const Case cases[] = {
        {80, 30, &s.requestCounters[35]},
        {80, 37, &s.requestCounters[2]},
        {80, 99, &s.requestCounters[21]},
        {80, 36, &s.requestCounters[41]},
        {80, 39, &s.requestCounters[40]},
        {80, 52, &m.wordsB[6]},
        {80, 81, &m.wordsC[15]},
        {80, 56, &s.requestCounters[96]},
        {100, 109, &s.requestCounters[67]},
        {100, 111, &s.requestCounters[37]},
        {100, 118, &m.wordsC[16]},
        {100, 120, &m.attackActiveWord},
        {100, 124, &m.wordsA[3]},
        {100, 107, &m.wordsA[4]},
        {100, 151, &m.swingSpeedSourceWords[1]},
        {100, 158, &s.requestCounters[26]},
        {200, 252, &s.requestCounters[23]},
        {200, 262, &s.requestCounters[12]},
        {410, 412, &s.requestCounters[95]},
        {500, 540, &m.wordsB[2]},
        {500, 560, &s.requestCounters[66]},
        {9400, 9420, &s.requestCounters[59]},
        {9500, 9510, &m.wordsC[1]},
        {9500, 9540, &m.wordsC[17]},
        {9600, 9610, &character.physics.gravityOffCount},
        {9700, 9710, &character.physics.hitOffCount},
        {9800, 9820, &s.requestCounters[4]},
        {600, 601, &s.requestCounters[92]},
        {600, 602, &s.requestCounters[93]},
        {800, 843, &m.handStaggerWord},
        {800, 800, &m.handTiltWord},
        {800, 892, &m.hipsStaggerWord},
        {900, 910, &s.requestCounters[20]},
        {900, 920, &s.requestCounters[28]},
        {900, 921, &s.requestCounters[29]},
        {900, 930, &s.requestCounters[24]},
        {900, 950, &s.requestCounters[97]},
        {3400, 3400, &m.extraMotionWords[0]},
        {3400, 3401, &m.extraMotionWords[1]},
        {3400, 3410, &s.requestCounters[69]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.event));
        // Each row is checked from a counter of 0 and ended before the next, so the rows that
        // share a track do not disturb each other.
        Frame({Duration(c.track, c.event, 1)});
        EXPECT_EQ(*c.counter, 1);
        Frame({});
        EXPECT_EQ(*c.counter, 0);
        // An event that begins and ends in one update raises and lowers its counter once.
        *c.counter = 2;
        // Starting from 2 matters: one lowering too many would read 1, while from 0 the floor at 0
        // would hide it.
        Frame({}, {Discrete(c.track, c.event)});
        EXPECT_EQ(*c.counter, 2);
        *c.counter = 0;
    }
    // Flags and bytes that follow their event.
    Frame({Duration(3200, 3200, 1), Duration(100, 170, 2), Duration(200, 221, 3)});
    EXPECT_TRUE(s.GetStatusFlag(ChrStatusFlag::BossDamage));
    EXPECT_EQ(s.byteF170, 1);
    EXPECT_TRUE(s.GetStatusFlag(ChrStatusFlag::Dead));
    Frame({});
    EXPECT_FALSE(s.GetStatusFlag(ChrStatusFlag::BossDamage));
    EXPECT_EQ(s.byteF170, 0);
    EXPECT_FALSE(s.GetStatusFlag(ChrStatusFlag::Dead));
}

TEST_F(ChrEventTrackHandlerTest, OverlappingRagdollEventsSwitchTheDriveOnOnceAndOffOnce) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        character.status.SetStatusFlag(ChrStatusFlag::Dead, dead);
        // The end of the last event sets this flag, so the second pass would otherwise start with
        // it already set.
        character.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, false);
        Frame({Duration(200, 210, 1)});
        // The Dead flag picks the mode when the drive is switched on: 6 with it and 2 without.
        EXPECT_EQ(character.Ragdoll().GetRequestedMode(), dead ? 6 : 2);
        EXPECT_EQ(character.Ragdoll().GetBlendWeight(), 1.0f);
        // A second event while the first lasts does not switch again (the flag now asks for 6).
        character.status.SetStatusFlag(ChrStatusFlag::Dead, !dead);
        // Had the second event chosen the mode afresh, it would have read the changed flag and
        // swapped 2 and 6.
        Frame({Duration(200, 210, 1), Duration(200, 210, 2)});
        EXPECT_EQ(character.Ragdoll().GetRequestedMode(), dead ? 6 : 2);
        Frame({Duration(200, 210, 2)});
        // One of the two events has ended, but the counter is still above 0, so the drive stays on
        // and the pose is not handed over.
        EXPECT_EQ(character.Ragdoll().GetRequestedMode(), dead ? 6 : 2);
        EXPECT_FALSE(character.status.GetStatusFlag(ChrStatusFlag::PoseHandOver));
        Frame({});
        EXPECT_EQ(character.Ragdoll().GetRequestedMode(), 0);
        // A whole weight of 1 given up over 0.3 s makes a rate of about -3.333.
        EXPECT_NEAR(character.Ragdoll().GetBlendRate(), -1.0f / 0.3f, 1e-4f);
        EXPECT_TRUE(character.status.GetStatusFlag(ChrStatusFlag::PoseHandOver));
        EXPECT_EQ(character.status.requestCounters[ChrEventTrackActionDamage::kCounterRagdoll], 0);
    }
}

TEST_F(ChrEventTrackHandlerTest, DamageWordTakesTheIdPlusSixForHandZero) {
    character.status.handByte = 0;
    // Hand 0 stores 285 + 6 = 291. The event is over by the time of the check, so the word keeps
    // its value past the end.
    Frame({}, {Discrete(200, 285)});
    EXPECT_EQ(character.status.wordW280, 291);
    character.status.handByte = 1;
    Frame({}, {Discrete(200, 280)});
    EXPECT_EQ(character.status.wordW280, 280);
    // 292 is outside the ids this word takes, so the 280 from the update before stays.
    Frame({}, {Discrete(200, 292)});
    EXPECT_EQ(character.status.wordW280, 280);
}

TEST_F(ChrEventTrackHandlerTest, StateEventsReachTheRampLadderJumpAttackAndHoldStates) {
    character.action.fall.fallHeight = 2.0f;
    character.SetMove(0x164, 4.0f);
    // Four instant events share one update under four ids, and each has to reach its own part of
    // the action control.
    Frame({}, {Discrete(80, 91), Discrete(80, 72, 2), Discrete(100, 103, 3), Discrete(80, 92, 4)});
    EXPECT_EQ(character.action.GetActionRamp().GetKind(), 1);
    EXPECT_EQ(character.action.GetActionRamp().GetState(), ChrActionRamp::kStateRising);
    EXPECT_TRUE(character.action.ladder.IsDetachRequested());
    EXPECT_EQ(character.action.jump.requestByte, 1);
    EXPECT_TRUE(character.action.takeOff.IsRequested()) << "event 92 asks the jump control for a jump";
    // The attack's stamina event charges the pending cost once at its start, as kind 4 (unscaled).
    character.attributes.staminaCostScale = 2.0f;
    character.status.pendingStaminaCost = 10.0f;
    const zk_float32 before = character.GetGaugeRecord()->stamina.value;
    Frame({Duration(100, 107, 1)});
    // The event goes on under the same id. Charging again here would take 20 in all.
    Frame({Duration(100, 107, 1)});
    Frame({});
    EXPECT_FLOAT_EQ(character.GetGaugeRecord()->stamina.value, before - 10.0f);

    // Grip side 3 turns both hands on when not both are on, else both off.
    character.status.gripSideWord = 3;
    // The hands start uneven, one on and one off. Flipping each of them would only swap the two;
    // the rule turns both on first, and both off the next time.
    services.holdStates[0] = true;
    Frame({}, {Discrete(80, 50)});
    EXPECT_TRUE(services.holdStates[0] && services.holdStates[1]);
    Frame({}, {Discrete(80, 50)});
    EXPECT_FALSE(services.holdStates[0] || services.holdStates[1]);
    // Event 57 turns hand 1 off while it lasts; without an assembly hold states stay.
    services.holdStates[1] = true;
    Frame({Duration(80, 57, 1)});
    EXPECT_FALSE(services.holdStates[1]);
    Frame({});
    // The end turns hand 1 on again, the state it had before the event.
    EXPECT_TRUE(services.holdStates[1]);
    services.hasAssembly = false;
    // The earlier steps have recorded writes too, so the list is emptied before checking that
    // nothing is written without an assembly.
    services.holdStateWrites.clear();
    Frame({}, {Discrete(80, 51)});
    EXPECT_TRUE(services.holdStateWrites.empty());
}

TEST_F(ChrEventTrackHandlerTest, UpperBodyRequestOneCyclesTheSlotUnlessItIsLocked) {
    character.status.upperBodyRequests[1] = 1;
    // There are three slots, and request 1 moves to the next: from 2 it wraps to 0, and the event
    // after that goes on to 1. Event 9811 serves hand 1 and event 9810 hand 0.
    services.weaponSlots[1] = 2;
    Frame({}, {Discrete(9800, 9811)});
    EXPECT_EQ(services.weaponSlots[1], 0);
    EXPECT_EQ(services.slotReports, (std::vector<zk_int32>{10}));
    EXPECT_EQ(services.appearanceRefreshes, 1);
    Frame({}, {Discrete(9800, 9811)});
    EXPECT_EQ(services.weaponSlots[1], 1);
    // The slot in use is now locked, so the request leaves it where it is.
    services.lockedSlots[1][1] = true;
    Frame({}, {Discrete(9800, 9811)});
    EXPECT_EQ(services.weaponSlots[1], 1);
    // Requests 3 to 5 select a slot; with the change reset asked for, the weapon-change values
    // reset; a frozen equipment changes the slot without a refresh.
    services.asksChangeReset[0] = true;
    services.frozen = true;
    // Request 5 is the last of the three that select a slot directly, and lands on slot 2.
    character.status.upperBodyRequests[0] = 5;
    character.status.weaponChangeValue = 3.0f;
    Frame({}, {Discrete(9800, 9810)});
    EXPECT_EQ(services.weaponSlots[0], 2);
    EXPECT_EQ(character.status.weaponChangeValue, 0.0f);
    EXPECT_EQ(character.status.weaponChangeByte, 1);
    // The two refreshes are those of the moves to 0 and to 1. Neither the locked slot nor the
    // frozen equipment has added one.
    EXPECT_EQ(services.appearanceRefreshes, 2);
    // Grip modes 2 and 3 mark a rebuild only when they change.
    character.status.upperBodyRequests[0] = 7;
    Frame({}, {Discrete(9800, 9810)});
    // Request 7 asks for grip mode 2 again. The mode already is 2, so the mark count stays at 1.
    Frame({}, {Discrete(9800, 9810, 2)});
    EXPECT_EQ(services.gripMode, 2);
    EXPECT_EQ(services.rebuildMarks, 1);
}

// Ids 10 to 12: 2 s at 30 frames per second, one track with events of type 100 (0.5 to 1.0)
// and 101 (1.5 to 1.6).
ZKTest::Bytes MakeTimeActFile() {
    return ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(10, 3, {{0.5f, 1.0f}, {1.5f, 1.6f}}));
}

TEST_F(ChrEventTrackHandlerTest, TimeActEntriesPlayInStepWithTheirEventAndGoAtItsEnd) {
    const ZKTest::Bytes file = MakeTimeActFile();
    // The same file is loaded twice because two places of the services get data, 0 and 2. The
    // action then makes one player for each, which is the count of 2 checked below.
    TimeActData data[2] = {TimeActData(ZKKR::GetDefaultHeap()), TimeActData(ZKKR::GetDefaultHeap())};
    ASSERT_TRUE(data[0].Load(file.data(), static_cast<zk_uint32>(file.size())));
    ASSERT_TRUE(data[1].Load(file.data(), static_cast<zk_uint32>(file.size())));
    services.timeActData[0] = &data[0];
    services.timeActData[2] = &data[1];

    // The character's own handler makes the tracks of a type with body effects.
    Frame({Duration(1000, 10, 1, 1.0f, 1.0f)});
    auto* action = Active<ChrEventTrackActionTimeAct>();
    ASSERT_NE(action, nullptr);
    EXPECT_NE(dynamic_cast<ChrMorphemeTimeActEventHandler*>(action->GetHandler()), nullptr);
    // Ends the first action before the type changes, since the handler is chosen when an action
    // begins.
    Frame({});

    // A type without body effects (a remote player) plays through the ghost variant, which here
    // records the windows of its tracks. A first value1 of 0 is taken as the event's start.
    character.SetType(3);
    // A value1 of 0 would otherwise mean that the event is over and put the players at the end of
    // the entry. As a first value it leaves them at time 0.
    Frame({Duration(1000, 10, 1, 0.0f, 1.0f)});
    action = Active<ChrEventTrackActionTimeAct>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(services.ghostHandlersCreated, 1);
    ASSERT_EQ(action->GetPlayerCount(), 2);
    EXPECT_EQ(action->GetPlayer(0)->GetTime(), 0.0f);
    EXPECT_EQ(action->GetPlayer(0)->GetCurrentAnimationId(), 10);
    // Drops whatever the start recorded, so that only the windows of the next two updates are
    // counted.
    services.windows.clear();

    // Three quarters of the event to come: a quarter of the entry's 2 s played.
    Frame({Duration(1000, 10, 1, 0.75f, 1.0f)});
    // (1 - 0.75) * 2 s = 0.5 s, just where the entry's first event begins; the step up to it adds
    // no window.
    EXPECT_FLOAT_EQ(action->GetPlayer(0)->GetTime(), 0.5f);
    // Half: the window to 1 s reaches the first event in both players.
    Frame({Duration(1000, 10, 1, 0.5f, 1.0f)});
    EXPECT_FLOAT_EQ(action->GetPlayer(1)->GetTime(), 1.0f);
    // One window for each of the two players. The entry's second event starts at 1.5 s and is not
    // reached.
    EXPECT_EQ(services.windows.size(), 2u);
    // While A1 is set and value0 went down, the players stay where they are.
    character.motionState.wordsA[0] = 1;
    // A quarter still to come would put the players at 1.5 s. The weight has dropped from 1 to 0.5
    // while the word is set, so they stay at 1 s.
    Frame({Duration(1000, 10, 1, 0.25f, 0.5f)});
    EXPECT_FLOAT_EQ(action->GetPlayer(0)->GetTime(), 1.0f);
    character.motionState.wordsA[0] = 0;
    // The end destroys the players and the handler.
    Frame({});
    EXPECT_EQ(services.liveHandlers, 0);
    EXPECT_EQ(Active<ChrEventTrackActionTimeAct>(), nullptr);
    // So does the network going away while the event lasts.
    Frame({Duration(1000, 11, 1, 1.0f, 1.0f)});
    EXPECT_EQ(services.liveHandlers, 1);
    control.Clear();
    // Clearing the control stands for the network going away, so the handler is attached again
    // before the test goes on.
    control.SetHandler(&handler, false);
    EXPECT_EQ(services.liveHandlers, 0);
}

// Ids 20000000 and 46123456 play, while 19000000 and 47000000 lie outside the range. The attacking
// hand gets one stop before its start and one at the end, which makes 2. A paired kind such as 14
// also starts the other hand and stops it at the end, which makes 2 starts and 3 stops.
TEST_F(ChrEventTrackHandlerTest, WeaponAnimationsPlayOnlyForTheirIdRangeOnTheAttackingHand) {
    struct Case {
        zk_uint32 id;
        zk_uint8 weaponKind;
        zk_int32 starts;  // the hand's, and the other hand's for a paired kind
        zk_int32 stops;   // before the start, and at the end on each hand played
    };
    const Case cases[] = {
        {19000000, 0, 0, 0}, {47000000, 0, 0, 0}, {20000000, 0, 1, 2}, {46123456, 14, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        services.weaponAnimationCalls.clear();
        character.status.handByte = 1;
        character.status.weaponKind = c.weaponKind;
        Frame({Duration(1000, c.id, 1, 1.0f, 1.0f)});
        Frame({});
        zk_int32 starts = 0;
        zk_int32 stops = 0;
        for (const auto& call : services.weaponAnimationCalls) {
            if (std::string(call.hook) == "Start") {
                ++starts;
                // The attacking hand 1 plays the id itself and the other hand the id plus 10000,
                // so 46123456 becomes 46133456 there.
                EXPECT_EQ(call.animationId, static_cast<zk_int32>(c.id) + (call.hand == 1 ? 0 : 10000));
            }
            if (std::string(call.hook) == "Stop") ++stops;
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(stops, c.stops);
    }
    // The guard's own animation id plays nothing either.
    services.weaponAnimationCalls.clear();
    // The id is inside the playing range, and hand and weapon kind are left from the last case,
    // which did play. Only the match with guardId keeps it silent.
    character.motionState.guardId = 20000001;
    Frame({Duration(1000, 20000001, 1)});
    Frame({});
    EXPECT_TRUE(services.weaponAnimationCalls.empty());
}

TEST_F(ChrEventTrackHandlerTest, RandomEventSequencesLeaveEveryCounterAtZero) {
    // Holding events of every track, two track ids each, with random begins and ends, instant
    // events between them, and the network going away mid-sequence.
    const std::pair<zk_uint32, zk_uint32> holds[] = {
        {500, 520},   {500, 530},   {500, 521},   {80, 30},     {80, 39},     {80, 56},   {80, 52},
        {100, 111},   {100, 120},   {100, 107},   {100, 150},   {200, 210},   {200, 252}, {410, 411},
        {9400, 9410}, {9500, 9550}, {9600, 9610}, {9700, 9710}, {9800, 9820}, {1000, 10},
    };
    // A fixed seed gives the same sequence on each run. The engine's numbers are used directly
    // with a remainder, because the standard fixes the engine's output but not that of the
    // distributions.
    std::mt19937 random(20261219);
    for (int round = 0; round < 20; ++round) {
        for (int frame = 0; frame < 30; ++frame) {
            std::vector<MR::SampledDurationEvent> durations;
            std::vector<MR::TriggeredDiscreteEvent> discretes;
            for (const auto& h : holds) {
                for (zk_uint32 id = 1; id <= 2; ++id) {
                    // Each id is in or out of an update by an even chance, so events begin, go on
                    // and end at random and often overlap with their twin. value1 is one of 0,
                    // 0.25, 0.5, 0.75 and 1.
                    if (random() % 2 == 0)
                        durations.push_back(Duration(h.first, h.second, id, (random() % 5) * 0.25f));
                }
                // Id 3 keeps the instant event apart from the two lasting ones of the same kind.
                if (random() % 8 == 0) discretes.push_back(Discrete(h.first, h.second, 3));
            }
            Frame(durations, discretes);
        }
        // Even rounds end the running events with an empty update, odd rounds by clearing the
        // control. Both ways have to give back each hold.
        if (round % 2 == 0) {
            Frame({});
        } else {
            control.Clear();
            control.SetHandler(&handler, false);
        }
        SCOPED_TRACE(round);
        // The character is not reset between rounds, so a hold left over here would carry into the
        // next one; ASSERT stops the test at the first.
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) {
            ASSERT_EQ(character.status.requestCounters[n], 0) << "request counter " << n;
        }
        const ChrMotionStateRecord& m = character.motionState;
        EXPECT_EQ(m.attackActiveWord, 0);
        for (zk_int32 w : m.wordsA) EXPECT_EQ(w, 0);
        for (zk_int32 w : m.wordsB) EXPECT_EQ(w, 0);
        for (zk_int32 w : m.wordsC) EXPECT_EQ(w, 0);
        for (zk_int32 w : m.swingSpeedSourceWords) EXPECT_EQ(w, 0);
        EXPECT_EQ(character.physics.gravityOffCount, 0);
        EXPECT_EQ(character.physics.hitOffCount, 0);
    }
}

// The parameters give a height of 50 percent, a rise of 0.2 s and a fall of 0.4 s. The end time of
// 0.6 s is the sum of the two.
TEST(ChrActionRampTest, LightHitRampRisesAlongASineAndFallsBack) {
    TrackCharacter character;
    character.SetCommon(0x134, 50.0f);
    character.SetCommon(0x138, 0.2f);
    character.SetCommon(0x13C, 0.4f);
    ChrActionRamp ramp(&character);
    EXPECT_FALSE(ramp.IsKind4Active());
    ramp.Start(4, 0.0f);
    EXPECT_TRUE(ramp.IsKind4Active());
    EXPECT_EQ(character.status.rampEndByte, 1);
    EXPECT_FLOAT_EQ(character.status.rampEndTime, 0.6f);
    EXPECT_FLOAT_EQ(ramp.GetAmplitude(), 0.5f);
    ramp.Update(0.1f);
    // Half of the rise is over, so the value is sin(45 degrees) * 0.5, about 0.354.
    EXPECT_NEAR(ramp.GetValue(), 0.70710678f * 0.5f, 1e-5f);
    ramp.Update(0.1f);
    EXPECT_FLOAT_EQ(ramp.GetValue(), 0.5f);
    // The update that reaches the full 0.2 s gives the peak and already changes to the falling
    // state.
    EXPECT_EQ(ramp.GetState(), ChrActionRamp::kStateFalling);
    ramp.Update(0.2f);
    // Half of the fall is over: (1 - sin(45 degrees)) * 0.5, about 0.146. The drop is steep at
    // first and flattens towards 0.
    EXPECT_NEAR(ramp.GetValue(), (1.0f - 0.70710678f) * 0.5f, 1e-5f);
    ramp.Update(0.2f);
    EXPECT_EQ(ramp.GetValue(), 0.0f);
    EXPECT_EQ(ramp.GetState(), ChrActionRamp::kStateIdle);
    EXPECT_FALSE(ramp.IsKind4Active());
    // A phase of no length ends at once instead of dividing by zero.
    character.SetCommon(0x138, 0.0f);
    ramp.Start(4, 0.0f);
    // No time passes in a rise of no length, so a plain division would be 0 / 0 and give NaN.
    ramp.Update(0.0f);
    EXPECT_EQ(ramp.GetState(), ChrActionRamp::kStateFalling);
    EXPECT_FALSE(std::isnan(ramp.GetValue()));
}

TEST(ChrActionRampTest, LandingRampsScaleByInputAndLoad) {
    TrackCharacter character;
    // Set beforehand so that the check for 0 below shows the landing ramp clearing it, where kind
    // 4 sets it.
    character.status.rampEndByte = 1;
    character.SetCommon(0xA4, 0.2f);
    character.SetCommon(0xA8, 0.6f);
    // (0.4 - 0.2) / (0.6 - 0.2) = 0.5, the share used to blend each pair of light and heavy
    // values.
    character.attributes.loadPosition = 0.4f;  // half way between the thresholds
    character.SetMove(0x164, 4.0f);
    character.SetMove(0x180, 0.2f);
    character.SetMove(0x184, 0.6f);
    // The least height for kind 1, in percent: 10 * 0.01 = 0.1.
    character.SetMove(0x16C, 10.0f);
    // Blended half way, 1 and 2 give the fall time of 1.5 s that kind 1 expects.
    character.SetMove(0x190, 1.0f);
    character.SetMove(0x194, 2.0f);
    character.SetMove(0x178, 10.0f);
    // Kind 3 without input takes its height from here, 30 * 0.01 = 0.3, and its fall time of 0.9 s
    // from 0x1B0 instead of 0x1A8.
    character.SetMove(0x17C, 30.0f);
    character.SetMove(0x1A8, 0.7f);
    character.SetMove(0x1B0, 0.9f);
    struct Case {
        zk_int32 kind;
        zk_float32 input;
        zk_float32 amplitude;
        zk_float32 fall;
    };
    // a = input / 4 (at most 1) times lerp(0.2, 0.6) = 0.4, at least m x 0.01.
    const Case cases[] = {{1, 2.0f, 0.2f, 1.5f},
                          {1, 8.0f, 0.4f, 1.5f},
                          {1, 0.1f, 0.1f, 1.5f},
                          {3, 2.0f, 0.2f, 0.7f},
                          {3, 0.0f, 0.3f, 0.9f}};
    // Input 2 gives 2 / 4 * 0.4 = 0.2. Input 8 is capped at 1 and gives 0.4. Input 0.1 gives only
    // 0.01 and is lifted to the least height of 0.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.input));
        ChrActionRamp ramp(&character);
        ramp.Start(c.kind, c.input);
        EXPECT_FLOAT_EQ(ramp.GetAmplitude(), c.amplitude);
        EXPECT_FLOAT_EQ(ramp.GetFallTime(), c.fall);
        // The rise time is the same in all cases and does not depend on kind, input or load.
        EXPECT_FLOAT_EQ(ramp.GetRiseTime(), 0.1f);
        EXPECT_EQ(character.status.rampEndByte, 0);
        EXPECT_FALSE(ramp.IsKind4Active());
    }
}

}  // namespace ChrEventTrackHandlerTests
