// Route planning and navigation on generated area graphs: the route's cursor walks, the planner's
// single-part, multi-part and escape plans and its immediate failures, and the navigator's
// arrival, refinement and kind tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Navigation/NvRoute.h"
#include "Title/Source/Game/Navigation/NvRouteNavigator.h"
#include "Title/Source/Game/Navigation/NvRoutePlanner.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"

namespace NvRoutePlannerTest {

ZKTest::NgpGridOptions Grid(zk_int32 area, zk_int32 partsX, zk_int32 cells = 4, bool gates = true) {
    ZKTest::NgpGridOptions options;
    options.area = area;
    options.partsX = partsX;
    options.cellsX = cells;
    options.cellsZ = cells;
    options.gates = gates;
    // Each area is moved 100 units along x, so area 1 starts at 100 and area 2 at 200, and grids
    // registered together do not overlap.
    options.origin[0] = static_cast<zk_float32>(area) * 100.0f;
    return options;
}

struct System : NvNavigationTesting::TestSystem {
    // The order matters. Entities are released first, and the update lets the system let go of
    // them while the graph data is still registered. Shutdown then drops the world's references,
    // and the Unref loop ends the test's own. The base class, which holds the navigation system,
    // is destroyed after this body, so it is still usable here.
    ~System() {
        for (NvEntity* entity : entities) navigation.ReleaseEntity(entity);
        navigation.Update(1.0f);
        world().Shutdown();
        for (NvNaviGraphData* data : loaded) data->Unref();
    }
    // The grid goes through the real file format: it is described, written to bytes and loaded
    // from them. The data is loaded before it is added to the world, so the world receives a graph
    // with its parts in place. The returned pointer is borrowed; the reference taken here belongs
    // to the loaded list.
    NvNaviGraphData* Register(const ZKTest::NgpGridOptions& options) {
        NvNaviGraphData* data = NvNaviGraphData::Create(GetSystemHeapAllocator());
        data->AddRef();
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
        EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        loaded.push_back(data);
        EXPECT_TRUE(world().AddGraphData(data));
        return data;
    }
    // The entity is noted for release in the destructor, so a test must not release it itself.
    template <class T>
    T* Create() {
        T* entity = navigation.CreateEntity<T>(16);
        entities.push_back(entity);
        return entity;
    }
    std::vector<NvNaviGraphData*> loaded;
    std::vector<NvEntity*> entities;
};

// Planning across parts takes a few frames: the gate search is issued in one frame and read in the next.
void UpdateUntilFinished(System& system, const NvRoutePlanner& planner) {
    // The limit of 8 frames makes a planner that never finishes show up in the caller's IsFinished
    // or result checks instead of hanging the test run.
    for (zk_int32 frame = 0; frame < 8 && !planner.IsFinished(); ++frame) system.navigation.Update(1.0f);
}

zk_int32 Triangle(const NvNaviGraphData& data, zk_int32 part, zk_int32 index) {
    // The index is not checked against the part, which lets a caller name any triangle number; the
    // id is built from the part's key alone.
    return NvMakeTriangleId(data.GetPart(part)->GetPartKey(), index);
}

// A route of the given point counts per segment (0: a segment without path), ends at x = segment.
NvRoute MakeRoute(const std::vector<zk_int32>& counts) {
    NvRoute route;
    route.Reset(static_cast<zk_int32>(counts.size()));
    for (zk_int32 s = 0; s < route.GetSegmentCount(); ++s) {
        NvRouteSegment& segment = route.GetSegment(s);
        segment.endPosition = Vector4{static_cast<zk_float32>(s), 0.0f, 0.0f, 1.0f};
        const zk_int32 count = counts[static_cast<zk_size_t>(s)];
        for (zk_int32 i = 0; i < count; ++i) {
            segment.nodes.push_back(static_cast<zk_int16>(i));
            // The x value tells segment and entry apart: entry 2 of segment 1 is at 12. The flags
            // carry the entry number, so a wrong lookup shows in either value.
            segment.positions.push_back(Vector4{static_cast<zk_float32>(s * 10 + i), 0.0f, 0.0f, 1.0f});
            segment.flags.push_back(static_cast<zk_uint32>(i));
        }
        segment.count = static_cast<zk_int16>(count);
        // A segment with a count of 0 keeps its state bits clear and has just its end position to
        // offer.
        if (count > 0) segment.stateBits = NvRouteSegment::kPathPresent;
    }
    return route;
}

TEST(NvRoute, CursorsWalkFromTheHighestSegmentDownToTheGoal) {
    // Segment 1 holds three points (stored goal end first), segment 0 none.
    const NvRoute route = MakeRoute({0, 3});
    const zk_int32 start = NvRoute::MakeCursor(1, 0);
    // Point 0 is the last stored entry: 3 - 1 - 0 = 2, hence x = 12 and flags 2. A cursor of kNone
    // reads the same position as the start of the route.
    EXPECT_FLOAT_EQ(route.Position(start).x, 12.0f);
    EXPECT_FLOAT_EQ(route.Position(NvRoute::kNone).x, 12.0f);
    EXPECT_EQ(route.Flags(start), 2u);
    EXPECT_EQ(route.Next(start), NvRoute::MakeCursor(1, 1));
    // Point 2 is entry 0, the last of segment 1, so the walk goes on in the next lower segment at
    // its point 0.
    EXPECT_EQ(route.Next(NvRoute::MakeCursor(1, 2)), NvRoute::MakeCursor(0, 0));
    // A segment without path is one point: its end position, no flags, nothing after it.
    EXPECT_FLOAT_EQ(route.Position(NvRoute::MakeCursor(0, 0)).x, 0.0f);
    EXPECT_EQ(route.Flags(NvRoute::MakeCursor(0, 0)), 0u);
    EXPECT_EQ(route.Next(NvRoute::MakeCursor(0, 0)), NvRoute::kNone);
    EXPECT_EQ(route.Prev(NvRoute::MakeCursor(0, 0)), NvRoute::MakeCursor(1, 2));
    EXPECT_EQ(route.Prev(start), NvRoute::kNone);
    EXPECT_EQ(route.Next(NvRoute::kNone), NvRoute::kNone);
    EXPECT_EQ(route.Prev(NvRoute::kNone), NvRoute::kNone);
    // Prev into a segment without path names its point 0xFFFF, which reads its end position.
    const NvRoute gap = MakeRoute({2, 0});
    // The last point of a segment is count - 1; with a count of 0 that is -1, which 16 bits hold
    // as 0xFFFF. The cursor still names segment 1, whose end position has x = 1.
    EXPECT_EQ(gap.Prev(NvRoute::MakeCursor(0, 0)), NvRoute::MakeCursor(1, 0xFFFF));
    EXPECT_FLOAT_EQ(gap.Position(NvRoute::MakeCursor(1, 0xFFFF)).x, 1.0f);
    // Cursors naming no segment answer none; an empty route reads (0, 0, 0, 1).
    EXPECT_EQ(route.Next(NvRoute::MakeCursor(5, 0)), NvRoute::kNone);
    EXPECT_EQ(route.Flags(NvRoute::MakeCursor(5, 0)), 0u);
    EXPECT_FLOAT_EQ(NvRoute().Position(NvRoute::kNone).w, 1.0f);
}

TEST(NvRoutePlanner, StartAndGoalInOneTriangleRunOneSearchBetweenTwoOfItsEdgeNodes) {
    System system;
    NvNaviGraphData* data = system.Register(Grid(1, 1));
    NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
    const zk_int32 triangle = Triangle(*data, 0, 5);
    planner->RequestPath(triangle, triangle, 0, 3.4028235e38f);
    // One update is enough here, because the search issued in one pass is run before the next pass
    // of the same update reads it.
    system.navigation.Update(1.0f);
    ASSERT_TRUE(planner->IsFinished());
    EXPECT_FALSE(planner->IsFailed());
    ASSERT_EQ(planner->GetRoute().GetSegmentCount(), 1);
    const NvRouteSegment& segment = planner->GetRoute().GetSegment(0);
    const NvNaviGraphTriangle record = data->GetPart(0)->GetTriangleRecord(5);
    std::vector<zk_int32> edges;
    // The edge record holds the node index shifted left by one, so the low bit has to go before an
    // id is built from it.
    for (zk_uint16 edge : record.edge) edges.push_back(NvMakeNodeId(data->GetPart(0)->GetPartKey(), edge >> 1));
    // The test accepts whichever edge nodes of the triangle the planner picks, at either end, and
    // does not fix the choice.
    EXPECT_NE(std::find(edges.begin(), edges.end(), segment.startElement), edges.end());
    EXPECT_NE(std::find(edges.begin(), edges.end(), segment.endElement), edges.end());
    EXPECT_EQ(segment.stateBits, NvRouteSegment::kPathPresent);
    EXPECT_GE(segment.count, 1);
    // Smoothing starts one entry before the agent's end of the stored path and first looks two
    // entries further towards the goal. A path of one node gives -1 and -3, both outside the path,
    // so there is nothing to smooth.
    EXPECT_EQ(segment.smoothingCursor, segment.count - 2);
    EXPECT_EQ(segment.smoothingLimit, segment.count - 4);
    EXPECT_EQ(planner->GetState(), NvRoutePlanner::kIdle);
}

TEST(NvRoutePlanner, AMultiPartPlanFillsOnlyItsStartSegment) {
    System system;
    NvNaviGraphData* data = system.Register(Grid(1, 3));
    NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
    const zk_int32 start = Triangle(*data, 0, 9);
    const zk_int32 goal = Triangle(*data, 2, 20);
    planner->RequestPath(start, goal, 0, 3.4028235e38f);
    UpdateUntilFinished(system, *planner);
    ASSERT_TRUE(planner->IsFinished());
    ASSERT_FALSE(planner->IsFailed());
    const NvRoute& route = planner->GetRoute();
    ASSERT_EQ(route.GetSegmentCount(), 3);
    // Segments are stored goal first. With three parts, segment 2 lies in the start part 0 and
    // segment 0 in the goal part 2, which is why the loop below expects part 2 - s.
    const NvRouteSegment& first = route.GetSegment(2);
    EXPECT_TRUE(first.HasPath()) << first.count << " " << first.stateBits << " " << first.startElement << " " << first.endElement;
    // A gate of -1 marks an end of the whole route, where no neighbouring part is entered; the
    // goal segment has the same mark on its other side.
    EXPECT_EQ(first.startGate, -1);
    EXPECT_EQ(NvPartKeyOf(first.startElement), data->GetPart(0)->GetPartKey());
    EXPECT_NE(first.endGate, -1);
    for (zk_int32 s = 0; s < 2; ++s) {
        const NvRouteSegment& segment = route.GetSegment(s);
        EXPECT_FALSE(segment.HasPath()) << s;
        EXPECT_EQ(segment.stateBits, 0) << s;
        EXPECT_EQ(NvPartKeyOf(segment.startElement), data->GetPart(2 - s)->GetPartKey()) << s;
        // Neighbouring segments meet at one gate: the gate that ends the stretch nearer the start
        // is the one that begins the next.
        EXPECT_EQ(segment.startGate, route.GetSegment(s + 1).endGate) << s;
    }
    // The goal triangle is entered through the one of its edge nodes that lies nearest to the
    // centre of the start triangle, so this element is known before the last stretch has a path.
    EXPECT_EQ(route.GetSegment(0).endElement,
              data->GetPart(2)->NearestEdgeNode(20, data->GetPart(0)->GetTriangleCentroid(9)));
    EXPECT_EQ(route.GetSegment(0).endGate, -1);
}

TEST(NvRoutePlanner, RequestsThatCannotSucceedFailAtOnceWithoutSearching) {
    System system;
    NvNaviGraphData* one = system.Register(Grid(1, 2));
    NvNaviGraphData* other = system.Register(Grid(2, 1));
    // This graph has two parts but no gates between them, so both ends exist and still no route
    // can join them.
    NvNaviGraphData* closed = system.Register(Grid(3, 2, 4, false));
    struct Case {
        const char* name;
        zk_int32 start;
        zk_int32 goal;
    };
    const Case cases[] = {
        {"goal in another area", Triangle(*one, 0, 3), Triangle(*other, 0, 3)},
        {"parts without gates", Triangle(*closed, 0, 3), Triangle(*closed, 1, 3)},
        {"no start", -1, Triangle(*one, 0, 3)},
        {"no goal", Triangle(*one, 0, 3), -1},
        {"triangle beyond its part", NvMakeTriangleId(one->GetPart(0)->GetPartKey(), 999), Triangle(*one, 1, 3)},
        {"unregistered part", NvMakeTriangleId(NvPartKey(9, 0), 1), Triangle(*one, 1, 3)},
    };
    for (const Case& c : cases) {
        // A new planner for each case keeps the result of one request from standing in for the
        // next.
        NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
        planner->RequestPath(c.start, c.goal, 0, 3.4028235e38f);
        // The step is called directly and not through Update, because an update would run the
        // queue and hide a search that had been issued.
        EXPECT_TRUE(planner->Step(system.tasks())) << c.name;
        EXPECT_EQ(system.tasks().GetQueuedCount(), 0) << c.name;
        EXPECT_TRUE(planner->IsFinished() && planner->IsFailed()) << c.name;
        EXPECT_EQ(planner->GetRoute().GetSegmentCount(), 0) << c.name;
    }
}

TEST(NvRoutePlanner, AnEscapeEndsAtAGateNodeAndAnUnreachableGoalSearchesNothing) {
    System system;
    NvNaviGraphData* data = system.Register(Grid(1, 2));
    NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
    planner->RequestEscape(Triangle(*data, 0, 4), 0, 100.0f);
    system.navigation.Update(1.0f);
    ASSERT_TRUE(planner->IsFinished());
    ASSERT_FALSE(planner->IsFailed());
    ASSERT_EQ(planner->GetRoute().GetSegmentCount(), 1);
    // An escape is given no goal. The search picks one, and the planner reports it as a node id,
    // where a path request names a triangle.
    EXPECT_TRUE(NvIsNodeId(planner->GetGoalId()));
    EXPECT_EQ(planner->GetRoute().GetSegment(0).endElement, planner->GetGoalId());
    const Vector4 goal = planner->GetGoalPosition();
    const Vector4 end = planner->GetRoute().GetSegment(0).endPosition;
    EXPECT_FLOAT_EQ(goal.x, end.x);
    EXPECT_FLOAT_EQ(goal.z, end.z);

    // The call replaces the finished escape at once: the planner reads as finished and failed
    // before any step, and the step after it asks for no further pass.
    planner->SetUnreachable(Triangle(*data, 0, 4), Triangle(*data, 1, 4), 0x7FF, 10.0f);
    EXPECT_TRUE(planner->IsFinished() && planner->IsFailed());
    EXPECT_FALSE(planner->Step(system.tasks()));
    EXPECT_EQ(system.tasks().GetQueuedCount(), 0);
    // The bits come back as they were passed, bit 3 included, although that bit takes no part in
    // the world's profile keys.
    EXPECT_EQ(planner->GetCapabilityBits(), 0x7FFu);
}

TEST(NvRouteNavigator, StartWithAnEmptyRouteChangesNothingAndAnAgentNearTheGoalHasArrived) {
    System system;
    NvRouteNavigator* navigator = system.Create<NvRouteNavigator>();
    // The goal comes first and the agent's position second. With an empty route the call leaves
    // everything as it was: the radius stays at its initial 0.3 and does not become the 0.5 passed
    // here.
    navigator->Start(Vector4{1, 0, 0, 1}, Vector4{0, 0, 0, 1}, NvRoute(), 0.5f, 3, 7.0f);
    EXPECT_EQ(navigator->GetStateBits(), 0u);
    EXPECT_FLOAT_EQ(navigator->GetClearanceRadius(), 0.3f);
    EXPECT_EQ(navigator->CurrentCursor(), NvRoute::kNone);

    const NvRoute route = MakeRoute({0, 3});
    // The agent is 0.4 from the goal, so the route is not walked although it has points. All three
    // cursors are none, and the next point falls back to the goal itself, whose z is 0.4.
    navigator->Start(Vector4{0, 0, 0.4f, 1}, Vector4{0, 0, 0, 1}, route, 0.5f, 3, 7.0f);
    EXPECT_EQ(navigator->CurrentCursor(), NvRoute::kNone);
    EXPECT_EQ(navigator->NextPointCursor(), NvRoute::kNone);
    EXPECT_EQ(navigator->AfterNextCursor(), NvRoute::kNone);
    EXPECT_FLOAT_EQ(navigator->GetNextPointOrGoal().z, 0.4f);

    // Far from the goal on the first stretch: it stays at point 0 of the highest segment.
    navigator->Start(Vector4{0, 0, 50, 1}, Vector4{12, 0, 0, 1}, route, 0.5f, 3, 7.0f);
    EXPECT_EQ(navigator->CurrentCursor(), NvRoute::MakeCursor(1, 0));
    EXPECT_EQ(navigator->NextPointCursor(), NvRoute::MakeCursor(1, 1));
    EXPECT_EQ(navigator->AfterNextCursor(), NvRoute::MakeCursor(1, 2));
    // Past point 1 towards point 2 it moves on.
    navigator->SetCurrentPosition(Vector4{10.5f, 0, 0, 1});
    system.navigation.Update(1.0f);
    EXPECT_EQ(navigator->CurrentCursor(), NvRoute::MakeCursor(1, 1));
}

TEST(NvRouteNavigator, AStretchIsRefinedOnlyOnceTheAgentIsWithinFiveUnitsOfItsStart) {
    System system;
    NvNaviGraphData* data = system.Register(Grid(1, 2));
    NvRoutePlanner* planner = system.Create<NvRoutePlanner>();
    planner->RequestPath(Triangle(*data, 0, 9), Triangle(*data, 1, 20), 0, 3.4028235e38f);
    UpdateUntilFinished(system, *planner);
    ASSERT_FALSE(planner->IsFailed());
    // This is a copy, so the gate position and the stretches read from it do not depend on what
    // the planner does in the later updates.
    const NvRoute route = planner->GetRoute();
    ASSERT_EQ(route.GetSegmentCount(), 2);
    // The stretch in the second part has no path yet, but it already knows where it starts: the
    // gate between the two parts.
    const Vector4 gate = route.GetSegment(0).startPosition;
    NvRouteNavigator* navigator = system.Create<NvRouteNavigator>();
    // The two positions lie on either side of the limit, 5.01 and 4.9 from the gate along x with
    // the other coordinates equal, so the distance is the only thing that changes between the
    // checks.
    const Vector4 far{gate.x - 5.01f, gate.y, gate.z, 1.0f};
    navigator->Start(planner->GetGoalPosition(), far, route, 0.3f, 0, 3.4028235e38f);
    system.navigation.Update(1.0f);
    EXPECT_FALSE(navigator->GetRoute().GetSegment(0).HasPath());
    navigator->SetCurrentPosition(Vector4{gate.x - 4.9f, gate.y, gate.z, 1.0f});
    system.navigation.Update(1.0f);
    const NvRouteSegment& refined = navigator->GetRoute().GetSegment(0);
    EXPECT_TRUE(refined.HasPath());
    // Just the one bit is compared, so further state bits that refinement may set do not fail the
    // test.
    EXPECT_EQ(refined.stateBits & NvRouteSegment::kPathPresent, NvRouteSegment::kPathPresent);
    EXPECT_EQ(refined.partKey, data->GetPart(1)->GetPartKey());
}

TEST(NvRouteNavigator, KindTestsReadTheCurrentAndTheTwoPointsAhead) {
    System system;
    NvRouteNavigator* navigator = system.Create<NvRouteNavigator>();
    struct Case {
        zk_uint32 flags[3];
        zk_int32 type;
        bool near;
    };
    // The first three rows belong together: 0x18 answers type 1 whether it is on point 2 or on
    // point 0, and without it the answer is no. Likewise 0x10 does not answer type 0, while 0x210
    // does.
    const Case cases[] = {
        {{0x20, 0x00, 0x18}, 1, true},  {{0x18, 0x20, 0x00}, 1, true}, {{0x20, 0x20, 0x00}, 1, false},
        {{0x30, 0x28, 0x00}, 2, true},  {{0x00, 0x10, 0x00}, 0, false}, {{0x00, 0x00, 0x210}, 0, true},
        {{0x20, 0x18, 0x00}, 3, false},
    };
    for (const Case& c : cases) {
        // The route has four points and a row sets three of them. The one at the goal end keeps
        // flags 0 from MakeRoute and is beyond the two points that are looked at.
        NvRoute route = MakeRoute({4});
        // Points are stored goal end first: point p is entry count - 1 - p.
        for (zk_int32 p = 0; p < 3; ++p) route.GetSegment(0).flags[static_cast<zk_size_t>(3 - p)] = c.flags[p];
        // The agent stands on point 0, which is at x = 3, and the goal is 90 units away, so
        // neither arrival nor progress moves the cursor from the point the row describes.
        navigator->Start(Vector4{0, 0, 90, 1}, Vector4{3, 0, 0, 1}, route, 0.3f, 0, 1.0f);
        ASSERT_EQ(navigator->CurrentCursor(), NvRoute::MakeCursor(0, 0));
        EXPECT_EQ(navigator->IsNearKind(c.type), c.near) << c.flags[0] << " " << c.flags[1] << " " << c.flags[2];
    }
    NvRoute slope = MakeRoute({4});
    for (zk_int32 p = 0; p < 4; ++p) {
        slope.GetSegment(0).flags[static_cast<zk_size_t>(3 - p)] = p == 1 || p == 2 ? 0x20u : 0u;
        // Height falls by 1 for every 10 units walked, and points 1 and 2 carry 0x20. The
        // direction of the slope comes from the positions, since the flags are the same on both
        // points.
        slope.GetSegment(0).positions[static_cast<zk_size_t>(3 - p)] =
            Vector4{static_cast<zk_float32>(p) * 10.0f, static_cast<zk_float32>(-p), 0.0f, 1.0f};
    }
    navigator->Start(Vector4{0, 0, 90, 1}, Vector4{0, 0, 0, 1}, slope, 0.3f, 0, 1.0f);
    EXPECT_TRUE(navigator->IsDescending());
    EXPECT_FALSE(navigator->IsAscending());
    // Entry 2 is point 1, the next one from the cursor. Start is called again so that the
    // navigator takes up the changed flags.
    slope.GetSegment(0).flags[2] = 0x40u;
    navigator->Start(Vector4{0, 0, 90, 1}, Vector4{0, 0, 0, 1}, slope, 0.3f, 0, 1.0f);
    EXPECT_TRUE(navigator->IsNextKind64());
}

}  // namespace NvRoutePlannerTest

namespace NvNodePathSmoothingTest {

ZKTest::NgpGridOptions RowOptions() {
    ZKTest::NgpGridOptions options = NvRoutePlannerTest::Grid(1, 1, 8);
    // Grid makes the part square, 8 by 8, so the depth is set afterwards. Both the loaded part and
    // StraightPath use these options, which keeps their node numbers the same.
    options.cellsZ = 3;
    return options;
}

// One part of 8 x 3 unit cells.
struct Row : NvRoutePlannerTest::System {
    // The pointer's null initialiser runs before this body, so it does not undo the assignment.
    // The base class holds the reference; data is borrowed.
    Row() { data = Register(RowOptions()); }
    NvNaviGraphData* data = nullptr;
};

// The context is filled by hand so that a test can call Smooth pass by pass. The reference taken
// here is the caller's and ends with Unref.
NvNaviNodePathSmoothingContext* Context(Row& row, const std::vector<zk_int16>& nodes, zk_float32 radius) {
    NvNaviNodePathSmoothingContext* c = row.tasks().CreateNodePathSmoothingContext();
    c->AddRef();
    c->part = row.data->GetPart(0);
    c->estimator = row.world().GetEstimator();
    c->count = static_cast<zk_int32>(nodes.size());
    for (zk_int32 i = 0; i < c->count; ++i) c->nodes[i] = nodes[static_cast<zk_size_t>(i)];
    // The path is stored goal first, so the agent is at the last entry. For the nine nodes of
    // StraightPath the agent is 8, the anchor 7 and the limit 5.
    c->agentIndex = c->count - 1;
    c->anchorIndex = c->count - 2;
    c->limit = c->count - 4;
    c->clearanceRadius = radius;
    return c;
}

// The nodes of the edges x = 0 ... 8 of the middle row (z from 1 to 2), goal end (x = 8) first.
std::vector<zk_int16> StraightPath() {
    const ZKTest::NgpGridOptions options = RowOptions();
    const ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    std::vector<zk_int16> nodes;
    // Entry k is the edge at x = 8 - k, so path[4] is the edge at x = 4 and path[8] the agent's
    // end.
    for (zk_int32 x = 8; x >= 0; --x)
        nodes.push_back(static_cast<zk_int16>(
            ZKTest::FindNgpNode(file.parts[0], ZKTest::NgpGridVertex(options, x, 1), ZKTest::NgpGridVertex(options, x, 2))));
    return nodes;
}

TEST(NvNodePathSmoothing, AStraightCorridorDropsEveryNodeBetweenTheFirstAnchorAndTheGoal) {
    Row row;
    const std::vector<zk_int16> path = StraightPath();
    NvNaviNodePathSmoothingContext* c = Context(row, path, 0.3f);
    zk_int32 passes = 0;
    while (c->finished == 0 && passes < 8) {
        // Smooth lowers the limit itself, so the value is saved first. The bound of 8 passes ends
        // the loop if the context never finishes.
        const zk_int32 limit = c->limit;
        NvNaviNodePathSmoothingTask::Smooth(*c);
        // A pass looks at four targets at most.
        EXPECT_GE(c->limit, limit - 4);
        ++passes;
    }
    ASSERT_EQ(c->finished, 1);
    // What remains is the goal at x = 8, the first anchor at x = 1 and the agent's end at x = 0.
    // The anchor stays because smoothing starts from it and not from the agent.
    ASSERT_EQ(c->count, 3);
    EXPECT_EQ(c->nodes[0], path[0]);
    EXPECT_EQ(c->nodes[1], path[path.size() - 2]);
    EXPECT_EQ(c->nodes[2], path[path.size() - 1]);
    c->Unref();
}

TEST(NvNodePathSmoothing, AnObstacleWithinTheRadiusKeepsTheNodeBeforeItAndTwoNodesStayUnchanged) {
    Row row;
    const std::vector<zk_int16> path = StraightPath();
    // Cell (4, 1) holds triangles 2 (1 * 8 + 4) and + 1: make them a kind that stops straight walks.
    const zk_int32 blocked[] = {NvMakeTriangleId(row.data->GetPart(0)->GetPartKey(), 24),
                                NvMakeTriangleId(row.data->GetPart(0)->GetPartKey(), 25)};
    // The kind is changed in the loaded data before the first pass, so the walks of the smoothing
    // meet it. Cell (4, 1) reaches from x = 4 to 5 and fills the row's middle lane there.
    row.data->SetTriangleKind(blocked, 2, 0x18);
    NvNaviNodePathSmoothingContext* c = Context(row, path, 0.3f);
    for (zk_int32 passes = 0; c->finished == 0 && passes < 8; ++passes) NvNaviNodePathSmoothingTask::Smooth(*c);
    std::vector<zk_int16> kept(c->nodes, c->nodes + c->count);
    // The node at x = 4 (before the blocked cell, seen from the start) stays.
    EXPECT_NE(std::find(kept.begin(), kept.end(), path[4]), kept.end());
    EXPECT_GT(c->count, 3);
    c->Unref();

    // With two nodes the anchor is 0 and the limit starts at -2, below the first entry, so there
    // is no target to look at.
    NvNaviNodePathSmoothingContext* two = Context(row, {path[0], path[1]}, 0.3f);
    NvNaviNodePathSmoothingTask::Smooth(*two);
    EXPECT_EQ(two->count, 2);
    EXPECT_EQ(two->nodes[0], path[0]);
    EXPECT_EQ(two->nodes[1], path[1]);
    two->Unref();
}

}  // namespace NvNodePathSmoothingTest
