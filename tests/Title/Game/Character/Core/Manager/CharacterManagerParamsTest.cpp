// The character manager's 82 parameter tables: the files LoadParams asks for (names, heap, counts
// on a second load, the resident entry), the release, the data version, and every accessor's
// lookup (id ranges, behaviour kinds, id 0, the first row, the row index) over tables of both
// descriptor widths delivered as the loader would.
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

namespace CharacterManagerParamsTest {

using ChrParamTableTestSupport::ChrParamTableInstaller;

// A table of rows with the ids; each row's data is 8 bytes: its id and the id's complement.
// Rows are padded to rowSize bytes (for tables whose readers need that many).
ZKTest::Bytes Table(const std::vector<zk_uint32>& ids, bool named = true, zk_size_t rowSize = 0) {
    ZKTest::ParamTableDescription description;
    description.namedRows = named;
    for (zk_uint32 id : ids) {
        description.rows.push_back(ZKTest::MakeParamRow(id, named ? "r" : ""));
        if (description.rows.back().data.size() < rowSize) description.rows.back().data.resize(rowSize);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

// The id a found row names (its first word), or 0 for none.
zk_uint32 IdOf(const void* row) {
    if (row == nullptr) return 0;
    const auto* bytes = static_cast<const zk_uint8*>(row);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<zk_uint32>(bytes[3]) << 24);
}

class ParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameCallLog::SetEnabled(false);
        AppLog::SetEnabled(false);
        manager.Initialize();
        tables = std::make_unique<ChrParamTableInstaller>(&manager);
    }
    void TearDown() override {
        tables.reset();
        AppLog::SetEnabled(true);
    }

    CharacterManager manager{ZKKR::GetFallbackHeap()};
    std::unique_ptr<ChrParamTableInstaller> tables;
};

TEST_F(ParamsTest, EachSlotHoldsTheParamFileOfItsNameOnTheRegulationHeap) {
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        ParamFileResourceObject* file = manager.GetParamFile(slot);
        ASSERT_NE(file, nullptr) << slot;
        ZKTX::ZKWString path;
        ASSERT_TRUE(GameDataPath::CharacterParam(slot, path));
        EXPECT_EQ(std::u16string(file->GetName()), std::u16string(path.c_str())) << slot;
        EXPECT_EQ(file->GetFileDataAllocator(), GetHeapAllocator(GameManager::kRegulationHeapId)) << slot;
        EXPECT_EQ(file->GetUseCount(), 1u) << slot;
        // No data yet: no version, no rows.
        EXPECT_EQ(manager.GetParamDataVersion(slot), -1) << slot;
    }
    ZKTX::ZKWString first;
    GameDataPath::CharacterParam(0, first);
    EXPECT_EQ(std::u16string(first.c_str()), u"param:/ChrParam.param");
    EXPECT_EQ(manager.GetParamFile(-1), nullptr);
    EXPECT_EQ(manager.GetParamFile(82), nullptr);
    EXPECT_EQ(manager.GetParamDataVersion(82), -1);
    EXPECT_EQ(manager.GetChrParam(1), nullptr);
    // The resident entry: id 100, model and motion set 1, character data 100, load flag 1.
    const CharacterResourceEntry* resident = manager.GetResourceList()->FindEntry(100);
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(resident->referenceCount, 1);
    EXPECT_EQ(resident->kind0Id, 1);
    EXPECT_EQ(resident->kind1Id, 1);
    EXPECT_EQ(resident->kind3Id, 100);
    EXPECT_EQ(resident->flagByte & CharacterResourceEntry::kLoadFlagBit, 1);
    // The loader step right after started the resident type's loads.
    const ChrResObjectBase* model = manager.GetResourceList()->GetLoader()->Find(kChrResModel, 1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->loaded, 1);
    EXPECT_EQ(model->loadFlags, ChrResObjectBase::kRequestFlag);
}

TEST_F(ParamsTest, ASecondLoadKeepsEachSlotsCountsAndAddsOneResidentReference) {
    std::vector<zk_uint32> uses, references;
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        uses.push_back(manager.GetParamFile(slot)->GetUseCount());
        references.push_back(manager.GetParamFile(slot)->GetReferenceCount());
    }
    ParamFileResourceObject* held = manager.GetParamFile(7);
    manager.LoadParams();
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        EXPECT_EQ(manager.GetParamFile(slot)->GetUseCount(), uses[slot]) << slot;
        EXPECT_EQ(manager.GetParamFile(slot)->GetReferenceCount(), references[slot]) << slot;
    }
    EXPECT_EQ(manager.GetParamFile(7), held);
    EXPECT_EQ(manager.GetResourceList()->FindEntry(100)->referenceCount, 2);

    // A release drops one resident reference and empties every slot.
    held->AddReference();
    manager.ReleaseParams();
    EXPECT_EQ(manager.GetResourceList()->FindEntry(100)->referenceCount, 1);
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) EXPECT_EQ(manager.GetParamFile(slot), nullptr);
    EXPECT_EQ(held->GetUseCount(), 0u);
    held->Release();
    // The installer loads again for its own release.
    manager.LoadParams();
}

TEST_F(ParamsTest, TheIdRangeAccessorsChooseTheTableByTheId) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEquipWeaponParam, Table({0, 99999, 100000})));
    ASSERT_TRUE(
        tables->Install(ChrParamSlot::EnemyEquipWeaponParam, Table({99999, 100000, 99999999, 100000000})));
    EXPECT_EQ(IdOf(manager.GetChrEquipWeaponParam(99999)), 99999u);
    EXPECT_EQ(manager.GetChrEquipWeaponParam(99999),
              manager.GetParamTable(ChrParamSlot::ChrEquipWeaponParam).FindRow(99999));
    EXPECT_EQ(manager.GetChrEquipWeaponParam(100000),
              manager.GetParamTable(ChrParamSlot::EnemyEquipWeaponParam).FindRow(100000));
    EXPECT_EQ(IdOf(manager.GetChrEquipWeaponParam(99999999)), 99999999u);
    EXPECT_EQ(manager.GetChrEquipWeaponParam(100000000), nullptr);
    EXPECT_EQ(manager.GetChrEquipWeaponParam(-1), nullptr);

    // The three split tables of characters, rows long enough for their readers.
    struct Split {
        ChrParamSlot player;
        ChrParamSlot enemy;
        const void* (CharacterManager::*get)(zk_int32) const;
    };
    const Split splits[] = {
        {ChrParamSlot::ChrParam, ChrParamSlot::EnemyParam, &CharacterManager::GetChrParam},
        {ChrParamSlot::ChrCommonParam, ChrParamSlot::EnemyCommonParam, &CharacterManager::GetChrCommonParam},
        {ChrParamSlot::ChrMoveParam, ChrParamSlot::EnemyMoveParam, &CharacterManager::GetChrMoveParam},
    };
    for (const Split& split : splits) {
        SCOPED_TRACE(static_cast<zk_int32>(split.player));
        const zk_uint32 size = GetChrParamRequiredRowSize(split.player);
        auto rows = [size](const std::vector<zk_uint32>& ids) {
            ZKTest::ParamTableDescription description;
            for (zk_uint32 id : ids) {
                ZKTest::ParamTableRow row = ZKTest::MakeParamRow(id);
                row.data.resize(size);
                description.rows.push_back(row);
            }
            return ZKTest::WriteParamTable(description).bytes;
        };
        ASSERT_TRUE(tables->Install(split.player, rows({999, 1000})));
        ASSERT_TRUE(tables->Install(split.enemy, rows({999, 1000, 999999, 1000000})));
        EXPECT_EQ((manager.*split.get)(999), manager.GetParamTable(split.player).FindRow(999));
        EXPECT_NE((manager.*split.get)(999), nullptr);
        EXPECT_EQ((manager.*split.get)(1000), manager.GetParamTable(split.enemy).FindRow(1000));
        EXPECT_EQ(IdOf((manager.*split.get)(999999)), 999999u);
        EXPECT_EQ((manager.*split.get)(1000000), nullptr);
        EXPECT_EQ((manager.*split.get)(-1), nullptr);
    }
}

TEST_F(ParamsTest, BehaviourKindsIdZeroFirstRowsAndTheRowIndex) {
    // Behaviour rows hold ten 88-byte attack entries.
    const zk_size_t behaviourRow = GetChrParamRequiredRowSize(ChrParamSlot::EnemyBehaviorParam);
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyBehaviorParam, Table({5}, true, behaviourRow)));
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyBehaviorSecondParam, Table({6}, true, behaviourRow)));
    ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyBehaviorThirdParam, Table({7}, false, behaviourRow)));
    EXPECT_EQ(IdOf(manager.GetEnemyBehaviorParam(0, 5)), 5u);
    EXPECT_EQ(IdOf(manager.GetEnemyBehaviorParam(1, 6)), 6u);
    EXPECT_EQ(IdOf(manager.GetEnemyBehaviorParam(2, 7)), 7u);
    EXPECT_EQ(manager.GetEnemyBehaviorParam(0, 6), nullptr);
    EXPECT_EQ(manager.GetEnemyBehaviorParam(3, 5), nullptr);
    EXPECT_EQ(manager.GetEnemyBehaviorParam(-1, 5), nullptr);

    for (ChrParamSlot slot : {ChrParamSlot::CustomAttrSpecParam, ChrParamSlot::CustomAttrCostParam,
                              ChrParamSlot::ReinforceCostParam})
        ASSERT_TRUE(tables->Install(slot, Table({0, 4})));
    EXPECT_EQ(manager.GetCustomAttrCostParam(0), nullptr);
    EXPECT_EQ(manager.GetCustomAttrSpecParam(0), nullptr);
    EXPECT_EQ(manager.GetReinforceCostParam(0), nullptr);
    EXPECT_NE(manager.GetParamTable(ChrParamSlot::CustomAttrCostParam).FindRow(0), nullptr);
    EXPECT_EQ(IdOf(manager.GetCustomAttrCostParam(4)), 4u);

    // First-row tables answer row 0 whatever its id; an empty table answers null.
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam,
                               Table({40, 41}, true, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam))));
    ASSERT_TRUE(tables->Install(ChrParamSlot::FallingParam, Table({}, false)));
    EXPECT_EQ(IdOf(manager.GetPlayerCommonParam()), 40u);
    EXPECT_EQ(manager.GetFallingParam(), nullptr);
    EXPECT_EQ(manager.GetCriminalAndDeceasedParam(), nullptr);  // no data

    // The row index is compared unsigned against the row count: a negative index is past it.
    for (bool named : {true, false}) {
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerLevelUpVyresParam,
                                    Table({10, 20, 30}, named, GetChrParamRequiredRowSize(ChrParamSlot::PlayerLevelUpVyresParam))));
        EXPECT_EQ(IdOf(manager.GetPlayerLevelUpVyresParam(0)), 10u) << named;
        EXPECT_EQ(IdOf(manager.GetPlayerLevelUpVyresParam(2)), 30u) << named;
        EXPECT_EQ(manager.GetPlayerLevelUpVyresParam(3), nullptr) << named;
        EXPECT_EQ(manager.GetPlayerLevelUpVyresParam(-1), nullptr) << named;
        EXPECT_EQ(manager.GetPlayerLevelUpVyresParam(-0x7FFFFFFF - 1), nullptr) << named;
    }
}

TEST_F(ParamsTest, EveryByIdAccessorSearchesItsOwnSlot) {
    const auto& accessors = ChrParamTableTestSupport::ByIdAccessors();
    EXPECT_EQ(accessors.size(), 64u);
    // Every slot gets a table whose one row has the slot's number plus 1000 as its id, so an
    // accessor reading another slot finds nothing. Rows are as long as their readers need.
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) {
        ZKTest::ParamTableDescription description;
        description.namedRows = slot % 2 == 0;
        ZKTest::ParamTableRow row = ZKTest::MakeParamRow(static_cast<zk_uint32>(1000 + slot));
        const zk_uint32 needed = GetChrParamRequiredRowSize(static_cast<ChrParamSlot>(slot));
        row.data.resize(needed > 64 ? needed : 64);
        description.rows.push_back(row);
        ASSERT_TRUE(
            tables->Install(static_cast<ChrParamSlot>(slot), ZKTest::WriteParamTable(description).bytes));
    }
    for (const ChrParamTableTestSupport::ChrParamByIdAccessor& accessor : accessors) {
        const zk_int32 slot = static_cast<zk_int32>(accessor.slot);
        EXPECT_EQ(IdOf((manager.*accessor.get)(1000 + slot)), static_cast<zk_uint32>(1000 + slot)) << slot;
        EXPECT_EQ((manager.*accessor.get)(1000 + (slot + 1) % kChrParamSlotCount), nullptr) << slot;
    }
    EXPECT_EQ(manager.GetParamDataVersion(5), 0);
}

TEST_F(ParamsTest, TheDataVersionIsTheHeaderWordAtEight) {
    ZKTest::Bytes bytes = Table({1});
    bytes[8] = 0x0B;
    bytes[9] = 0x01;
    ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, bytes));
    EXPECT_EQ(manager.GetParamDataVersion(35), 0x010B);
    tables->Clear(ChrParamSlot::SpellParam);
    EXPECT_EQ(manager.GetParamDataVersion(35), -1);
    EXPECT_EQ(manager.GetSpellParam(1), nullptr);
}

TEST_F(ParamsTest, ARefusedTableIsCheckedAgainWhenItsBytesChange) {
    // Main rows of the required size are kept; a table whose second row ends early is refused.
    const zk_uint32 full = GetChrParamRequiredRowSize(ChrParamSlot::ChrParam);
    auto rows = [full](zk_uint32 second) {
        ZKTest::ParamTableDescription description;
        for (zk_uint32 id : {1u, 2u}) {
            ZKTest::ParamTableRow row = ZKTest::MakeParamRow(id);
            row.data.resize(id == 2 ? second : full);
            description.rows.push_back(row);
        }
        return ZKTest::WriteParamTable(description).bytes;
    };
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, rows(full - 1)));
    EXPECT_EQ(manager.GetChrParam(1), nullptr);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, rows(full)));
    EXPECT_NE(manager.GetChrParam(1), nullptr);
    ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, rows(300)));
    EXPECT_EQ(manager.GetChrParam(2), nullptr);
    // A bad image is refused by the file itself: no data, no rows.
    EXPECT_FALSE(tables->Install(ChrParamSlot::ChrParam, ZKTest::Bytes(40, 0)));
    EXPECT_EQ(manager.GetChrParam(1), nullptr);
}

TEST(ParamsWithoutResources, WithoutAResourceManagerEverySlotStaysEmpty) {
    GameCallLog::SetEnabled(false);
    CharacterManager manager(ZKKR::GetFallbackHeap());
    manager.LoadParams();  // no resource list either: nothing to reference
    for (zk_int32 slot = 0; slot < kChrParamSlotCount; ++slot) EXPECT_EQ(manager.GetParamFile(slot), nullptr);
    EXPECT_EQ(manager.GetPlayerCommonParam(), nullptr);
    manager.ReleaseParams();
}

}  // namespace CharacterManagerParamsTest
