// The map parameter container: its sixteen tables asked for in order on the regulation heap and
// let go in order, row look-ups by id (the AreaParam rows by decimal map id), and tables that are
// not loaded or failed answering null on their own.
#include "Title/Source/Game/Map/MapParamContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapParamContainerTest {

using C = MapParamContainer;

// A table's file that records when it is asked for (its load is requested) and when its last use
// goes (its raised priority is restored).
class RecordingTable : public ParamFileResourceObject {
public:
    RecordingTable(const zk_wchar* path, zk_int32 index, std::vector<zk_int32>* asked, std::vector<zk_int32>* released)
        : ParamFileResourceObject(path, path, ZKKR::GetFallbackHeap()),
          m_index(index),
          m_asked(asked),
          m_released(released) {}
    void DoLoad() override { m_asked->push_back(m_index); }
    void ApplyPriority() override {
        if (GetCurrentPriority() == GetBasePriority()) m_released->push_back(m_index);
    }

private:
    zk_int32 m_index;
    std::vector<zk_int32>* m_asked;
    std::vector<zk_int32>* m_released;
};

class MapParamContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppLog::SetEnabled(false);
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
    }
    void TearDown() override {
        container.ReleaseAll();
        AppLog::SetEnabled(true);
    }
    // The table's file takes a table of rows with the ids (the id, then its complement, padded to
    // rowSize bytes; 0: to the size the table requires), as the file loader hands it over.
    bool Install(zk_int32 table, const std::vector<zk_uint32>& ids, zk_size_t rowSize = 0) {
        ParamFileResourceObject* file = container.GetResource(table);
        if (file == nullptr) return false;
        if (rowSize == 0) rowSize = C::GetRequiredRowSize(table);
        ZKTest::ParamTableDescription description;
        for (zk_uint32 id : ids) {
            description.rows.push_back(ZKTest::MakeParamRow(id));
            if (description.rows.back().data.size() < rowSize) description.rows.back().data.resize(rowSize, 0);
        }
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        file->SetCopy(false);
        if (!file->OnFileRead(images.back().data(), static_cast<zk_uint32>(images.back().size()))) return false;
        file->SetLoadState(kResourceLoadLoaded);
        return true;
    }
    static zk_uint32 IdOf(const void* row) {
        zk_uint32 id = 0;
        std::memcpy(&id, row, 4);
        return id;
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::deque<ZKTest::Bytes> images;
    MapParamContainer container;
};

TEST_F(MapParamContainerTest, AsksTheSixteenTablesInOrderOnTheRegulationHeap) {
    const char* const names[C::kTableCount] = {"MapObjectParam",
                                               "MapObjectGDParam",
                                               "MapObjectInstanceTypeParam",
                                               "MapObjectDoorParam",
                                               "MapObjectDamageMomentumScaleParam",
                                               "MapObjectChrSpeedScaleParam",
                                               "MapObjectWeightParam",
                                               "MapObjectBreakActionParam",
                                               "MapObjectBonfireParam",
                                               "MapObjectWhiteDoorParam",
                                               "MapObjectTorchParam",
                                               "MapObjectDefaultInstanceParam",
                                               "AreaParam",
                                               "SlideFloorParam",
                                               "MapVolumeFogParam",
                                               "PlayAreaParam"};
    EXPECT_EQ(container.GetTableCount().asked, 0);
    EXPECT_TRUE(container.RequestAll(&resources));
    container.WaitAll();
    for (zk_int32 i = 0; i < C::kTableCount; ++i) {
        const ParamFileResourceObject* file = container.GetResource(i);
        ASSERT_NE(file, nullptr) << i;
        EXPECT_EQ(file->GetUseCount(), 1u) << i;
        EXPECT_EQ(file->GetFileDataAllocator(), GetHeapAllocator(C::kRegulationHeapId)) << i;
        EXPECT_EQ(std::u16string(C::GetTablePath(i)),
                  u"param:/" + std::u16string(names[i], names[i] + std::strlen(names[i])) + u".param");
    }
    EXPECT_EQ(C::GetTablePath(-1), nullptr);
    EXPECT_EQ(C::GetTablePath(C::kTableCount), nullptr);
    EXPECT_EQ(container.GetTableCount().asked, 16);
    EXPECT_EQ(container.GetTableCount().loaded, 0);

    // Asking again holds the same files, each used once.
    const ParamFileResourceObject* area = container.GetResource(C::kAreaParam);
    container.RequestAll(&resources);
    EXPECT_EQ(container.GetResource(C::kAreaParam), area);
    EXPECT_EQ(area->GetUseCount(), 1u);

    container.ReleaseAll();
    EXPECT_EQ(area->GetUseCount(), 0u);
    EXPECT_EQ(container.GetTableCount().asked, 0);

    // Without a resource manager nothing is held, and every look-up is null.
    MapParamContainer bare;
    EXPECT_TRUE(bare.RequestAll(nullptr));
    bare.WaitAll();
    EXPECT_EQ(bare.GetTableCount().asked, 0);
    EXPECT_EQ(bare.FindAreaRow(0), nullptr);
}

TEST_F(MapParamContainerTest, TablesAreAskedAndReleasedInOrderAlsoThoseWithoutAFinder) {
    std::vector<zk_int32> asked, released;
    RecordingTable* files[C::kTableCount];
    for (zk_int32 i = 0; i < C::kTableCount; ++i) {
        files[i] = new (ZKKR::GetFallbackHeap()) RecordingTable(C::GetTablePath(i), i, &asked, &released);
        resources.Register(files[i]);
    }
    std::vector<zk_int32> inOrder(C::kTableCount);
    for (zk_int32 i = 0; i < C::kTableCount; ++i) inOrder[i] = i;
    {
        MapParamContainer own;
        own.RequestAll(&resources);
        EXPECT_EQ(asked, inOrder);
        for (zk_int32 i = 0; i < C::kTableCount; ++i) EXPECT_EQ(own.GetResource(i), files[i]) << i;
        for (RecordingTable* file : files) file->SetCurrentPriority(1);
        own.ReleaseAll();
        EXPECT_EQ(released, inOrder);
        // Destroying a container that still holds its tables lets them go in the same order.
        released.clear();
        own.RequestAll(&resources);
        for (RecordingTable* file : files) file->SetCurrentPriority(1);
    }
    EXPECT_EQ(released, inOrder);
}

TEST_F(MapParamContainerTest, LookUpsAnswerRowsOfLoadedTablesOnly) {
    container.RequestAll(&resources);
    // Not loaded: even id 0 (the first row of any table) is null.
    for (zk_int32 i = 0; i < C::kTableCount; ++i) EXPECT_EQ(container.FindRow(i, 0), nullptr) << i;
    EXPECT_FALSE(container.GetBonfireTable().IsLoaded());
    EXPECT_FALSE(container.GetPlayAreaTable().IsLoaded());

    // AreaParam rows by decimal map id: m10_02_00_00 is row 10020000.
    ASSERT_TRUE(Install(C::kAreaParam, {0, 10020000, 12010000}));
    ASSERT_TRUE(Install(C::kMapObjectBonfireParam, {7}));
    ASSERT_TRUE(Install(C::kPlayAreaParam, {3}));
    // A table whose load failed answers null; the others answer as before.
    container.GetResource(C::kMapObjectParam)->SetLoadState(kResourceLoadFailed);

    ASSERT_NE(container.FindAreaRow(10020000), nullptr);
    EXPECT_EQ(IdOf(container.FindAreaRow(10020000)), 10020000u);
    EXPECT_EQ(IdOf(container.FindAreaRow(12010000)), 12010000u);
    EXPECT_NE(container.FindAreaRow(0), nullptr);
    EXPECT_EQ(container.FindAreaRow(10020001), nullptr);
    EXPECT_EQ(container.FindAreaRow(-1), nullptr);
    EXPECT_EQ(container.FindRow(C::kMapObjectParam, 0), nullptr);
    EXPECT_EQ(container.FindRow(C::kTableCount, 0), nullptr);
    EXPECT_EQ(container.FindRow(-1, 0), nullptr);
    EXPECT_EQ(container.GetBonfireTable().GetRowCount(), 1);
    EXPECT_EQ(container.GetPlayAreaTable().GetRowCount(), 1);
    EXPECT_EQ(container.GetTableCount().loaded, 3);
    EXPECT_EQ(container.GetTableCount().asked, 16);
}

// The AreaParam rows are read at fixed offsets: a table whose rows are shorter than those fields
// is refused as a whole and answers as not loaded; the other tables take any sound rows.
TEST_F(MapParamContainerTest, AnAreaTableWithShortRowsIsRefused) {
    EXPECT_EQ(C::GetRequiredRowSize(C::kAreaParam), AreaParamRow::kRowSize);
    EXPECT_EQ(C::GetRequiredRowSize(C::kMapObjectParam), 0u);
    container.RequestAll(&resources);
    ASSERT_TRUE(Install(C::kAreaParam, {0, 10020000}, AreaParamRow::kRowSize - 1));
    ASSERT_TRUE(Install(C::kMapObjectParam, {5}, 8));
    EXPECT_EQ(container.FindAreaRow(10020000), nullptr);
    EXPECT_FALSE(container.GetTable(C::kAreaParam).IsLoaded());
    EXPECT_NE(container.FindRow(C::kMapObjectParam, 5), nullptr);
    // The same table with whole rows is taken.
    ASSERT_TRUE(Install(C::kAreaParam, {0, 10020000}));
    EXPECT_NE(container.FindAreaRow(10020000), nullptr);
}

}  // namespace MapParamContainerTest
