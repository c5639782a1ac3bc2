// The item-drop watcher: its flag, value map and column from the common event parameters, the flag
// state it keeps, and the bounded area value accessors it reads and writes through.
#include "Title/Source/Game/Event/Scene/EventClatteryItemDrop.h"

#include <gtest/gtest.h>

#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Source/Game/Event/EventServices.h"

namespace EventClatteryItemDropTest {

using EventFlagsTestSupport::kMap10_18;

constexpr zk_uint32 kFlag = 100030;

class ItemDropTest : public EventTablesTestSupport::EventTablesTest {
protected:
    void SetUp() override {
        EventTablesTest::SetUp();
        if (HasFatalFailure()) return;
        drops = events->GetItemDropWatcher();
        ASSERT_NE(drops, nullptr);
        values->OnAreaLoaded(kMap10_18);
    }
    void TearDown() override {
        if (drops != nullptr) drops->StopWatching();
        EventTablesTest::TearDown();
    }
    // Rows 0-13 of the common parameters: the flag at 11, the column at 12, the map at 13.
    void DeliverCommon(zk_int32 column, zk_int32 mapId) {
        std::vector<ZKTest::ParamTableRow> rows;
        for (zk_uint32 i = 0; i < 14; ++i) rows.push_back(Words(i, {0}));
        rows[11] = Words(11, {static_cast<zk_int32>(kFlag)});
        rows[12] = Words(12, {column});
        rows[13] = Words(13, {mapId});
        Deliver(EventManager::kEventCommonParam, rows);
    }

    EventClatteryItemDrop* drops = nullptr;
};

TEST_F(ItemDropTest, TheWatcherFollowsItsFlagAndCountsInItsAreaValue) {
    DeliverCommon(0x105, kMap10_18);
    drops->Setup();
    EXPECT_EQ(drops->GetValueRow(), 1) << "the map index of m10_18";
    EXPECT_EQ(drops->GetValueColumn(), 0x105);
    EXPECT_EQ(drops->GetFlagId(), kFlag);

    drops->SetCount(7);
    EXPECT_EQ(GetAreaValue(1, 5), 7) << "only the column's low byte";
    EXPECT_EQ(drops->GetCount(), 7);

    EXPECT_FALSE(drops->IsFlagOn());
    ASSERT_TRUE(SetEventFlag(kFlag, true));
    EXPECT_TRUE(drops->IsFlagOn());
    drops->Reset();
    EXPECT_FALSE(drops->IsFlagOn());
    events->OnMapReady();  // map start reads the flag again
    EXPECT_TRUE(drops->IsFlagOn());

    events->Clear();  // teardown: the watch goes
    EXPECT_EQ(drops->GetFlagId(), 0u);
}

// The game's start sets the watcher up before its tables have loaded and while no map is: the map
// start, with both there, reads the flag, the column and the map again.
TEST_F(ItemDropTest, TheMapStartReadsWhatTheTablesNameOnceTheyHaveLoaded) {
    drops->Setup();
    EXPECT_EQ(drops->GetFlagId(), 0u) << "nothing loaded yet";
    EXPECT_EQ(drops->GetValueRow(), EventClatteryItemDrop::kNoRow);
    DeliverCommon(5, kMap10_18);
    ASSERT_TRUE(SetEventFlag(kFlag, true));
    events->OnMapReady();
    EXPECT_EQ(drops->GetFlagId(), kFlag);
    EXPECT_EQ(drops->GetValueRow(), 1);
    EXPECT_TRUE(drops->IsFlagOn());
    ASSERT_TRUE(SetEventFlag(kFlag, false));
    EXPECT_FALSE(drops->IsFlagOn()) << "the watch follows the flag";
    drops->SetCount(6);
    EXPECT_EQ(GetAreaValue(1, 5), 6);
}

TEST_F(ItemDropTest, AMapThatIsNotLoadedOrAColumnOutsideTheValuesCountsNothing) {
    DeliverCommon(0x180, kMap10_18);  // low byte -128
    drops->Setup();
    drops->SetCount(3);
    EXPECT_EQ(drops->GetCount(), 0);
    for (zk_int32 slot = 0; slot < 64; ++slot) EXPECT_EQ(GetAreaValue(1, slot), 0) << slot;

    values->OnMapUnloaded(kMap10_18);
    DeliverCommon(5, EventFlagsTestSupport::kUnknownMap);
    drops->Setup();
    EXPECT_EQ(drops->GetValueRow(), EventClatteryItemDrop::kNoRow);
    drops->SetCount(3);
    EXPECT_EQ(drops->GetCount(), 0);
}

TEST_F(ItemDropTest, TheAreaValueAccessorsStayInsideRows0To41AndColumns1To63) {
    SetAreaValue(1, 63, 9);
    EXPECT_EQ(GetAreaValue(1, 63), 9);
    struct Case {
        zk_int32 row, column;
    };
    for (const Case& c : {Case{1, 0}, Case{1, 64}, Case{1, -1}, Case{42, 5}, Case{-1, 5}, Case{2, 5}}) {
        SetAreaValue(c.row, c.column, 4);
        EXPECT_EQ(GetAreaValue(c.row, c.column), 0) << c.row << " " << c.column;
    }
    EXPECT_EQ(values->GetAreaValue(1, 0), 0) << "column 0 is never addressed";
}

}  // namespace EventClatteryItemDropTest
