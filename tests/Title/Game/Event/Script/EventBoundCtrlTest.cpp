// The script controllers bound to a character, a map object and an event point: their own
// commands and queries on the target, what they pass on, the entry hold and the step skipped
// without a character, and their creation for a task of each kind.
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "tests/Title/Game/Map/Gimmick/MapObjDoorServicesFake.h"

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Event/Script/EventRumbleTestSupport.h"
#include "Title/Game/Event/Script/EventScriptTestSupport.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneChrCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvaneObjCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvanePointCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventBoundCtrlTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// The exact value the distance queries give without a player. It is passed through without
// arithmetic, so the test compares it with EXPECT_EQ and not with a tolerance.
constexpr zk_float32 kLargest = std::numeric_limits<zk_float32>::max();

// A character controller whose entry and character are the test's.
class TestChrCtrl : public EventOrvaneChrCtrl {
public:
    TestChrCtrl() : EventOrvaneChrCtrl(ZKKR::GetDefaultHeap()) {}
    // Both pointers are borrowed and may be null. A test swaps them between two commands to make
    // the entry or the character disappear.
    EnemyGeneratorChrRecord* entry = nullptr;
    CharacterCtrl* character = nullptr;

protected:
    // The two finders read the members anew on each call, so a change of the test's shows at the
    // next command. They also take the place of a lookup by handle, which is why SetUp can bind
    // this controller with an empty GameEntityHandle.
    EnemyGeneratorChrRecord* FindEntry() const override { return entry; }
    CharacterCtrl* FindCharacter() const override { return character; }
};

// An object controller that notes the commands it hands to the unowned layer.
class TestObjCtrl : public EventOrvaneObjCtrl {
public:
    TestObjCtrl() : EventOrvaneObjCtrl(ZKKR::GetDefaultHeap()) {}
    // Ids in the order they were handed on. Nothing clears the list, so an expectation covers the
    // commands of the whole test so far.
    std::vector<zk_int32> passedOn;

protected:
    // The id is noted first and the base is still called, so a command passed on keeps its effect:
    // 130101 really raises its flag in the test of the passed-on ids.
    void PassCommandOn(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        passedOn.push_back(event.GetId());
        EventOrvaneObjCtrl::PassCommandOn(event, machine);
    }
};

// A matrix without rotation whose place is in row 3, with w 1 as for a point.
Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = Vector4{x, y, z, 1.0f};
    return matrix;
}

// One script task with three controllers bound to a character, a map object and a point. The
// targets stand 5, 6 and 8 away from the origin, each in another direction, so a distance or a
// position tells which target a controller used.
class BoundCtrlTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        EventTaskCtrl::Definition definition = EventScriptTestSupport::ScriptTask::DefaultDefinition();
        definition.taskId = 2000;
        ASSERT_TRUE(scriptTask.Prepare(definition));
        // Both are borrowed from scriptTask and are gone after its Release, so the controllers
        // must be stopped before that.
        data = scriptTask.data;
        task = scriptTask.task.get();
        // Maximum and current value start equal at 900, which makes the percent steps easy to
        // follow: 50 percent is 450, 33.3 percent is 299.7.
        character.GetGaugeRecord()->baseMaxHitPoints = 900;
        character.GetGaugeRecord()->hitPoints = 900;
        character.SetWorldMatrix(At(3.0f, 4.0f, 0.0f));
        // The finders are filled before the binding, as the handle given to InitWithTarget is
        // empty and leads to no character.
        chr.entry = &entry;
        chr.character = &character;
        ASSERT_TRUE(chr.InitWithTarget(data, task, GameEntityHandle()));
        entity.SetPartType(1);
        // Two states for the object's graph: a test requests 12 and compares with 4. The component
        // is hung on the entity before obj is bound, since an entity without any map-object
        // component is refused.
        stateActCtrl.SetGraphStates({4, 12});
        stateAct.SetCtrl(&stateActCtrl);
        entity.SetKeptStateActComponent(&stateAct);
        entity.SetMatrix(At(0.0f, 0.0f, 6.0f));
        ASSERT_TRUE(obj.InitWithTarget(data, &entity, task));
        ASSERT_TRUE(pointCtrl.InitWithTarget(data, point.get(), task));
    }
    // The player goes first, as tests may have lent the game one. The controllers then stop while
    // the script data and the task they were bound to still exist, and only after that are these
    // released.
    void TearDown() override {
        game->TakePlayer(nullptr);
        chr.Stop();
        obj.Stop();
        pointCtrl.Stop();
        scriptTask.Release();
        EventFlagsTest::TearDown();
    }
    static void Run(EventOrvaneCtrl& ctrl, zk_int32 id, const Cells& arguments = {}) {
        EventScriptTestSupport::RunCommand(ctrl, id, arguments);
    }
    // The answer starts as the integer 0, so a query that writes nothing also reads as 0. Where a
    // float 0 is expected, the tests therefore check IsFloat as well: only a written answer can be
    // a float.
    static Orvane::OrvaneValue Ask(EventOrvaneCtrl& ctrl, zk_int32 id, const Cells& arguments = {}) {
        FakeQuery query(id, arguments);
        Orvane::OrvaneValue out = Orvane::OrvaneValue::FromInt(0);
        ctrl.EvaluateQuery(out, query, nullptr);
        return out;
    }

    // The order of the members matters: they are destroyed from the last to the first, so each
    // controller goes before its target and the script task goes last.
    EventScriptTestSupport::ScriptTask scriptTask;
    OrvaneData* data = nullptr;
    EventTaskCtrl* task = nullptr;
    EnemyGeneratorChrRecord entry;
    CharacterCtrl character{ZKKR::GetDefaultHeap(), 0, 1};
    TestChrCtrl chr;
    MapEntity entity;
    MapObjStateActTest::ScriptedComponent stateAct;
    MapObjStateActTest::ScriptedCtrl stateActCtrl;
    TestObjCtrl obj;
    std::unique_ptr<MapGeneralLocation> point = MapGeneralLocationTestSupport::LocationRow(0).At(0.0f, 8.0f, 0.0f).Make();
    EventOrvanePointCtrl pointCtrl{ZKKR::GetDefaultHeap()};
};

// Command 130125 sets a register and 130126 adds to it; both keep the result within 0 to 255.
TEST_F(BoundCtrlTest, EntryByteRegistersClampToAByteAndIgnoreIndexesAboveThree) {
    Run(chr, 130125, {I(0), I(300)});
    Run(chr, 130125, {I(1), I(-4)});
    Run(chr, 130125, {I(2), I(7)});
    // Index 4 is the first one past the four registers. Register 3 staying 0 shows that the write
    // is dropped and not moved to the last register.
    Run(chr, 130125, {I(4), I(9)});
    EXPECT_EQ(entry.scriptCounters[0], 255);
    EXPECT_EQ(entry.scriptCounters[1], 0);
    EXPECT_EQ(entry.scriptCounters[2], 7);
    EXPECT_EQ(entry.scriptCounters[3], 0);
    // The sum is clamped, not wrapped: 7 + 250 = 257 is stored as 255. Register 0 held 255, so
    // adding -5 leaves 250.
    Run(chr, 130126, {I(2), I(250)});
    Run(chr, 130126, {I(0), I(-5)});
    EXPECT_EQ(entry.scriptCounters[2], 255);
    EXPECT_EQ(entry.scriptCounters[0], 250);
    EXPECT_EQ(Ask(chr, 130123, {I(0)}).GetInt(), 250);
    EXPECT_EQ(Ask(chr, 130123, {I(4)}).GetInt(), 0);
    // The unbound registers are not the entry's.
    EXPECT_EQ(chr.GetRegister(0), 0);
    // Without an entry nothing is written and the query answers 0.
    chr.entry = nullptr;
    Run(chr, 130125, {I(3), I(1)});
    EXPECT_EQ(entry.scriptCounters[3], 0);
    EXPECT_EQ(Ask(chr, 130123, {I(0)}).GetInt(), 0);
}

// The steps build on each other, since each one starts from the value and the minimum the one
// before it left.
TEST_F(BoundCtrlTest, HitPointCommandsClampToTheCharactersRangeAndPercentsTruncate) {
    ChrGaugeRecord* gauge = character.GetGaugeRecord();
    // 130312 takes a percent of the maximum: 50 percent of 900 is 450. 130311 takes the value
    // itself.
    Run(chr, 130312, {F(50.0f)});
    EXPECT_EQ(gauge->hitPoints, 450);
    Run(chr, 130311, {I(5000)});
    EXPECT_EQ(gauge->hitPoints, 900);
    Run(chr, 130311, {I(-3)});
    EXPECT_EQ(gauge->hitPoints, 0);
    // A minimum raises the current value; a minimum above the maximum is the maximum.
    Run(chr, 130314, {F(33.3f)});
    // 33.3 percent of 900 is 299.7, and the fraction is cut off. The current value was 0, below
    // the new minimum, so it is raised to 299 too.
    EXPECT_EQ(gauge->minHitPoints, 299);
    EXPECT_EQ(gauge->hitPoints, 299);
    // The minimum also holds for a later write: 10 is below 299, so 299 is stored.
    Run(chr, 130311, {I(10)});
    EXPECT_EQ(gauge->hitPoints, 299);
    Run(chr, 130313, {I(1000)});
    EXPECT_EQ(gauge->minHitPoints, 900);
    // The minimum of 1000 was cut to the maximum of 900 and took the current value up with it, so
    // the query reads 900 although only the minimum was set.
    EXPECT_EQ(Ask(chr, 130301).GetInt(), 900);
    EXPECT_EQ(Ask(chr, 130303).GetInt(), 0);
}

TEST_F(BoundCtrlTest, CameraNoiseAndPadRumbleStartAtTheBoundTarget) {
    std::vector<ZKTest::Bytes> tables;
    EventRumbleTestSupport::LoadRumbleTables(game, &tables);
    RumbleManager* rumble = game->GetRumbleManager();
    // Each controller is paired with the place its target got in SetUp; the same commands must
    // start at three different places.
    const struct {
        EventOrvaneCtrl* ctrl;
        Vector4 at;
    } cases[] = {{&chr, {3.0f, 4.0f, 0.0f, 1.0f}}, {&obj, {0.0f, 0.0f, 6.0f, 1.0f}}, {&pointCtrl, {0.0f, 8.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases) {
        Run(*c.ctrl, 130911, {I(5), F(1.0f), F(2.0f), F(4.0f)});
        // A handle of 0 means that nothing was started, so this is checked before the slot is
        // taken from the handle.
        ASSERT_NE(c.ctrl->GetCameraNoiseHandle(), 0u);
        // The low six bits of the handle are the slot index, 0 to 63; the other bits must be
        // masked off before the slot is asked for.
        const RumbleCameraData* noise = rumble->GetCameraSlot(static_cast<zk_int32>(c.ctrl->GetCameraNoiseHandle() & 63));
        ASSERT_NE(noise, nullptr);
        EXPECT_EQ(noise->position.x, c.at.x);
        EXPECT_EQ(noise->position.y, c.at.y);
        EXPECT_EQ(noise->position.z, c.at.z);
        // The last of the four arguments becomes the outer radius.
        EXPECT_FLOAT_EQ(noise->outerRadius, 4.0f);
        Run(*c.ctrl, 131911, {I(5), F(1.0f), F(2.0f), F(4.0f)});
        const RumblePadData* pad = rumble->GetPadSlot(static_cast<zk_int32>(c.ctrl->GetPadRumbleHandle() & 63));
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->position.z, c.at.z);
        EXPECT_EQ(pad->position.y, c.at.y);
        // End has to let go of both effects. The handles reading 0 afterwards show that the
        // controller no longer refers to either slot.
        c.ctrl->End();
        EXPECT_EQ(c.ctrl->GetCameraNoiseHandle(), 0u);
        EXPECT_EQ(c.ctrl->GetPadRumbleHandle(), 0u);
    }
}

// The percent is current / maximum * 100, cut off at 100, with a fixed answer where the maximum
// would make it a division by zero.
TEST_F(BoundCtrlTest, TheHitPointPercentIsZeroWithoutAMaximumAndAtMostAHundred) {
    ChrGaugeRecord* gauge = character.GetGaugeRecord();
    gauge->hitPoints = 300;
    // 300 of 900 is 33.33 percent. The next value, 1200 of 900, would be 133.3 and is answered as
    // 100.
    EXPECT_FLOAT_EQ(Ask(chr, 130302).GetFloat(), 100.0f / 3.0f);
    gauge->hitPoints = 1200;
    EXPECT_FLOAT_EQ(Ask(chr, 130302).GetFloat(), 100.0f);
    gauge->baseMaxHitPoints = 0;
    const Orvane::OrvaneValue none = Ask(chr, 130302);
    // The float type proves that the query answered: an answer left alone would still be the
    // integer Ask began with.
    EXPECT_TRUE(none.IsFloat());
    EXPECT_FLOAT_EQ(none.GetFloat(), 0.0f);
    gauge->hitPoints = 0;
    // 130303 answers 1 at 0 hit points, even with a maximum of 0. In the test of the clamped
    // commands it answers 0 at 900.
    EXPECT_EQ(Ask(chr, 130303).GetInt(), 1);
    // Nobody killed the player, and the character has no handle: not the killer.
    EXPECT_EQ(Ask(chr, 130321).GetInt(), 0);
}

// Without a player there is no distance to measure. The largest float keeps a script's test for
// "nearer than" false, where a 0 would make it true.
TEST_F(BoundCtrlTest, DistanceQueriesAnswerTheLargestFloatWithoutAPlayer) {
    // The casts give the list one element type; the three controller classes would not let the
    // compiler deduce one.
    for (EventOrvaneCtrl* ctrl : {static_cast<EventOrvaneCtrl*>(&chr), static_cast<EventOrvaneCtrl*>(&obj),
                                  static_cast<EventOrvaneCtrl*>(&pointCtrl)}) {
        const Orvane::OrvaneValue far = Ask(*ctrl, 130201);
        ASSERT_TRUE(far.IsFloat());
        EXPECT_EQ(far.GetFloat(), kLargest);
    }
    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    player.SetWorldMatrix(At(0.0f, 0.0f, 0.0f));
    game->TakePlayer(&player);
    // The player is at the origin, so the distance is the length of the target's place: the
    // character at (3, 4, 0) is sqrt(9 + 16) = 5 away.
    EXPECT_FLOAT_EQ(Ask(chr, 130201).GetFloat(), 5.0f);
    EXPECT_FLOAT_EQ(Ask(obj, 130201).GetFloat(), 6.0f);
    EXPECT_FLOAT_EQ(Ask(pointCtrl, 130201).GetFloat(), 8.0f);
    // The player is a local of this test and is destroyed before TearDown runs, so the game must
    // let go of it here.
    game->TakePlayer(nullptr);
}

// Commands and queries number their ids separately: as a query 130311 reads a state byte of the
// entry, as a command it sets the hit points, and 130351 differs in the same way.
TEST_F(BoundCtrlTest, EntryBytesPartsAndFlagsReadAsTheirIndexesSay) {
    entry.eventStateBytes[0] = 4;
    entry.eventStateBytes[1] = 5;
    entry.eventStateBytes[3] = 6;
    // Bits 0 and 2. Parts are counted from 1, so part n is bit n - 1: part 1 is destroyed, part 2
    // (bit 1) is not.
    entry.destroyedParts = 0x5;
    entry.unpackedValues[7] = 11;
    entry.unpackedValues[0] = 12;
    EXPECT_EQ(Ask(chr, 130311).GetInt(), 4) << "a missing index reads byte 0";
    EXPECT_EQ(Ask(chr, 130311, {I(3)}).GetInt(), 6);
    EXPECT_EQ(Ask(chr, 130311, {I(4)}).GetInt(), 0);
    EXPECT_EQ(Ask(chr, 130309, {I(1)}).GetInt(), 1);
    EXPECT_EQ(Ask(chr, 130309, {I(2)}).GetInt(), 0);
    // Part 0 would be bit -1 and answers 0. The smallest integer is asked for too, as taking 1
    // from it would overflow.
    EXPECT_EQ(Ask(chr, 130309, {I(0)}).GetInt(), 0);
    EXPECT_EQ(Ask(chr, 130309, {I(std::numeric_limits<zk_int32>::min())}).GetInt(), 0);
    // This index is clamped to 0 to 7 and not refused: 40 reads value 7 and -2 reads value 0. The
    // state bytes above behave differently, where index 4 answers 0.
    EXPECT_EQ(Ask(chr, 130371, {I(40)}).GetInt(), 11);
    EXPECT_EQ(Ask(chr, 130371, {I(-2)}).GetInt(), 12);
    // The command clears bytes 0 and 1 and must leave byte 3 with its 6.
    Run(chr, 130351);
    EXPECT_EQ(entry.eventStateBytes[0], 0);
    EXPECT_EQ(entry.eventStateBytes[1], 0);
    EXPECT_EQ(entry.eventStateBytes[3], 6);
    Run(chr, 130304, {I(1)});
    EXPECT_EQ(entry.stateFlags & EventOrvaneChrCtrl::kEntryStateBit, EventOrvaneChrCtrl::kEntryStateBit);
    Run(chr, 130304, {I(0)});
    EXPECT_EQ(entry.stateFlags & EventOrvaneChrCtrl::kEntryStateBit, 0);
    Run(chr, 130306);
    EXPECT_EQ(character.flagWordRecord.words[0], 0x4u);
}

// The hold is one bit of a byte the entry shares with other holds, so it has to be set and taken
// away without touching the rest.
TEST_F(BoundCtrlTest, TheEntryHoldIsDroppedOnAStateChangeAndAtTheEnd) {
    Run(chr, 130301);
    EXPECT_TRUE(chr.HoldsEntry());
    EXPECT_EQ(entry.holdByte, EventOrvaneChrCtrl::kEntryHoldBit);
    // OnHook is the call that comes with a change of the script's state. A hold taken in one state
    // does not last into the next.
    chr.OnHook(nullptr);
    EXPECT_FALSE(chr.HoldsEntry());
    EXPECT_EQ(entry.holdByte, 0);
    // Another hold is already in the byte when the controller adds its own, so a release that
    // wrote 0 to the whole byte would be noticed.
    entry.holdByte = EnemyGeneratorChrRecord::kHoldRemoved;
    Run(chr, 130301);
    chr.End();
    EXPECT_FALSE(chr.HoldsEntry());
    EXPECT_EQ(entry.holdByte, EnemyGeneratorChrRecord::kHoldRemoved) << "only the hold bit goes";
}

// A step that cannot run must not use up its requests; they wait until the character is there
// again.
TEST_F(BoundCtrlTest, AStepWithoutTheCharacterIsSkipped) {
    chr.AddStepRequest(0x2u);
    chr.character = nullptr;
    chr.Update(0.1f);
    // The request outlives the skipped update. The second update below, with the character back,
    // takes it and leaves 0.
    EXPECT_EQ(chr.GetStepRequests(), 0x2u);
    EXPECT_EQ(chr.GetTargetEntity(), nullptr);
    // Its commands and queries answer nothing then.
    Run(chr, 130311, {I(1)});
    // The command had no target, so the 900 hit points of the character that was taken away are
    // unchanged.
    EXPECT_EQ(character.GetGaugeRecord()->hitPoints, 900);
    EXPECT_EQ(Ask(chr, 130301).GetInt(), 0);
    chr.character = &character;
    chr.Update(0.1f);
    EXPECT_EQ(chr.GetStepRequests(), 0u);
    EXPECT_EQ(chr.GetStepCharacter(), nullptr) << "cached for the step only";
    EXPECT_EQ(chr.GetTargetEntity(), &character);
}

// Queries and the command 132002 must not create a talk; only the commands that begin one do.
TEST_F(BoundCtrlTest, TheTalkIsMadeOnFirstUseAndItsQueriesAnswerWithoutOne) {
    // Without a talk 132002 answers 1 while 132001 and 132005 answer 0, so a script that asks
    // before any talk was begun gets a definite answer.
    EXPECT_EQ(Ask(chr, 132002).GetInt(), 1);
    EXPECT_EQ(Ask(chr, 132001, {I(0)}).GetInt(), 0);
    EXPECT_EQ(Ask(chr, 132005, {I(0)}).GetInt(), 0);
    Run(chr, 132002);
    EXPECT_EQ(chr.GetTalk(), nullptr);
    // No map here hands over a talk table: the talk does not begin, which is said, and the
    // script's later commands still run.
    AppLog::SetEnabled(true);
    // The log is on only around this one command, and the capture begins before it runs, so the
    // text holds what this failed talk reports.
    testing::internal::CaptureStdout();
    Run(chr, 132001, {I(1000), F(2.0f)});
    const std::string said = testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    EXPECT_NE(said.find("talk 1000 of map"), std::string::npos) << said;
    EventTalkCtrl* talk = chr.GetTalk();
    ASSERT_NE(talk, nullptr);
    EXPECT_TRUE(talk->IsIdle());
    // The second command reuses the talk object, so a pointer taken after the first one stays good
    // until End destroys the talk.
    Run(chr, 132004, {I(1001), F(2.0f), F(-1.0f)});
    EXPECT_EQ(chr.GetTalk(), talk) << "the same talk, reset";
    chr.End();
    EXPECT_EQ(chr.GetTalk(), nullptr);
}

// The place is looked up in steps: the character, then the entry's stored position, then neither.
// Fewer dummy polygon ids are answered at each step.
TEST_F(BoundCtrlTest, TheCharactersMatrixFallsBackToTheEntrysStoredPlace) {
    Matrix44 out;
    chr.GetMatrix(&out);
    EXPECT_EQ(out.row[3].x, 3.0f);
    // Negative ids ask for places that need no model, so -2 works for this character without one,
    // while 120 must be found in a model.
    EXPECT_TRUE(chr.GetDummyPolyMatrix(&out, -2));
    EXPECT_FALSE(chr.GetDummyPolyMatrix(&out, 120)) << "a model without that dummy polygon";
    chr.character = nullptr;
    entry.position[0] = 7.0f;
    entry.position[2] = -1.0f;
    chr.GetMatrix(&out);
    EXPECT_EQ(out.row[3].x, 7.0f);
    EXPECT_EQ(out.row[3].z, -1.0f);
    // With only the entry left, -1 still gives the stored place, but -2 needs the character and
    // fails.
    EXPECT_TRUE(chr.GetDummyPolyMatrix(&out, -1));
    EXPECT_FALSE(chr.GetDummyPolyMatrix(&out, -2));
    chr.entry = nullptr;
    chr.GetMatrix(&out);
    // out still held 7 from the call before. The 0 shows that GetMatrix writes a matrix even when
    // it has neither character nor entry.
    EXPECT_EQ(out.row[3].x, 0.0f);
    EXPECT_FALSE(chr.GetDummyPolyMatrix(&out, -1));
}

// The dropped ids end in the object controller itself, and any other id it does not handle goes on
// exactly once.
TEST_F(BoundCtrlTest, AnObjectDropsItsOwnNoOpIdsAndPassesTheRestOn) {
    HoldFlagList({{1000, 100050}});
    for (zk_int32 id : {130541, 131531, 131532, 131533, 131534}) Run(obj, id, {I(1)});
    EXPECT_TRUE(obj.passedOn.empty());
    Run(obj, 130101, {I(100050), I(1)});
    EXPECT_EQ(obj.passedOn, std::vector<zk_int32>{130101});
    EXPECT_TRUE(flags->GetFlag(100050));
}

// The operator is the second argument: 0 is equal, 2 greater, 4 less. The script's value stands on
// the left and the object's state on the right.
TEST_F(BoundCtrlTest, AnObjectAsksItsStateMachineAndComparesItsState) {
    Run(obj, 131635, {I(12)});
    EXPECT_EQ(stateActCtrl.requested, std::vector<zk_uint8>{12});
    stateActCtrl.state = 4;
    EXPECT_EQ(Ask(obj, 131652, {I(4), I(0)}).GetInt(), 1);
    EXPECT_EQ(Ask(obj, 131652, {I(5), I(2)}).GetInt(), 1) << "5 > 4";
    // 5 < 4 is false. The unknown operator 9 is also false, although the two values there are
    // equal.
    EXPECT_EQ(Ask(obj, 131652, {I(5), I(4)}).GetInt(), 0);
    EXPECT_EQ(Ask(obj, 131652, {I(4), I(9)}).GetInt(), 0) << "an unknown operator";
    Matrix44 out;
    EXPECT_TRUE(obj.GetDummyPolyMatrix(&out, -1));
    EXPECT_EQ(out.row[3].z, 6.0f);
    // The matrix is reset first because the call with -3 returns true without writing to it.
    // Without the reset the 6 of the call before would still be there, so a caller needs a matrix
    // with a defined content.
    out = Matrix44::Identity();
    EXPECT_TRUE(obj.GetDummyPolyMatrix(&out, -3));
    EXPECT_EQ(out.row[3].z, 0.0f) << "nothing written";
}

// A local player with its data records (the event request record among them).
class RecordPlayer : public PlayerCtrl {
public:
    // The records do not come with a PlayerCtrl as such; without this call GetTargetRecord would
    // have nothing for the tests to read.
    RecordPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) { CreateDataRecords(); }
    // The components are released while this object is still whole, before the base destructors
    // run.
    ~RecordPlayer() override { ReleaseComponents(); }
};

TEST_F(BoundCtrlTest, AnObjectActionRequestGoesToThePlayersRecordOrRaisesOnlyThePhaseBit) {
    // Without a player nothing is written and no step request is made.
    Run(obj, 132302, {I(3)});
    EXPECT_EQ(obj.GetStepRequests(), 0u);
    RecordPlayer player;
    ChrTargetRecord* record = player.GetTargetRecord();
    ASSERT_NE(record, nullptr);
    game->TakePlayer(&player);
    // The value the record starts with is not assumed. It is saved, so that the check below proves
    // only that the phase request left it alone.
    const zk_int32 untouched = record->eventPairA[1];
    // For 132302 the value -9999 stands for "phase only": it raises the phase bit and asks for
    // step 0x2 but fills in no action.
    Run(obj, 132302, {I(-9999)});
    EXPECT_EQ(record->requestFlags, ChrTargetRecord::kRequestEventPhase3);
    EXPECT_EQ(obj.GetStepRequests(), 0x2u);
    EXPECT_EQ(record->eventPairA[1], untouched) << "no action record";
    // The flags are cleared by hand, so that the next check sees just the bit raised by the action
    // request.
    record->requestFlags = 0;
    // An ordinary value fills both pairs: A holds the object's handle and the fixed 38, B holds -1
    // and the value 3. 132304 brings its own number for the place of the 38, here 41.
    Run(obj, 132302, {I(3)});
    EXPECT_EQ(record->requestFlags, ChrTargetRecord::kRequestInputCancel);
    EXPECT_EQ(record->eventPairA[0], obj.GetTargetHandle());
    EXPECT_EQ(record->eventPairA[1], 38);
    EXPECT_EQ(record->eventPairB[0], -1);
    EXPECT_EQ(record->eventPairB[1], 3);
    Run(obj, 132304, {I(41), I(-9999)});
    EXPECT_EQ(record->eventPairA[1], 41);
    EXPECT_EQ(record->eventPairB[1], -9999) << "the phase-only kind is 132302's alone";
    game->TakePlayer(nullptr);
}

// A refused binding returns false; a controller without what it is bound to must not be run.
TEST_F(BoundCtrlTest, ControllersNeedTheirTargets) {
    EventOrvaneObjCtrl bare(ZKKR::GetDefaultHeap());
    MapEntity plain;
    EXPECT_FALSE(bare.InitWithTarget(data, &plain, task)) << "no map-object component";
    EXPECT_FALSE(bare.InitWithTarget(data, nullptr, task));
    EventOrvanePointCtrl nowhere(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(nowhere.InitWithTarget(data, nullptr, task));
    EventOrvaneChrCtrl noTask(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(noTask.InitWithTarget(data, nullptr, GameEntityHandle()));
}

TEST_F(BoundCtrlTest, TheTaskMakesTheControllerOfItsKindOnlyWhenItsTargetExists) {
    // Makes a controller for a copy of the fixture's task that differs only in kind and target,
    // and returns four marks: made at all, object, character, point. The marks are read before the
    // controller is destroyed.
    const auto Make = [this](zk_uint8 kind, zk_int32 targetId) {
        EventTaskCtrl::Definition definition = task->GetDefinition();
        definition.kind = kind;
        definition.targetId = targetId;
        auto owner = std::make_unique<EventTaskCtrl>(definition);
        EventOrvaneCtrl* script = EventTaskCtrl::CreateController(owner.get(), data, ZKKR::GetDefaultHeap());
        const bool made = script != nullptr;
        const bool obj = dynamic_cast<EventOrvaneObjCtrl*>(script) != nullptr;
        const bool chr = dynamic_cast<EventOrvaneChrCtrl*>(script) != nullptr;
        const bool point = dynamic_cast<EventOrvanePointCtrl*>(script) != nullptr;
        if (script != nullptr) {
            // The controller is ended, stopped and deleted in this order, while the task that owns
            // it is still alive in this scope.
            script->End();
            script->Stop();
            delete script;
        }
        return std::vector<bool>{made, obj, chr, point};
    };
    // A task without an owner needs no target: a controller is made, but it is none of the three
    // bound kinds.
    EXPECT_EQ(Make(EventTaskCtrl::kKindNoOwner, 0), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Make(EventTaskCtrl::kKindObject, 77), (std::vector<bool>{false, false, false, false}));
    // The only thing that changes between the two object cases is this listing, so the object
    // being found is what decides whether there is a controller.
    maps->mapObjects.push_back({EventFlagsTestSupport::kMap10_02, 77, &entity});
    EXPECT_EQ(Make(EventTaskCtrl::kKindObject, 77), (std::vector<bool>{true, true, false, false}));
    maps->mapObjects.clear();
    // No generator entry holds a character, no point area knows the point.
    EXPECT_EQ(Make(EventTaskCtrl::kKindCharacter, 5), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Make(EventTaskCtrl::kKindPoint, 5), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(EventTaskCtrl::CreateController(nullptr, data, ZKKR::GetDefaultHeap()), nullptr);
}

// The camera has one focus with one owner: a later request takes it over, and a controller's End
// gives it up only if it is still its own.
TEST_F(BoundCtrlTest, AFocusTheControllerAskedForEndsWithIt) {
    EventCameraManager* camera = events->GetCameraManager();
    ASSERT_NE(camera, nullptr);
    Run(obj, 130921, {I(-1), I(4)});
    EXPECT_EQ(camera->GetOwner(), &obj);
    EXPECT_EQ(camera->GetFollowMark(), 1) << "follow when the argument is missing";
    // The first argument -1 names the object itself, so the focus lies at its place, z 6.
    EXPECT_EQ(camera->GetFocusPosition().z, 6.0f);
    Run(chr, 130921, {I(-1), I(4), I(0)});
    EXPECT_EQ(camera->GetOwner(), &chr);
    EXPECT_EQ(camera->GetFollowMark(), 0);
    // obj asked first but lost the focus to chr, so its End must leave the camera as it is.
    obj.End();
    EXPECT_EQ(camera->GetOwner(), &chr) << "another's focus stays";
    chr.End();
    EXPECT_EQ(camera->GetOwner(), nullptr);
}

// The slots are 0 to 9 and the item must fit the category of its slot. The item's row then
// supplies the parameter id stored with it.
TEST_F(BoundCtrlTest, AnItemGoesIntoAnEquipmentSlotOfZeroToNineInTheSlotsCategory) {
    // Item 2 names the helmet 1001 at the byte a protector reads.
    ItemTableTestSupport::ItemTableInstaller items(&game->GetGameDataManager()->GetItemParams());
    ZKTest::ChrParamRow helmet = ItemTableTestSupport::Row(Item2ParamContainer::kItemParam, 2);
    helmet.I32(24, 1001);
    ASSERT_TRUE(items.Install(Item2ParamContainer::kItemParam, ItemTableTestSupport::WriteItemTable({helmet})));
    Run(chr, 130361, {I(6), I(2)});  // no equipment data: nothing
    EquipSet set;
    EquipData equipment(&set);
    character.SetEquipData(&equipment);
    // The two numbers just outside the range; after them each slot must still be empty.
    for (zk_int32 slot : {-1, 10}) Run(chr, 130361, {I(slot), I(2)});
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(set.GetEntry(slot).ref.itemId, 0u) << slot;
    Run(chr, 130361, {I(6), I(2)});
    // Slot 6 is a protector slot, so item 2 is read as a protector and brings 1001 from its row.
    // The quantity is 1.
    const EquipSetEntry& entry = set.GetEntry(6);
    EXPECT_EQ(entry.ref.itemId, 2u);
    EXPECT_EQ(entry.ref.paramId, 1001);
    EXPECT_EQ(entry.ref.itemType, static_cast<zk_uint8>(kEquipItemTypeProtector));
    EXPECT_EQ(entry.quantity, 1);
    // The equipment is local to the test while the character lives on into TearDown, so the link
    // is cut before both locals go.
    character.SetEquipData(nullptr);
}

// The guide has two endings: End only hides it and keeps the object, Stop destroys it, and a
// pointer to it is invalid from then on.
TEST_F(BoundCtrlTest, TheKeyGuideIsMadeOnFirstUseAndGoesAtStop) {
    // No key guide table: the guide is made but not placed.
    Run(obj, 130408, {I(3), I(1000)});
    EventKeyGuideCtrl* guide = obj.GetKeyGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->IsPlaced());
    Run(obj, 130408, {I(3), I(1001)});
    EXPECT_EQ(obj.GetKeyGuide(), guide) << "the same guide, reset";
    obj.SuspendKeyGuide();
    obj.RefreshKeyGuide();
    EXPECT_FALSE(guide->IsPlaced()) << "a guide without its row is not placed again";
    obj.End();
    EXPECT_EQ(obj.GetKeyGuide(), guide) << "End hides it";
    obj.Stop();
    EXPECT_EQ(obj.GetKeyGuide(), nullptr);
    // Another controller makes a guide of its own, even after obj's is gone.
    Run(chr, 130408, {I(3), I(1000)});
    EXPECT_NE(chr.GetKeyGuide(), nullptr);
}

// 130712 and 130711 write the same record and differ in the mode, 1 and 0. The character acts on
// the request bit.
TEST_F(BoundCtrlTest, TheTimedModeGoesToTheCharactersRequestRecord) {
    RecordPlayer target;
    chr.character = &target;
    ChrTargetRecord* record = target.GetTargetRecord();
    ASSERT_NE(record, nullptr);
    Run(chr, 130712);
    EXPECT_EQ(record->timedModeTime, 1.5f);
    EXPECT_EQ(record->timedModeMode, 1);
    EXPECT_EQ(record->requestFlags, ChrTargetRecord::kRequestTimedMode);
    Run(chr, 130711);
    EXPECT_EQ(record->timedModeMode, 0);
    // The fixture's character has no such record, so the command has nothing to write to. The
    // switch is also needed because target is destroyed before TearDown stops chr.
    chr.character = &character;
    Run(chr, 130711);  // no request record: nothing
}

// A motion has two times and the query takes the larger one, but only if the asked id is the one
// playing.
TEST_F(BoundCtrlTest, TheMotionTimeIsTheLargerTimeOfThePlayingMotionOnly) {
    character.motionTime.motionId = 6020;
    character.motionTime.times[0] = 0.25f;
    character.motionTime.times[1] = 1.75f;
    const Orvane::OrvaneValue playing = Ask(chr, 130332, {I(6020)});
    ASSERT_TRUE(playing.IsFloat());
    EXPECT_EQ(playing.GetFloat(), 1.75f);
    // 6021 is not the playing motion, so the answer is 0 although both times are above 0.
    EXPECT_EQ(Ask(chr, 130332, {I(6021)}).GetFloat(), 0.0f);
    // Without an origin the start-up state is 0.
    EXPECT_EQ(Ask(chr, 130351).GetInt(), 0);
    // The unbound 130331 asks the same of the player, whoever the controller is bound to.
    EXPECT_EQ(Ask(pointCtrl, 130331, {I(6020)}).GetFloat(), 0.0f) << "no player";
    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    player.motionTime.motionId = 6020;
    // The larger time is in the first place here and in the second place above, so reading one
    // fixed place would fail one of the two.
    player.motionTime.times[0] = 2.5f;
    player.motionTime.times[1] = 0.5f;
    game->TakePlayer(&player);
    const Orvane::OrvaneValue own = Ask(pointCtrl, 130331, {I(6020)});
    ASSERT_TRUE(own.IsFloat());
    EXPECT_EQ(own.GetFloat(), 2.5f);
    EXPECT_EQ(Ask(chr, 130331, {I(6020)}).GetFloat(), 2.5f);
    EXPECT_EQ(Ask(pointCtrl, 130331, {I(6021)}).GetFloat(), 0.0f);
    game->TakePlayer(nullptr);
}

// The object, listed by its loaded area (map index 0), with a reaction component (durability,
// riders, resets), a door and effect slots.
class BoundObjectTest : public BoundCtrlTest {
protected:
    void SetUp() override {
        BoundCtrlTest::SetUp();
        area.buildStep = 12;
        area.entityTable = &table;
        // The table, the entity's index and its area slot must agree: slot 0, index 0. That is the
        // way by which a handle finds the entity again.
        table.entries = {&entity};
        entity.SetAreaSlot(0);
        entity.SetIndex(0);
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        objects.Bind(maps, EventFlagsTestSupport::kMap10_02);
        reaction = MapObjReactionTestSupport::Attach<MapObjReactionTestSupport::RiderReaction>(entity, rows);
        // Durability 900, worn down to 600.
        reaction->SetDurability(600.0f, 0);
        entity.SetKeptReactionComponent(reaction);
        door = new (ZKKR::GetDefaultHeap()) MapObjDoorComponent();
        entity.AddComponent(door);
        slots = new (ZKKR::GetDefaultHeap()) MapSfxSlotComponent();
        entity.AddComponent(slots);
    }
    // The area and the reaction are unhooked before the base tears down: area and table belong to
    // this class and are destroyed before the members of the base, so the map must no longer point
    // to them.
    void TearDown() override {
        objects.Clear();
        ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        entity.SetKeptReactionComponent(nullptr);
        BoundCtrlTest::TearDown();
    }
    MapEntityTable table;
    MapAreaCtrl area;
    MapObjectsTestSupport::TaskMapObjects objects;
    MapObjReactionTestSupport::Rows rows{900};
    MapObjReactionTestSupport::RiderReaction* reaction = nullptr;
    MapObjDoorComponent* door = nullptr;
    MapSfxSlotComponent* slots = nullptr;
};

// The entity is named by its event id. Until the id is placed in the map the request is dropped as
// a whole, with no flag raised.
TEST_F(BoundObjectTest, ARequestNamingAMapEntityTakesItsHandleAndTwoValues) {
    Run(chr, 130305, {I(4400), I(7), I(-2)});
    EXPECT_EQ(character.flagWordRecord.words[0], 0u) << "no entity of the id";
    ASSERT_TRUE(objects.Place(EventFlagsTestSupport::kMap10_02, &entity, 4400));
    Run(chr, 130305, {I(4400), I(7), I(-2)});
    EXPECT_EQ(character.flagWordRecord.words[0], 0x2u);
    ASSERT_FALSE(character.flagWordRecord.entity.IsEmpty());
    EXPECT_EQ(character.flagWordRecord.entity.GetMapEntity(), &entity);
    EXPECT_EQ(character.flagWordRecord.values[0], 7);
    EXPECT_EQ(character.flagWordRecord.values[1], -2);
    Run(chr, 130306);
    // 130306 adds its bit 0x4 to the 0x2 of the request: 0x2 | 0x4 = 0x6.
    EXPECT_EQ(character.flagWordRecord.words[0], 0x6u);
}

// The direction decides the way: a higher value is stored as it is, while a lower one is dealt as
// damage of the difference, so that the object reacts to it.
TEST_F(BoundObjectTest, DurabilityRisesDirectlyFallsThroughDamageAndBreaksAtZero) {
    const MapObjStatus& status = reaction->GetStatus();
    ASSERT_EQ(status.currentDurability, 600);
    Run(obj, 130311, {I(800)});
    EXPECT_EQ(status.currentDurability, 800);
    // Counted after the rise to 800, so that only the hits of the falls are measured.
    const zk_size_t hits = stateAct.prefabEvents.size();
    // 50 percent of the maximum of 900 is 450, so 800 - 450 = 350 is dealt as damage.
    Run(obj, 130312, {F(50.0f)});
    EXPECT_EQ(status.currentDurability, 450) << "450 is reached by a damage of 350";
    EXPECT_EQ(stateAct.prefabEvents.size(), hits + 1) << "the damage is a hit the graph hears of";
    Run(obj, 130311, {I(450)});
    EXPECT_EQ(stateAct.prefabEvents.size(), hits + 1) << "the same value asks for nothing";
    // 0 takes the remaining 450 away; -5 then has nothing left to take. The percent -1 below would
    // be -9 and also ends at 0.
    for (zk_int32 value : {0, -5}) Run(obj, 130311, {I(value)});
    EXPECT_EQ(status.currentDurability, 0);
    Run(obj, 130312, {F(-1.0f)});
    EXPECT_EQ(status.currentDurability, 0) << "never below 0";
    Run(obj, 130311, {I(700)});
    EXPECT_EQ(status.currentDurability, 700) << "a rise is stored as it is";
}

TEST_F(BoundObjectTest, HitPointQueriesReadTheReactionAndAnswerZeroWithoutAMaximum) {
    EXPECT_EQ(Ask(obj, 130301).GetInt(), 600);
    // 600 of 900 as a percent: 600 / 900 * 100 = 600 / 9, about 66.67.
    EXPECT_FLOAT_EQ(Ask(obj, 130302).GetFloat(), 600.0f / 9.0f);
    reaction->GetStatus().maxDurability = 0;
    const Orvane::OrvaneValue none = Ask(obj, 130302);
    ASSERT_TRUE(none.IsFloat());
    EXPECT_EQ(none.GetFloat(), 0.0f);
    entity.SetKeptReactionComponent(nullptr);
    EXPECT_EQ(Ask(obj, 130301).GetInt(), 0);
    // Without a reaction the answer is still written, as a float; a script gets the same type in
    // each case.
    EXPECT_TRUE(Ask(obj, 130302).IsFloat());
    Run(obj, 130311, {I(5)});  // no reaction: nothing
}

// Three slots are filled so that each way of ending can be tried on its own and shown to leave the
// others alone: 131512 on slot 3, 131513 on slot 4, 131514 on slot 5.
TEST_F(BoundObjectTest, EffectSlotsAreMadeEndedDeletedAndStoppedOnTheObjectsSlotController) {
    EXPECT_EQ(Ask(obj, 131501, {I(3)}).GetInt(), 0);
    // The object has no model: its effects are placed at the object (dummy ids -1 and -2).
    Run(obj, 131511, {I(3), I(-1), I(81000)});
    Run(obj, 131511, {I(4), I(-2), I(81001)});
    Run(obj, 131511, {I(5), I(-1), I(81002)});
    EXPECT_EQ(slots->GetSlots().GetHandleId(3), 1);
    EXPECT_EQ(Ask(obj, 131501, {I(3)}).GetInt(), 1);
    Run(obj, 131512, {I(3)});
    Run(obj, 131513, {I(4), F(1.0f)});
    EXPECT_EQ(Ask(obj, 131501, {I(3)}).GetInt(), 0);
    EXPECT_EQ(Ask(obj, 131501, {I(4)}).GetInt(), 0);
    // Slot 5 is still in use after the other two were ended.
    EXPECT_EQ(Ask(obj, 131501, {I(5)}).GetInt(), 1);
    Run(obj, 131514, {I(5)});
    EXPECT_EQ(Ask(obj, 131501, {I(5)}).GetInt(), 0);
    // The object controller handled these commands itself; none of them reached the layer below.
    EXPECT_TRUE(obj.passedOn.empty());
}

TEST_F(BoundObjectTest, TheDoorTakesSixValuesAndReportsOpenOrClosed) {
    // Reads the record in the order of the command's arguments, so that a whole command can be
    // compared at once.
    const auto lock = [this] {
        const MapObjDoorComponent::LockRecord& r = door->GetLockRecord();
        return std::vector<zk_int32>{r.locationId,      r.requiredItem1,   r.requiredItem2,
                                     r.unlockMessageId, r.lockedMessageId, r.lockFlagId};
    };
    Run(obj, 131602, {I(1), I(2), I(3), I(4)});
    // Two arguments are missing and read as 0. The next command gives the same fields other values
    // in reverse order, so swapped fields would show.
    EXPECT_EQ(lock(), (std::vector<zk_int32>{1, 2, 3, 4, 0, 0}));
    Run(obj, 131602, {I(6), I(5), I(4), I(3), I(2), I(1)});
    EXPECT_EQ(lock(), (std::vector<zk_int32>{6, 5, 4, 3, 2, 1}));
    // The door's state-act state: 10 closed, 30 open.
    MapObjDoorServicesFake doorServices;
    doorServices.state = 10;
    // The argument is the question: 0 asks whether the door is closed, 1 whether it is open. Each
    // state is asked both ways, so a constant answer would fail.
    EXPECT_EQ(Ask(obj, 131611, {I(0)}).GetInt(), 1) << "closed";
    EXPECT_EQ(Ask(obj, 131611, {I(1)}).GetInt(), 0);
    doorServices.state = 30;
    EXPECT_EQ(Ask(obj, 131611, {I(1)}).GetInt(), 1);
    EXPECT_EQ(Ask(obj, 131611, {I(0)}).GetInt(), 0);
}

TEST_F(BoundObjectTest, ResetsRidersAndThePreviousStateReachTheirComponents) {
    Run(obj, 131633);
    // The durability was 600 from SetUp and goes back to the full 900.
    EXPECT_EQ(reaction->GetStatus().currentDurability, 900) << "the second reset refills the durability";
    // The object is worn down and given a motion state, so that 131631 has two things to put back.
    reaction->SetDurability(100.0f, 0);
    reaction->GetStatus().motionState = 1;
    Run(obj, 131631);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 900) << "the first puts the whole object back";
    EXPECT_EQ(reaction->GetStatus().motionState, 0);
    reaction->riders[0] = 3;
    reaction->riders[1] = 2;
    reaction->riders[2] = 5;
    reaction->riders[3] = 7;
    // 131621 answers the first count alone. 131622 adds up the counts whose switch is 1: the first
    // and fourth give 3 + 7 = 10, the second and third 2 + 5 = 7.
    EXPECT_EQ(Ask(obj, 131621).GetInt(), 3);
    EXPECT_EQ(Ask(obj, 131622, {I(1), I(0), I(0), I(1)}).GetInt(), 10);
    EXPECT_EQ(Ask(obj, 131622, {I(0), I(1), I(1), I(0)}).GetInt(), 7);
    EXPECT_EQ(Ask(obj, 131622, {I(0), I(0), I(0), I(0)}).GetInt(), 0);
    stateActCtrl.signal = 20;
    EXPECT_EQ(Ask(obj, 131651, {I(20), I(0)}).GetInt(), 1);
    // Read as an unsigned byte, -1 would be 255 and not below 20, so this case fixes the sign.
    EXPECT_EQ(Ask(obj, 131651, {I(-1), I(4)}).GetInt(), 1) << "signed: -1 < 20";
    EXPECT_EQ(Ask(obj, 131651, {I(21), I(5)}).GetInt(), 0);
}

// A local phantom is contained in the first count and again in the count of its kind. One is taken
// off only when both of these are asked for.
TEST_F(BoundObjectTest, ALocalPhantomAmongTheFirstRidersIsLeftOutForItsKind) {
    const zk_int32 counts[4] = {3, 2, 5, 7};
    for (zk_int32 i = 0; i < 4; ++i) reaction->riders[i] = counts[i];
    RecordPlayer player;
    ASSERT_NE(player.GetAttributeRecord(), nullptr);
    player.GetAttributeRecord()->mode = 3;  // an ordinary phantom
    game->TakePlayer(&player);
    // 3 + 2 = 5, less the phantom counted twice, is 4. With the third count in place of the second
    // nothing is taken off: 3 + 5 = 8.
    EXPECT_EQ(Ask(obj, 131622, {I(1), I(1), I(0), I(0)}).GetInt(), 4);
    EXPECT_EQ(Ask(obj, 131622, {I(1), I(0), I(1), I(0)}).GetInt(), 8) << "not a visitor of modes 6-17";
    EXPECT_EQ(Ask(obj, 131622, {I(0), I(1), I(0), I(0)}).GetInt(), 2) << "the first count left out";
    // The condition of a script's wait counts the same riders.
    ASSERT_TRUE(objects.Place(EventFlagsTestSupport::kMap10_02, &entity, 4500));
    // The four counts make 17, less the phantom 16, so the comparison with 17 is false. For an
    // object that is not found the condition is false even against 0.
    EXPECT_TRUE(EventConditionObj_CompareRideNum(EventFlagsTestSupport::kMap10_02, 4500, -33, 16, 0).Evaluate());
    EXPECT_FALSE(EventConditionObj_CompareRideNum(EventFlagsTestSupport::kMap10_02, 4500, -33, 17, 0).Evaluate());
    EXPECT_FALSE(EventConditionObj_CompareRideNum(EventFlagsTestSupport::kMap10_02, 4501, -33, 0, 0).Evaluate())
        << "no such object";
    game->TakePlayer(nullptr);
}

TEST_F(BoundObjectTest, TheSwitchSetsTheExtraSettingAndTheEffectSlots) {
    auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent();
    entity.AddComponent(extra);
    // Switching off first gives a known start, whatever the components begin with; then on and off
    // again show that both follow the switch in both directions.
    Run(obj, 130701, {I(0)});
    EXPECT_EQ(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, 0u);
    EXPECT_EQ(slots->flags & 0x2u, 0u);
    Run(obj, 130701, {I(1)});
    EXPECT_EQ(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, MapObjExtraComponent::kEnableReason1);
    EXPECT_EQ(slots->flags & 0x2u, 0x2u);
    Run(obj, 130701, {I(0)});
    EXPECT_EQ(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, 0u);
    EXPECT_EQ(slots->flags & 0x2u, 0u);
}

// A generator block in map index 0 whose entry 1001 made an enemy standing at (2, 0, 5).
class BoundEntryTest : public BoundObjectTest {
protected:
    void SetUp() override {
        BoundObjectTest::SetUp();
        world = std::make_unique<EnemyGeneratorTestWorld::World>(game, false);
        // The area with its entry 1001 must be there before CreateBlock, which makes the
        // generators from it; only then can the handle find one.
        world->AddArea(0, EventFlagsTestSupport::kMap10_02, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
        game->GetEnemyGeneratorManager()->CreateBlock(0);
        EnemyGeneratorCtrl* generator = GameEntityHandle::FromGeneratorEntry(0, 1001).GetGeneratorEntry();
        ASSERT_NE(generator, nullptr);
        record = generator->GetRecord();
        ASSERT_NE(record, nullptr);
        CharacterManager* characters = game->GetCharacterManager();
        enemy = std::make_unique<ZKTest::ChrRecordsTestCharacter>(9, characters->GetNextSerial());
        enemy->SetType(14);
        ASSERT_TRUE(ZKTest::RegisterSpEffectCharacter(characters, enemy.get()));
        // The link goes both ways: the enemy's origin names its generator, and the record's handle
        // names the enemy. The start-up query starts from the character, the lookup by id from the
        // entry, so both are needed.
        enemy->generatorOrigin = generator->GetPackedOrigin();
        enemy->SetWorldMatrix(At(2.0f, 0.0f, 5.0f));
        record->character = ChrHandle::FromWord(enemy->GetHandleWord());
    }
    // The lists are cleared before the enemy is destroyed, as the manager still has it registered,
    // and the generator world goes before the base tears down.
    void TearDown() override {
        game->GetCharacterManager()->ClearLists();
        enemy.reset();
        world.reset();
        BoundObjectTest::TearDown();
    }
    std::unique_ptr<EnemyGeneratorTestWorld::World> world;
    EnemyGeneratorChrRecord* record = nullptr;
    std::unique_ptr<ZKTest::ChrRecordsTestCharacter> enemy;
};

TEST_F(BoundEntryTest, TheStartUpStateIsTheSignedByteOfTheCharactersOwnEntry) {
    record->startUpState = -3;
    // chr.entry still is the fixture's own record, without the -3. The answer can only come from
    // the entry that the character's origin leads to.
    chr.character = enemy.get();
    EXPECT_EQ(Ask(chr, 130351).GetInt(), -3);
    chr.character = &character;
    EXPECT_EQ(Ask(chr, 130351).GetInt(), 0) << "a character no generator made";
}

TEST_F(BoundEntryTest, ACharacterTaskGetsACharacterControllerOnlyWhileItsEntryHoldsACharacter) {
    EventTaskCtrl::Definition definition = task->GetDefinition();
    definition.kind = EventTaskCtrl::kKindCharacter;
    definition.targetId = 1001;
    EventTaskCtrl owner(definition);
    // True only for a character controller that is bound to this very enemy. The target is
    // compared before the controller is deleted.
    const auto Made = [&owner, this]() {
        EventOrvaneCtrl* script = EventTaskCtrl::CreateController(&owner, data, ZKKR::GetDefaultHeap());
        auto* chrScript = dynamic_cast<EventOrvaneChrCtrl*>(script);
        const bool made = chrScript != nullptr && chrScript->GetTargetEntity() == enemy.get();
        if (script != nullptr) {
            script->End();
            script->Stop();
            delete script;
        }
        return made;
    };
    EXPECT_TRUE(Made());
    // The entry stays and only its handle is emptied, so the entry alone is not enough for a
    // controller.
    record->character = ChrHandle();
    EXPECT_FALSE(Made());
}

TEST_F(BoundEntryTest, TheStartUpStateConditionComparesTheEntrysSignedByte) {
    record->startUpState = -3;
    // The entry's state stands on the left: -3 > -4 and -3 < 0 hold, -3 > 0 does not. The object
    // queries have it the other way round, with the script's value on the left. Entry 1002 does
    // not exist, which is false even for an equal state.
    struct Case {
        zk_int32 id;
        zk_int32 state;
        zk_int32 op;
        bool expected;
    };
    // Ops 0 ==, 2 >, 4 <; the state is read as a signed byte (253 is -3).
    for (const Case& c : {Case{1001, -3, 0, true}, Case{1001, 253, 0, true}, Case{1001, -4, 2, true},
                          Case{1001, 0, 4, true}, Case{1001, 0, 2, false}, Case{1002, -3, 0, false}}) {
        EventConditionChr_CompareStartUpState condition(0, c.id, c.state, c.op);
        EXPECT_EQ(condition.Evaluate(), c.expected) << c.id << " " << c.state << " op " << c.op;
    }
}

// Each command adds a request, also when its kind is unknown or its character is not found; it is
// then stored with kind 0 or without a position.
TEST_F(BoundEntryTest, AReactionRequestTakesTheKindAndThePositionOfTheNamedCharacter) {
    Run(obj, 131611, {I(1)});
    Run(obj, 131611, {I(5)});
    Run(obj, 131612, {I(1001), I(1)});
    Run(obj, 131612, {I(1002)});
    ASSERT_EQ(reaction->GetRequests().size(), 4u);
    EXPECT_EQ(reaction->GetRequests()[0].kind, 1);
    EXPECT_EQ(reaction->GetRequests()[0].hasPosition, 0);
    EXPECT_EQ(reaction->GetRequests()[1].kind, 0) << "other kinds are 0";
    EXPECT_EQ(reaction->GetRequests()[2].id, -1);
    EXPECT_EQ(reaction->GetRequests()[2].kind, 1);
    EXPECT_EQ(reaction->GetRequests()[2].hasPosition, 1);
    // The enemy's place from SetUp, (2, 0, 5), and not the object's, which is at z 6.
    EXPECT_EQ(reaction->GetRequests()[2].position.x, 2.0f);
    EXPECT_EQ(reaction->GetRequests()[2].position.z, 5.0f);
    EXPECT_EQ(reaction->GetRequests()[3].hasPosition, 0) << "no character of that id";
}

// The game's event manager with a point manager that knows the locations the test gives it.
class PointManagerFake : public EventPointManager {
public:
    // Both the map and the id must match. The kind of location is not looked at here, so a logic
    // location is found too and has to be refused by whoever asks.
    const MapGeneralLocation* Evaluate(zk_int32 mapId, zk_int32 locationId) const override {
        for (const auto& entry : points)
            if (entry.first == mapId && entry.second->GetEventId() == locationId) return entry.second.get();
        return nullptr;
    }
    // The locations are held by pointer, so one handed out by Evaluate stays where it is when the
    // vector grows.
    std::vector<std::pair<zk_int32, std::unique_ptr<MapGeneralLocation>>> points;
};

class FakePointsFactory : public EventSubManagerFactory {
public:
    // Only the point manager is exchanged; the other kinds come from the base factory, so the rest
    // of the event manager works as usual.
    EventSubManager* Create(EventSubManagerKind kind, ZKKR::ZKAllocator* allocator) const override {
        if (kind == EventSubManagerKind::Point) return NewGameObject<PointManagerFake>(allocator, "EventPointManager");
        return EventSubManagerFactory::Create(kind, allocator);
    }
};

class BoundPointsTest : public BoundCtrlTest {
protected:
    void SetUp() override {
        // The factory must be in place before the base SetUp, where the event manager and its
        // sub-managers are made.
        SetGameEventSubManagerFactory(&factory);
        BoundCtrlTest::SetUp();
        // The cast holds only because FakePointsFactory made this manager.
        points = static_cast<PointManagerFake*>(events->GetPointManager());
        ASSERT_NE(points, nullptr);
        using MapGeneralLocationTestSupport::LocationRow;
        // An event trigger facing +x.
        points->points.emplace_back(EventFlagsTestSupport::kMap10_02,
                                    LocationRow(300020, 3).At(1.0f, 2.0f, 3.0f).Rotated(0.0f, 90.0f, 0.0f).Make());
        // A logic location: not a point a task runs at.
        points->points.emplace_back(EventFlagsTestSupport::kMap10_02,
                                    LocationRow(300030, 2).At(1.0f, 2.0f, 3.0f).Rotated(0.0f, 90.0f, 0.0f).Make());
    }
    void TearDown() override {
        BoundCtrlTest::TearDown();
        // Reset after the base has torn down, and before the fixture with its factory is
        // destroyed, so that no pointer to it stays behind.
        SetGameEventSubManagerFactory(nullptr);
    }
    FakePointsFactory factory;
    PointManagerFake* points = nullptr;
};

TEST_F(BoundPointsTest, AWarpAsksTheCharacterToStandAtThePointFacingItsWay) {
    // A point the map does not have, or a character without a request record: nothing.
    RecordPlayer target;
    chr.character = &target;
    ChrTargetRecord* record = target.GetTargetRecord();
    ASSERT_NE(record, nullptr);
    // The map knows 300020 but not 300021: an unknown point raises no request bit.
    Run(chr, 132123, {I(300021)});
    EXPECT_EQ(record->requestFlags, 0u);
    Run(chr, 132123, {I(300020)});
    EXPECT_EQ(record->requestFlags, ChrTargetRecord::kRequestPosition | ChrTargetRecord::kRequestRotation);
    // No ground under the point in this world: the point's own position, turned its way.
    EXPECT_EQ(record->requestedPosition.x, 1.0f);
    EXPECT_EQ(record->requestedPosition.y, 2.0f);
    EXPECT_EQ(record->requestedPosition.z, 3.0f);
    Vector4 facing;
    // The expected rotation is taken from the point's own matrix. A turn about the y axis alone
    // has x and z at 0, so y and w are enough to compare.
    Matrix44::ToUnitQuaternion(&facing, &points->points[0].second->GetWorldMatrix());
    EXPECT_FLOAT_EQ(record->requestedRotation.y, facing.y);
    EXPECT_FLOAT_EQ(record->requestedRotation.w, facing.w);
    chr.character = &character;
    Run(chr, 132123, {I(300020)});
    EXPECT_EQ(character.GetTargetRecord(), nullptr) << "a character without its records is left alone";
}

TEST_F(BoundPointsTest, APointTaskGetsAPointControllerOnlyForAKnownEventTrigger) {
    EventTaskCtrl::Definition definition = task->GetDefinition();
    definition.kind = EventTaskCtrl::kKindPoint;
    definition.targetId = 300020;
    EventTaskCtrl known(definition);
    EventOrvaneCtrl* script = EventTaskCtrl::CreateController(&known, data, ZKKR::GetDefaultHeap());
    auto* bound = dynamic_cast<EventOrvanePointCtrl*>(script);
    ASSERT_NE(bound, nullptr);
    Matrix44 out;
    bound->GetMatrix(&out);
    // The controller's matrix is that of the point found by its id, with z 3.
    EXPECT_EQ(out.row[3].z, 3.0f);
    script->Stop();
    delete script;
    // Two refusals for different reasons: 300021 is not in the map, while 300030 is there but is a
    // logic location.
    for (zk_int32 other : {300021, 300030}) {
        definition.targetId = other;
        EventTaskCtrl unknown(definition);
        EXPECT_EQ(EventTaskCtrl::CreateController(&unknown, data, ZKKR::GetDefaultHeap()), nullptr) << other;
    }
}

}  // namespace EventBoundCtrlTest
