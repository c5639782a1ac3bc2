// What the block and record tests share: a game in play whose character manager holds one
// EnemyParam row (1001) and a map area in slot 3, and blocks built from generator, character and
// placement tables written for the test (each generator row names character row 50, and each has
// a placement row unless the test leaves it out; the dead counter learns the rows' ids). The
// block's tables stay with the fixture.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorBlockTestSupport {

constexpr zk_int32 kSlot = 3;
constexpr zk_int32 kMapId = 0x0A0B0000;
constexpr zk_uint32 kChrRowId = 50;
constexpr zk_int32 kEnemyParamId = 1001;
constexpr zk_int32 kCycleOneHitPoints = 500;

// A generator row of the id: character row 50 and the given fields.
inline ZKTest::ChrParamRow GeneratorRow(zk_uint32 id) {
    return ZKTest::ChrParamRow(id, EnemyGeneratorParamRow::kRowSize).I32(8, static_cast<zk_int32>(kChrRowId));
}

class BlockTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        area.mapId = kMapId;
        area.buildStep = 12;
        ZKTest::SetMapAreaCtrl(maps, kSlot, &area);
        chrParams = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        InstallEnemyParam(ZKTest::ChrParamRow(kEnemyParamId, ZKTest::kChrMainRowSize)
                              .I32(40, kCycleOneHitPoints)
                              .U8(72, 3));
        ZKTest::ChrParamRow chrRow(kChrRowId, EnemyGeneratorChrRow::kRowSize);
        chrRow.I32(0, kEnemyParamId).U8(12, 6);
        characterRows = {chrRow};
    }
    void TearDown() override {
        DestroyBlock();
        SetNetManagerRegistry(nullptr);
        ZKTest::SetMapAreaCtrl(maps, kSlot, nullptr);
        chrParams.reset();
        HandleWorldTest::TearDown();
    }

    void InstallEnemyParam(const ZKTest::ChrParamRow& row) {
        ASSERT_TRUE(chrParams->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({row})));
    }

    // The block of the rows (placement rows for every generator row unless noPlacement lists its
    // id); built and bound unless bind is false.
    void MakeBlock(const std::vector<ZKTest::ChrParamRow>& rows, const std::vector<zk_uint32>& noPlacement = {},
                   const EnemyGeneratorStoredEntry* stored = nullptr, bool bind = true) {
        DestroyBlock();
        std::vector<ZKTest::ChrParamRow> placements;
        for (const ZKTest::ChrParamRow& row : rows) {
            bool skip = false;
            for (zk_uint32 id : noPlacement) skip = skip || id == row.id;
            if (!skip)
                placements.push_back(ZKTest::ChrParamRow(row.id, EnemyGeneratorPlacementRow::kRowSize)
                                         .F32(0, static_cast<zk_float32>(row.id))
                                         .F32(8, 2.0f));
        }
        generatorImage = ZKTest::WriteChrParamTable(rows);
        characterImage = ZKTest::WriteChrParamTable(characterRows);
        placementImage = ZKTest::WriteChrParamTable(placements);
        generatorTable = ParamTable(generatorImage.data(), generatorImage.size());
        characterTable = ParamTable(characterImage.data(), characterImage.size());
        placementTable = ParamTable(placementImage.data(), placementImage.size());
        area.generatorTable = &generatorTable;
        area.characterTable = &characterTable;
        area.placementTable = &placementTable;
        EnemyGeneratorAreaCtrl::CreateInfo info;
        info.heap = GetGlobalHeapAllocator();
        info.manager = generators;
        info.area = &area;
        info.generatorTable = &generatorTable;
        info.characterTable = &characterTable;
        info.placementTable = &placementTable;
        // As the area loader's block request would: the dead counter learns the block's ids.
        if (EnemyGeneratorDeadCounter* counter = generators->GetDeadCounter()) counter->BuildTable(kMapId, &generatorTable);
        block = std::make_unique<EnemyGeneratorAreaCtrl>(info);
        status = std::make_unique<EnemyGeneratorAreaChrStatus>(GetGlobalHeapAllocator(), generators);
        ASSERT_TRUE(status->Build(block.get(), stored));
        if (bind) {
            ASSERT_TRUE(block->Bind(status.get(), 0));
        }
    }
    void DestroyBlock() {
        if (block) block->ReleaseTargets();
        if (status) status->Clear();
        block.reset();
        status.reset();
    }
    EnemyGeneratorChrRecord* Record(zk_int32 id) const { return status ? status->FindById(id) : nullptr; }

    MapAreaCtrl area;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> chrParams;
    std::vector<ZKTest::ChrParamRow> characterRows;
    ZKTest::Bytes generatorImage, characterImage, placementImage;
    ParamTable generatorTable, characterTable, placementTable;
    std::unique_ptr<EnemyGeneratorAreaCtrl> block;
    std::unique_ptr<EnemyGeneratorAreaChrStatus> status;
};

}  // namespace EnemyGeneratorBlockTestSupport
