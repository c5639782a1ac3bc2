// The navigation group tracker over a scripted navigation: results taken when a search reports
// done (a failed one keeps the last), searches back to back from the start node, the start node
// looked up from the player's mesh, the reported nodes re-added every update, and the core masks.
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedNaviGroupSearch.h"

namespace MapNaviGroupTrackerTest {

constexpr Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Node n lies in area n / 100 and opens group n % 100.
        for (zk_int32 id : {105, 106, 107, 210, 211}) navigation.AddNode(id, id / 100, id % 100);
        tracker.StartSearch();
    }
    zk_int32 StateIn(const MapNaviGroupSet& set, zk_int32 id) const {
        const MapNaviGroupNode* node = set.FindNode(id);
        return node != nullptr ? node->state : 0;
    }

    ZKTest::ScriptedNaviGroupNavigation navigation;
    MapNaviGroupTracker tracker{ZKKR::GetDefaultHeap(), &navigation};
};

TEST_F(TrackerTest, SearchesRunBackToBackAndTheirNodesEnterBothSets) {
    ZKTest::ScriptedNaviGroupSearch* search = navigation.Search();
    ASSERT_NE(search, nullptr);
    // Without a start node nothing is searched.
    EXPECT_FALSE(tracker.Update(0.0f));
    EXPECT_TRUE(search->requests.empty());

    tracker.SetPosition(kOrigin, 42);
    EXPECT_FALSE(tracker.Update(0.0f));
    ASSERT_EQ(search->requests.size(), 1u);
    EXPECT_EQ(search->requests[0].startNode, 42);
    EXPECT_EQ(search->requests[0].radius, 30.0f);
    // Still running: no new request.
    EXPECT_FALSE(tracker.Update(0.0f));
    EXPECT_EQ(search->requests.size(), 1u);

    // The result arrives; a repeated id keeps its first distance, and the next search starts in
    // the same update.
    search->Finish({{105, 0.0f}, {210, 25.0f}, {105, 4.0f}, {999, 1.0f}});
    EXPECT_TRUE(tracker.Update(0.0f));
    EXPECT_EQ(search->requests.size(), 2u);
    EXPECT_TRUE(tracker.IsSearchInFlight());
    ASSERT_EQ(tracker.GetReportedNodes().size(), 3u);
    EXPECT_EQ(tracker.GetReportedNodes().at(105), 0.0f);
    // At distance 0 a node is in at once; at the near radius it is still entering; a node
    // without an entry in the world joins no set.
    EXPECT_EQ(StateIn(tracker.GetNearSet(), 105), MapNaviGroupNode::kIn);
    EXPECT_EQ(StateIn(tracker.GetFarSet(), 105), MapNaviGroupNode::kIn);
    EXPECT_EQ(StateIn(tracker.GetNearSet(), 210), MapNaviGroupNode::kEntering);
    EXPECT_EQ(StateIn(tracker.GetNearSet(), 999), 0);
    EXPECT_EQ(tracker.GetNearSet().GetMask(1), MapGroupMask::Bit(5));

    // Between results the last nodes are re-added: the near-radius node is in after 0.2 s.
    search->Restart();
    EXPECT_FALSE(tracker.Update(0.1f));
    EXPECT_FALSE(tracker.Update(0.1f));
    EXPECT_EQ(StateIn(tracker.GetNearSet(), 210), MapNaviGroupNode::kIn);
    EXPECT_TRUE(tracker.GetFarSet().GetMask(2).Meets(MapGroupMask::Bit(10)));
}

TEST_F(TrackerTest, AFailedSearchKeepsTheLastResultAndADroppedNodeStopsAtOnce) {
    ZKTest::ScriptedNaviGroupSearch* search = navigation.Search();
    tracker.SetPosition(kOrigin, 7);
    tracker.Update(0.0f);
    search->Finish({{105, 0.0f}, {106, 0.0f}});
    tracker.Update(0.0f);
    search->Fail();
    EXPECT_TRUE(tracker.Update(0.0f));
    EXPECT_EQ(tracker.GetReportedNodes().size(), 2u);
    EXPECT_EQ(tracker.GetNearSet().GetMask(1), MapGroupMask::Bit(5) | MapGroupMask::Bit(6));

    // Node 106 is no longer reported: it loses its id and opens nothing from this update on,
    // and leaves the set after the leave delay.
    search->Finish({{105, 0.0f}});
    tracker.Update(0.0f);
    EXPECT_EQ(tracker.GetNearSet().GetMask(1), MapGroupMask::Bit(5));
    EXPECT_EQ(tracker.GetNearSet().GetNodeCount(), 2);
    search->Restart();
    tracker.Update(1.3f);
    EXPECT_EQ(tracker.GetNearSet().GetNodeCount(), 1);
}

TEST_F(TrackerTest, TheCoreMasksHoldTheFarSetsNodesWithinTenUnits) {
    ZKTest::ScriptedNaviGroupSearch* search = navigation.Search();
    tracker.SetPosition(kOrigin, 7);
    tracker.Update(0.0f);
    search->Finish({{105, 10.0f}, {106, 10.5f}, {211, 3.0f}});
    tracker.Update(0.0f);
    EXPECT_EQ(tracker.GetCoreMask(1), MapGroupMask::Bit(5));
    EXPECT_EQ(tracker.GetCoreMask(2), MapGroupMask::Bit(11));
    EXPECT_TRUE(tracker.GetCoreMask(0).IsZero());
    EXPECT_TRUE(tracker.GetCoreMask(42).IsZero());
}

TEST_F(TrackerTest, AMissingStartNodeComesFromThePlayersMeshAndOnlyWithAWorld) {
    navigation.playerMeshArea = 3;
    navigation.nearestNode = 77;
    tracker.SetPosition(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, -1);
    EXPECT_EQ(tracker.GetNavigationIndex(), 77);
    ASSERT_EQ(navigation.nearestQueries.size(), 1u);
    EXPECT_EQ(navigation.nearestQueries[0].areaIndex, 3);
    EXPECT_EQ(navigation.nearestQueries[0].radius, 10.0f);
    EXPECT_EQ(navigation.nearestQueries[0].candidates, 64);
    EXPECT_EQ(tracker.GetPreviousPosition().x, 0.0f);
    EXPECT_EQ(tracker.GetPosition().x, 1.0f);
    // A given index is kept as it is.
    tracker.SetPosition(kOrigin, 12);
    EXPECT_EQ(tracker.GetNavigationIndex(), 12);
    EXPECT_EQ(navigation.nearestQueries.size(), 1u);

    // Without a navigation world nothing is looked up or searched, and the sets stay empty.
    navigation.world = false;
    tracker.SetPosition(kOrigin, -1);
    EXPECT_EQ(tracker.GetNavigationIndex(), -1);
    tracker.SetPosition(kOrigin, 12);
    tracker.Update(0.0f);
    EXPECT_TRUE(navigation.Search()->requests.empty());
    EXPECT_EQ(tracker.GetNearSet().GetNodeCount(), 0);
}

TEST_F(TrackerTest, StartingReplacesTheSearchAndStoppingDestroysIt) {
    tracker.StartSearch();
    EXPECT_EQ(navigation.created, 2);
    EXPECT_EQ(navigation.live.size(), 1u);
    tracker.StopSearch();
    EXPECT_TRUE(navigation.live.empty());
    EXPECT_EQ(tracker.GetSearch(), nullptr);
    // An update with a start node makes a search again.
    tracker.SetPosition(kOrigin, 5);
    tracker.Update(0.0f);
    ASSERT_NE(navigation.Search(), nullptr);
    EXPECT_EQ(navigation.Search()->requests.size(), 1u);
}

}  // namespace MapNaviGroupTrackerTest
