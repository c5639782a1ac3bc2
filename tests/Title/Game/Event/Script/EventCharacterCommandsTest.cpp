// The event script commands on the player, the characters of generator entries and the enemy
// generators, run through the controller of a task of map index 0 over a world with a local
// player, a generator block, event points and floors.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventPointTableWriter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Game/Event/Script/EventScriptTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorScriptServices.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventCharacterCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::I;

// The generator area, the point table and the map object of these tests are all registered under
// this id, so the point and object ids given to a command resolve in the map of the task.
constexpr zk_int32 kMap = EventFlagsTestSupport::kMap10_02;

// The local player with the records the commands write and its game data.
class TestPlayer : public PlayerCtrl {
public:
    // The pointers are set in the constructor body because the records and the game data are
    // members of this class and are constructed only after the PlayerCtrl base.
    TestPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        m_statusRecord = &status;
        m_targetRecord = &target;
        SetGameData(&data);
    }
    // This body runs before the members are destroyed and before the base destructor, so clearing
    // the pointers here keeps PlayerCtrl from reaching records that no longer exist.
    ~TestPlayer() override {
        SetGameData(nullptr);
        m_statusRecord = nullptr;
        m_targetRecord = nullptr;
    }
    ChrStatusRecord status;
    ChrTargetRecord target;
    PlayerGameData data;
};

// An enemy of a generator entry: the records the commands write, an operator that does not drive
// it from this machine (its own mode), and an effect control that keeps what it is given.
class EntryCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    class Effects : public ChrSpEffectCtrl {
    public:
        // Nothing is applied to the character. The request is copied in call order, so a test can
        // read its fields after the command has returned, and the answer is 1 for every request.
        zk_uint16 AddSpEffect(const SpEffectRequest& request) override {
            added.push_back(request);
            return 1;
        }
        std::vector<SpEffectRequest> added;
    };
    class RemoteOperator : public CharacterOperator {
    public:
        RemoteOperator() { SetModeFlags(false, false); }
    };
    EntryCharacter(zk_uint32 slot, zk_uint32 serial) : ChrRecordsTestCharacter(slot, serial) {
        // The type has to pass ChrType::IsActiveClass, which the entry character test asserts.
        // With an active character 132122 warps that character; without one it writes the point
        // into the generator record instead.
        SetChrType(14);
        m_spEffectCtrl = &effects;
        m_operator = &op;
    }
    // The effects member is destroyed before the base destructor runs, so the base must not be
    // left with a pointer to it.
    ~EntryCharacter() override { m_spEffectCtrl = nullptr; }
    Effects effects;
    RemoteOperator op;
};

// Each test prepares what it needs with the Add helpers, sends script commands through Run(), and
// then reads the outcome from the player's records, a generator record or a manager of the game.
// Generators, event points and floors are added only by the tests that use them, while the running
// script and the local player are there from SetUp on. AddEntryCharacter() needs AddGenerators()
// first, since it links the character to entry 1001.
class CharacterCommandsTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure is
        // checked here before the game and the script are used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(script.Start(ctrl));
        game->TakePlayer(&player);
    }
    // The game outlives this body until the base TearDown, so whatever it was lent is taken back
    // first: the running script, the player, the entry character, the generators, the points and
    // the floors. The base call has to stay last.
    void TearDown() override {
        ctrl.Stop();
        game->TakePlayer(nullptr);
        if (entryCharacter != nullptr) {
            // The manager's lists still refer to the character, so they are emptied before the
            // character is freed.
            game->GetCharacterManager()->ClearLists();
            entryCharacter.reset();
        }
        world.reset();
        // The point manager was given the address of pointArea, a member of this fixture, and has
        // to let go of it before the fixture is destroyed. The null checks cover a SetUp that
        // stopped early.
        if (events != nullptr && events->GetPointManager() != nullptr) events->GetPointManager()->OnAreaDeactivated(kMap);
        floors.Clear();
        script.Release();
        EventFlagsTest::TearDown();
    }
    void Run(zk_int32 id, const Cells& arguments = {}) { EventScriptTestSupport::RunCommand(ctrl, id, arguments); }
    // Generators 1001 and 1002 (group 0) in the block of map index 0.
    void AddGenerators() {
        // The area with its two entries is added before the block of index 0 is created, because
        // Entry() and Record() look ids up in that block. The closing assertion shows that the
        // lookup works.
        world = std::make_unique<EnemyGeneratorTestWorld::World>(game, false);
        world->AddArea(0, kMap, {EnemyGeneratorTestWorld::At(1001, 0.0f), EnemyGeneratorTestWorld::At(1002, 4.0f)});
        game->GetEnemyGeneratorManager()->CreateBlock(0);
        ASSERT_NE(Record(1001), nullptr);
    }
    EnemyGeneratorCtrl* Entry(zk_int32 id) const {
        return GameEntityHandle::FromGeneratorEntry(0, id).GetGeneratorEntry();
    }
    EnemyGeneratorChrRecord* Record(zk_int32 id) const {
        // An id without an entry gives null here as well, so a caller can test the result instead
        // of reading through a missing entry.
        EnemyGeneratorCtrl* entry = Entry(id);
        return entry != nullptr ? entry->GetRecord() : nullptr;
    }
    // An enemy made from entry 1001: its record holds it and it names the entry as its origin.
    EntryCharacter* AddEntryCharacter() {
        // The link is made in both directions: the character carries the packed origin of entry
        // 1001, and the record of that entry carries the character's handle word.
        // Record(1001)->GetCharacter() finds the character only once it is registered with the
        // manager. The fixture keeps ownership, so the returned pointer is valid until TearDown.
        CharacterManager* characters = game->GetCharacterManager();
        entryCharacter = std::make_unique<EntryCharacter>(9, characters->GetNextSerial());
        EXPECT_TRUE(ZKTest::RegisterSpEffectCharacter(characters, entryCharacter.get()));
        entryCharacter->generatorOrigin = Entry(1001)->GetPackedOrigin();
        Record(1001)->character = ChrHandle::FromWord(entryCharacter->GetHandleWord());
        return entryCharacter.get();
    }
    // The map's event points at (x, y, z) by id, turned by the angles (x, y, z in degrees) given.
    void AddPoints(const std::vector<std::pair<zk_uint32, Vector4>>& at,
                   const std::vector<std::pair<zk_uint32, Vector4>>& turns = {}) {
        std::vector<ZKTest::EventPointRowSpec> rows;
        for (const auto& [id, position] : at) {
            ZKTest::EventPointRowSpec row;
            row.id = id;
            row.position[0] = position.x;
            row.position[1] = position.y;
            row.position[2] = position.z;
            // A point whose id does not occur in turns keeps the default rotation of the row, so
            // only turned points need an entry there.
            for (const auto& [turned, angles] : turns)
                if (turned == id) row.rotation[0] = angles.x, row.rotation[1] = angles.y, row.rotation[2] = angles.z;
            rows.push_back(row);
        }
        // The bytes go into a member and not a local, because the table built over them on the
        // next line is read by commands long after this helper has returned.
        pointImage = ZKTest::WriteEventPointTable(rows);
        pointArea.locationTable = ParamTable(pointImage.data(), pointImage.size());
        ASSERT_TRUE(events->GetPointManager()->OnAreaActivated(kMap, &pointArea));
    }
    MapGeneralLocation* Point(zk_int32 id) const {
        return const_cast<MapGeneralLocation*>(events->GetPointManager()->Evaluate(kMap, id));
    }
    // A floor 4 m square whose top lies at y.
    void AddFloor(zk_float32 x, zk_float32 top, zk_float32 z) {
        floors.SetWorld(game->GetPhysicsWorld());
        // The box is given by its centre and half extents, so the centre lies half a metre below
        // the wanted top. For a top of 1.0 the centre is at 0.5 and the box reaches from 0.0 to
        // 1.0; the half extent of 2.0 gives the 4 m side.
        ASSERT_TRUE(floors.AddBox(nullptr, {x, top - 0.5f, z, 1.0f}, {2.0f, 0.5f, 2.0f, 0.0f}));
    }

    EventScriptTestSupport::ScriptTask script;
    EventOrvaneCtrl ctrl{ZKKR::GetDefaultHeap()};
    TestPlayer player;
    std::unique_ptr<EnemyGeneratorTestWorld::World> world;
    std::unique_ptr<EntryCharacter> entryCharacter;
    // Declared before pointArea so that the bytes are destroyed after the area whose table was
    // built over them.
    ZKTest::Bytes pointImage;
    MapAreaCtrl pointArea;
    MapBodyTestSupport::MapBodies floors;
};

TEST_F(CharacterCommandsTest, PlayerRequestsRaiseTheirBitsAndTheEventActionsAlsoAskTheStep) {
    ChrTargetRecord& target = player.target;
    Run(130331, {I(44)});
    EXPECT_EQ(target.lockOnParamOverrideId, 44);
    // The comparison is exact here, as this is the first request on a fresh record. Later checks
    // mask a single bit, since earlier requests stay in the flags.
    EXPECT_EQ(target.requestFlags, ChrTargetRecord::kRequestLockOnParam);
    // 130332 takes no argument and undoes 130331: the override goes from 44 back to -1.
    Run(130332);
    EXPECT_EQ(target.lockOnParamOverrideId, -1);
    Run(130341, {I(-3)});
    EXPECT_EQ(target.eventValueB, -3);
    EXPECT_NE(target.requestFlags & ChrTargetRecord::kRequestEventValueB, 0u);
    EXPECT_EQ(ctrl.GetStepRequests(), 0u) << "only the event actions ask the step";

    struct Case {
        const char* what;
        zk_int32 id;
        Cells arguments;
        zk_uint32 bits;
        // The arguments of 132305 spread over both pairs. With {55, 3, 9} the entity 55 becomes a
        // handle in eventPairA[0], 3 goes to eventPairA[1] and 9 to eventPairB[1]. While no entity
        // 55 exists the handle is 0 and the other two values are still written.
        zk_int32 pairA[2];
        zk_int32 pairB[2];
    };
    const Case cases[] = {
        {"no target", 130342, {}, ChrTargetRecord::kRequestInputCancel, {0, -1}, {-1, 1}},
        {"bit 24", 130343, {}, ChrTargetRecord::kRequestEvent, {0, -1}, {-1, 0}},
        {"own target (none)", 132301, {I(7)}, ChrTargetRecord::kRequestInputCancel, {0, -1}, {-1, 7}},
        {"phase 3 only", 132301, {I(-9999)}, ChrTargetRecord::kRequestEventPhase3, {0, -1}, {-1, 0}},
        {"bit 24 again", 132303, {}, ChrTargetRecord::kRequestEvent, {0, -1}, {-1, 0}},
        {"no such entity", 132305, {I(55), I(3), I(9)}, ChrTargetRecord::kRequestInputCancel, {0, 3}, {-1, 9}},
        {"phase 5", 132306, {}, ChrTargetRecord::kRequestEventPhase5, {0, -1}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target = ChrTargetRecord();
        // The update drops the step request of the case before. Without it a case could pass on
        // the 0x2 left by an earlier one.
        ctrl.Update(0.0f);
        Run(c.id, c.arguments);
        EXPECT_EQ(target.requestFlags, c.bits);
        EXPECT_EQ(target.eventPairA[0], c.pairA[0]);
        EXPECT_EQ(target.eventPairA[1], c.pairA[1]);
        EXPECT_EQ(target.eventPairB[0], c.pairB[0]);
        EXPECT_EQ(target.eventPairB[1], c.pairB[1]);
        // The ids 130342 and 130343 raise request bits on the player but leave the step alone; the
        // cases from 132301 upwards also ask for it.
        EXPECT_EQ(ctrl.GetStepRequests(), c.id >= 132301 ? 0x2u : 0u);
    }

    // A map object of the event id in the task's map, listed in its loaded area, is the target.
    MapObjectsTestSupport::TaskMapObjects objects;
    objects.Bind(maps, kMap);
    MapEntity* entity = objects.Object(55);
    ASSERT_NE(objects.LoadedArea(), nullptr);
    // Its handle names it through the area control's entity table.
    entity->SetMapId(kMap);
    MapEntityTable table;
    table.entries.push_back(entity);
    MapAreaCtrl area;
    area.buildStep = 12;
    area.entityTable = &table;
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    const zk_int32 handle = static_cast<zk_int32>(GameEntityHandle::FromEntity(entity).GetWord());
    // A handle of 0 is what the case without an entity expects, so a zero here would let the next
    // check pass without the object having been found.
    ASSERT_NE(handle, 0);
    target = ChrTargetRecord();
    Run(132305, {I(55), I(3), I(9)});
    EXPECT_EQ(target.eventPairA[0], handle);
    EXPECT_EQ(target.eventPairA[1], 3);
    // The area and its table are locals of this test, so the map manager must drop its pointer to
    // them before they go out of scope.
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
    objects.Clear();

    // Without a player nothing is asked, not even the step.
    game->TakePlayer(nullptr);
    ctrl.Update(0.0f);
    Run(132301, {I(1)});
    EXPECT_EQ(ctrl.GetStepRequests(), 0u);
}

TEST_F(CharacterCommandsTest, TheFallDeadRequestSetsBothStateBitsAndAsksTheCameraOnlyForZero) {
    CameraManager* cameras = game->GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    if (cameras->GetIngameCamera() == nullptr) {
        ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
    }
    // The non-zero argument is tried first, while both status bits and the camera request are
    // still clear. After the run with 0 they are set, and this check could no longer show that 1
    // does nothing.
    Run(132331, {I(1)});
    EXPECT_FALSE(player.status.GetStatusFlag(ChrStatusFlag::FallKill));
    EXPECT_FALSE(player.status.GetStatusFlag(ChrStatusFlag::LethalLanding));
    EXPECT_FALSE(cameras->IsFallDeadWanted());
    Run(132331, {I(0)});
    EXPECT_TRUE(player.status.GetStatusFlag(ChrStatusFlag::FallKill));
    EXPECT_TRUE(player.status.GetStatusFlag(ChrStatusFlag::LethalLanding));
    EXPECT_TRUE(cameras->IsFallDeadWanted());
}

TEST_F(CharacterCommandsTest, SoulIsGivenWithASaveRequestAndTakenNotBelowZero) {
    SaveLoadSystem* saves = game->GetSaveLoadSystem();
    ASSERT_NE(saves, nullptr);
    player.data.AddCurrency(20);
    Run(132211, {I(0)});
    EXPECT_EQ(player.data.GetCurrency(), 20u);
    EXPECT_FALSE(saves->HasRequestPending()) << "nothing given, no save";
    // Taking 50 from a balance of 20 stops at 0 and does not wrap round in the unsigned currency.
    Run(132211, {I(-50)});
    EXPECT_EQ(player.data.GetCurrency(), 0u);
    // This is the smallest 32-bit integer, written as a difference because 2147483648 does not fit
    // an int. Its magnitude cannot be formed by negating it in 32 bits, yet the balance still has
    // to end at 0.
    Run(132211, {I(-2147483647 - 1)});
    EXPECT_EQ(player.data.GetCurrency(), 0u);
    Run(132211, {I(30)});
    EXPECT_EQ(player.data.GetCurrency(), 30u);
    EXPECT_TRUE(saves->HasRequestPending());
    EXPECT_EQ(saves->GetPendingCode(), 9);
    // 132212 needs the point; a giving that fails (0) launches nothing and changes nothing.
    Run(132212, {I(5), I(0), I(77)});
    EXPECT_EQ(player.data.GetCurrency(), 30u) << "no point";
    AddPoints({{77, {0.0f, 0.0f, 0.0f, 1.0f}}});
    // With the point in place the taking works and leaves 30 - 10 = 20. The same command without
    // the point changed nothing, so the point is looked up before the balance is touched.
    Run(132212, {I(-10), I(0), I(77)});
    EXPECT_EQ(player.data.GetCurrency(), 20u);
}

TEST_F(CharacterCommandsTest, SoulAtAPointLaunchesTheBulletThereOwnedByThePlayerUnlessTheGivingFails) {
    ZKTest::BulletTableLoader bullets;
    bullets.Attach(game->GetBulletManager());
    ASSERT_TRUE(bullets.Deliver(BulletManager::kBulletParam, {ZKTest::ChrParamRow(500, ZKTest::kBulletParamRowSize)}));
    BulletEmitterManager* emitters = game->GetBulletEmitterManager();
    ASSERT_NE(emitters, nullptr);
    AddPoints({{77, {3.0f, 1.0f, -2.0f, 1.0f}}});
    // The id that the next emitter will get is read before the command runs, as the command itself
    // hands no id back to the test.
    const zk_uint32 first = emitters->GetNextId();
    Run(132212, {I(10), I(500), I(77)});
    EXPECT_EQ(player.data.GetCurrency(), 10u);
    const BulletEmitRequest* request = emitters->FindRequest(first);
    const BulletEmitterCtrl* emitter = emitters->FindEmitter(first);
    ASSERT_TRUE(request != nullptr && emitter != nullptr);
    EXPECT_EQ(request->bulletParamId, 500);
    EXPECT_EQ(request->owner, GameEntityHandle::FromCharacter(&player));
    EXPECT_EQ(request->attribute, 22);
    ASSERT_TRUE(emitter->HasFixedTransform());
    // Point 77 is not turned, so the fixed transform must be the identity with the point's
    // position in the last row. The values are compared exactly, since no rotation arithmetic
    // should have altered them.
    Matrix44 expected = Matrix44::Identity();
    expected.row[3] = Vector4{3.0f, 1.0f, -2.0f, 1.0f};
    for (int r = 0; r < 4; ++r) {
        const Vector4& got = emitter->GetFixedTransform().row[r];
        EXPECT_TRUE(got.x == expected.row[r].x && got.y == expected.row[r].y && got.z == expected.row[r].z &&
                    got.w == expected.row[r].w)
            << r;
    }
    // A giving of 0 fails and launches nothing; a taking launches, even when no soul is left.
    Run(132212, {I(0), I(500), I(77)});
    // The single emitter is the one from the first launch. The taking below raises the count to 2
    // although it asks for 50 and only 10 are there.
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    Run(132212, {I(-50), I(500), I(77)});
    EXPECT_EQ(player.data.GetCurrency(), 0u);
    EXPECT_EQ(emitters->GetEmitterCount(), 2);
    emitters->Clear();
    bullets.Shutdown();
}

TEST_F(CharacterCommandsTest, LeavingAnAffiliationOneToNineSetsItsFlag) {
    struct Case {
        zk_int32 from;
        zk_int32 to;
        // The flag follows the affiliation that is left, not the new one: 200899 + from, so
        // leaving 4 sets 200903 and leaving 9 sets 200908. Leaving 0, or setting the same
        // affiliation again, sets none.
        zk_uint32 flag;  // 0: none of 200900-200908
    };
    const Case cases[] = {{4, 7, 200903}, {4, 4, 0}, {0, 7, 0}, {9, 1, 200908}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        // All nine flags are cleared for each case, because a flag set by the case before would
        // otherwise still be on.
        for (zk_uint32 flag = 200900; flag <= 200908; ++flag) SetEventFlag(flag, false);
        player.data.SetAffiliation(c.from);
        Run(130381, {I(c.to)});
        EXPECT_EQ(player.data.GetAffiliation(), c.to);
        // Checking the whole range also proves that no second flag was set beside the expected
        // one.
        for (zk_uint32 flag = 200900; flag <= 200908; ++flag) EXPECT_EQ(GetEventFlag(flag), flag == c.flag) << flag;
    }
}

TEST_F(CharacterCommandsTest, TheCountLimitIsTheRateOfTheRespawnMaximumAtLeastOne) {
    AddGenerators();
    // The respawn maximum is the generator's death limit of the current play cycle.
    Entry(1001)->deathLimit = 3;
    struct Case {
        zk_float32 rate;
        zk_int32 limit;
    };
    // 50 % of 3 is 1.5, truncated; 250 % is capped at the maximum; 0 and a huge rate stay in range.
    const Case cases[] = {{50.0f, 1}, {250.0f, 3}, {0.0f, 1}, {100.0f, 3}, {-40.0f, 1}, {3.0e38f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Run(130317, {I(1001), F(c.rate)});
        EXPECT_EQ(Record(1001)->countLimit, c.limit);
        EXPECT_NE(Record(1001)->scriptFlags & EnemyGeneratorChrRecord::kScriptFlagCountLimit, 0);
    }
    Run(130317, {I(4040), F(50.0f)});  // no such entry: nothing
    EXPECT_EQ(Record(1002)->scriptFlags, 0);
}

TEST_F(CharacterCommandsTest, RecordValuesLockEnableAndTheRecordedEffect) {
    AddGenerators();
    EnemyGeneratorChrRecord* record = Record(1001);
    // The effect id the record remembers, even with no character to give it to.
    ASSERT_EQ(record->GetCharacter(), nullptr);
    // Not every effect id is remembered: 1234 leaves the record's flag clear, while 91320030 sets
    // it.
    Run(130333, {I(1001), I(1234), I(0), I(0)});
    EXPECT_EQ(record->scriptFlags & EnemyGeneratorChrRecord::kScriptFlagEffect, 0);
    Run(130333, {I(1001), I(91320030), I(0), I(0)});
    EXPECT_NE(record->scriptFlags & EnemyGeneratorChrRecord::kScriptFlagEffect, 0);

    // Only the low byte is kept, so 0x1FE is stored as 0xFE.
    Run(131702, {I(1001), I(0x1FE)});
    EXPECT_EQ(record->scriptValue, 0xFE);
    // The lock is set directly on the record; while it is on, 131702 leaves the stored 0xFE as it
    // is and ignores the 3.
    record->scriptLockFlags = EnemyGeneratorChrRecord::kScriptLocked;
    Run(131702, {I(1001), I(3)});
    EXPECT_EQ(record->scriptValue, 0xFE) << "locked";

    Run(131731, {I(1001), I(1)});
    EXPECT_EQ(record->scriptEnableFlags, EnemyGeneratorChrRecord::kScriptEnabled);
    // The first argument of 131732 is a group, where 131731 takes the id of one entry. Clearing is
    // checked on entry 1001 and setting on entry 1002, so both members are shown to be reached.
    Run(131732, {I(0), I(0)});  // group 0: both entries
    EXPECT_EQ(record->scriptEnableFlags, 0);
    Run(131732, {I(0), I(1)});
    EXPECT_EQ(Record(1002)->scriptEnableFlags, EnemyGeneratorChrRecord::kScriptEnabled);

    // Entry 1002 has no character, so the pair is read back from its record. The first value keeps
    // its sign, and of 0x1234 only the low byte 0x34 remains.
    Run(132231, {I(1002), I(-8), I(0x1234)});
    EXPECT_EQ(Record(1002)->pairValue, -8);
    EXPECT_EQ(Record(1002)->pairByte, 0x34);
}

TEST_F(CharacterCommandsTest, AWarpSetsThePointOnTheGroundBelowOrKeepsItsPositionAndTurnsTheCamera) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    CameraManager* cameras = game->GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    if (cameras->GetIngameCamera() == nullptr) {
        ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
    }
    // Point 10 stands 0.4 above a floor; point 11 stands 4.5 above one (beyond 0.6 + 5.0 minus the
    // 0.6 start: out of reach when 5.2 below); point 12 has none.
    AddFloor(0.0f, 1.0f, 0.0f);
    // Point 11 is at height 0 and this top is at -5.2, just deeper than the search for ground
    // reaches, so its warp keeps the height 0 as if there were no floor.
    AddFloor(10.0f, -5.2f, 0.0f);
    AddPoints({{10, {0.0f, 1.4f, 0.0f, 1.0f}}, {11, {10.0f, 0.0f, 0.0f, 1.0f}}, {12, {30.0f, 2.0f, 0.0f, 1.0f}}},
              {{10, {30.0f, 90.0f, 0.0f, 0.0f}}});
    // The point at height 1.4 finds the floor top at 1.0, so the requested height is 1.0 while x
    // stays exactly that of the point.
    Run(132121, {I(10)});
    EXPECT_NEAR(player.target.requestedPosition.y, 1.0f, 1e-4f);
    EXPECT_EQ(player.target.requestedPosition.x, 0.0f);
    EXPECT_EQ(player.target.requestFlags, ChrTargetRecord::kRequestPosition | ChrTargetRecord::kRequestRotation);
    // The character turns as the point is turned.
    Vector4 turn;
    Matrix44::ToUnitQuaternion(&turn, &Point(10)->GetWorldMatrix());
    EXPECT_FLOAT_EQ(player.target.requestedRotation.y, turn.y);
    EXPECT_FLOAT_EQ(player.target.requestedRotation.w, turn.w);
    EXPECT_EQ(cameras->GetActiveSlot(), CameraManager::kIngameSlot);
    // The points hold degrees and the camera radians; the factor is pi / 180, so 30 degrees of
    // pitch become about 0.524 and 90 degrees of yaw about 1.571.
    EXPECT_FLOAT_EQ(cameras->GetIngameCamera()->normal.pitch, 30.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(cameras->GetIngameCamera()->normal.yaw, 90.0f * 0.017453292f);
    for (zk_int32 point : {11, 12}) {
        // The record is reset for each point, so a position left from the previous warp cannot
        // satisfy the checks.
        player.target = ChrTargetRecord();
        Run(132121, {I(point)});
        const Vector4 own = Point(point)->GetPosition();
        EXPECT_EQ(player.target.requestedPosition.y, own.y) << point;
        EXPECT_EQ(player.target.requestedPosition.x, own.x) << point;
    }
    // A point that does not exist asks nothing.
    player.target = ChrTargetRecord();
    Run(132121, {I(13)});
    EXPECT_EQ(player.target.requestFlags, 0u);
    // Without the camera the warp is still asked; the answer says the camera was missing.
    ASSERT_TRUE(cameras->DestroyOperator(CameraManager::kIngameSlot));
    // The function is called directly because a script command gives the test no return value. The
    // last argument says whether the camera is to turn too: with true the missing camera makes the
    // answer false, with false it does not matter.
    EXPECT_FALSE(EventOrvaneCtrl::WarpCharacterToPoint(&player, kMap, 10, true));
    EXPECT_NE(player.target.requestFlags & ChrTargetRecord::kRequestPosition, 0u);
    EXPECT_TRUE(EventOrvaneCtrl::WarpCharacterToPoint(&player, kMap, 10, false));
}

TEST_F(CharacterCommandsTest, AGeneratorWithoutAnActiveCharacterTakesThePointIntoItsRecord) {
    AddGenerators();
    // A quarter turn about y: the forward axis becomes +x.
    AddPoints({{20, {3.0f, 2.0f, -1.0f, 1.0f}}}, {{20, {0.0f, 90.0f, 0.0f, 0.0f}}});
    Run(132122, {I(20), I(1001)});
    EnemyGeneratorChrRecord* record = Record(1001);
    EXPECT_EQ(record->position[0], 3.0f);
    EXPECT_EQ(record->position[1], 2.0f);
    EXPECT_EQ(record->position[2], -1.0f);
    // The quaternion of a turn holds the sine and cosine of half the angle, so 90 degrees about y
    // is (0, sin 45, 0, cos 45), with 0.70710678 for both.
    EXPECT_NEAR(record->yaw, EnemyGeneratorChrRecord::YawFromRotation(Vector4{0.0f, 0.70710678f, 0.0f, 0.70710678f}),
                1e-5f);
    EXPECT_EQ(player.target.requestFlags, 0u) << "nobody warped";
    const zk_float32 before = Record(1002)->position[0];
    Run(132122, {I(21), I(1002)});  // no such point
    EXPECT_EQ(Record(1002)->position[0], before);
}

TEST_F(CharacterCommandsTest, TheCharacterOfAnEntryTakesItsRequestsEffectsPairAndWarp) {
    AddGenerators();
    AddPoints({{20, {3.0f, 2.0f, -1.0f, 1.0f}}});
    EntryCharacter* enemy = AddEntryCharacter();
    ASSERT_EQ(Record(1001)->GetCharacter(), enemy);
    ASSERT_TRUE(ChrType::IsActiveClass(enemy->GetChrType()));
    ChrTargetRecord& target = enemy->target;

    // 130714 and 130713 write the same timed request and differ in the mode, 1 for the former and
    // 0 for the latter.
    Run(130714, {I(1001)});
    EXPECT_EQ(target.timedModeTime, 1.5f);
    EXPECT_EQ(target.timedModeMode, 1);
    EXPECT_EQ(target.requestFlags, ChrTargetRecord::kRequestTimedMode);
    Run(130713, {I(1001)});
    EXPECT_EQ(target.timedModeMode, 0);
    Run(131821, {I(1001), I(-6)});
    EXPECT_EQ(target.characterValue, -6);
    EXPECT_NE(target.requestFlags & ChrTargetRecord::kRequestCharacterValue, 0u);
    // This entry has a character, so the pair reaches the character's target record. The byte is
    // again cut to its low part, 0x305 becoming 5.
    Run(132231, {I(1001), I(70), I(0x305)});
    EXPECT_EQ(target.entryPairValue, 70);
    EXPECT_EQ(target.entryPairByte, 5);
    EXPECT_NE(target.requestFlags & ChrTargetRecord::kRequestEntryPair, 0u);

    Run(132311, {I(1001), I(0)});
    EXPECT_EQ(enemy->flagWordRecord.words[0], 0u);
    Run(132311, {I(1001), I(1)});
    // An argument of 1 sets bits 1 to 3 of the first word and bit 0 of the second; the 0 before it
    // left the first word empty.
    EXPECT_EQ(enemy->flagWordRecord.words[0], 0xEu);
    EXPECT_EQ(enemy->flagWordRecord.words[1], 0x1u);

    // State position 3 is state type -4 and part 1 the part byte 0.
    Run(130333, {I(1001), I(5000), I(3), I(1)});
    // The size is asserted before the elements are read, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(enemy->effects.added.size(), 1u);
    EXPECT_EQ(enemy->effects.added[0].effectId, 5000);
    EXPECT_EQ(enemy->effects.added[0].count, 1);
    EXPECT_EQ(enemy->effects.added[0].key, -1.0f);
    EXPECT_EQ(enemy->effects.added[0].stateTypeIndex, SpEffect::GetStateTypeIndex(-4));
    EXPECT_EQ(enemy->effects.added[0].overlapMode, 0);

    // An active character is warped (no camera) and the record keeps its placement.
    const zk_float32 recordX = Record(1001)->position[0];
    Run(132122, {I(20), I(1001)});
    EXPECT_EQ(target.requestedPosition.x, 3.0f);
    EXPECT_NE(target.requestFlags & ChrTargetRecord::kRequestPosition, 0u);
    EXPECT_EQ(Record(1001)->position[0], recordX);

    // Characters run by their own operator and whose state bit 63 is clear get the notice.
    Run(130641);
    EXPECT_NE(target.requestFlags & ChrTargetRecord::kRequestEventNotice, 0u);
    // The flags are cleared by hand, because the notice bit of the first run would otherwise hide
    // whether the second run raised it again.
    target.requestFlags = 0;
    enemy->status.SetStatusFlag(ChrStatusFlag::EventRunning, true);
    Run(130641);
    EXPECT_EQ(target.requestFlags, 0u);
}

TEST_F(CharacterCommandsTest, AnEntryMovedToAPointPutsItIntoEffectUnlessItsRecordIsLocked) {
    AddGenerators();
    AddPoints({{30, {6.0f, 1.0f, 2.0f, 1.0f}}});
    EnemyGeneratorCtrl* entry = Entry(1002);
    // The locked run comes first, while the entry still stands at its own place. Once it has been
    // moved to x 6.0, a move that was wrongly let through could not be seen.
    Record(1002)->scriptLockFlags = EnemyGeneratorChrRecord::kScriptLocked;
    Run(131703, {I(1002), I(30)});
    EXPECT_NE(entry->GetPosition().x, 6.0f) << "locked";
    Record(1002)->scriptLockFlags = 0;
    Run(131703, {I(1002), I(30)});
    EXPECT_EQ(entry->GetPosition().x, 6.0f);
    EXPECT_NE(entry->flags & EnemyGeneratorCtrl::kFlagScriptMoved, 0);
    // Point 30 is not turned, so the entry gets the identity quaternion, whose w is 1.
    EXPECT_EQ(entry->GetRotation().w, 1.0f);
    // The record took the placement (mode 1 keeps the height: no ground is looked for).
    EXPECT_EQ(Record(1002)->position[0], 6.0f);
    EXPECT_EQ(Record(1002)->position[1], 1.0f);
}

TEST_F(CharacterCommandsTest, ReleasesAndPhantomsWaitForOnlinePlayWithTheNetworkFlagClear) {
    AddGenerators();
    AddPoints({{40, {1.0f, 0.0f, 0.0f, 1.0f}}, {41, {2.0f, 0.0f, 0.0f, 1.0f}}, {45, {5.0f, 0.0f, 0.0f, 1.0f}}});
    EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
    Run(131721, {I(1001), I(1)});
    // The arguments are the entry to place, the entry to measure from (0 for the player), the
    // first and last location id, and the choice among the locations found.
    Run(131711, {I(1001), I(0), I(40), I(45), I(0)});
    EXPECT_TRUE(generators->GetReleasedEntries().empty());
    EXPECT_EQ(Record(1001)->position[0], 0.0f) << "no phantom placed offline";
    GoOnline();
    // Each released entry joins the released list once and is held back from spawning by itself.
    Run(131721, {I(1001), I(1)});
    // Group 0 holds both entries, but 1001 is already on the list from the command before. Only
    // 1002 is added, which gives the order 1001, 1002.
    Run(131722, {I(0), I(0)});
    const std::vector<zk_int32> released = {Entry(1001)->GetPackedOrigin(), Entry(1002)->GetPackedOrigin()};
    EXPECT_EQ(generators->GetReleasedEntries(), released);
    EXPECT_FALSE(Entry(1001)->MaySpawn());

    // Locations 40, 41 and 45 lie in 40..45: choice 2 is 45, measured from the player, and choice
    // 1 from entry 1002 is 41; choice 3 and -1 lie outside and place nothing. The entry, still
    // registered, keeps the place in its record for its character.
    Run(131711, {I(1002), I(0), I(40), I(45), I(2)});
    EXPECT_EQ(Record(1002)->position[0], 5.0f);
    EXPECT_NE(Record(1002)->stateFlags & EnemyGeneratorChrRecord::kHasState, 0);
    Run(131711, {I(1002), I(1002), I(40), I(45), I(1), I(0)});
    EXPECT_EQ(Record(1002)->position[0], 2.0f);
    Run(131711, {I(1002), I(0), I(40), I(45), I(3)});
    Run(131711, {I(1002), I(0), I(40), I(45), I(-1)});
    Run(131711, {I(4040), I(0), I(40), I(45), I(0)});
    // The place from choice 1 is still there, so neither a choice out of range nor the unknown
    // entry 4040 has changed the record.
    EXPECT_EQ(Record(1002)->position[0], 2.0f);
}

TEST_F(CharacterCommandsTest, ASignIsPlacedOnceWhileItStandsAndWithdrawnOnce) {
    AddGenerators();
    SignManager* signs = game->GetSignManager();
    ASSERT_NE(signs, nullptr);
    EnemyGeneratorCtrl* entry = Entry(1001);
    Run(131741, {I(1001)});
    // Kind 0 places no sign: the id stays 0 and nothing is withdrawn either.
    EXPECT_EQ(entry->signJob, 0u);
    // The id is set by hand to stand in for a sign placed earlier. The next 131741 must keep it,
    // and 131742 then returns it to 0.
    entry->signJob = 9;
    Run(131741, {I(1001)});
    EXPECT_EQ(entry->signJob, 9u) << "the kept sign still stands";
    Run(131742, {I(1001)});
    EXPECT_EQ(entry->signJob, 0u);
}

}  // namespace EventCharacterCommandsTest
