// The event sound manager on the running sound library: the names by type, one-shots, sounds that
// follow the listener or an entity, the loop slots' state machine, and the area sound commands.
// The project defines one looping event ("Game/g/step"); the names the event system composes are
// defined by no bank, so their cues are released without loading, as in a game whose banks lack
// them.
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Fixtures/MapEnvSoundTestOutput.h"
#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventSoundManagerTest {

using Library = SoundPlaybackTestSupport::SoundLibrary;
using CueCommand = Library::CueCommand;

// Translation lives in row 3, so reading m.row[3] gives back the position passed in here.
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
    // An id other than kLoopDummyId leaves the query as the caller passed it, which stands for a
    // model without that polygon.
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override {
        // Static, so that the pointer put in the query stays valid after the call.
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        if (id != EventSoundManager::kLoopDummyId) return;
        Matrix44 local = At(0.0f, 2.0f, 0.0f);
        // The local offset is multiplied by the placement, in that order, so the offset would turn
        // with a rotated object. With the fixture's placement (5, 1, -2) the polygon lies at (5,
        // 3, -2).
        out->Set(&entry, ModelMatrixMath::FromRowMatrix(local.Multiply(&GetMatrix())), 0);
    }
};

// A game whose map manager holds one loaded area (slot 0) with a map object in it, and the
// application's sound manager running. Freezing the library also keeps the sound thread from
// reading the commands the test then takes.
class EventSoundTest : public GameTestSupport::GameTest, public SoundPlaybackTestSupport::LibraryHold {
protected:
    // The order matters. The area goes into the map manager and the object into the area's table
    // before the handle is made from the object. Tests later empty that table to make the entity
    // vanish: the handle then finds nothing, although the object itself is still alive.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        area.buildStep = 12;
        area.entityTable = &entities;
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        object.SetPartType(1);
        object.SetMatrix(At(5.0f, 1.0f, -2.0f));
        entities.entries = {&object};
        handle = GameEntityHandle::FromEntity(&object);
        ASSERT_FALSE(handle.IsEmpty());
        // The one voice entry is for area 1203 and number 4567, with a length of 2.5 seconds. Area
        // code 0x0C030000 has the bytes 12 and 3, so a loop started with that code and 4567 finds
        // it.
        running = std::make_unique<SoundManagerTestSupport::RunningSoundManager>(
            std::vector<ZKTest::VoiceSyncEntry>{{1203, 4567, 2.5f}});
        ASSERT_TRUE(running->manager.IsRunning());
        // A cue bound before the project has loaded would find no event.
        ASSERT_TRUE(RunUntil([] { return Library::ProjectLoaded(); }));
        sound.Start();
    }
    // Thaw comes first because a test may end with the library frozen. The event sounds are
    // stopped while the sound manager still exists, and only then is that destroyed. The map
    // manager's pointers are cleared because they refer to objects it does not own: the area is a
    // member of this fixture and the environment sound manager is a local of one test.
    void TearDown() override {
        Thaw();
        sound.Stop();
        running.reset();
        maps->SetEnvSoundManager(nullptr);
        ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        GameTest::TearDown();
    }

    // Lets the sound thread run until done answers true (false after 300 cycles).
    template <class Done>
    bool RunUntil(Done done) {
        // The condition is checked before a cycle is run, so one that already holds costs no
        // cycle. It is evaluated once more for the result, so a condition with side effects runs
        // again after it first came true.
        for (int i = 0; i < 300 && !done(); ++i) SoundLibraryTestSupport::RunCycles(clock, 1);
        return done();
    }
    // Both the operation and the cue must match. In these tests operation 0 is the start of a cue
    // and 1 its stop.
    static bool Sent(const std::vector<CueCommand>& commands, zk_uint8 operation, zk_uint32 cue) {
        return std::find(commands.begin(), commands.end(), CueCommand{operation, cue}) != commands.end();
    }
    static EventSoundManager::SoundName Named(const char* text) {
        EventSoundManager::SoundName name;
        std::snprintf(name.text, sizeof name.text, "%s", text);
        return name;
    }

    // Uses at(), so a test that finds no slot fails with an exception instead of reading past the
    // end.
    const EventSoundManager::Slot& OnlySlot() const { return sound.GetSlots().at(0); }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    MapAreaCtrl area;
    MapEntityTable entities;
    PointObject object;
    GameEntityHandle handle;
    std::unique_ptr<SoundManagerTestSupport::RunningSoundManager> running;
    EventSoundManager sound;
};

TEST(EventSoundNames, EachTypeFormsItsName) {
    struct Case {
        zk_int32 type, number, areaCode;
        const char* name;
    };
    // The number is padded with zeros to nine digits, or to eight for type 8, where the area comes
    // first. 0x0C030000 gives 12 and 03, then 00004567. In 0x0A02FFFF the low 16 bits are ignored,
    // leaving 10 and 02. Area -1 and the types 3 and 9 have no name.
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
        // The buffer starts out filled, so the empty results prove that the call clears the name
        // and does not merely leave it alone.
        std::snprintf(name.text, sizeof name.text, "stale");
        EventSoundManager::SetSoundIdByType(&name, c.type, c.number, c.areaCode);
        EXPECT_STREQ(name.text, c.name) << c.type << " " << c.number;
    }
}

TEST_F(EventSoundTest, OneShotsPlayAtTheirPositionAndAreNotKept) {
    // No bank defines this name, so a running sound thread could release the cue before it is
    // looked at. Frozen, the cue stays live and its start command stays in the queue.
    Freeze();
    sound.PlaySoundAt(4, 20, Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    const std::vector<zk_uint32> cues = Library::LiveCues();
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(Library::Cue(cues[0]).name, "s000000020");
    EXPECT_EQ(Library::Cue(cues[0]).group, static_cast<zk_uint32>(EventSoundManager::kSoundGroup));
    EXPECT_TRUE(Sent(Library::TakeCueCommands(), 0, cues[0])) << "started at once";
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);
}

TEST_F(EventSoundTest, AListenerSoundSitsAboveTheListenerFollowsItAndGoesWhenItEnds) {
    running->manager.SetListener(At(10.0f, 0.0f, 4.0f));
    Freeze();
    sound.PlaySoundAtListener(Named("Game/g/step"));
    sound.PlayListenerSoundA(77);  // no bank defines it
    ASSERT_EQ(sound.GetListenerSoundCount(), 2u);
    // A copy, not a reference into the list: it still names the cue after an Update has dropped
    // the entry.
    const AppSoundObject step = sound.GetListenerSound(0);
    EXPECT_EQ(Library::Cue(step.GetCueHandle()).name, "Game/g/step");
    EXPECT_EQ(Library::Cue(sound.GetListenerSound(1).GetCueHandle()).name, "a000000077");
    // The listener is at height 0 and the sound at 0.2, so the offset is 0.2 upwards. After the
    // move to height 8 below, it must be 8.2.
    ExpectAt(step.GetPosition(), 10.0f, 0.2f, 4.0f);
    Thaw();

    // The one that never loads is gone once released; the other follows the listener.
    const AppSoundObject missing = sound.GetListenerSound(1);
    // Waiting for both conditions means that the single Update below meets one playing and one
    // ended sound, and must drop only the second.
    ASSERT_TRUE(RunUntil([&] { return step.IsPlaying() && missing.IsStopped(); }));
    running->manager.SetListener(At(-3.0f, 8.0f, 1.0f));
    sound.Update(0.1f);
    ASSERT_EQ(sound.GetListenerSoundCount(), 1u);
    ExpectAt(sound.GetListenerSound(0).GetPosition(), -3.0f, 8.2f, 1.0f);

    // Stop only asks for the end. The sound thread has to run before the cue reports itself
    // stopped, and the list lets go of it in the next Update.
    step.Stop();
    ASSERT_TRUE(RunUntil([&] { return step.IsStopped(); }));
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetListenerSoundCount(), 0u);
}

TEST_F(EventSoundTest, AnEntitySoundFollowsItsEntityAndStopsWhenTheEntityGoes) {
    Freeze();
    // Type 6 with number 5 forms "m000000005". With -1 as the dummy polygon the sound sits at the
    // entity's own position.
    sound.PlayEntitySound(handle, 6, 5, -1);
    sound.PlayEntitySound(handle, 7, 6, -1);
    ASSERT_EQ(sound.GetEntitySoundCount(), 2u);
    const AppSoundObject first = sound.GetEntitySound(0);
    const AppSoundObject second = sound.GetEntitySound(1);
    EXPECT_EQ(Library::Cue(first.GetCueHandle()).name, "m000000005");
    EXPECT_EQ(Library::Cue(second.GetCueHandle()).name, "y000000006");
    ExpectAt(first.GetPosition(), 5.0f, 1.0f, -2.0f);
    object.SetMatrix(At(6.0f, 1.0f, -2.0f));
    sound.Update(0.1f);
    ExpectAt(sound.GetEntitySound(0).GetPosition(), 6.0f, 1.0f, -2.0f);

    // Sounds that ended are forgotten.
    Thaw();
    // Neither sound was told to stop. Both names are missing from the banks, so the library ends
    // them by itself once it runs.
    ASSERT_TRUE(RunUntil([&] { return first.IsStopped() && second.IsStopped(); }));
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetEntitySoundCount(), 0u);

    // One whose entity is gone is stopped and forgotten.
    Freeze();
    sound.PlayEntitySound(handle, 6, 8, -1);
    const zk_uint32 third = sound.GetEntitySound(0).GetCueHandle();
    // Throws away the start command, so what is taken after the Update is only what that Update
    // sent.
    Library::TakeCueCommands();
    entities.entries.clear();
    sound.Update(0.1f);
    EXPECT_EQ(sound.GetEntitySoundCount(), 0u);
    EXPECT_TRUE(Sent(Library::TakeCueCommands(), 1, third));

    // The count is compared with its earlier value, not with zero, because the cue stopped above
    // can still be live while the library is frozen.
    const zk_size_t live = Library::LiveCues().size();
    sound.PlayEntitySound(GameEntityHandle(), 6, 5, -1);
    EXPECT_EQ(sound.GetEntitySoundCount(), 0u) << "the empty handle plays nothing";
    EXPECT_EQ(Library::LiveCues().size(), live);
}

TEST_F(EventSoundTest, StopEntitySoundsStopsAndForgetsOnlyThatEntitysSounds) {
    Freeze();
    sound.PlayEntitySound(handle, 6, 5, -1);
    // A second, different handle: its sound must stay in the list and receive no stop command when
    // the first entity's sounds are stopped.
    sound.PlayEntitySound(GameEntityHandle(0x12345671), 6, 6, -1);
    const zk_uint32 mine = sound.GetEntitySound(0).GetCueHandle();
    const zk_uint32 other = sound.GetEntitySound(1).GetCueHandle();
    Library::TakeCueCommands();
    sound.StopEntitySounds(handle);
    EXPECT_EQ(sound.GetEntitySoundCount(), 1u);
    const std::vector<CueCommand> sent = Library::TakeCueCommands();
    EXPECT_TRUE(Sent(sent, 1, mine));
    EXPECT_FALSE(Sent(sent, 1, other));
}

// The slot's state machine on a cue that loads: prepared, played, followed, asked to stop, ended.
TEST_F(EventSoundTest, ALoopIsPreparedThenPlayedFollowsItsPlaceAndEndsWhenAskedToStop) {
    // The slot is driven directly, without the manager, so each Update call below is one step of
    // the state machine and no one removes the slot when it finishes.
    EventSoundManager::Slot slot;
    Freeze();
    // Start returns the length from the voice table, and this name has no entry there, so the
    // result is 0 although the sound was created.
    EXPECT_FLOAT_EQ(slot.Start(Named("Game/g/step"), Vector4{1.0f, 0.0f, 0.0f, 1.0f}), 0.0f) << "no voice length";
    ASSERT_FALSE(slot.sound.IsEmpty());
    EXPECT_EQ(Library::Cue(slot.sound.GetCueHandle()).group, static_cast<zk_uint32>(EventSoundManager::kSoundGroup));
    slot.Update(Vector4{7.0f, 2.0f, 0.0f, 1.0f});
    EXPECT_EQ(slot.state, EventSoundManager::kSlotPreparing) << "not loaded yet: only moved";
    ExpectAt(slot.sound.GetPosition(), 7.0f, 2.0f, 0.0f);
    Thaw();

    ASSERT_TRUE(RunUntil([&] { return slot.sound.IsLoaded(); }));
    // With the cue loaded this Update starts it, but the slot moves on to kSlotPlaying only in a
    // later Update that finds the cue really sounding.
    slot.Update(Vector4{7.0f, 2.0f, 0.0f, 1.0f});
    EXPECT_EQ(slot.state, EventSoundManager::kSlotStarting);
    ASSERT_TRUE(RunUntil([&] { return slot.sound.IsPlaying(); }));
    slot.Update(Vector4{8.0f, 2.0f, 1.0f, 1.0f});
    EXPECT_EQ(slot.state, EventSoundManager::kSlotPlaying);
    slot.Update(Vector4{9.0f, 2.0f, 1.0f, 1.0f});
    ExpectAt(slot.position, 9.0f, 2.0f, 1.0f);

    // The request by itself only marks the slot; the cue is stopped by the following Update.
    slot.RequestStop();
    slot.Update(slot.position);
    EXPECT_EQ(slot.state, EventSoundManager::kSlotStopping) << "a playing loop is stopped";
    // The slot empties its own sound when it finishes, so the cue is watched through a copy.
    const AppSoundObject cue = slot.sound;
    ASSERT_TRUE(RunUntil([&] { return !cue.IsPlaying(); }));
    slot.Update(slot.position);
    EXPECT_EQ(slot.state, EventSoundManager::kSlotFinished);
    EXPECT_TRUE(slot.sound.IsEmpty());
}

TEST_F(EventSoundTest, ALoopThatFallsSilentByItselfIsStoppedAndEnds) {
    EventSoundManager::Slot slot;
    slot.Start(Named("Game/g/step"), Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // The condition advances the slot itself, one Update for each check. The extra check for the
    // result updates a slot that is already playing, which leaves its state as it is while the cue
    // sounds.
    ASSERT_TRUE(RunUntil([&] {
        slot.Update(slot.position);
        return slot.state == EventSoundManager::kSlotPlaying;
    }));
    const AppSoundObject cue = slot.sound;
    // Stopping through the copy bypasses the slot, which still believes it is playing. The first
    // Update notices the silence and goes to kSlotStopping, the second finishes.
    cue.Stop();
    ASSERT_TRUE(RunUntil([&] { return !cue.IsPlaying(); }));
    slot.Update(slot.position);
    EXPECT_EQ(slot.state, EventSoundManager::kSlotStopping);
    slot.Update(slot.position);
    EXPECT_EQ(slot.state, EventSoundManager::kSlotFinished);
}

// A loop whose name no bank defines is released without loading: its slot ends instead of waiting
// for a start that never comes.
TEST_F(EventSoundTest, ALoopNoBankDefinesEndsItsSlot) {
    // The returned length comes from the voice table alone, so a caller gets 2.5 seconds even for
    // a cue that will never sound.
    const zk_float32 reported = sound.StartLoopSound(handle, 0x0C030000, 4567);
    EXPECT_FLOAT_EQ(reported, 2.5f) << "the voice length of v120300004567";
    ASSERT_EQ(sound.GetSlots().size(), 1u);
    EXPECT_STREQ(OnlySlot().name.text, "v120300004567");
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPreparing);
    EXPECT_TRUE(sound.IsLoopSoundPlaying(0x0C030000, 4567));
    EXPECT_FALSE(sound.IsLoopSoundPlaying(0x0C030000, 4568));

    const AppSoundObject cue = OnlySlot().sound;
    ASSERT_TRUE(RunUntil([&] { return cue.IsStopped(); }));
    sound.Update(0.1f);
    // One step per Update: the ended cue counts as prepared, then the start finds it stopped and
    // the slot finishes without passing through kSlotStopping. A finished slot stays in the list
    // until the Update after that, so three calls are needed before it is empty.
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStarting);
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotFinished);
    sound.Update(0.1f);
    EXPECT_TRUE(sound.GetSlots().empty());
    EXPECT_FALSE(sound.IsLoopSoundPlaying(0x0C030000, 4567));
}

TEST_F(EventSoundTest, AnEntitysLoopIsAskedToStopTheFrameAfterTheEntityIsDestroyed) {
    // Frozen, the cue cannot finish loading, so the slot stays at kSlotStopRequested long enough
    // to be seen. After the thaw it takes three more Updates to stop, finish and be removed.
    Freeze();
    sound.StartLoopSound(handle, 0x0C030000, 1);
    const AppSoundObject cue = OnlySlot().sound;
    entities.entries.clear();  // the entity is destroyed
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStopRequested) << "its cue still loading";
    Thaw();
    ASSERT_TRUE(RunUntil([&] { return cue.IsStopped(); }));
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotStopping);
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotFinished);
    EXPECT_TRUE(OnlySlot().sound.IsEmpty());
    sound.Update(0.1f);
    EXPECT_TRUE(sound.GetSlots().empty());
}

TEST_F(EventSoundTest, StopLoopSoundWithAreaMinusOneStopsEveryUnnamedSlot) {
    Freeze();
    // Area -1 forms an empty name whatever the number, so these two slots cannot be told apart by
    // name, while the third is "v120300000001".
    sound.StartLoopSound(handle, -1, 1);
    sound.StartLoopSound(handle, -1, 2);
    sound.StartLoopSound(handle, 0x0C030000, 1);
    ASSERT_EQ(sound.GetSlots().size(), 3u);
    EXPECT_STREQ(sound.GetSlots()[0].name.text, "");
    EXPECT_TRUE(sound.IsLoopSoundPlaying(-1, 999)) << "every unnamed slot has the one empty name";

    // Slots are matched by name and not by number: no loop was started with 5, yet both unnamed
    // slots are asked to stop and the named one goes on preparing.
    sound.StopLoopSound(-1, 5);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[1].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[2].state, EventSoundManager::kSlotPreparing);
}

TEST_F(EventSoundTest, StopEntityLoopSoundsLeavesStoppingSlotsAlone) {
    sound.StartLoopSound(handle, 0x0C030000, 1);
    sound.StartLoopSound(GameEntityHandle(0x12345671), 0x0C030000, 2);
    sound.StopEntityLoopSounds(handle);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopRequested);
    EXPECT_EQ(sound.GetSlots()[1].state, EventSoundManager::kSlotPreparing);
    const AppSoundObject cue = sound.GetSlots()[0].sound;
    ASSERT_TRUE(RunUntil([&] { return cue.IsStopped(); }));
    sound.Update(0.1f);
    ASSERT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopping);
    // A second request must not set the slot back to kSlotStopRequested, which would repeat a stop
    // that is already under way.
    sound.StopEntityLoopSounds(handle);
    EXPECT_EQ(sound.GetSlots()[0].state, EventSoundManager::kSlotStopping);
}

TEST_F(EventSoundTest, StopStopsEverythingAndEmptiesTheLists) {
    Freeze();
    sound.PlayListenerSoundA(1);
    sound.PlayEntitySound(handle, 6, 2, -1);
    sound.StartLoopSound(handle, 0x0C030000, 3);
    // One cue from each kind of list: listener, entity and loop. The handles are noted now because
    // Stop empties the lists.
    const std::vector<zk_uint32> cues = Library::LiveCues();
    ASSERT_EQ(cues.size(), 3u);
    Library::TakeCueCommands();
    sound.Stop();
    EXPECT_FALSE(sound.IsActive());
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);
    const std::vector<CueCommand> sent = Library::TakeCueCommands();
    for (zk_uint32 cue : cues) EXPECT_TRUE(Sent(sent, 1, cue)) << Library::Cue(cue).name;
    sound.Update(0.1f);  // inactive: nothing happens
    // The three cues are still there only because the frozen library has not handled their stop
    // commands; the point is that the inactive Update added none.
    EXPECT_EQ(Library::LiveCues().size(), 3u);
}

TEST_F(EventSoundTest, WithoutARunningSoundManagerNothingPlaysOrIsKept) {
    Sound::SetSoundManager(nullptr);
    sound.PlaySoundAt(4, 1, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    sound.PlayListenerSoundA(1);
    sound.PlayEntitySound(handle, 6, 1, -1);
    EXPECT_FLOAT_EQ(sound.StartLoopSound(handle, 0x0C030000, 4567), 0.0f);
    EXPECT_TRUE(Library::LiveCues().empty());
    EXPECT_EQ(sound.GetListenerSoundCount() + sound.GetEntitySoundCount() + sound.GetSlots().size(), 0u);

    Sound::SetSoundManager(&running->manager);
    EXPECT_FLOAT_EQ(sound.StartLoopSound(GameEntityHandle(), 0x0C030000, 1), 0.0f) << "the empty handle";
    EXPECT_TRUE(sound.GetSlots().empty());
    sound.StartLoopSound(handle, 0x0C030000, 1);
    const AppSoundObject cue = OnlySlot().sound;
    ASSERT_TRUE(RunUntil([&] { return cue.IsStopped(); }));
    // The cue has already ended, so with a manager this Update would take the slot to
    // kSlotStarting, as in the test of a loop that no bank defines. Staying at kSlotPreparing
    // shows that it returned early.
    Sound::SetSoundManager(nullptr);
    sound.Update(0.1f);
    EXPECT_EQ(OnlySlot().state, EventSoundManager::kSlotPreparing) << "the update does nothing";
    // Put back so that TearDown stops the remaining loop with the manager in place.
    Sound::SetSoundManager(&running->manager);
}

TEST_F(EventSoundTest, GetEntitySoundMatrixAnswersFalseAndTheIdentityWithoutAnEntity) {
    // Starts with a position other than zero, so the zeros below show that the matrix is
    // overwritten even when the answer is false.
    Matrix44 m = At(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(EventSoundManager::GetEntitySoundMatrix(&m, nullptr, 0));
    ExpectAt(m.row[3], 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(EventSoundManager::GetEntitySoundMatrix(&m, &object, 0)) << "no dummy polygon: its world matrix";
    ExpectAt(m.row[3], 5.0f, 1.0f, -2.0f);
    // The polygon sits 2 above the object's height of 1, hence 3.
    EXPECT_TRUE(EventSoundManager::GetEntitySoundMatrix(&m, &object, EventSoundManager::kLoopDummyId));
    ExpectAt(m.row[3], 5.0f, 3.0f, -2.0f);
}

TEST_F(EventSoundTest, AreaSoundsStartAndStopTheAreasSoundGroupsAndIgnoreIdZeroAndMapsPast41) {
    ZKTest::MapEnvSoundTestOutput output;
    MapEnvSoundManager sounds{&output};
    maps->SetEnvSoundManager(&sounds);
    auto point = [](zk_int32 number, zk_int32 group) {
        MapEnvSoundRecord record;
        record.shape = MapEnvSoundRecord::kPoint;
        record.soundNumber = number;
        record.groupId = group;
        return record;
    };
    // Sound number and group differ on purpose: the commands below address the group (40 to 42),
    // while the cue name is formed from the number.
    ASSERT_TRUE(sounds.BuildArea(3, 0x0C010000, {point(1, 40), point(2, 41), point(3, 42)}));
    const std::vector<MapEnvSoundRecord>& records = sounds.GetSet(3)->GetRecords();
    sound.PlayAreaSound(3, 40);
    sound.PlayAreaSound(3, 41);
    sound.StopAreaSound(3, 41);
    sound.PlayAreaSound(3, 42);
    // From here on the calls must do nothing: id 0, a map index past 41, a negative one, and a
    // valid index that has no sounds built.
    sound.PlayAreaSound(3, 0);
    sound.PlayAreaSound(42, 40);
    sound.PlayAreaSound(-1, 40);
    sound.PlayAreaSound(4, 40);  // a map without a set
    EXPECT_TRUE(output.IsPlaying(records[0].sound));
    EXPECT_FALSE(output.IsPlaying(records[1].sound));
    EXPECT_FALSE(records[1].enabled);
    // Playing an id again keeps a sounding cue; a restart replaces it.
    const zk_size_t cues = output.cues.size();
    sound.PlayAreaSound(3, 42);
    EXPECT_EQ(output.cues.size(), cues);
    // The restart adds exactly one cue and the call with id 0 adds none. One playing "a000000003"
    // at the end shows that the old cue was stopped and not left sounding beside the new one.
    sound.RestartAreaSound(3, 42);
    sound.RestartAreaSound(3, 0);
    EXPECT_EQ(output.cues.size(), cues + 1);
    EXPECT_TRUE(output.IsPlaying(records[2].sound));
    EXPECT_EQ(output.CountPlaying("a000000003"), 1);
}

}  // namespace EventSoundManagerTest
