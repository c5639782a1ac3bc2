// The navigation group sets: entering by distance, staying within the far radius, losing a node
// that is no longer reported, and the masks the nodes open.
#include "Title/Source/Game/Map/Navigation/MapAreaVisibilityGroups.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace MapAreaVisibilityGroupsTest {

// Node n's navigation-mesh part lies in area n / 100 and opens group n % 100.
class NodeParts : public MapNaviGroupSource {
public:
    bool FindNodeGroups(zk_int32 nodeId, zk_int32& areaIndex, MapGroupMask& groups) const override {
        if (nodeId < 0 || nodeId >= 9900) return false;
        areaIndex = nodeId / 100;
        groups = MapGroupMask::Bit(nodeId % 100);
        return true;
    }
};

class GroupSetTest : public ::testing::Test {
protected:
    // One update: the search's last results re-added, then the set advanced.
    void Step(const std::map<zk_int32, zk_float32>& reported, zk_float32 frame) {
        for (const auto& [id, distance] : reported) set.AddNode(id, &entry, distance);
        set.Advance(frame, &parts);
    }
    zk_int32 StateOf(zk_int32 id) const {
        const MapNaviGroupNode* node = set.FindNode(id);
        return node != nullptr ? node->state : 0;
    }
    MapNaviGroupSet set{ZKKR::GetDefaultHeap()};
    NodeParts parts;
    int entry = 0;
};

TEST_F(GroupSetTest, ANodeEntersAfterADelayThatShrinksWithItsDistance) {
    // At distance 0 the timer starts at the full enter delay: in at the first advance.
    Step({{105, 0.0f}, {210, 25.0f}}, 0.0f);
    EXPECT_EQ(StateOf(105), MapNaviGroupNode::kIn);
    EXPECT_EQ(StateOf(210), MapNaviGroupNode::kEntering);
    EXPECT_TRUE(set.GetMask(1).Meets(MapGroupMask::Bit(5)));
    // Entering nodes open nothing yet.
    EXPECT_TRUE(set.GetMask(2).IsZero());
    // At the near radius it takes the whole 0.2 s.
    Step({{105, 0.0f}, {210, 25.0f}}, 0.1f);
    EXPECT_EQ(StateOf(210), MapNaviGroupNode::kEntering);
    Step({{105, 0.0f}, {210, 25.0f}}, 0.1f);
    EXPECT_EQ(StateOf(210), MapNaviGroupNode::kIn);
    EXPECT_TRUE(set.GetMask(2).Meets(MapGroupMask::Bit(10)));
    EXPECT_EQ(set.GetMask(-1), MapGroupMask());
    EXPECT_EQ(set.GetMask(42), MapGroupMask());
}

TEST_F(GroupSetTest, BetweenTheRadiiNewNodesStayOutAndKnownOnesStayIn) {
    Step({{300, 27.0f}, {301, 30.5f}}, 0.0f);
    EXPECT_EQ(set.GetNodeCount(), 0);
    Step({{302, 0.0f}}, 0.0f);
    ASSERT_EQ(StateOf(302), MapNaviGroupNode::kIn);
    for (int i = 0; i < 20; ++i) Step({{302, 29.0f}}, 0.5f);
    EXPECT_EQ(StateOf(302), MapNaviGroupNode::kIn);
    // Beyond the far radius the report is ignored, so the node starts leaving.
    Step({{302, 31.0f}}, 0.0f);
    EXPECT_EQ(set.GetNodeCount(), 1);
    EXPECT_EQ(set.GetHead()->state, MapNaviGroupNode::kLeaving);
}

TEST_F(GroupSetTest, ANodeNoLongerReportedStopsOpeningAtOnceAndLeavesAfterTheDelay) {
    Step({{404, 0.0f}}, 0.0f);
    ASSERT_TRUE(set.GetMask(4).Meets(MapGroupMask::Bit(4)));
    Step({}, 0.0f);  // not reported: the id is lost this update
    ASSERT_EQ(set.GetNodeCount(), 1);
    EXPECT_EQ(set.GetHead()->nodeId, -1);
    EXPECT_EQ(set.GetHead()->state, MapNaviGroupNode::kLeaving);
    EXPECT_TRUE(set.GetMask(4).IsZero());
    Step({}, 1.2f);
    EXPECT_EQ(set.GetNodeCount(), 1);
    Step({}, 0.2f);
    EXPECT_EQ(set.GetNodeCount(), 0);
    // An entering node not reported again is dropped at once.
    Step({{500, 20.0f}}, 0.0f);
    Step({}, 0.0f);
    EXPECT_EQ(set.GetNodeCount(), 0);
}

// Two reports taking turns, as while the player walks over a border: every turn the other report's
// nodes come in anew and the last turn's lose their ids and leave, so the set holds many more
// nodes than either report (the array they live in grows and is compacted every update).
TEST_F(GroupSetTest, ReportsTakingTurnsLeaveLostNodesBehindThatNoReportFinds) {
    std::map<zk_int32, zk_float32> reports[2];
    for (zk_int32 i = 0; i < 40; ++i) {
        reports[0][100 + i] = 0.0f;
        reports[1][200 + i] = 0.0f;
    }
    constexpr zk_float32 kFrame = 0.1f;
    for (zk_int32 turn = 0; turn < 30; ++turn) {
        const auto& report = reports[turn % 2];
        Step(report, kFrame);
        // Every turn leaves 40 nodes behind that stay for the leave delay (1.3 s: 13 or 14 turns).
        const zk_int32 lost = set.GetNodeCount() - 40;
        ASSERT_EQ(lost % 40, 0) << "turn " << turn;
        ASSERT_LE(lost, 40 * 14) << "turn " << turn;
        ASSERT_GE(lost, 40 * std::min(turn, 13)) << "turn " << turn;
        // The head is the last node added; the nodes with an id are the report's, newest first.
        std::vector<zk_int32> withId;
        for (const MapNaviGroupNode* node = set.GetFirstWithId(); node != nullptr; node = node->nextWithId)
            withId.push_back(node->nodeId);
        std::vector<zk_int32> expected;
        for (auto it = report.rbegin(); it != report.rend(); ++it) expected.push_back(it->first);
        ASSERT_EQ(withId, expected) << "turn " << turn;
        zk_int32 walked = 0;
        for (const MapNaviGroupNode* node = set.GetHead(); node != nullptr; node = node->next, ++walked) {
            ASSERT_EQ(node->state, walked < 40 ? MapNaviGroupNode::kIn : MapNaviGroupNode::kLeaving);
            if (walked < 40) ASSERT_EQ(node->nodeId, expected[static_cast<size_t>(walked)]);
            if (walked >= 40) ASSERT_EQ(node->nodeId, -1);
        }
        ASSERT_EQ(walked, set.GetNodeCount());
        // Only the report's own nodes open groups: area 1 on even turns, area 2 on odd ones.
        EXPECT_FALSE(set.GetMask(1 + turn % 2).IsZero());
        EXPECT_TRUE(set.GetMask(2 - turn % 2).IsZero());
    }
    EXPECT_GE(set.GetCapacity(), 40 * 14);
    // With no report every node leaves once the delay is over, and the room the burst took is
    // given back.
    for (zk_int32 i = 0; i < 15; ++i) Step({}, kFrame);
    Step({}, kFrame);
    Step({}, kFrame);
    EXPECT_LE(set.GetCapacity(), 32);
    EXPECT_EQ(set.GetNodeCount(), 0);
    EXPECT_EQ(set.GetHead(), nullptr);
    EXPECT_EQ(set.GetFirstWithId(), nullptr);
}

TEST_F(GroupSetTest, NoEntryNoNodeAndTheNearRadiusStaysBelowTheFar) {
    set.AddNode(600, nullptr, 0.0f);
    EXPECT_EQ(set.GetNodeCount(), 0);
    set.nearRadius = 40.0f;
    set.Advance(0.0f, &parts);
    EXPECT_EQ(set.nearRadius, 29.0f);
}

TEST(GroupMask, BitsMeetAndCombine) {
    MapGroupMask mask = MapGroupMask::Bit(0);
    mask |= MapGroupMask::Bit(127);
    EXPECT_EQ(mask.words[0], 1u);
    EXPECT_EQ(mask.words[3], 0x80000000u);
    EXPECT_TRUE(mask.Meets(MapGroupMask::Bit(127)));
    EXPECT_FALSE(mask.Meets(MapGroupMask::Bit(64)));
    EXPECT_TRUE(MapGroupMask::Bit(128).IsZero());
    EXPECT_TRUE(MapGroupMask::Bit(-1).IsZero());
    EXPECT_FALSE(MapGroupMask().Meets(MapGroupMask::All()));
}

}  // namespace MapAreaVisibilityGroupsTest
