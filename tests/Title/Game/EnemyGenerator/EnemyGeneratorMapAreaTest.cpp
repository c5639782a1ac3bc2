// A built map area hands its generator tables to the enemy generators: the area's build step that
// adds its generators asks for the block and its teardown step destroys it; the sample world's
// tables make the one generator the sample area places.
#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"

using namespace EnemyGeneratorBlockTestSupport;

namespace {

class MapAreaGeneratorNoticeTest : public BlockTest {
protected:
    // The area's own copies of the three tables, as its resource view holds them.
    void GiveAreaTables(const std::string& generator, const std::string& regist,
                        const std::string& location) {
        ASSERT_TRUE(ZKTest::SampleEnemyGeneratorTable(generator, &images[0]));
        ASSERT_TRUE(ZKTest::SampleEnemyGeneratorTable(regist, &images[1]));
        ASSERT_TRUE(ZKTest::SampleEnemyGeneratorTable(location, &images[2]));
        area.view.generatorParam = ParamTable(images[0].data(), images[0].size());
        area.view.generatorRegistParam = ParamTable(images[1].data(), images[1].size());
        area.view.generatorLocation = ParamTable(images[2].data(), images[2].size());
    }
    void TearDown() override {
        MapAreaGameProviders::Get()->Notify(MapAreaNotice::GeneratorsRemoved, area);
        BlockTest::TearDown();
    }
    ZKTest::Bytes images[3];
};

TEST_F(MapAreaGeneratorNoticeTest, TheAddedNoticeRequestsTheBlockAndTheRemovedNoticeDestroysIt) {
    InstallEnemyParam(ZKTest::ChrParamRow(ZKTest::kSampleEnemyParamId, ZKTest::kChrMainRowSize));
    GiveAreaTables("GeneratorParam", "GeneratorRegistParam", "GeneratorLocation");
    MapAreaGameProviders::Get()->Notify(MapAreaNotice::GeneratorsAdded, area);
    EXPECT_EQ(area.generatorTable, &area.view.generatorParam);
    EXPECT_EQ(area.characterTable, &area.view.generatorRegistParam);
    EXPECT_EQ(area.placementTable, &area.view.generatorLocation);
    EXPECT_TRUE(area.active);
    EXPECT_EQ(area.generatorLoadState, 1);
    EXPECT_EQ(generators->GetPendingCreate(0), kSlot);

    generators->CreateBlock(kSlot);
    const EnemyGeneratorAreaCtrl* created = generators->GetAreaCtrlAt(kSlot);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->GetCount(), 1u);
    const EnemyGeneratorCtrl* generator = created->GetGenerator(0);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetId(), ZKTest::kSampleEnemyGeneratorId);
    EXPECT_FLOAT_EQ(generator->GetPosition().x, ZKTest::kSampleEnemyPosition[0]);
    EXPECT_FLOAT_EQ(generator->GetPosition().z, ZKTest::kSampleEnemyPosition[2]);
    EXPECT_EQ(ReadRow(generator->GetChrRow(), EnemyGeneratorChrRow::kChrParamId),
              ZKTest::kSampleEnemyParamId);
    EXPECT_EQ(ReadRow(generator->GetChrRow(), EnemyGeneratorChrRow::kAiId1), ZKTest::kSampleEnemyAiScriptId);
    EXPECT_TRUE(generator->HasZone(1));
    EXPECT_TRUE(generator->IsStatic());
    EXPECT_TRUE(generator->CanSpawnMore());
    EXPECT_TRUE(generator->CheckSpawnCondition());
    EXPECT_FALSE(generator->CheckSuppressCondition());

    MapAreaGameProviders::Get()->Notify(MapAreaNotice::GeneratorsRemoved, area);
    EXPECT_EQ(generators->GetAreaCtrlAt(kSlot), nullptr);
    EXPECT_EQ(area.generatorTable, nullptr);
    EXPECT_EQ(area.placementTable, nullptr);
    EXPECT_FALSE(area.active);
    EXPECT_EQ(area.generatorLoadState, 0);
}

// An area whose placement table holds rows too short for their reader (its character table given
// in its place) gets a block without the generator: nothing is read past a row's end.
TEST_F(MapAreaGeneratorNoticeTest, APlacementRowTooShortForItsReaderMakesNoGenerator) {
    InstallEnemyParam(ZKTest::ChrParamRow(ZKTest::kSampleEnemyParamId, ZKTest::kChrMainRowSize));
    GiveAreaTables("GeneratorParam", "GeneratorRegistParam", "GeneratorRegistParam");
    MapAreaGameProviders::Get()->Notify(MapAreaNotice::GeneratorsAdded, area);
    generators->CreateBlock(kSlot);
    const EnemyGeneratorAreaCtrl* created = generators->GetAreaCtrlAt(kSlot);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->GetCount(), 1u);
    EXPECT_EQ(created->GetGenerator(0), nullptr);
}

}  // namespace
