// The block's area controller: which rows make generators, settling, binding, respawn timers.
#include <gtest/gtest.h>

#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"

using namespace EnemyGeneratorBlockTestSupport;

namespace {

class AreaCtrlTest : public BlockTest {};

// Row ids above 9999, rows whose character row is missing and rows without a placement row make
// no generator; the entry stays null at the row's index, and FindGenerator finds only the made.
TEST_F(AreaCtrlTest, RowsWithoutTheirRowsOrAboveTheLastIdMakeNoGenerator) {
    MakeBlock({GeneratorRow(1), GeneratorRow(2).I32(8, 99), GeneratorRow(3), GeneratorRow(9999), GeneratorRow(10000)},
              {3});
    ASSERT_EQ(block->GetCount(), 5u);
    EXPECT_NE(block->GetGenerator(0), nullptr);
    EXPECT_EQ(block->GetGenerator(1), nullptr);  // character row 99 is missing
    EXPECT_EQ(block->GetGenerator(2), nullptr);  // no placement row
    EXPECT_NE(block->GetGenerator(3), nullptr);
    EXPECT_EQ(block->GetGenerator(4), nullptr);  // id 10000
    EXPECT_EQ(block->FindGenerator(9999), block->GetGenerator(3));
    EXPECT_EQ(block->FindGenerator(2), nullptr);
    EXPECT_EQ(block->FindGenerator(4), nullptr);
    EXPECT_EQ(block->GetGenerator(3)->GetIndex(), 3);
    EXPECT_EQ(block->GetGenerator(3)->GetRecord(), status->GetRecord(3));
}

TEST_F(AreaCtrlTest, MoreThan256RowsGiveAnEmptyBlockThatSettlesAtOnce) {
    std::vector<ZKTest::ChrParamRow> rows;
    for (zk_uint32 id = 1; id <= 257; ++id) rows.push_back(GeneratorRow(id));
    MakeBlock(rows);
    EXPECT_EQ(block->GetCount(), 0u);
    EXPECT_EQ(status->GetCount(), 0u);
    block->Update(0.1f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_TRUE(block->IsSettled());
}

TEST_F(AreaCtrlTest, ABlockWhoseRowsAllFailSettlesAtOnce) {
    MakeBlock({GeneratorRow(1).I32(8, 99), GeneratorRow(2).I32(8, 98)});
    block->Update(0.1f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_TRUE(block->IsSettled());
}

// Settled once the number of Registered generators is the same on two frames running.
TEST_F(AreaCtrlTest, SettlesOnlyOnceTheRegisteredCountStopsChanging) {
    MakeBlock({GeneratorRow(1), GeneratorRow(2), GeneratorRow(3)});
    block->Update(0.1f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_FALSE(block->IsSettled());  // 3 registered, 0 before
    block->GetGenerator(0)->state = EnemyGeneratorState::Dormant;
    block->Update(0.1f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_FALSE(block->IsSettled());  // 2
    block->Update(0.1f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_TRUE(block->IsSettled());
}

TEST_F(AreaCtrlTest, BindFailsUnlessTheRecordsMatchTheGenerators) {
    MakeBlock({GeneratorRow(1), GeneratorRow(2)}, {}, nullptr, false);
    EnemyGeneratorAreaChrStatus empty(GetGlobalHeapAllocator(), generators);
    EXPECT_FALSE(block->Bind(&empty, 0));
    EXPECT_FALSE(block->Bind(nullptr, 0));
    EXPECT_EQ(block->GetGenerator(0)->GetRecord(), nullptr);
    EXPECT_TRUE(block->Bind(status.get(), 0));
    EXPECT_EQ(block->GetGenerator(1)->GetRecord(), status->GetRecord(1));
}

// A record dead by kind 1 whose character row's word 16 is 0 resets on the first frame its death
// time reaches the delay, and the respawn packet names the generator; a guest never does.
TEST_F(AreaCtrlTest, ADeadRecordRespawnsWhenItsTimeReachesTheDelayButNotForAGuest) {
    const zk_float32 delay = 1.0f;
    for (const bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "host");
        NetRegistryStandIn registry;
        GetGameWorld()->SetMultiplayFlag(guest);
        SetNetManagerRegistry(&registry);
        MakeBlock({GeneratorRow(1), GeneratorRow(2).U8(72, EnemyGeneratorParamRow::kRespawnByTime).F32(68, delay)});
        EnemyGeneratorChrRecord* record = Record(2);
        ASSERT_NE(record, nullptr);
        record->MarkDead(false, 1, false);
        NetSessionTestSupport::NetSessionManagerFake session;
        NetSessionTestSupport::InstallSessionManager(&session);
        zk_int32 frames = 0;
        while (record->IsDead() && frames < 10) {
            block->Update(0.25f, kMapId, EnemyGeneratorGroupMask::All());
            ++frames;
        }
        NetSessionTestSupport::InstallSessionManager(nullptr);
        if (guest) {
            EXPECT_TRUE(record->IsDead());
            EXPECT_TRUE(session.sent.empty());
        } else {
            EXPECT_EQ(frames, 4);
            EXPECT_EQ(record->hitPoints, kCycleOneHitPoints);
            EXPECT_EQ(record->deathTime, 0.0f);
            ASSERT_EQ(session.sent.size(), 1u);
            EXPECT_EQ(session.sent[0].type, EnemyGeneratorPacketCtrl::kRespawn);
            EXPECT_EQ(session.sent[0].body, std::vector<zk_uint8>{1});
        }
        SetNetManagerRegistry(nullptr);
    }
}

// Word 16 naming a row of the character manager's respawn table makes the record wait while the
// row's time is above its death time; a row the table lacks, no table, or a table whose rows are
// too short for the time (refused whole) sets no wait.
TEST_F(AreaCtrlTest, ARespawnRowHoldsTheRecordUntilItsTime) {
    struct Case {
        zk_uint32 rowSize;  // 0: no table installed
        zk_int32 word16;
        zk_int32 frames;
    };
    // Without the table first: once installed a table stays until the next replaces it.
    const zk_uint32 full = CharacterManager::kRespawnRowSize;
    for (const Case& c : {Case{0, 7, 2}, Case{2, 7, 2}, Case{full, 7, 8}, Case{full, 8, 2}}) {
        SCOPED_TRACE(testing::Message() << "row size " << c.rowSize << ", word 16 " << c.word16);
        if (c.rowSize != 0) {
            ZKTest::ChrParamRow row(7, c.rowSize);
            if (c.rowSize >= 4) row.F32(0, 2.0f);
            ASSERT_TRUE(chrParams->InstallRespawnTable(ZKTest::WriteChrParamTable({row})));
        }
        InstallEnemyParam(ZKTest::ChrParamRow(kEnemyParamId, ZKTest::kChrMainRowSize).I32(40, 100).I32(64, c.word16));
        MakeBlock({GeneratorRow(1).U8(72, EnemyGeneratorParamRow::kRespawnByTime).F32(68, 0.5f)});
        EnemyGeneratorChrRecord* record = Record(1);
        record->MarkDead(false, 1, false);
        zk_int32 frames = 0;
        while (record->IsDead() && frames < 20) {
            block->Update(0.25f, kMapId, EnemyGeneratorGroupMask::All());
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
    EXPECT_EQ(characters->GetRespawnRowCount(), 1);
}

// A record still in its death action, or with a live respawn bit clear, keeps waiting.
TEST_F(AreaCtrlTest, OnlyAFinishedDeathWithTheRespawnBitCounts) {
    MakeBlock({GeneratorRow(1).U8(72, EnemyGeneratorParamRow::kRespawnByTime).F32(68, 0.25f), GeneratorRow(2)});
    EnemyGeneratorChrRecord* dying = Record(1);
    EnemyGeneratorChrRecord* noRespawn = Record(2);
    dying->MarkDead(false, 2, false);
    dying->deathState |= 0x04;
    noRespawn->MarkDead(false, 1, false);
    for (zk_int32 i = 0; i < 4; ++i) block->Update(0.25f, kMapId, EnemyGeneratorGroupMask::All());
    EXPECT_TRUE(dying->IsDead());
    EXPECT_EQ(dying->deathTime, 0.0f);
    EXPECT_TRUE(noRespawn->IsDead());
    EXPECT_EQ(noRespawn->deathTime, 1.0f);
}

TEST_F(AreaCtrlTest, CollectGroupTakesTheGeneratorsOfTheGroup) {
    MakeBlock({GeneratorRow(1).U8(2, 4), GeneratorRow(2).U8(2, 5), GeneratorRow(3).U8(2, 4)});
    std::vector<EnemyGeneratorCtrl*> found;
    block->CollectGroup(&found, 4);
    EXPECT_EQ(found, (std::vector<EnemyGeneratorCtrl*>{block->GetGenerator(0), block->GetGenerator(2)}));
}

// A changed value entry resets the records of the generators of that entry (at binding, when the
// event manager reports it, and on OnValueChanged), their death counts included; a reset byte
// resets every record.
TEST_F(AreaCtrlTest, AValueChangeResetsTheGeneratorsOfItsEntry) {
    const std::vector<ZKTest::ChrParamRow> rows = {GeneratorRow(1).Set(EnemyGeneratorParamRow::kValueId, zk_uint16{40}),
                                                   GeneratorRow(2).Set(EnemyGeneratorParamRow::kValueId, zk_uint16{41})};
    EventManager* events = game->GetEventManager();
    EnemyGeneratorDeadCounter* counter = generators->GetDeadCounter();
    ASSERT_NE(counter, nullptr);
    MakeBlock(rows, {}, nullptr, false);
    Record(1)->MarkDead(false, 1, false);
    Record(2)->MarkDead(false, 1, false);
    events->changedValueEntries = {41};
    ASSERT_TRUE(block->Bind(status.get(), 0));
    events->changedValueEntries.clear();
    EXPECT_TRUE(Record(1)->IsDead());
    EXPECT_FALSE(Record(2)->IsDead());
    EXPECT_EQ(counter->GetCount(kSlot, 1), 1);
    EXPECT_EQ(counter->GetCount(kSlot, 2), 0);

    Record(2)->MarkDead(false, 1, false);
    block->OnValueChanged(40);
    EXPECT_FALSE(Record(1)->IsDead());
    EXPECT_TRUE(Record(2)->IsDead());
    EXPECT_EQ(counter->GetCount(kSlot, 1), 0);

    EXPECT_TRUE(block->Bind(status.get(), 1));
    EXPECT_FALSE(Record(2)->IsDead());
}

// ResetAll brings every record back; a dead one whose generator has left Registered and may still
// spawn gives its area weight back (its death took it).
TEST_F(AreaCtrlTest, ResetAllGivesBackTheAreaWeightOfTheDead) {
    EventManager* events = game->GetEventManager();
    events->gaugeEntries = {40};
    auto row = [](zk_uint32 id) {
        return GeneratorRow(id).Set(EnemyGeneratorParamRow::kValueId, zk_uint16{40}).F32(128, 2.0f);
    };
    MakeBlock({row(1), row(2), row(3)});
    block->GetGenerator(0)->state = EnemyGeneratorState::Dormant;
    block->GetGenerator(2)->state = EnemyGeneratorState::Dormant;
    Record(1)->MarkDead(false, 1, false);
    Record(2)->MarkDead(false, 1, false);
    events->gaugeAdds.clear();
    status->ResetAll();
    ASSERT_EQ(events->gaugeAdds.size(), 1u);  // record 1; record 2's generator is still Registered
    EXPECT_EQ(events->gaugeAdds[0].amount, 2.0f);
    EXPECT_EQ(events->gaugeAdds[0].mapId, kMapId);
    for (zk_int32 id : {1, 2, 3}) EXPECT_FALSE(Record(id)->IsDead());
    events->gaugeEntries.clear();
    events->gaugeAdds.clear();
}

// A record is visible while its spawn part resolves at an available level and, in the zone's map,
// shares a draw group with the observed part.
TEST_F(AreaCtrlTest, ARecordIsVisibleWhereTheObservedGroupsMeetItsAnchor) {
    ZKTest::BackreadLevels levels;
    levels.Set(3);
    MapEntity part;
    part.SetPartType(1);
    part.SetAreaSlot(kSlot);
    part.SetIndex(0);
    levels.GiveTo(&part);
    part.drawGroups[1] = 0x10;
    MapEntityTable entities;
    entities.entries = {&part};
    area.entityTable = &entities;
    MakeBlock({GeneratorRow(1)});
    EnemyGeneratorChrRecord* record = Record(1);
    record->SetSpawnPart(GameEntityHandle::MakeMapEntity(kSlot, 0, 0));
    ASSERT_EQ(record->spawnPart, GameEntityHandle::MakeMapEntity(kSlot, 0, 0));
    EXPECT_EQ(record->anchorGroups, (EnemyGeneratorGroupMask{0, 0x10}));
    struct Case {
        const char* name;
        EnemyGeneratorGroupMask observed;
        bool inZoneMap;
        zk_uint8 levelCount;
        bool visible;
    };
    const Case cases[] = {
        {"shares a group", {0, 0x30}, true, 3, true},
        {"no shared group", {0x10, 0}, true, 3, false},
        {"outside the zone's map", {0x10, 0}, false, 3, true},
        {"level not loaded", {0, 0x10}, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels.Set(c.levelCount);
        block->Update(0.1f, c.inZoneMap ? kMapId : kMapId + 1, c.observed);
        EXPECT_EQ(record->IsVisible(), c.visible);
    }
    // A spawn part without draw groups is not taken.
    part.drawGroups[1] = 0;
    record->spawnPart = GameEntityHandle();
    record->SetSpawnPart(GameEntityHandle::MakeMapEntity(kSlot, 0, 0));
    EXPECT_TRUE(record->spawnPart.IsEmpty());
    DestroyBlock();
    area.entityTable = nullptr;
}

}  // namespace
