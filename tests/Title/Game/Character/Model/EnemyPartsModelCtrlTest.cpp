// The parts model: destruction and restoration one part an update, the respawned state, a
// destroyed part's map object, the model states' culling, part bits and key ids, the part-group
// counters and the damage-parts packet.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetEnemyTestTable.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace EnemyPartsModelCtrlTest {

class PartsCharacter : public ChrDamageActionTestSupport::TestCharacter {
public:
    PartsCharacter() { m_cullingGroupCtrl = &culling; }
    ~PartsCharacter() override { m_cullingGroupCtrl = nullptr; }
    ChrCullingGroupCtrl culling;
};

// Boss row 0 (the test character has no model, so model number 0): parts 0 to 2 of durability 100,
// 50 and 30 (destroyed numbers 10, 11, 12; event flags 107000 + i; map objects 600 + i at dummy
// polygons 0, 5 and 6), part 3 absent.
ZKTest::ChrParamRow BossRow() {
    ZKTest::ChrParamRow row(0, 68);
    const zk_int32 durability[4] = {100, 50, 30, 0};
    const zk_uint8 dummy[4] = {0, 5, 6, 0};
    for (zk_uint32 i = 0; i < 4; ++i) {
        const zk_uint32 at = 4 + 16 * i;
        row.I32(at, durability[i]).U8(at + 4, static_cast<zk_uint8>(10 + i)).I32(at + 12, i < 3 ? static_cast<zk_int32>(ZKTest::EventTestFlag(7000 + i)) : 0);
        row.U8(at + 5, dummy[i]).I32(at + 8, i < 3 ? 600 + static_cast<zk_int32>(i) : 0);
    }
    return row;
}

// Model state a: culling group 2a shown while off, 2a + 1 while on; part bit a; key id 20 + a of
// kind 0 and 30 + a of kind 2; on in phase 3 only.
ZKTest::ChrParamRow ModelStateRow(zk_uint32 a) {
    ZKTest::ChrParamRow row(a, 38);
    row.U8(0, static_cast<zk_uint8>(2 * a)).U8(1, static_cast<zk_uint8>(2 * a + 1)).U8(7, static_cast<zk_uint8>(a));
    for (zk_uint32 p = 0; p < 6; ++p) row.U8(8 + p, p == 3 ? 0 : 1);
    row.U8(14, static_cast<zk_uint8>(20 + a)).U8(30, static_cast<zk_uint8>(30 + a));
    return row;
}

class PartsModelTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        if (HasFatalFailure()) return;
        chrParams = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        InstallBossTables();
        ASSERT_NE(ZKTest::OpenEventFlags(), nullptr);
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    void TearDown() override {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        generatorWorld.reset();
        chrParams.reset();
        HandleWorldTest::TearDown();
    }
    void InstallBossTables() {
        ASSERT_TRUE(chrParams->Install(ChrParamSlot::BossParam, ZKTest::WriteChrParamTable({BossRow()})));
        ASSERT_TRUE(chrParams->Install(ChrParamSlot::BossPartsModelParam,
                                       ZKTest::WriteChrParamTable({ModelStateRow(1), ModelStateRow(3)})));
    }
    zk_int32* Part(zk_uint32 i) { return chr.GetGaugeSlots()->GetSlot(i); }

    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrParams;
    std::unique_ptr<EnemyGeneratorTestWorld::World> generatorWorld;
    PartsCharacter chr;
    EnemyPartsModelCtrl parts;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetRegistryStandIn onlineRegistry;
    NetSessionTestSupport::NetEnemyTestTable onlineEnemies;
};

TEST_F(PartsModelTest, PartsTakeTheirBoundsAndChangesAreReportedOnePerUpdateLowestFirst) {
    parts.Initialise(&chr);
    EXPECT_EQ(Part(0)[0], 100);
    EXPECT_EQ(Part(0)[1], -1);
    EXPECT_EQ(Part(0)[2], 100);
    EXPECT_EQ(Part(3)[2], 0);
    // Shown: the groups of the states' off bytes; hidden: their on bytes.
    EXPECT_EQ(chr.culling.GetMask(5), (1ull << 2) | (1ull << 6));
    EXPECT_EQ(chr.culling.GetMask(6), (1ull << 3) | (1ull << 7));

    Part(0)[0] = 0;
    Part(2)[0] = -4;
    Part(3)[0] = -1;  // an absent part is never reported
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x1u);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));
    EXPECT_EQ(chr.status.destroyedPartNumber, 10);
    EXPECT_TRUE(GetEventFlag(ZKTest::EventTestFlag(7000)));
    EXPECT_TRUE(parts.IsModelStateOn(1));
    EXPECT_EQ(chr.status.partBitWord, 0x1u);
    EXPECT_EQ(chr.culling.GetMask(5), (1ull << 3) | (1ull << 6));
    EXPECT_EQ(chr.culling.GetMask(6), (1ull << 2) | (1ull << 7));
    EXPECT_TRUE(chr.GetKeyCountSet()->Contains(0, 21));
    EXPECT_TRUE(chr.GetKeyCountSet()->Contains(2, 31));

    chr.status.SetStatusFlag(ChrStatusFlag::PartDestroyed, false);
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x5u);
    EXPECT_EQ(chr.status.destroyedPartNumber, 12);
    EXPECT_TRUE(GetEventFlag(ZKTest::EventTestFlag(7002)));
    EXPECT_TRUE(parts.IsModelStateOn(3));  // part i's model state is i + 1
    EXPECT_EQ(chr.status.partBitWord, 0x5u);
    chr.status.SetStatusFlag(ChrStatusFlag::PartDestroyed, false);
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x5u);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));

    // Restored: flag cleared, the state off again with every change it made undone.
    Part(0)[0] = 100;
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x4u);
    EXPECT_FALSE(GetEventFlag(ZKTest::EventTestFlag(7000)));
    EXPECT_FALSE(parts.IsModelStateOn(1));
    EXPECT_EQ(chr.status.partBitWord, 0x4u);
    EXPECT_FALSE(chr.GetKeyCountSet()->Contains(0, 21));
    EXPECT_EQ(chr.culling.GetMask(5) & 0xC, 1ull << 2);
}

TEST_F(PartsModelTest, ModelStatesFollowThePhaseAndIgnoreRepeatsAndPhasesAboveFive) {
    parts.Initialise(&chr);
    chr.status.partPhaseIndex = 9;  // no phase byte: nothing turns on
    parts.Update();
    EXPECT_FALSE(parts.IsModelStateOn(1));
    chr.status.partPhaseIndex = 3;
    parts.Update();
    EXPECT_TRUE(parts.IsModelStateOn(1));
    EXPECT_TRUE(parts.IsModelStateOn(3));
    EXPECT_FALSE(parts.IsModelStateOn(2));  // no row, no phase
    // Turning on what is on already moves nothing back.
    chr.culling.SetMask(5, 0);
    parts.SetModelState(1, true);
    EXPECT_EQ(chr.culling.GetMask(5), 0u);
    parts.SetModelState(12, true);
    EXPECT_FALSE(parts.IsModelStateOn(12));
}

TEST_F(PartsModelTest, ARespawnedEnemyKeepsThePartsItsRecordSaysWereDestroyed) {
    generatorWorld = std::make_unique<EnemyGeneratorTestWorld::World>(game);
    generatorWorld->AddArea(1, 0x01000000, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
    generators->CreateBlock(1);
    EnemyGeneratorCtrl* generator = generatorWorld->Generator(1, 0);
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->GetRecord(), nullptr);
    generator->GetRecord()->destroyedParts = 0x4;
    // The generator world brings its own character tables.
    InstallBossTables();
    chr.generatorOrigin = generator->GetPackedOrigin();
    parts.Initialise(&chr);
    EXPECT_EQ(Part(2)[0], 0);
    EXPECT_TRUE(parts.IsModelStateOn(3));
    EXPECT_EQ(Part(1)[0], 50);
    // Already destroyed: not reported again.
    parts.Update();
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));
}

// A destroyed part's map object of the current map goes to the part's dummy polygon (the
// character's own matrix, as this model has none); one without a dummy polygon stays, and
// without a current map nothing is looked up.
TEST_F(PartsModelTest, ADestroyedPartMovesItsMapObjectOfTheCurrentMap) {
    constexpr zk_int32 kMap = 0x0A000000;
    MapEntity objects[3];
    for (zk_int32 i = 0; i < 3; ++i) maps->mapObjects.push_back({kMap, 600 + i, &objects[i]});
    chr.SetPosition({3.0f, 1.0f, -2.0f, 1.0f});
    parts.Initialise(&chr);
    const MapEntryRequest played = game->GetStartRecord();
    // No current map: part 1 is destroyed, its object stays.
    MapEntryRequest start;
    game->SetStartRecord(start);
    ASSERT_EQ(game->GetCurrentMapId(), -1);
    Part(1)[0] = 0;
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x2u);
    EXPECT_EQ(objects[1].GetMatrix().row[3].x, 0.0f);
    // In the map: part 2 (dummy polygon 6) moves its object, part 0 (dummy polygon 0) does not.
    start.mapId = kMap;
    game->SetStartRecord(start);
    ASSERT_EQ(game->GetCurrentMapId(), kMap);
    Part(0)[0] = 0;
    Part(2)[0] = 0;
    parts.Update();
    parts.Update();
    EXPECT_EQ(parts.GetDestroyedParts(), 0x7u);
    EXPECT_EQ(objects[0].GetMatrix().row[3].x, 0.0f);
    EXPECT_EQ(objects[2].GetMatrix().row[3].x, 3.0f);
    EXPECT_EQ(objects[2].GetMatrix().row[3].z, -2.0f);
    maps->mapObjects.clear();
    game->SetStartRecord(played);
}

TEST_F(PartsModelTest, PartGroupCountersPairAndNeverGoBelowZero) {
    parts.SwitchPartGroup(4, false);
    EXPECT_EQ(parts.GetPartGroupCounter(4), 0);
    EXPECT_FALSE(parts.IsPartGroupActive(4));
    parts.SwitchPartGroup(4, true);
    parts.SwitchPartGroup(4, true);
    parts.SwitchPartGroup(4, false);
    EXPECT_TRUE(parts.IsPartGroupActive(4));
    parts.SwitchPartGroup(4, false);
    EXPECT_FALSE(parts.IsPartGroupActive(4));
    parts.SwitchPartGroup(9, true);
    EXPECT_EQ(parts.GetPartGroupCounter(9), 0);
}

TEST_F(PartsModelTest, TheDamagePartsPacketGoesOutOnlyOnlineAndForAnEnemyOwnedHere) {
    chr.generatorOrigin = (5 << 8) | 3;
    parts.Initialise(&chr);
    Part(1)[0] = 40;
    parts.Update();  // offline
    EXPECT_TRUE(session.sent.empty());

    NetSetStandInMultiplay(true);
    // The fixture holds the online registry: its tear-down still reaches it.
    NetSessionTestSupport::NetEnemyTestTable& enemies = onlineEnemies;
    onlineRegistry.enemies = &enemies.manager;
    SetNetManagerRegistry(&onlineRegistry);
    NetSessionTestSupport::InstallSessionManager(&session);
    parts.Update();  // unchanged since the offline update
    EXPECT_TRUE(session.sent.empty());

    Part(1)[0] = 35;
    parts.Update();
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 31);
    const std::vector<zk_uint8>& p = session.sent[0].body;
    ASSERT_EQ(p.size(), 9u + 16u);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[8], 4);
    EXPECT_EQ(p[13], 35);
    EnemyPartsModelCtrl::Durabilities read;
    ASSERT_TRUE(EnemyPartsModelCtrl::ReadPartDurabilities(p.data(), static_cast<zk_uint32>(p.size()), &read));
    EXPECT_EQ(read.count, 4u);
    EXPECT_EQ(read.values[0], 100);
    EXPECT_EQ(read.values[1], 35);

    // Owned by another machine: nothing, though the sent values still follow.
    enemies.Build({{5, NetSessionTestSupport::NetEnemyTestTable::kRemote}});
    Part(1)[0] = 20;
    parts.Update();
    EXPECT_EQ(session.sent.size(), 1u);
    enemies.Build({});
    parts.Update();
    EXPECT_EQ(session.sent.size(), 1u);

    // Received values are clamped into each part's bounds; a count above 4 is refused.
    read.values[0] = 500;
    read.values[1] = -9;
    EnemyPartsModelCtrl::ApplyPartDurabilities(&chr, read);
    EXPECT_EQ(Part(0)[0], 100);
    EXPECT_EQ(Part(1)[0], -1);
    std::vector<zk_uint8> bad(p);
    bad[8] = 5;
    bad.resize(9 + 20);
    EXPECT_FALSE(EnemyPartsModelCtrl::ReadPartDurabilities(bad.data(), static_cast<zk_uint32>(bad.size()), &read));
    EXPECT_FALSE(EnemyPartsModelCtrl::ReadPartDurabilities(p.data(), 12, &read));
}

}  // namespace EnemyPartsModelCtrlTest
