// The menus' two fixed warps: the records each hands on, the arrival set on the event manager
// and the map change the game manager takes; without a game nothing is asked.
#include "Title/Source/Game/FrontEnd/FeFixedWarp.h"

#include <gtest/gtest.h>

#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FeFixedWarpTest {

// One destination as the test expects it. The first fields belong to the map change, and arrival
// is the separate record for the event manager.
struct Case {
    zk_int32 index;
    zk_int32 kind;
    zk_int32 mapId;
    zk_int32 pointId;
    EventMapEntry arrival;
};

// The two records express the place differently. Destination 0 has placement kind 2 and arrival
// mode 2 with no point; destination 1 has kind 3 and mode 0, and carries point 4650 in both.
const Case kCases[] = {
    {0, 2, MapWorldHooks::MakeMapId(10, 2, 0, 0), 0, {MapWorldHooks::MakeMapId(10, 2, 0, 0), 2, 0}},
    {1, 3, MapWorldHooks::MakeMapId(10, 4, 0, 0), 4650, {MapWorldHooks::MakeMapId(10, 4, 0, 0), 0, 4650}},
};

TEST(FeFixedWarp, EachDestinationHasItsMapChangeAndItsArrival) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        MapEntryRequest destination;
        EventMapEntry arrival;
        ASSERT_TRUE(GetFixedWarpRecords(c.index, destination, arrival));
        EXPECT_EQ(destination.placementKind, c.kind);
        EXPECT_EQ(destination.transitionType, 6);
        EXPECT_EQ(destination.mapId, c.mapId);
        EXPECT_EQ(destination.cameraMode, -1);
        EXPECT_EQ(destination.cutSceneId, 0);
        EXPECT_EQ(destination.areaByte, 3);
        // The point id is compared only for kind 3, the kind that is placed by a point.
        if (c.kind == 3) EXPECT_EQ(destination.GetPointId(), c.pointId);
        EXPECT_EQ(arrival.mapId, c.arrival.mapId);
        EXPECT_EQ(arrival.mode, c.arrival.mode);
        EXPECT_EQ(arrival.value, c.arrival.value);
    }
    MapEntryRequest destination;
    EventMapEntry arrival;
    // Only 0 and 1 are destinations, so the index is tried just beyond both ends.
    EXPECT_FALSE(GetFixedWarpRecords(2, destination, arrival));
    EXPECT_FALSE(GetFixedWarpRecords(-1, destination, arrival));

    // The event manager starts from destination 0's arrival.
    EventMapEntry record{1, 1, 1};
    // The record starts as 1, 1, 1, so a field left unwritten would fail the checks below.
    MakeDefaultArrivalRecord(record);
    EXPECT_EQ(record.mapId, kCases[0].arrival.mapId);
    EXPECT_EQ(record.mode, 2);
    EXPECT_EQ(record.value, 0);
}

TEST(FeFixedWarp, WithoutAGameNothingIsAsked) { EXPECT_FALSE(WarpToFixedDestination(0)); }

class FeFixedWarpInPlayTest : public GameTestSupport::GameTest {
protected:
    // The modules are registered before the game starts, and the state is set to in game last,
    // once the event manager is there.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        events = ZKTest::OpenEventFlags();
        ASSERT_NE(events, nullptr);
        game->SetState(kGameStateInGame);
    }
    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
};

TEST_F(FeFixedWarpInPlayTest, TheWarpSetsTheArrivalAndChangesTheMap) {
    // Known before the warp, so the change to destination 1 below must come from the call.
    EXPECT_EQ(events->GetMapEntry().mapId, kCases[0].arrival.mapId) << "the default arrival";
    ASSERT_TRUE(WarpToFixedDestination(1));
    EXPECT_EQ(events->GetMapEntry().mapId, kCases[1].arrival.mapId);
    EXPECT_EQ(events->GetMapEntry().mode, 0);
    EXPECT_EQ(events->GetMapEntry().value, 4650);
    EXPECT_EQ(game->GetStartRecord().transitionType, 6);
    EXPECT_EQ(game->GetStartRecord().mapId, kCases[1].mapId);
    EXPECT_EQ(game->GetStartRecord().GetPointId(), 4650);
    // False speaks only for the map change. The arrival has already been replaced, so its mode
    // goes from 0 to 2 although the warp was refused.
    EXPECT_FALSE(WarpToFixedDestination(0)) << "a change is pending";
    EXPECT_EQ(events->GetMapEntry().mode, 2) << "the arrival is handed on before the change is asked for";
}

}  // namespace FeFixedWarpTest
