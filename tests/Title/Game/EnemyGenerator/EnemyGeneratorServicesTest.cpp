// The manager's services over real blocks: spawn requests (existing characters, the limit, out of
// sight, the send flag), deaths through the death services, zone overrides, rest, hit counting
// with its map rule, the look-ups from characters, boss adds, and the player's start.
#include <cstring>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/Character/Action/Enemy/BossAddServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Fixtures/EventPointTableWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/World/Manager/GameEntryTable.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace EnemyGeneratorServicesTest {

using EnemyGeneratorTestWorld::At;
using EnemyGeneratorTestWorld::GeneratorSpec;
using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kMap = 0x0A010000;
constexpr zk_int32 kSlot = 2;

class ServicesTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game);
        manager = world->Manager();
        GameCallLog::Clear();
        // Offline every map is the bound map; the session keeps what the senders send.
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    void TearDown() override {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }

    // A block of the generators with the player on its floor; frames until every generator has
    // left Registered and Preparing.
    World::Area& Block(const std::vector<GeneratorSpec>& specs, zk_int32 mapId = kMap) {
        World::Area& area = world->AddArea(kSlot, mapId, specs);
        world->Observe(area);
        player = world->AddPlayer();
        EXPECT_NE(player, nullptr);
        world->Frames(4);
        return area;
    }
    static std::vector<GeneratorSpec> Row(zk_uint32 count, zk_float32 spacing = 1.0f) {
        std::vector<GeneratorSpec> specs;
        for (zk_uint32 i = 0; i < count; ++i) specs.push_back(At(i + 1, spacing * static_cast<zk_float32>(i)));
        return specs;
    }
    EnemyGeneratorCtrl* Generator(zk_uint32 index) const { return world->Generator(kSlot, index); }
    CharacterCtrl* CharacterOf(zk_uint32 index) const {
        CharacterCtrlBase* base = Generator(index)->GetRecord()->GetCharacter();
        return base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr;
    }
    // A spawn at the generator's own point, without reset or send.
    zk_int32 Spawn(zk_uint32 index, bool reset = false, bool send = false) {
        EnemyGeneratorCtrl* g = Generator(index);
        return manager->RequestSpawn(g, 0, g->GetSpawnPosition(), g->GetSpawnRotation(), reset, send);
    }
    // The packets of the type sent for the generator index (the payload's index byte at).
    zk_int32 Sent(zk_uint8 type, zk_uint8 index, zk_size_t at = 0) const {
        zk_int32 n = 0;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
            n += packet.type == type && packet.body.size() > at && packet.body[at] == index ? 1 : 0;
        return n;
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    EnemyGeneratorManager* manager = nullptr;
    CharacterCtrlBase* player = nullptr;
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
};

TEST_F(ServicesTest, ASpawnRequestCreatesTheCharacterOrAnswersTheOneThatLives) {
    Block(Row(2));
    // Nothing to spawn from: no generator, or one at its death limit.
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(manager->RequestSpawn(nullptr, 0, origin, origin, false, false), -1);
    EXPECT_EQ(manager->RequestSpawnById(kMap, 99, 0, origin, origin, false, false), -1);
    Generator(1)->deathLimit = 1;
    world->Manager()->GetDeadCounter()->Increment(kSlot, Generator(1)->GetId());
    EXPECT_EQ(Spawn(1), -1);

    const zk_int32 packed = Spawn(0);
    ASSERT_EQ(packed, Generator(0)->GetPackedOrigin());
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    CharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(manager->FindCharacterByOrigin(packed), character);
    EXPECT_EQ(manager->GetAliveCount(), 1);
    // With reset, the live character's origin comes back and the record keeps its state.
    EnemyGeneratorChrRecord* record = Generator(0)->GetRecord();
    record->hitCount = 7;
    EXPECT_EQ(Spawn(0, true), packed);
    EXPECT_EQ(record->hitCount, 7);
    EXPECT_EQ(CharacterOf(0), character);
    EXPECT_EQ(manager->GetAliveCount(), 1);
    // One character was created; the answered one is not counted again, nor is a removal.
    EXPECT_EQ(manager->GetCreatedCount(), 1);
    manager->KillCharacter(record);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(manager->GetCreatedCount(), 1);
}

TEST_F(ServicesTest, AtTheLimitAVisibleRequestRemovesTheFarthestActiveFirst) {
    Block(Row(3, 10.0f));
    manager->SetMaxAlive(2);
    ASSERT_GE(Spawn(1), 0);
    ASSERT_GE(Spawn(2), 0);
    ASSERT_EQ(manager->GetAliveCount(), 2);
    // Generator 2 stands 20 away from the player at the origin, generator 1 10.
    ASSERT_GE(Spawn(0), 0);
    EXPECT_EQ(Generator(2)->state, EnemyGeneratorState::Idle);
    EXPECT_EQ(Generator(2)->GetRecord()->GetCharacter(), nullptr);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    EXPECT_EQ(manager->GetAliveCount(), 2);
}

TEST_F(ServicesTest, OutOfSightOrHeldARequestOnlyPlacesTheRecordAndTheSendFlagTellsThePeers) {
    World::Area& area = Block(Row(2));
    const Vector4 at{4.0f, 0.5f, -2.0f, 1.0f};
    const zk_float32 half = 0.70710678f;
    const Vector4 quarterTurn{0.0f, half, 0.0f, half};
    // Held by a cut scene: the record takes the place.
    manager->SetHoldFlags(EnemyGeneratorManager::kHoldCutScene);
    EXPECT_EQ(manager->RequestSpawn(Generator(0), 0, at, quarterTurn, false, true), -1);
    manager->ClearHoldFlags(EnemyGeneratorManager::kHoldCutScene);
    // Out of sight: the floor's groups do not meet the observed ones.
    area.floor.drawGroups[0] = 2;
    EXPECT_EQ(manager->RequestSpawn(Generator(1), 0, at, quarterTurn, false, false), -1);
    for (zk_uint32 i = 0; i < 2; ++i) {
        const EnemyGeneratorChrRecord* record = Generator(i)->GetRecord();
        EXPECT_EQ(record->GetCharacter(), nullptr) << i;
        EXPECT_NE(record->stateFlags & EnemyGeneratorChrRecord::kHasState, 0) << i;
        EXPECT_FLOAT_EQ(record->position[0], 4.0f) << i;
        EXPECT_FLOAT_EQ(record->position[2], -2.0f) << i;
        EXPECT_NEAR(record->yaw, EnemyGeneratorChrRecord::YawFromRotation(quarterTurn), 1e-5f) << i;
        EXPECT_EQ(record->spawnPart, Generator(i)->floorPart) << i;
    }
    EXPECT_EQ(manager->GetAliveCount(), 0);
    // Offline every map is the bound map: only the request with the send flag reached the peers.
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(Sent(79, 0, 14), 1);
    EXPECT_EQ(session.sent[0].body.size(), 24u);
}

TEST_F(ServicesTest, TheDeathServicesMarkTheRecordAndTheBodyGoesThroughItsGenerator) {
    Block(Row(2));
    ASSERT_GE(Spawn(0), 0);
    CharacterCtrl* character = CharacterOf(0);
    ASSERT_NE(character, nullptr);
    EnemyGeneratorChrRecord* record = Generator(0)->GetRecord();
    ChrDeathServices& deaths = GetChrDeathServices();
    ASSERT_TRUE(deaths.HasGeneratorManager());
    zk_uint32 flags = 0;
    EXPECT_TRUE(deaths.GetGeneratorEntryFlags(character, &flags));
    EXPECT_EQ(flags, EnemyGeneratorParamRow::kStatic);
    // The death runs until both its reward and its dead end have been told.
    deaths.NotifyGeneratorDeath(character, false, 1, true, true);
    EXPECT_TRUE(record->IsDead());
    EXPECT_EQ(record->deathState & EnemyGeneratorChrRecord::kDeathActionBits, 0x0C);
    EXPECT_FALSE(record->IsFinishedDying());
    deaths.NotifyGeneratorReward(character);
    EXPECT_EQ(record->deathState & EnemyGeneratorChrRecord::kDeathActionBits, 0x08);
    deaths.NotifyDeadEnd(character);
    EXPECT_TRUE(record->IsFinishedDying());
    // The body: the character is removed and the Active generator starts to despawn.
    deaths.HandBodyToGenerator(character, true, false);
    EXPECT_EQ(record->GetCharacter(), nullptr);
    EXPECT_NE(record->holdByte & EnemyGeneratorChrRecord::kHoldRemoved, 0);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Despawning);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    world->Characters()->ProcessPendingDeletes();

    // A removal with the death flag is a remote report: nothing counted, no second creation.
    ASSERT_GE(Spawn(1), 0);
    manager->OnCharacterDead(Generator(1), true, true);
    EXPECT_TRUE(Generator(1)->GetRecord()->IsDead());
    EXPECT_NE(Generator(1)->GetRecord()->stateFlags & EnemyGeneratorChrRecord::kRemoteDeath, 0);
    EXPECT_EQ(manager->GetDeadCounter()->GetCount(kSlot, Generator(1)->GetId()), 0);
    EXPECT_EQ(Sent(80, 1), 1);
    EXPECT_EQ(manager->SpawnFromRecord(Generator(1)->GetRecord()), nullptr);
}

TEST_F(ServicesTest, AnOverrideRestoredBeforeTheNextFrameChangesNothing) {
    Block(Row(2));
    ASSERT_GE(Spawn(0), 0);
    const zk_int32 map = manager->GetZoneMapId();
    const zk_uint8 zone = manager->GetZone();
    manager->OverrideZone(0x0B000000, 3);
    EXPECT_EQ(manager->GetZoneMapId(), 0x0B000000);
    EXPECT_EQ(manager->GetOverrideState(), 1);
    manager->RestoreZone();
    EXPECT_EQ(manager->GetOverrideState(), 0);
    EXPECT_EQ(manager->GetZoneMapId(), map);
    EXPECT_EQ(manager->GetZone(), zone);
    world->Frame();
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Active);
    EXPECT_NE(CharacterOf(0), nullptr);

    // Applied by a frame, the override sends the block's generators away; restored, they return.
    manager->OverrideZone(0x0B000000, 3);
    world->Frame();
    EXPECT_EQ(manager->GetOverrideState(), 2);
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Dormant);
    EXPECT_EQ(CharacterOf(0), nullptr);
    manager->RestoreZone();
    world->Frame();
    EXPECT_EQ(manager->GetOverrideState(), 0);
    EXPECT_EQ(manager->GetZoneMapId(), map);
    EXPECT_NE(Generator(0)->state, EnemyGeneratorState::Dormant);
}

TEST_F(ServicesTest, RestingExhaustsTheReadyGeneratorsAtTheirDeathLimitCountingADeadRecord) {
    Block(Row(3));
    for (zk_uint32 i = 0; i < 3; ++i) {
        Generator(i)->deathLimit = 1;
        manager->MoveToState(EnemyGeneratorState::Ready, Generator(i));
    }
    // Generator 0's character died (counted); generator 1 lives on; generator 2 is Active.
    Generator(0)->GetRecord()->MarkDead(false, 1, false);
    ASSERT_GE(Spawn(2), 0);
    manager->RestAll();
    EXPECT_EQ(Generator(0)->state, EnemyGeneratorState::Exhausted);
    EXPECT_EQ(Generator(1)->state, EnemyGeneratorState::Idle);
    // Rest removed the character and reset the records: the generator may spawn again.
    EXPECT_EQ(CharacterOf(2), nullptr);
    EXPECT_FALSE(Generator(2)->GetRecord()->IsDead());
    EXPECT_EQ(Generator(2)->state, EnemyGeneratorState::Despawning);
    EXPECT_EQ(manager->GetAliveCount(), 0);
}

TEST_F(ServicesTest, PlayerHitsCountOnceASecondPerGeneratorAndAFullTableGivesUpItsOldest) {
    Block(Row(9));
    for (zk_uint32 i = 0; i < 9; ++i) ASSERT_GE(Spawn(i), 0) << i;
    HitDamageResult hit;
    hit.kind = 1;
    const auto Hit = [&](zk_uint32 i) { manager->OnCharacterHit(player, CharacterOf(i), &hit); };
    Hit(0);
    world->Frame(0.5f);
    Hit(0);
    EXPECT_EQ(Generator(0)->GetRecord()->playerHitCount, 1);
    EXPECT_EQ(Generator(0)->GetRecord()->hitCount, 2);
    world->Frame(0.6f);
    Hit(0);
    EXPECT_EQ(Generator(0)->GetRecord()->playerHitCount, 2);
    // A hit another character made, or one that took no effect, is not the player's.
    manager->OnCharacterHit(CharacterOf(1), CharacterOf(0), &hit);
    HitDamageResult none;
    manager->OnCharacterHit(player, CharacterOf(0), &none);
    EXPECT_EQ(Generator(0)->GetRecord()->playerHitCount, 2);
    EXPECT_EQ(Generator(0)->GetRecord()->hitCount, 4);
    // The characters' damage notice reaches the generators.
    NotifyDamageApplied(hit, CharacterOf(1), CharacterOf(0));
    EXPECT_EQ(Generator(0)->GetRecord()->hitCount, 5);

    // Eight generators hit a frame apart fill the table (generator 0's entry is the oldest).
    for (zk_uint32 i = 1; i < 8; ++i) {
        world->Frame(0.01f);
        Hit(i);
    }
    ASSERT_EQ(manager->GetRecentHitCount(), 8u);
    world->Frame(0.01f);
    Hit(8);
    EXPECT_EQ(Generator(8)->GetRecord()->playerHitCount, 1);
    // Generator 7, the newest before it, kept its entry; generator 0 lost its entry and counts.
    Hit(7);
    EXPECT_EQ(Generator(7)->GetRecord()->playerHitCount, 1);
    Hit(0);
    EXPECT_EQ(Generator(0)->GetRecord()->playerHitCount, 3);
}

TEST_F(ServicesTest, OnItsMapRecord2100PassesItsDamageToTheCharacterOfRecord811) {
    // "m40_03_00_00" in the player's slot, another map with the same two generators beside it.
    const std::vector<GeneratorSpec> specs = {At(811, 2.0f), At(2100, 0.0f)};
    Block(specs, 0x28030000);
    world->AddArea(kSlot + 1, 0x28030100, specs);
    world->Frames(4);
    for (const zk_int32 slot : {kSlot, kSlot + 1}) {
        SCOPED_TRACE(slot);
        CharacterCtrl* pair[2] = {};
        for (zk_uint32 i = 0; i < 2; ++i) {
            EnemyGeneratorCtrl* g = world->Generator(slot, i);
            ASSERT_NE(g, nullptr);
            // The other map is outside the player's zone: its generators are brought in by hand.
            if (g->state == EnemyGeneratorState::Dormant) manager->MoveToState(EnemyGeneratorState::Idle, g);
            ASSERT_GE(manager->RequestSpawn(g, 0, g->GetSpawnPosition(), g->GetSpawnRotation(), false, false), 0);
            pair[i] = CharacterCtrl::CastFrom(g->GetRecord()->GetCharacter());
            ChrGaugeRecord* gauge = pair[i]->GetGaugeRecord();
            gauge->minHitPoints = 0;
            gauge->maxHitPoints = 100;
            gauge->hitPoints = 100;
        }
        HitDamageResult hit;
        hit.kind = 1;
        pair[1]->GetStatusRecord()->lastDamage = 30;
        manager->OnCharacterHit(player, pair[1], &hit);
        EXPECT_EQ(pair[0]->GetGaugeRecord()->hitPoints, slot == kSlot ? 70 : 100);
        // Not the other way round.
        pair[0]->GetStatusRecord()->lastDamage = 5;
        manager->OnCharacterHit(player, pair[0], &hit);
        EXPECT_EQ(pair[1]->GetGaugeRecord()->hitPoints, 100);
    }
}

TEST_F(ServicesTest, CharactersLeadBackToTheirGenerators) {
    Block({At(5, 0.0f), At(6, 1.0f)});
    ASSERT_GE(Spawn(1), 0);
    CharacterCtrl* character = CharacterOf(1);
    EXPECT_EQ(manager->FindCharacterByOrigin(-1), nullptr);
    EXPECT_EQ(manager->FindCharacterByOrigin(Generator(0)->GetPackedOrigin()), nullptr);
    EXPECT_EQ(manager->FindCharacterBySlotAndId(kSlot, 6), character);
    EXPECT_EQ(manager->FindCharacterByMapAndId(kMap, 6), character);
    EXPECT_EQ(manager->FindCharacterByMapAndId(kMap, 5), nullptr);
    EXPECT_EQ(manager->FindRecordById(kMap, 6), Generator(1)->GetRecord());
    EXPECT_EQ(GameEntityHandle::GetGeneratorRecordFromPacked(Generator(1)->GetPackedOrigin()), Generator(1)->GetRecord());
    // A slot beyond the 42 map slots, or an index beyond the block, names nothing.
    EXPECT_EQ(GameEntityHandle::GetGeneratorRecordFromPacked((1 << 22) | 42), nullptr);
    EXPECT_EQ(GameEntityHandle::GetGeneratorRecordFromPacked((7 << 22) | kSlot), nullptr);
    Generator(1)->GetRecord()->scriptCounters[3] = 9;
    EXPECT_EQ(manager->GetScriptCounter(character, 3), 9);
    EXPECT_EQ(manager->GetScriptCounter(character, 4), 0);
    // The generator's zone mask holds every zone; a character of no generator has every zone.
    EXPECT_TRUE(manager->HasZones(1, 16, character));
    character->generatorOrigin = -1;
    EXPECT_TRUE(manager->HasZones(1, 2, character));
    EXPECT_EQ(manager->GetScriptCounter(character, 3), 0);
}

TEST_F(ServicesTest, ABossCallsItsAddsThroughTheGeneratorsAndReleasesThem) {
    Block(Row(2));
    BossAddServices& adds = GetBossAddServices();
    ASSERT_TRUE(adds.HasGeneratorManager());
    const Vector4 at{1.0f, 0.0f, 1.0f, 1.0f};
    const Vector4 facing{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(adds.SpawnGeneratorEnemy(99, kMap, at, facing, 0, 1, 1), 0u);
    const zk_uint32 handle = adds.SpawnGeneratorEnemy(Generator(1)->GetId(), kMap, at, facing, 2, 1, 1);
    CharacterCtrl* add = CharacterOf(1);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(handle, GameEntityHandle::FromCharacter(add).GetWord());
    const zk_int32 removeOptions[5] = {1, 1, 1, 0, 0};
    adds.RemoveGeneratedEnemy(add, removeOptions);
    EXPECT_EQ(CharacterOf(1), nullptr);
    EXPECT_TRUE(Generator(1)->GetRecord()->IsDead());
    adds.ReleaseGeneratorEntry(add, 1, 1);
    EXPECT_EQ(Sent(81, 1), 1);
    world->Characters()->ProcessPendingDeletes();
}

TEST_F(ServicesTest, TheEventActionOnAGeneratedCharacterFinishesItThroughItsGenerator) {
    Block(Row(2));
    ASSERT_GE(Spawn(1), 0);
    CharacterCtrl* enemy = CharacterOf(1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(CanDoEventAction(36, nullptr, player));
    EXPECT_TRUE(CanDoEventAction(36, enemy, player));
    // Finished as reported dead: removed, the record dead by report, the peers told.
    EXPECT_EQ(CharacterOf(1), nullptr);
    EXPECT_TRUE(Generator(1)->GetRecord()->IsDead());
    EXPECT_NE(Generator(1)->GetRecord()->stateFlags & EnemyGeneratorChrRecord::kRemoteDeath, 0);
    EXPECT_EQ(Sent(80, 1), 1);
    world->Characters()->ProcessPendingDeletes();
}

TEST_F(ServicesTest, AnEventPointSpawnTakesTheChosenPointAndMayFaceThePlayer) {
    Block(Row(4));
    // The map's event points: three of kind 5 in group 1 (turned a quarter about Y), and one each
    // of another group and another kind that no spawn of (5, 1) takes.
    std::vector<ZKTest::EventPointRowSpec> rows;
    const zk_float32 zs[3] = {-5.0f, 5.0f, 7.0f};
    for (zk_uint32 i = 0; i < 3; ++i) {
        ZKTest::EventPointRowSpec row;
        row.id = 10 + i;
        row.type = 5;
        row.group = 1;
        row.position[2] = zs[i];
        row.rotation[1] = 90.0f;
        rows.push_back(row);
    }
    ZKTest::EventPointRowSpec otherGroup = rows[0];
    otherGroup.id = 20;
    otherGroup.group = 2;
    otherGroup.position[2] = -9.0f;
    ZKTest::EventPointRowSpec otherKind = otherGroup;
    otherKind.id = 21;
    otherKind.group = 1;
    otherKind.type = 6;
    rows.push_back(otherGroup);
    rows.push_back(otherKind);
    const ZKTest::Bytes table = ZKTest::WriteEventPointTable(rows);
    MapAreaCtrl pointArea;
    pointArea.mapId = kMap;
    pointArea.locationTable = ParamTable(table.data(), table.size());
    EventPointManager* points = game->GetEventManager()->GetPointManager();
    ASSERT_TRUE(points->OnAreaActivated(kMap, &pointArea));
    EXPECT_EQ(manager->SpawnAtEventPoint(kSlot, 1, 0, 4, 1, 1, false, false, false), -1);
    EXPECT_EQ(manager->SpawnAtEventPoint(kSlot + 5, 1, 0, 5, 1, 1, false, false, false), -1);
    // choice 0 the first, 2 the second, beyond the count the last, in row order without a
    // reference point; with one (point 12 at z 7) the nearest first; the point's own facing.
    struct Case {
        zk_uint32 generatorId;
        zk_int32 reference;
        zk_int32 choice;
        bool facePlayer;
        zk_float32 z;
        zk_float32 yaw;
    };
    const zk_float32 pi = 3.14159265f;
    const Case cases[] = {{1, 0, 0, false, -5.0f, 0.5f * pi},
                          {2, 0, 2, false, 5.0f, 0.5f * pi},
                          {3, 0, 9, true, 7.0f, pi},
                          {4, 12, 3, true, -5.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generatorId);
        ASSERT_GE(manager->SpawnAtEventPoint(kSlot, static_cast<zk_int32>(c.generatorId), c.reference, 5, 1,
                                             c.choice, c.facePlayer, false, false),
                  0);
        const EnemyGeneratorChrRecord* record = manager->FindRecordById(kMap, static_cast<zk_int32>(c.generatorId));
        EXPECT_FLOAT_EQ(record->position[2], c.z);
        EXPECT_NEAR(std::fabs(record->yaw), c.yaw, 1e-4f);
    }
    points->OnAreaDeactivated(kMap);
}

TEST_F(ServicesTest, UnloadingAnAreaTakesItsGeneratorsOutOfEveryList) {
    World::Area& area = Block(Row(2));
    ASSERT_GE(Spawn(0), 0);
    manager->OnAreaUnloaded(&area.area);
    EXPECT_EQ(manager->GetAreaCtrlAt(kSlot), nullptr);
    EXPECT_EQ(manager->GetAliveCount(), 0);
    EXPECT_EQ(world->Count(EnemyGeneratorState::Active) + world->Count(EnemyGeneratorState::Idle), 0u);
    EXPECT_TRUE(manager->GetObservedPart().IsEmpty());
    EXPECT_EQ(manager->GetZoneMapId(), -1);
}

}  // namespace EnemyGeneratorServicesTest

namespace EnemyGeneratorServicesTest {

// The game started with a start kind, its play created, the player's character row installed and
// a map area (with no generator) in area slot 0.
class PlayerStartTest : public GameTestSupport::GameTest, public ::testing::WithParamInterface<zk_int32> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = static_cast<GameManagerImp*>(CreateGameManager(GetGlobalHeapAllocator()));
        ASSERT_NE(game, nullptr);
        GameManagerConfig config = Config(0xFFC01FF7);
        config.startValue = GetParam();
        ASSERT_TRUE(game->Initialize(config));
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        world = std::make_unique<World>(game);
        manager = world->Manager();
        characters = world->Characters();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The local player is the resident character.
        ASSERT_TRUE(ChrParamTableTestSupport::MakeResidentCharacterReady(tables.get(), characters));
        world->AddArea(0, kMap, {});
        // A floor whose top lies at -3 below the start, within reach of a probe of size 10.
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        floor.SetWorld(game->GetPhysicsWorld());
        ASSERT_TRUE(floor.AddBox(nullptr, {1.0f, -4.0f, 2.0f, 1.0f}, {5.0f, 1.0f, 5.0f, 0.0f}));
        GetGameEntryTable()->Set(GroundProbe::kProbeSizeEntry, GameEntryObject{10.0f});
        GameCallLog::Clear();
    }
    void TearDown() override {
        SetNetManagerRegistry(nullptr);
        // The world releases its characters, the created player among them.
        game->TakePlayer(nullptr);
        world.reset();
        characters->FinalizeAll();
        characters->ClearLists();
        tables.reset();
        floor.Clear();
        if (GameEntryTable* entries = GetGameEntryTable()) entries->Clear();
        GameTest::TearDown();
    }
    // The start kind is the start record's transition type (by default the parameter, which is
    // the start value too).
    CharacterCtrl* SpawnAt(const Vector4& position) { return SpawnAt(position, GetParam()); }
    CharacterCtrl* SpawnAt(const Vector4& position, zk_int32 kind) {
        MapEntryRequest record = game->GetStartRecord();
        record.transitionType = kind;
        game->SetStartRecord(record);
        manager->SetPlayerStart(kMap, 1, position, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        manager->SetStartPending(true);
        return manager->SpawnPlayer();
    }
    zk_int32 Index(const std::string& line) const {
        const std::vector<std::string>& lines = GameCallLog::Lines();
        for (zk_size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<zk_int32>(i);
        return -1;
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    EnemyGeneratorManager* manager = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    MapBodyTestSupport::MapBodies floor;
};

TEST_P(PlayerStartTest, ThePlayerIsCreatedAtTheStartOnTheFloorUnlessTheKindKeepsItsHeight) {
    const zk_int32 kind = GetParam();
    // The session's player data holder, which the play's start makes; the event points' inside
    // checks, which the event manager's start makes.
    game->GetGameDataManager()->CreateTempData();
    game->GetEventManager()->GetPointManager()->Initialize();
    // Not pending: nothing is created.
    EXPECT_EQ(manager->SpawnPlayer(), nullptr);
    CharacterCtrl* player = SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f});
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(manager->IsStartPending());
    EXPECT_TRUE(manager->IsPlayerPlaced());
    EXPECT_EQ(characters->FindLocalPlayer(), player);
    EXPECT_EQ(game->GetPadOwnershipManager()->GetOwner(), player);
    Vector4 at{0.0f, 0.0f, 0.0f, 0.0f};
    player->GetPosition(&at);
    EXPECT_FLOAT_EQ(at.y, kind == 0 || kind == 4 ? 5.0f : -3.0f);
    // The affiliation is refreshed, and the event points' inside checks track the new player.
    EXPECT_GE(Index("ChrAffiliation.Refresh"), 0);
    const EventPointChrInsideCheckManager* checks = game->GetEventManager()->GetPointManager()->GetInsideCheckManager();
    ASSERT_NE(checks, nullptr);
    EXPECT_NE(checks->SlotOf(player), EventPointChrInsideCheckManager::kNoSlot);
    // The session's first player leaves its own state as the held block.
    GameDataPlayerTempData* kept = game->GetGameDataManager()->GetTempData();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsValid());
    EXPECT_EQ(kept->GetSourceKind(), 1);
    // A start while a block is held reads it and keeps nothing new.
    characters->DeleteCharacter(player);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    zk_uint8 block[GameDataPlayerTempData::kBlockSize];
    std::memcpy(block, kept->GetBlock(), sizeof block);
    ASSERT_TRUE(kept->Store(2, block));
    ASSERT_NE(SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f}), nullptr);
    EXPECT_EQ(kept->GetSourceKind(), 2);
}

// The start value is the player status id (0: none). A new player starts in its player status's
// equipment, which the inventory takes too; a player with a saved record wears the record's.
TEST_P(PlayerStartTest, ANewPlayerStartsInItsPlayerStatusEquipmentAndASavedOneInItsRecords) {
    const zk_int32 statusId = GetParam();
    ZKTest::ChrParamRow status(static_cast<zk_uint32>(statusId), GetChrParamRequiredRowSize(ChrParamSlot::PlayerStatusParam));
    const zk_uint16 count = 3;
    status.I32(36 + 4 * 2, 5).Put(76 + 2 * 2, &count, sizeof(count));  // slot 22: goods item 5, 3 of them
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerStatusParam, ZKTest::WriteChrParamTable({status})));
    HeldItemsTestSupport::HeldItems items(GetGameManager()->GetGameDataManager(), {5});
    ASSERT_TRUE(items.IsReady());
    ItemInventory2& inventory = *items.GetInventory();
    CharacterCtrl* player = SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f});
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetAppearance(), nullptr);
    EXPECT_EQ(player->GetEquipData(), &player->GetAppearance()->GetEquipData());
    const EquipSet& set = player->GetAppearance()->GetEquipSet();
    EXPECT_EQ(set.GetOwner(), player);
    const bool started = statusId != 0;
    EXPECT_EQ(set.GetEntry(22).ref.itemId, started ? 5u : 0u);
    EXPECT_EQ(set.GetEntry(22).quantity, started ? 3 : 0);
    EXPECT_EQ(inventory.GetEntryCount(), started ? 1 : 0);
    const InventoryEntry* held = inventory.GetEntryInEquipmentSlot(22);
    EXPECT_EQ(held != nullptr ? held->itemId : 0, started ? 5 : 0);
    EXPECT_EQ(held != nullptr ? held->GetQuantity() : 0, started ? 3 : 0);

    characters->DeleteCharacter(player);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();
    inventory.Reset();
    const zk_uint8 saved[GameDataPlayerTempData::kBlockSize] = {};
    GetGameManager()->GetGameDataManager()->CreateTempData();
    ASSERT_TRUE(GetGameManager()->GetGameDataManager()->GetTempData()->Store(1, saved));
    player = SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetAppearance()->GetEquipSet().GetEntry(22).ref.itemId, 0u);
    EXPECT_EQ(inventory.GetEntryCount(), 0) << "the saved player takes nothing from its player status";
}

// A saved player keeps the hit points its record holds; only a start of kind 1 (a return by the
// event system's map entry, as after a death) refills them, whatever the start value (the player
// status id, 1 in a headless run).
TEST_P(PlayerStartTest, ASavedPlayerKeepsItsHitPointsUnlessTheStartKindRefillsThem) {
    const zk_int32 kind = GetParam() == 1 ? 0 : 1;
    game->GetGameDataManager()->CreateTempData();
    GameDataPlayerTempData* kept = game->GetGameDataManager()->GetTempData();
    ASSERT_NE(kept, nullptr);
    CharacterCtrl* player = SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f});
    ASSERT_NE(player, nullptr);
    ChrGaugeRecord* gauge = player->GetGaugeRecord();
    ASSERT_GT(gauge->maxHitPoints, 100);
    const zk_int32 full = gauge->maxHitPoints;
    gauge->hitPoints = full - 77;
    ASSERT_TRUE(kept->CaptureFrom(player, GameDataPlayerTempData::kSourceLoaded));
    characters->DeleteCharacter(player);
    characters->ProcessPendingDeletes();
    characters->ProcessPendingDeletes();

    player = SpawnAt(Vector4{1.0f, 5.0f, 2.0f, 1.0f}, kind);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetGaugeRecord()->hitPoints, kind == 1 ? full : full - 77) << "start kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(StartKinds, PlayerStartTest, ::testing::Values(0, 1, 2, 4));

TEST(PlayerReadFlags, TheSavedRecordsKindPicksTheFlagsAndASummonAddsBitZero) {
    struct Case {
        zk_int32 kind;
        bool option;
        zk_uint32 flags;
    };
    const Case cases[] = {{1, true, 15}, {1, false, 0}, {2, false, 15}, {3, true, 4}, {0, true, 0}, {4, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnemyGeneratorManager::PlayerReadFlags(c.kind, c.option, false), c.flags) << c.kind;
        EXPECT_EQ(EnemyGeneratorManager::PlayerReadFlags(c.kind, c.option, true), c.flags | 1u) << c.kind;
    }
}

}  // namespace EnemyGeneratorServicesTest
