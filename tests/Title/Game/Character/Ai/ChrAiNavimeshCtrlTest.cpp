// The path follower on a generated two-part grid: capability bits from the options, route requests
// (missing ends, a goal the agent may not enter, the same request repeated), the navigator started
// on a finished plan, goal points clamped onto their triangle, and the reach and climbing tests.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"

namespace ChrAiNavimeshCtrlTest {

// Two parts of 4 x 4 unit cells along x joined by a gate at x = 4; the follower has its planner and
// navigator but no AI (it stands where the test puts it).
struct Follower : NvNavigationTesting::TestSystem {
    explicit Follower(zk_uint32 flags = 7) {
        ZKTest::NgpGridOptions options;
        options.area = 1;
        options.partsX = 2;
        options.cellsX = 4;
        options.cellsZ = 4;
        options.flags = flags;
        data = NvNaviGraphData::Create(GetSystemHeapAllocator());
        data->AddRef();
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
        EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        EXPECT_TRUE(world().AddGraphData(data));
        EXPECT_TRUE(ctrl.Initialize(nullptr));
        ctrl.graphWorld = &world();
        ctrl.planner = navigation.CreateEntity<NvRoutePlanner>(16);
        ctrl.navigator = navigation.CreateEntity<NvRouteNavigator>(16);
    }
    ~Follower() {
        navigation.ReleaseEntity(ctrl.planner);
        navigation.ReleaseEntity(ctrl.navigator);
        ctrl.planner = nullptr;
        ctrl.navigator = nullptr;
        navigation.Update(1.0f);
        world().Shutdown();
        data->Unref();
    }
    zk_int32 Triangle(zk_int32 part, zk_int32 index) const {
        return NvMakeTriangleId(data->GetPart(part)->GetPartKey(), index);
    }
    void Plan() {
        for (zk_int32 frame = 0; frame < 8 && !ctrl.planner->IsFinished(); ++frame) navigation.Update(1.0f);
    }
    NvNaviGraphData* data = nullptr;
    ChrAiNavimeshCtrl ctrl;
};

TEST(ChrAiNavimeshCtrl, CapabilityBitsAreTheClassIndexPlusTheBitsOfTheOptionsSet) {
    ChrAiNavimeshCtrl ctrl;
    EXPECT_EQ(ctrl.options[ChrAiNavimeshCtrl::kOptionSizeAwareEdges], 1);
    ASSERT_TRUE(ctrl.Initialize(nullptr));
    // Without a game the registration waits the shortest delay.
    EXPECT_GE(ctrl.registerDelay, 60);
    EXPECT_LE(ctrl.registerDelay, 120);
    struct Case {
        zk_int32 sizeClass;
        zk_int32 option;  // -1: none beside 2, 4 and 8
        zk_uint32 bits;
    };
    const Case cases[] = {
        {6, -1, 0xA5}, {8, -1, 0xA0}, {2, -1, 0xA1}, {1, -1, 0xA0},
        {6, ChrAiNavimeshCtrl::kOptionLadders, 0x3A5}, {6, ChrAiNavimeshCtrl::kOptionDoors, 0xE5},
        {6, ChrAiNavimeshCtrl::kOptionCrossings, 0x4A5}, {6, ChrAiNavimeshCtrl::kOptionGimmick, 0xAD},
    };
    for (const Case& c : cases) {
        ChrAiNavimeshCtrl each;
        ASSERT_TRUE(each.Initialize(nullptr));
        each.classIndex = GetNaviTypeCode(c.sizeClass);
        if (c.option >= 0) each.options[c.option] = 1;
        EXPECT_EQ(each.GetCapabilityBits(), c.bits) << c.sizeClass << " " << c.option;
    }
}

TEST(ChrAiNavimeshCtrl, TheLogicRowsBytes51To53SwitchDoorsLaddersAndCrossingsOn) {
    struct Case {
        zk_int32 byte;  // -1: none set
        zk_uint32 bits;
    };
    // Size class 6 (class index 5), options 2 and 4 always on.
    const Case cases[] = {{-1, 0xA5}, {52, 0x3A5}, {51, 0xE5}, {53, 0x4A5}};
    for (const Case& c : cases) {
        ZKTest::ChrAiTestCharacter character;
        std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
        if (c.byte >= 0) row[static_cast<zk_size_t>(c.byte)] = 1;
        ChrAi ai{nullptr};
        ai.character = &character;
        ai.comParam = row.data();
        ChrAiNavimeshCtrl ctrl;
        ctrl.classIndex = GetNaviTypeCode(6);
        ASSERT_TRUE(ctrl.Initialize(&ai));
        EXPECT_EQ(ctrl.owner, &ai);
        EXPECT_EQ(ctrl.GetCapabilityBits(), c.bits) << c.byte;
        EXPECT_EQ(ctrl.registeredBits, c.bits) << c.byte;
        ai.comParam = nullptr;
    }
}

TEST(ChrAiNavimeshCtrl, TheProfileIsRegisteredOnceTheDelayHasRunOut) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    // Without a game's generator the delay is the shortest, 60 updates.
    ASSERT_EQ(ctrl.registerDelay, 60);
    const zk_int32 key = static_cast<zk_int32>(ctrl.registeredBits & 0x7F7u);
    for (zk_int32 i = 0; i < 59; ++i) ctrl.Update(0.016f);
    EXPECT_EQ(ctrl.profileRegistered, 0);
    EXPECT_EQ(follower.world().GetProfileRegistrations(key), 0);
    ctrl.Update(0.016f);
    EXPECT_EQ(ctrl.profileRegistered, 1);
    EXPECT_EQ(follower.world().GetProfileRegistrations(key), 1);
    ctrl.Update(0.016f);
    EXPECT_EQ(follower.world().GetProfileRegistrations(key), 1);
}

TEST(ChrAiNavimeshCtrl, AnOptionChangedBeforeTheProfileIsRegisteredIsTheOneRegistered) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    const zk_uint32 before = ctrl.registeredBits;
    ctrl.SetOption(5, true);
    ctrl.RefreshAreaCosts();
    const zk_uint32 after = ctrl.GetCapabilityBits();
    ASSERT_NE(after & 0x7F7u, before & 0x7F7u);
    for (zk_int32 i = 0; i < 60; ++i) ctrl.Update(0.016f);
    ASSERT_EQ(ctrl.profileRegistered, 1);
    EXPECT_EQ(ctrl.registeredBits, after);
    EXPECT_EQ(follower.world().GetProfileRegistrations(static_cast<zk_int32>(after & 0x7F7u)), 1);
    EXPECT_EQ(follower.world().GetProfileRegistrations(static_cast<zk_int32>(before & 0x7F7u)), 0);
}

TEST(ChrAiNavimeshCtrl, ARequestWithoutStartOrGoalHasNoRoute) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    EXPECT_FALSE(ctrl.RequestRoute(-1, follower.Triangle(1, 3), 200.0f));
    EXPECT_EQ(ctrl.noRoute, 1);
    EXPECT_TRUE(ctrl.HasFailed());
    EXPECT_FALSE(ctrl.IsSearching());
    EXPECT_FALSE(ctrl.RequestRoute(follower.Triangle(0, 3), -1, 200.0f));
    EXPECT_TRUE(ctrl.HasFailed());
}

TEST(ChrAiNavimeshCtrl, AFinishedPlanStartsTheNavigatorAndARepeatedRequestRestartsItAtMostEveryHalfSecond) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    const zk_int32 start = follower.Triangle(0, 2);
    const zk_int32 goal = follower.Triangle(1, 29);
    ctrl.position = follower.data->GetPart(0)->GetTriangleCentroid(2);
    ctrl.goalPoint = follower.data->GetPart(1)->GetTriangleCentroid(29);
    ASSERT_TRUE(ctrl.RequestRoute(start, goal, 200.0f));
    EXPECT_TRUE(ctrl.IsSearching());
    EXPECT_EQ(ctrl.lastBits, ctrl.GetCapabilityBits());
    follower.Plan();
    ASSERT_TRUE(ctrl.planner->IsFinished());
    ASSERT_FALSE(ctrl.planner->IsFailed());
    EXPECT_FALSE(ctrl.IsRouteReady());
    // The first move target after the plan starts the navigator.
    ctrl.GetMoveTarget();
    EXPECT_EQ(ctrl.following, 1);
    EXPECT_TRUE(ctrl.IsRouteReady());
    EXPECT_FALSE(ctrl.HasArrived());
    EXPECT_NE(ctrl.navigator->GetStateBits() & NvRouteNavigator::kRouteActive, 0u);

    // The same request restarts the navigator once the replan time has run out, then waits half a
    // second before the next restart.
    ASSERT_TRUE(ctrl.RequestRoute(start, goal, 200.0f));
    EXPECT_EQ(ctrl.replanTime, 0.0f);
    ctrl.Update(0.1f);
    ASSERT_TRUE(ctrl.RequestRoute(start, goal, 200.0f));
    EXPECT_EQ(ctrl.replanTime, ChrAiNavimeshCtrl::kReplanSeconds);
    ctrl.Update(0.3f);
    ASSERT_TRUE(ctrl.RequestRoute(start, goal, 200.0f));
    EXPECT_FLOAT_EQ(ctrl.replanTime, 0.2f);
    ctrl.Update(0.3f);
    ASSERT_TRUE(ctrl.RequestRoute(start, goal, 200.0f));
    EXPECT_EQ(ctrl.replanTime, ChrAiNavimeshCtrl::kReplanSeconds);
    EXPECT_EQ(ctrl.following, 1);
    EXPECT_TRUE(ctrl.planner->IsFinished());

    // Another goal starts a new search.
    ASSERT_TRUE(ctrl.RequestRoute(start, follower.Triangle(1, 0), 200.0f));
    EXPECT_EQ(ctrl.following, 0);
    EXPECT_EQ(ctrl.lastGoal, follower.Triangle(1, 0));
}

TEST(ChrAiNavimeshCtrl, AnAisPathRequestIsActiveWhileItsFollowerSearches) {
    Follower follower;
    ChrAi ai{nullptr};
    ChrAiNavimeshCtrl& ctrl = ai.GetNavimeshCtrl();
    EXPECT_FALSE(ai.IsPathRequestActive());
    ctrl.graphWorld = &follower.world();
    ctrl.planner = follower.ctrl.planner;
    ctrl.navigator = follower.ctrl.navigator;
    ASSERT_TRUE(ctrl.RequestRoute(follower.Triangle(0, 2), follower.Triangle(1, 29), 200.0f));
    EXPECT_TRUE(ai.IsPathRequestActive());
    follower.Plan();
    EXPECT_FALSE(ai.IsPathRequestActive());
    // The follower fixture hands the entities back.
    ctrl.planner = nullptr;
    ctrl.navigator = nullptr;
}

TEST(ChrAiNavimeshCtrl, AGoalTriangleTheAgentMayNotEnterFailsWithoutASearch) {
    // Every triangle admits classes below 3; the agent is of class index 5.
    Follower follower(3);
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    ctrl.classIndex = 5;
    ASSERT_TRUE(ctrl.RequestRoute(follower.Triangle(0, 2), follower.Triangle(1, 3), 200.0f));
    EXPECT_TRUE(ctrl.planner->IsFinished());
    EXPECT_TRUE(ctrl.HasFailed());
    EXPECT_EQ(ctrl.planner->GetCapabilityBits(), 5u | 0x7F8u);
    EXPECT_EQ(ctrl.planner->GetMaxCost(), 200.0f);
    follower.navigation.Update(1.0f);
    EXPECT_EQ(follower.tasks().GetQueuedCount(), 0);
    EXPECT_TRUE(ctrl.HasFailed());
}

TEST(ChrAiNavimeshCtrl, GoalPointsOffTheirTriangleMoveToTheNearestEdgeTiesToTheLaterEdge) {
    // Corner at the origin, edges along x and z.
    const Triangle3 triangle{Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{2.0f, 0.0f, 0.0f, 0.0f},
                             Vector4{0.0f, 0.0f, 2.0f, 0.0f}};
    struct Case {
        Vector4 point;
        Vector4 expected;
    };
    const Case cases[] = {
        // Above and below the triangle: unchanged.
        {{0.5f, 5.0f, 0.5f, 1.0f}, {0.5f, 5.0f, 0.5f, 1.0f}},
        {{0.5f, -9.0f, 0.5f, 1.0f}, {0.5f, -9.0f, 0.5f, 1.0f}},
        // Beyond the first, the second and the third edge.
        {{1.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {{-1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{2.0f, 0.0f, 2.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}},
        // Equally near the first two edges (their shared corner): the second edge's point.
        {{-1.0f, 0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Vector4 moved = ChrAiNavimeshCtrl::ClampOntoTriangle(triangle, c.point);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-5f) << c.point.x << " " << c.point.z;
        EXPECT_NEAR(moved.y, c.expected.y, 1e-5f) << c.point.x << " " << c.point.z;
        EXPECT_NEAR(moved.z, c.expected.z, 1e-5f) << c.point.x << " " << c.point.z;
    }
}

TEST(ChrAiNavimeshCtrl, APointAheadOnTheKnownTriangleIsReachableWithoutASearch) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    // Cell (1, 1)'s first triangle.
    const zk_int32 index = 2 * (1 * 4 + 1);
    ctrl.position = follower.data->GetPart(0)->GetTriangleCentroid(index);
    ctrl.BuildEdgeInfo(follower.Triangle(0, index));
    ASSERT_EQ(ctrl.edgesValid, 1);
    const Vector4 east{1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(ctrl.CanReachPointAhead(east, 0.0f));
    EXPECT_TRUE(ctrl.CanReachPointAhead(east, 0.01f));
    // Off the known triangle without a current triangle (no AI to stand on one): not reachable.
    EXPECT_FALSE(ctrl.CanReachPointAhead(east, 3.0f));
    // No target without an AI; no graph world, no answer.
    EXPECT_FALSE(ctrl.IsTargetReachable());
    ctrl.graphWorld = nullptr;
    EXPECT_FALSE(ctrl.CanReachPointAhead(east, 0.01f));
}

TEST(ChrAiNavimeshCtrl, WithoutARouteOrAClimbingStateThereIsNoClimbingDecision) {
    Follower follower;
    EXPECT_FALSE(follower.ctrl.ShouldDescend());
    EXPECT_FALSE(follower.ctrl.ShouldAscend());
}

TEST(ChrAiNavimeshCtrl, TheExitPointLeavesTheTriangleTowardsTheMoveTargetAndIsKeptByTriangle) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    const NvNaviGraphParts& part = *follower.data->GetPart(0);
    // Without a triangle under the character: its position.
    ctrl.position = Vector4{3.5f, 0.0f, 1.5f, 1.0f};
    EXPECT_EQ(ctrl.GetExitPoint().x, 3.5f);
    EXPECT_EQ(ctrl.SelectGoal(0, true), -1);
    zk_int32 throughGate = 0;
    // The two triangles of cell (3, 1), beside the gate border x = 4; the move target lies east.
    for (zk_int32 index : {14, 15}) {
        ChrAiNavimeshCtrl each;
        each.graphWorld = &follower.world();
        each.triangleFresh = 1;
        each.currentTriangle = each.usedTriangle = follower.Triangle(0, index);
        each.lastMoveTarget = Vector4{3.9f, 0.0f, 1.5f, 1.0f};
        const Vector4 centroid = part.GetTriangleCentroid(index);
        EXPECT_EQ(each.GetCurrentTriangleCentre().x, centroid.x);
        const Vector4 exit = each.GetExitPoint();
        EXPECT_GT(exit.x, centroid.x) << index;
        if (exit.x > 4.0f) {
            // Through the gate edge: half a unit past its midpoint.
            ++throughGate;
            EXPECT_NEAR(exit.z, 1.5f, 0.5f);
        }
        // Kept while the triangle stays, wherever the move target goes.
        each.lastMoveTarget = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ(each.GetExitPoint().x, exit.x) << index;
        // No active route: the after-next point is the character's position.
        EXPECT_EQ(each.GetAfterNextPoint().x, each.position.x);
    }
    EXPECT_GE(throughGate, 1);
}

TEST(ChrAiNavimeshCtrl, OnARealNavigationSystemTheScriptsRouteNamesAnswerFromTheFollower) {
    Follower follower;
    ChrAiNavimeshCtrl& ctrl = follower.ctrl;
    ASSERT_TRUE(ctrl.IsFollowing());
    // Cell (0, 1): its west edge is the outer border x = 0.
    const zk_int32 index = 2 * (1 * 4 + 0);
    ctrl.position = follower.data->GetPart(0)->GetTriangleCentroid(index);
    ctrl.BuildEdgeInfo(follower.Triangle(0, index));
    const Vector4 west{-1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ctrl.CanMoveStraight(west, 2.0f));
    EXPECT_TRUE(ctrl.CanMoveStraight(west, 0.05f));
    EXPECT_TRUE(ctrl.CanReachPointAhead(west, 0.05f));

    // Out of the current part: the planner's escape.
    ctrl.triangleFresh = 1;
    ctrl.currentTriangle = ctrl.usedTriangle = follower.Triangle(0, index);
    ctrl.Escape();
    EXPECT_NE(ctrl.planner->GetRequestBits() & NvRoutePlanner::kRequestEscape, 0u);

    // A waypoint with no triangle near it (no AI to give the area): no route, so none under way.
    ctrl.MoveToPoint(Vector4{2.0f, 0.0f, 2.0f, 1.0f});
    EXPECT_EQ(ctrl.noRoute, 1);
    EXPECT_FALSE(ctrl.IsRouteUnderWay());
    EXPECT_TRUE(ctrl.IsRouteOver());
    EXPECT_FALSE(ctrl.IsRouteReady());

    // A route inside the triangle: under way, steering to its goal point.
    ctrl.goalPoint = Vector4{0.5f, 0.0f, 1.5f, 1.0f};
    ASSERT_TRUE(ctrl.RequestRoute(ctrl.currentTriangle, ctrl.currentTriangle, 200.0f));
    EXPECT_TRUE(ctrl.IsRouteActive());
    follower.Plan();
    const Vector4 target = ctrl.GetMoveTarget();
    EXPECT_TRUE(ctrl.IsRouteReady());
    EXPECT_EQ(target.x, 0.5f);
    EXPECT_EQ(target.z, 1.5f);
}

}  // namespace ChrAiNavimeshCtrlTest
