// The event sound manager over a recording cue service: the names by type, one-shots, sounds that
// follow the listener or an entity, the loop slots' state machine, and the area sound commands.
#include "Title/Source/Game/Event/EventSoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/AreaSoundSetStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Services/AppSoundCues.h"
#include "Title/Source/Game/World/GameManagerImp.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace EventSoundManagerTest {

// Cues as records: a new cue is in the state createdState; Play adds the playing bit, Stop takes it
// away; tests change a cue's bits to say it became prepared or ended.
class RecordingCues : public AppSoundCueService {
public:
    // Here `state` is a set of kCue bits, so prepared and playing can hold at once. The counts of
    // plays and stops let a test tell a cue that ended by itself from one the manager stopped.
    struct Cue {
        std::string name;
        zk_int32 mode = 0;
        zk_uint32 state = 0;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_int32 plays = 0;
        zk_int32 stops = 0;
    };
    bool IsRunning() override { return running; }
    // Handles count up from 1 in order of creation, so a test can name the first cue as 1 and the
    // second as 2. The mode and the sound name are stored as given; nothing is checked here.
    zk_uint32 CreateCue(const char* soundId, zk_int32 mode) override {
        const zk_uint32 handle = next++;
        cues[handle] = Cue{soundId, mode, createdState};
        return handle;
    }
    bool Play(zk_uint32 cue) override {
        // `at` throws for a handle that CreateCue did not give out, so a call with a wrong handle
        // fails the test instead of quietly adding a record.
        Cue& c = cues.at(cue);
        ++c.plays;
        c.state |= kCuePlaying;
        return true;
    }
    void Stop(zk_uint32 cue) override {
        Cue& c = cues.at(cue);
        ++c.stops;
        // Only the playing bit goes. A stopped cue is still prepared, which the slot tests rely on
        // when they step a loop through its stop.
        c.state &= ~kCuePlaying;
    }
    bool IsCueReady(zk_uint32 cue) override { return (cues.at(cue).state & kCuePrepared) != 0; }
    bool IsCuePlaying(zk_uint32 cue) override { return (cues.at(cue).state & kCuePlaying) != 0; }
    zk_uint32 GetCueState(zk_uint32 cue) override { return cues.at(cue).state; }
    void SetCuePosition(zk_uint32 cue, const Vector4& position) override { cues.at(cue).position = position; }
    // The length depends on the handle, so a returned length shows which cue was asked: cue 1
    // gives 1.5 + 1 = 2.5.
    zk_float32 GetCueLength(zk_uint32 cue) override { return 1.5f + static_cast<zk_float32>(cue); }
    bool GetListenerMatrix(Matrix44* out) override {
        *out = listener;
        return true;
    }

    // The newest cue; throws if none was created yet. The reference stays valid when more cues are
    // created, since a std::map does not move its elements.
    Cue& Last() { return cues.at(next - 1); }

    bool running = true;
    zk_uint32 createdState = kCuePrepared;
    Matrix44 listener = Matrix44::Identity();
    zk_uint32 next = 1;
    std::map<zk_uint32, Cue> cues;
};

// A pure translation, held in row 3 as the row-vector convention wants it. The position checks
// read that same row back.
Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = Vector4{x, y, z, 1.0f};
    return m;
}

void ExpectAt(const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// A map object whose dummy polygon 255 sits 2 units above its placement.
class PointObject : public MapEntity {
public:
    // Answers for kLoopDummyId alone and leaves `out` untouched for other ids. The offset is
    // multiplied before the placement, so it is applied in the object's own space: placed at (5,
    // 1, -2), the point comes out at (5, 3, -2).
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override {
        // Static, so the entry outlives the call and a pointer to it held in the query stays
        // valid.
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        if (id != EventSoundManager::kLoopDummyId) return;
        Matrix44 local = At(0.0f, 2.0f, 0.0f);
        out->Set(&entry, ModelMatrixMath::FromRowMatrix(local.Multiply(&GetMatrix())), 0);
    }
};

// A game whose map manager holds one loaded area (slot 0) with a map object in it.
class EventSoundTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        area.loadState = 12;
        area.entityTable = &entities;
        maps->SetAreaCtrl(0, &area);
        object.SetPartType(1);
        object.SetMatrix(At(5.0f, 1.0f, -2.0f));
        entities.entries = {&object};
        // Made once the object is listed in the area's table and the area is in the map manager.
        // Tests later clear `entities.entries` to make the entity behind this handle disappear
        // while `object` itself lives on.
        handle = GameEntityHandle::FromEntity(&object);
        ASSERT_FALSE(handle.IsEmpty());
        // Installed before Start, so the manager never runs in these tests without the recording
        // service.
        SetAppSoundCueService(&cues);
        sound.Start();
    }
    void TearDown() override {
        // Stop comes first, while the recording service is still installed, so sounds a test left
        // running are stopped through it. Only then is the service taken away.
        sound.Stop();
        SetAppSoundCueService(nullptr);
        // A sound set is a local of the test body and is already gone here, so the pointers are
        // cleared before the base class takes the game down. The area slot is cleared for a like
        // reason: `area` belongs to the fixture.
        for (AreaSoundSet*& set : maps->areaSoundSets) set = nullptr;
        maps->SetAreaCtrl(0, nullptr);
        GameTest::TearDown();
    }

    // Throws when there is no slot, but does not check that there is just one; tests that need
    // that assert the size themselves.
    const EventSoundManager::Slot& OnlySlot() const { return sound.GetSlots().at(0); }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    MapAreaCtrl area;
    MapEntityTable entities;
    PointObject object;
    GameEntityHandle handle;
    RecordingCues cues;
    // Declared after `cues`, so it is destroyed before the service it was using.
    EventSoundManager sound;
};

TEST(EventSoundNames, EachTypeFormsItsName) {
    struct Case {
        zk_int32 type, number, areaCode;
        const char* name;
    };
    // Types 4 to 7 give a letter and the number padded to nine digits. For type 8, 0x0C030000
    // splits into 0x0C = 12 and 0x03 = 03, then 4567 becomes 00004567; the low 16 bits of the code
    // play no part, as the 0xFFFF row shows. Area -1 and the types on either side of the range, 3
    // and 9, give an empty name.
    const Case cases[] = {
        {4, 12, 0, "s000000012"},
        {5, 7, 0, "a000000007"},
        {6, 123456789, 0, "m123456789"},
        {7, 33, 0, "y000000033"},
        // The area code's top byte and the byte below it, then eight digits.
        {8, 4567, 0x0C030000, "v120300004567"},
        {8, 1, 0x0A02FFFF, "v100200000001"},
        {8, 4567, -1, ""},
        {3, 5, 0, ""},
        {9, 5, 0, ""},
    };
    for (const Case& c : cases) {
        EventSoundManager::SoundName name;
        // Filled beforehand, so a case expecting an empty name fails if the call leaves the old
        // text standing instead of clearing it.
        std::snprintf(name.text, sizeof name.text, "stale");
        EventSoundManager::SetSoundIdByType(&name, c.type, c.number, c.areaCode);
        EXPECT_STREQ(name.text, c.name) << c.type << " " << c.number;
    }
}

TEST_F(EventSoundTest, OneShotsPlayAtTheirPositionAndAreNotKept) {
    sound.PlaySoundAt(4, 20, Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    ASSERT_EQ(cues.cues.size(), 1u);
    EXPECT_EQ(cues.Last().name, "s000000020");
    EXPECT_EQ(cues.Last().mode, EventSoundManager::kCueMode);
    EXPECT_EQ(cues.Last().plays, 1);
    ExpectAt(cues.Last().position, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);
}

TEST_F(EventSoundTest, AListenerSoundSitsAboveTheListenerFollowsItAndGoesWhenItEnds) {
    cues.listener = At(10.0f, 0.0f, 4.0f);
    sound.PlayListenerSoundA(77);
    ASSERT_EQ(sound.GetListenerSoundCount(), 1u);
    RecordingCues::Cue& cue = cues.Last();
    EXPECT_EQ(cue.name, "a000000077");
    // The listener is at height 0 and the sound at 0.2: the offset is added to y alone. After the
    // move below, 8 becomes 8.2.
    ExpectAt(cue.position, 10.0f, 0.2f, 4.0f);

    cues.listener = At(-3.0f, 8.0f, 1.0f);
    sound.Update(0.1f);
    ExpectAt(cue.position, -3.0f, 8.2f, 1.0f);

    cue.state = 0;  // it ended
    cues.listener = At(0.0f, 0.0f, 0.0f);
    // The ended cue must be dropped before the positions are refreshed; otherwise it would jump to
    // the listener's new place at the origin.
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetListenerSoundCount(), 0u);
    ExpectAt(cue.position, -3.0f, 8.2f, 1.0f);  // an ended sound is not moved
    EXPECT_EQ(cue.stops, 0);
}

TEST_F(EventSoundTest, AnEntitySoundFollowsItsEntityAndStopsWhenTheEntityGoes) {
    sound.PlayEntitySound(handle, 6, 5, -1);
    sound.PlayEntitySound(handle, 7, 6, -1);
    ASSERT_EQ(sound.GetEntitySoundCount(), 2u);
    RecordingCues::Cue& first = cues.cues.at(1);
    EXPECT_EQ(first.name, "m000000005");
    // With -1 as the last argument the sound sits at the placement itself, at height 1, not at the
    // height 3 of dummy polygon 255.
    ExpectAt(first.position, 5.0f, 1.0f, -2.0f);

    object.SetMatrix(At(6.0f, 1.0f, -2.0f));
    sound.Update(0.1f);
    ExpectAt(first.position, 6.0f, 1.0f, -2.0f);

    // An entity sound that ended is forgotten without a stop; one whose entity is gone is stopped.
    cues.cues.at(2).state = 0;
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetEntitySoundCount(), 1u);
    EXPECT_EQ(cues.cues.at(2).stops, 0);
    // The table no longer lists the object, so the handle leads nowhere, although the first cue is
    // still playing. That is why this one needs a stop and the ended one did not.
    entities.entries.clear();
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetEntitySoundCount(), 0u);
    EXPECT_EQ(first.stops, 1);

    sound.PlayEntitySound(GameEntityHandle(), 6, 5, -1);
    EXPECT_EQ(sound.GetEntitySoundCount(), 0u) << "the empty handle plays nothing";
    EXPECT_EQ(cues.cues.size(), 2u);
}

TEST_F(EventSoundTest, StopEntitySoundsStopsAndForgetsOnlyThatEntitysSounds) {
    sound.PlayEntitySound(handle, 6, 5, -1);
    // A literal handle that was not taken from the table is accepted too. No update runs before
    // the checks, so they cover just the matching of sounds by handle.
    sound.PlayEntitySound(GameEntityHandle(0x12345671), 6, 6, -1);
    sound.StopEntitySounds(handle);
    EXPECT_EQ(sound.GetEntitySoundCount(), 1u);
    EXPECT_EQ(cues.cues.at(1).stops, 1);
    EXPECT_EQ(cues.cues.at(2).stops, 0);
}

TEST_F(EventSoundTest, ALoopIsPreparedThenPlayedAndFollowsItsEntity) {
    cues.createdState = 0;  // still loading
    const zk_float32 reported = sound.StartLoopSound(handle, 0x0C030000, 4567);
    EXPECT_FLOAT_EQ(reported, 2.5f) << "what the sound manager reports for cue 1";
    ASSERT_EQ(sound.GetSlots().size(), 1u);
    RecordingCues::Cue& cue = cues.Last();
    EXPECT_EQ(cue.name, "v120300004567");
    EXPECT_EQ(cue.plays, 0);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPreparing);
    // True although the cue has not been played: the answer comes from a slot with the matching
    // name, not from the cue's playing bit.
    EXPECT_TRUE(sound.IsLoopSoundPlaying(0x0C030000, 4567));
    EXPECT_FALSE(sound.IsLoopSoundPlaying(0x0C030000, 4568));

    object.SetMatrix(At(7.0f, 0.0f, 0.0f));
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPreparing) << "not prepared yet: only moved";
    ExpectAt(cue.position, 7.0f, 2.0f, 0.0f);  // at its dummy polygon 255
    EXPECT_EQ(cue.plays, 0);

    cue.state = AppSoundCueService::kCuePrepared;
    // One update moves a slot one state on. This one finds the cue prepared and plays it, and the
    // slot waits in kSlotStarting until a later update sees it really playing.
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStarting);
    EXPECT_EQ(cue.plays, 1);
    // A start still pending or a paused cue does not count as playing.
    for (zk_uint32 extra : {AppSoundCueService::kCueStartPending, AppSoundCueService::kCuePaused}) {
        // Each bit is laid over prepared and playing and removed again, so the slot is held back
        // by that bit alone. With both gone, the next update reaches kSlotPlaying.
        cue.state |= extra;
        sound.Update(0.1f);
        EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStarting) << extra;
        cue.state &= ~extra;
    }
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPlaying);

    object.SetMatrix(At(8.0f, 0.0f, 1.0f));
    sound.Update(0.1f);
    ExpectAt(cue.position, 8.0f, 2.0f, 1.0f);

    // A loop that falls silent by itself is stopped and ends.
    cue.state = AppSoundCueService::kCuePrepared;
    // The cue is prepared but no longer playing, which in kSlotPlaying means it fell silent. Three
    // updates then take the slot through stopping and finished to removal.
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStopping);
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotFinished);
    sound.Update(0.1f);
    EXPECT_TRUE(sound.GetSlots().empty());
    EXPECT_FALSE(sound.IsLoopSoundPlaying(0x0C030000, 4567));
}

TEST_F(EventSoundTest, AnEntitysLoopStopsTheFrameAfterTheEntityIsDestroyed) {
    sound.StartLoopSound(handle, 0x0C030000, 1);
    // New cues are prepared from the start here, so the first update plays the cue and the second
    // sees it playing.
    sound.Update(0.1f);
    sound.Update(0.1f);
    ASSERT_EQ(OnlySlot().state, EventSoundManager::kSlotPlaying);
    RecordingCues::Cue& cue = cues.Last();

    entities.entries.clear();  // the entity is destroyed
    sound.Update(0.1f);
    EXPECT_EQ(cue.stops, 1) << "stopped on the first update without its entity";
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStopping);
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotFinished);
    // A finished slot has already let go of its sound but stays in the list for one more update.
    EXPECT_TRUE(OnlySlot().sound.IsEmpty());
    sound.Update(0.1f);
    EXPECT_TRUE(sound.GetSlots().empty());
}

TEST_F(EventSoundTest, StopLoopSoundWithAreaMinusOneStopsEveryUnnamedSlot) {
    sound.StartLoopSound(handle, -1, 1);
    sound.StartLoopSound(handle, -1, 2);
    sound.StartLoopSound(handle, 0x0C030000, 1);
    ASSERT_EQ(sound.GetSlots().size(), 3u);
    EXPECT_STREQ(sound.GetSlots()[0].name.text, "");
    EXPECT_TRUE(sound.IsLoopSoundPlaying(-1, 999)) << "every unnamed slot has the one empty name";

    // The number 5 was never started. Area -1 forms the empty name whatever the number, so both
    // unnamed slots match and the named one does not. The call only marks the slots; the cues are
    // stopped by the next update.
    sound.StopLoopSound(-1, 5);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[1].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[2].state, EventSoundManager::kSlotPreparing);

    // A prepared cue asked to stop is stopped; one that reports it has stopped needs no stop.
    cues.cues.at(2).state = 0;
    sound.Update(0.1f);
    // Cue handles start at 1 and slots at 0, so cue 1 belongs to slot 0 and cue 2 to slot 1.
    EXPECT_EQ(cues.cues.at(1).stops, 1);
    EXPECT_EQ(cues.cues.at(2).stops, 0);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopping);
    EXPECT_EQ(sound.GetSlots()[1].state, EventSoundManager::kSlotStopping);
    EXPECT_EQ(sound.GetSlots()[2].state, EventSoundManager::kSlotStarting);
}

// A loop asked to stop while it plays is stopped, whether or not its cue still says it is
// prepared: otherwise it would wait for a looping sound to end by itself.
TEST_F(EventSoundTest, APlayingLoopAskedToStopIsStopped) {
    sound.StartLoopSound(handle, 0x0C030000, 1);
    sound.Update(0.1f);
    sound.Update(0.1f);
    ASSERT_EQ(OnlySlot().state, EventSoundManager::kSlotPlaying);
    RecordingCues::Cue& cue = cues.Last();
    // Playing without the prepared bit, so a stop that depended on the prepared bit would be
    // skipped here.
    cue.state = AppSoundCueService::kCuePlaying;
    sound.StopLoopSound(0x0C030000, 1);
    sound.Update(0.1f);
    EXPECT_EQ(cue.stops, 1);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStopping);
    sound.Update(0.1f);
    sound.Update(0.1f);
    EXPECT_TRUE(sound.GetSlots().empty());
}

TEST_F(EventSoundTest, StopEntityLoopSoundsLeavesStoppingSlotsAlone) {
    sound.StartLoopSound(handle, 0x0C030000, 1);
    sound.StartLoopSound(GameEntityHandle(0x12345671), 0x0C030000, 2);
    sound.StopEntityLoopSounds(handle);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[1].state, EventSoundManager::kSlotPreparing);
    sound.Update(0.1f);
    ASSERT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopping);
    // A second request must not put the slot back to kSlotStopRequested: its cue is still
    // prepared, so the next update would stop it again.
    sound.StopEntityLoopSounds(handle);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopping);
}

TEST_F(EventSoundTest, StopStopsEverythingAndEmptiesTheLists) {
    sound.PlayListenerSoundA(1);
    sound.PlayEntitySound(handle, 6, 2, -1);
    sound.StartLoopSound(handle, 0x0C030000, 3);
    // One sound of each kind is held, so this reaches all three lists. TearDown calls Stop again,
    // so a second call on an inactive manager has to be harmless.
    sound.Stop();
    EXPECT_FALSE(sound.IsActive());
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);
    for (const auto& [id, cue] : cues.cues) EXPECT_EQ(cue.stops, 1) << cue.name;
    sound.Update(0.1f);  // inactive: nothing happens
    EXPECT_EQ(cues.cues.size(), 3u);
}

TEST_F(EventSoundTest, WithoutARunningSoundManagerNothingPlaysOrIsKept) {
    cues.running = false;
    sound.PlaySoundAt(4, 1, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    sound.PlayListenerSoundA(1);
    sound.PlayEntitySound(handle, 6, 1, -1);
    EXPECT_FLOAT_EQ(sound.StartLoopSound(handle, 0x0C030000, 1), 0.0f);
    EXPECT_TRUE(cues.cues.empty());
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);

    cues.running = true;
    EXPECT_FLOAT_EQ(sound.StartLoopSound(GameEntityHandle(), 0x0C030000, 1), 0.0f) << "the empty handle";
    EXPECT_TRUE(sound.GetSlots().empty());
    sound.StartLoopSound(handle, 0x0C030000, 1);
    // The cue is already prepared, so an update that did its work would play it and move the slot
    // to kSlotStarting. Staying in kSlotPreparing shows that it returned early.
    cues.running = false;
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPreparing) << "the update does nothing";
    // Turned back on so that the Stop in TearDown finds the service running.
    cues.running = true;
}

TEST_F(EventSoundTest, GetEntitySoundMatrixAnswersFalseAndTheIdentityWithoutAnEntity) {
    // Starts away from the origin, so the zeros expected after the failing call show that the
    // matrix was overwritten, not left as it was.
    Matrix44 m = At(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(EventSoundManager::GetEntitySoundMatrix(&m, nullptr, 0));
    ExpectAt(m.row[3], 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(EventSoundManager::GetEntitySoundMatrix(&m, &object, 0)) << "no dummy polygon: its world matrix";
    ExpectAt(m.row[3], 5.0f, 1.0f, -2.0f);
    EXPECT_TRUE(EventSoundManager::GetEntitySoundMatrix(&m, &object, EventSoundManager::kLoopDummyId));
    // Height 1 of the placement plus the 2 units of the dummy polygon gives 3.
    ExpectAt(m.row[3], 5.0f, 3.0f, -2.0f);
}

TEST_F(EventSoundTest, AreaSoundsGoToTheMapsSetAndIgnoreIdZeroAndMapsPast41) {
    AreaSoundSet set;
    maps->areaSoundSets[3] = &set;
    sound.PlayAreaSound(3, 40);
    sound.StopAreaSound(3, 41);
    // A restart puts two requests in the set: a stop, then a play that is not limited to an idle
    // sound. A plain play is limited to idle, so it could not replace a sound that is still
    // running.
    sound.RestartAreaSound(3, 42);
    sound.PlayAreaSound(3, 0);
    sound.RestartAreaSound(3, 0);
    sound.PlayAreaSound(42, 40);
    sound.PlayAreaSound(-1, 40);
    sound.PlayAreaSound(4, 40);  // a map without a set
    // The first three calls make 1 + 1 + 2 = 4 requests; the five after them add none. Map 42 and
    // map -1 lie just outside the valid range of 0 to 41, and map 4 has a null set.
    ASSERT_EQ(set.requests.size(), 4u);
    const AreaSoundSet::Request expected[] = {{40, true, false}, {41, false, true}, {42, false, true}, {42, false, false}};
    for (zk_size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(set.requests[i].soundId, expected[i].soundId) << i;
        EXPECT_EQ(set.requests[i].idleOnly, expected[i].idleOnly) << i;
        EXPECT_EQ(set.requests[i].stop, expected[i].stop) << i;
    }
}

}  // namespace EventSoundManagerTest
