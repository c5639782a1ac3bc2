// The graves: one per NpcInfoParam row at map start, the play time stored when a grave's flag
// comes on and cleared when it goes off, readiness once more than the row's seconds have passed,
// none for a guest, all gone before the map is left.
#include "Title/Source/Game/Event/Scene/EventGraveCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace EventGraveCtrlTest {

constexpr zk_uint32 kFlagA = 100020;
constexpr zk_uint32 kFlagB = 100021;

class GraveTest : public EventTablesTestSupport::EventTablesTest {
protected:
    void SetUp() override {
        EventTablesTest::SetUp();
        if (HasFatalFailure()) return;
        graves = events->GetGraveCtrl();
        ASSERT_NE(graves, nullptr);
        ASSERT_NE(game->GetGameDataManager(), nullptr);
        summaries = game->GetGameDataManager()->GetSaveSlotSummaries();
        ASSERT_NE(summaries, nullptr);
    }
    void TearDown() override {
        if (graves != nullptr) graves->Destroy();
        EventTablesTest::TearDown();
    }
    // Rows 10, 20 and 30 (48 bytes each, as the table's check asks): 60 s on value 30 and flag A;
    // 5 s on value 31 and flag B; a row without a flag.
    std::vector<ZKTest::ParamTableRow> Rows() const {
        return {Words(10, {60, 30, static_cast<zk_int32>(kFlagA), 7}, 12),
                Words(20, {5, 31, static_cast<zk_int32>(kFlagB), 8}, 12), Words(30, {0, 32, 0, 9}, 12)};
    }

    // The current slot's play time reads seconds (the clock moves only when the test moves it).
    void SetPlayTime(zk_uint32 seconds) {
        zk_uint8* entry = summaries->GetEntry(summaries->GetCurrentSlot());
        ASSERT_NE(entry, nullptr);
        const zk_uint32 stored = ZKUT::LoadLittleEndian32(entry + SaveSlotSummaryTable::kPlayTimeAt);
        const zk_uint32 elapsed = summaries->GetCurrentPlayTime() - stored;
        ZKUT::StoreLittleEndian32(entry + SaveSlotSummaryTable::kPlayTimeAt, seconds - elapsed);
        ASSERT_EQ(summaries->GetCurrentPlayTime(), seconds);
    }

    EventGraveCtrl* graves = nullptr;
    SaveSlotSummaryTable* summaries = nullptr;
};

TEST_F(GraveTest, AGraveIsReady61SecondsOfPlayAfterItsFlagCameOnAndItsFlagGoingOffClearsTheTime) {
    Deliver(EventManager::kNpcInfoParam, Rows());
    SetPlayTime(1000);
    events->OnMapReady();
    ASSERT_EQ(graves->GetGraveCount(), 3);
    EventGraveCtrl::EventGrave* grave = graves->FindGrave(10);
    ASSERT_NE(grave, nullptr);
    EXPECT_EQ(grave->GetRowWord3(), 7);
    EXPECT_FALSE(grave->IsReady()) << "its flag is off";

    ASSERT_TRUE(SetEventFlag(kFlagA, true));
    EXPECT_EQ(GetEventValue(30), 1000);
    SetPlayTime(1060);
    EXPECT_FALSE(grave->IsReady()) << "60 s is not more than 60";
    SetPlayTime(1061);
    EXPECT_TRUE(grave->IsReady());

    ASSERT_TRUE(SetEventFlag(kFlagA, false));
    EXPECT_EQ(GetEventValue(30), 0);
    EXPECT_FALSE(grave->IsFlagOn());
    EXPECT_FALSE(grave->IsReady());
    SetPlayTime(2000);
    ASSERT_TRUE(SetEventFlag(kFlagA, true));
    EXPECT_EQ(GetEventValue(30), 2000) << "the time of the new start";
}

TEST_F(GraveTest, AFlagAlreadyOnAtMapStartCountsAsOnWithoutStoringATime) {
    Deliver(EventManager::kNpcInfoParam, Rows());
    ASSERT_TRUE(SetEventFlag(kFlagB, true));
    ASSERT_TRUE(SetEventValue(31, 40));
    SetPlayTime(45);
    events->OnMapReady();
    EventGraveCtrl::EventGrave* grave = graves->FindGrave(20);
    ASSERT_NE(grave, nullptr);
    EXPECT_TRUE(grave->IsFlagOn());
    EXPECT_EQ(GetEventValue(31), 40);
    EXPECT_FALSE(grave->IsReady());
    SetPlayTime(46);
    EXPECT_TRUE(grave->IsReady());
    // The difference is taken in 32 bits and compared signed: a stored time ahead is not ready.
    ASSERT_TRUE(SetEventValue(31, 0x7FFFFFF0));
    SetPlayTime(100);
    EXPECT_FALSE(grave->IsReady());
}

TEST_F(GraveTest, GravesAreFoundByRowIdAndGoBeforeTheMapIsLeft) {
    Deliver(EventManager::kNpcInfoParam, Rows());
    events->OnMapReady();
    events->OnMapReady();  // built anew, not twice
    EXPECT_EQ(graves->GetGraveCount(), 3);
    EXPECT_NE(graves->FindGrave(30), nullptr);
    for (zk_uint32 absent : {0u, 15u, 31u})
        EXPECT_EQ(graves->FindGrave(absent), nullptr) << absent;

    events->OnMapClosing();
    EXPECT_EQ(graves->GetGraveCount(), 0);
    EXPECT_EQ(graves->FindGrave(10), nullptr);
    SetPlayTime(77);
    ASSERT_TRUE(SetEventFlag(kFlagA, true));
    EXPECT_EQ(GetEventValue(30), 0) << "no grave watches the flag any more";
}

TEST_F(GraveTest, AGuestBuildsNoGraves) {
    ZKTest::ParamTableDescription description;
    description.rows = Rows();
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    const ParamTable table(image.data(), image.size());
    graves->Create(table);
    ASSERT_EQ(graves->GetGraveCount(), 3);
    graves->Destroy();

    BecomeGuest();
    graves = events->GetGraveCtrl();
    ASSERT_NE(graves, nullptr);
    graves->Create(table);
    EXPECT_EQ(graves->GetGraveCount(), 0);
}

}  // namespace EventGraveCtrlTest
