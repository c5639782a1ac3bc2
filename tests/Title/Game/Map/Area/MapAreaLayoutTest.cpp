// The area layout over a loaded MSB view: its tables by type and kind, the multiplayer conditions,
// routes, neighbours, origin and object model numbers; the points' shapes; and the event movement
// points that watch the player.
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NetParamRecordFlagsFake.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Location/EventMovementPointManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace MapAreaLayoutTest {

using ZKTest::Bytes;

// Writes small MSB files in memory, loads them through MsbData and checks the tables that
// MapAreaLayout builds from them. Build carries a spec through the writer, the msb view and the
// layout; the tests then query the layout by type and index. The fixture's area supplies the map
// id that the neighbour test expects to be left out. The MapPoint tests skip the layout and fill a
// point straight from a loaded view. The last test hands whole layouts to
// EventMovementPointManager and moves a player position in and out of their points.
constexpr zk_int32 kOwnMap = MapWorldHooks::MakeMapId(10, 2, 0, 0);

// Members are constructed in declaration order, so heap, area and msb exist before layout takes
// the heap and the area's address, and they are destroyed after it.
class MapAreaLayoutTest : public ::testing::Test {
protected:
    // The layout already holds the area's address when this body runs, but the map id is set only
    // here, before any test calls Build.
    MapAreaLayoutTest() { area.mapId = kOwnMap; }
    // Writes the described layout file, loads it and lays out the test area from it.
    void Build(const ZKTest::MsbLayoutSpec& spec) {
        const Bytes bytes = ZKTest::WriteMsb(spec).bytes;
        // A failed ASSERT returns from Build alone, not from the test that called it. The
        // fixture's msb and layout are reused, so a second Build in one test replaces what the
        // first one loaded.
        ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
    }

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    MapAreaCtrl area;
    MsbData msb{heap};
    MapAreaLayout layout{heap, &area};
};

TEST_F(MapAreaLayoutTest, EntriesGoToTheirIndexWithinTheTypeAndOthersAreLeftOut) {
    ZKTest::MsbLayoutSpec spec;
    // Four entries have type 1, so that table has 4 slots. Indices 1 and 0 fill theirs whatever
    // the file order, while 7 and -1 lie outside 0 to 3 and go nowhere. Type 9 has no part table.
    spec.parts = {ZKTest::MsbPart(u"p1", 1, 1, 0), ZKTest::MsbPart(u"p0", 1, 0, 0), ZKTest::MsbPart(u"far", 1, 7, 0),
                  ZKTest::MsbPart(u"neg", 1, -1, 0), ZKTest::MsbPart(u"type9", 9, 0, 0), ZKTest::MsbPart(u"h", 3, 0, 0)};
    spec.models = {ZKTest::MsbModel(u"m", 0, 0), ZKTest::MsbModel(u"bad", -1, 0)};
    spec.events = {ZKTest::MsbEvent(u"e", 7, 0), ZKTest::MsbEvent(u"e8", 8, 0)};
    // Two points of kind 9 at indices 0 and 5: a table of 2 holding only the first.
    spec.points = {ZKTest::MsbPoint(u"a", 9, 2, 0, {1.0f}), ZKTest::MsbPoint(u"b", 9, 2, 5, {1.0f})};
    Build(spec);

    EXPECT_EQ(layout.GetPartCount(1), 4);
    EXPECT_TRUE(layout.GetPart(1, 0).NameEqualsNoCase(u"p0"));
    EXPECT_TRUE(layout.GetPart(1, 1).NameEqualsNoCase(u"p1"));
    EXPECT_FALSE(layout.GetPart(1, 2).IsValid());  // counted but filled by no entry
    // Index 4 is one past the table and answers with an invalid entry, just as the empty slot 2
    // does.
    EXPECT_FALSE(layout.GetPart(1, 4).IsValid());
    EXPECT_EQ(layout.GetPartCount(3), 1);
    EXPECT_EQ(layout.GetPartCount(0), 0);
    EXPECT_EQ(layout.GetPartCount(9), 0);
    EXPECT_EQ(layout.GetModelCount(0), 1);
    EXPECT_EQ(layout.GetEventCount(7), 1);
    EXPECT_TRUE(layout.GetEvent(7, 0).NameEqualsNoCase(u"e"));

    EXPECT_EQ(layout.GetPointCount(9), 2);
    EXPECT_TRUE(layout.GetPointEntry(9, 0).NameEqualsNoCase(u"a"));
    EXPECT_FALSE(layout.GetPointEntry(9, 1).IsValid());
    ASSERT_NE(layout.GetPoint(9, 0), nullptr);
    EXPECT_EQ(layout.GetPoint(9, 0), layout.GetPointAt(0));
    EXPECT_EQ(layout.GetPoint(9, 1), nullptr);
    // The flat list keeps both points although b has no slot in the kind table, so GetPointAt and
    // CollectPoints still reach it while GetPoint(9, 1) gives null.
    EXPECT_EQ(layout.GetPointTotal(), 2);
    MapPoint* found[4] = {};
    // The third argument is the kind to collect; the count returned is 2 here, well below the room
    // for 4.
    EXPECT_EQ(layout.CollectPoints(found, 4, 9), 2);
    EXPECT_EQ(found[1], layout.GetPointAt(1));
    EXPECT_EQ(layout.CollectPoints(found, 4, 3), 0);

    layout.Clear();
    EXPECT_EQ(layout.GetPartCount(1), 0);
    EXPECT_EQ(layout.GetPointTotal(), 0);
    EXPECT_EQ(layout.GetPoint(9, 0), nullptr);
}

TEST_F(MapAreaLayoutTest, MultiplayConditionsClearTheDisplayMaskByTheOnlineFlags) {
    struct Case {
        bool online;
        bool first;
        bool second;
        bool cleared[4];  // conditions 0 to 3
    };
    // Condition 0 leaves the mask alone in all six cases. Condition 1 clears it when online with
    // either flag set. Condition 2 clears it unless online with the first flag set, and condition
    // 3 unless online with the second. For example, online with the first flag alone clears 1 and
    // 3.
    const Case cases[] = {
        {false, false, false, {false, false, true, true}},
        // Offline the record's flags are not read.
        {false, true, true, {false, false, true, true}},
        {true, false, false, {false, false, true, true}},
        {true, true, false, {false, true, false, true}},
        {true, false, true, {false, true, true, false}},
        {true, true, true, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        // The fake is not passed to the layout. It is declared ahead of Build and lives to the end
        // of the case, so it covers both the load and the mask queries.
        ZKTest::NetParamRecordFlagsFake online;
        online.online = c.online;
        online.flags[0] = c.first;
        online.flags[1] = c.second;
        ZKTest::MsbLayoutSpec spec;
        for (zk_int8 condition = 0; condition < 4; ++condition) {
            // The condition doubles as the part's index, so GetPart(0, condition) below finds the
            // part that carries it.
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"p", 0, condition, 0);
            part.condition = condition;
            // Bits go into the first and last of the four words, so a clear that stops after one
            // word is noticed. The draw groups get a value of their own to show that the condition
            // leaves them alone.
            part.displayGroups[0] = 0xF0u;
            part.displayGroups[3] = 1u;
            part.drawGroups[0] = 5u;
            spec.parts.push_back(part);
        }
        Build(spec);
        for (zk_int32 condition = 0; condition < 4; ++condition) {
            zk_uint32 mask[4];
            layout.GetPart(0, condition).GetDisplayGroups(mask);
            const bool cleared = mask[0] == 0 && mask[3] == 0;
            EXPECT_EQ(cleared, c.cleared[condition]) << c.online << c.first << c.second << " condition " << condition;
            layout.GetPart(0, condition).GetDrawGroups(mask);
            EXPECT_EQ(mask[0], 5u);
        }
        if (!c.online) {
            // The fake counts how often its flags are asked for, which proves that they went
            // unread; the mask results alone could not show that.
            EXPECT_EQ(online.flagQuestions, 0);
        }
    }
}

TEST_F(MapAreaLayoutTest, RoutesLinkToTheRoutesStartingWhereTheyEnd) {
    ZKTest::MsbLayoutSpec spec;
    for (zk_int32 i = 0; i < 3; ++i) {
        ZKTest::MsbPointSpec point = ZKTest::MsbPoint(u"pt", 0, 0, static_cast<zk_int16>(i));
        // Points 0, 1 and 2 stand at x 0, 10 and 20, so a route's start and end can be told from
        // the x value.
        point.position[0] = static_cast<zk_float32>(10 * i);
        spec.points.push_back(point);
    }
    // r0: 0 -> 1, r1: 1 -> 1 (ends at its start), r2: 1 -> 2, r3: 2 -> 9 (no point, no successor).
    spec.routes = {{u"r0", 0, 1}, {u"r1", 1, 1}, {u"r2", 1, 2}, {u"r3", 2, 9}};
    Build(spec);
    ASSERT_EQ(layout.GetRouteCount(), 4);
    const MapRoute* r0 = layout.GetRoute(0);
    const MapRoute* r1 = layout.GetRoute(1);
    EXPECT_EQ(r0->GetStart().x, 0.0f);
    EXPECT_EQ(r0->GetEnd().x, 10.0f);
    // r0 ends at point 1, where r1 and r2 start, so both follow it in route order.
    ASSERT_EQ(r0->GetSuccessorCount(), 2);
    EXPECT_EQ(r0->GetSuccessor(0), r1);
    EXPECT_EQ(r0->GetSuccessor(1), layout.GetRoute(2));
    EXPECT_EQ(r0->GetWeight(), 1.0f);
    // A route that ends at its own start is its own successor.
    ASSERT_EQ(r1->GetSuccessorCount(), 2);
    EXPECT_EQ(r1->GetSuccessor(0), r1);
    EXPECT_EQ(layout.GetRoute(2)->GetSuccessor(0), layout.GetRoute(3));
    // No route starts at 9, so r3 has no successor and takes the special weight in place of 1.
    EXPECT_EQ(layout.GetRoute(3)->GetSuccessorCount(), 0);
    EXPECT_EQ(layout.GetRoute(3)->GetWeight(), MapRoute::kNoSuccessorWeight);
    // Point 9 does not exist, and the end position then reads as zero.
    EXPECT_EQ(layout.GetRoute(3)->GetEnd().x, 0.0f);
}

// Successors are the routes starting where a route ends, in route order, also when many routes
// share points (ends that name no point, negative ones included): each route's list equals the
// one that matching every pair of routes gives.
TEST_F(MapAreaLayoutTest, RoutesSharingPointsHaveTheSuccessorsOfEveryMatchingPair) {
    ZKTest::MsbLayoutSpec spec;
    for (zk_int32 i = 0; i < 4; ++i) spec.points.push_back(ZKTest::MsbPoint(u"pt", 0, 0, static_cast<zk_int16>(i)));
    // 600 routes from and to point 0, then routes among the points and points that do not exist.
    const zk_int16 ends[][2] = {{1, 2}, {2, 1}, {3, 0}, {0, 3}, {-1, 2}, {2, -1}, {9, 9}, {1, 1}};
    // With the 3 rounds of 8 below this makes 624 routes, 603 of which start at point 0: these 600
    // and the three copies of {0, 3}.
    for (zk_int32 i = 0; i < 600; ++i) spec.routes.push_back({u"r", 0, 0});
    for (zk_int32 round = 0; round < 3; ++round)
        for (const auto& end : ends) spec.routes.push_back({u"r", end[0], end[1]});
    Build(spec);
    const zk_int32 count = layout.GetRouteCount();
    ASSERT_EQ(count, static_cast<zk_int32>(spec.routes.size()));
    for (zk_int32 r = 0; r < count; ++r) {
        const MapRoute* route = layout.GetRoute(r);
        std::vector<const MapRoute*> expected;
        // The expected list comes from comparing every route with every other by point number,
        // without asking whether the point exists. So {2, -1} is followed by the three {-1, 2}
        // routes, and {9, 9} by all three of its copies. Walking s upwards gives the route order
        // that the layout must match.
        for (zk_int32 s = 0; s < count; ++s)
            if (layout.GetRoute(s)->GetEntry().GetStartPoint() == route->GetEntry().GetEndPoint())
                expected.push_back(layout.GetRoute(s));
        ASSERT_EQ(route->GetSuccessorCount(), static_cast<zk_int32>(expected.size())) << r;
        // ASSERT stops at the first difference, which keeps one wrong list from printing hundreds
        // of failures.
        for (zk_int32 k = 0; k < route->GetSuccessorCount(); ++k) ASSERT_EQ(route->GetSuccessor(k), expected[k]) << r;
        EXPECT_EQ(route->GetWeight(), expected.empty() ? MapRoute::kNoSuccessorWeight : 1.0f) << r;
    }
    EXPECT_EQ(layout.GetRoute(0)->GetSuccessorCount(), 603);
    // The index 624 lies past the 603 successors and gives null.
    EXPECT_EQ(layout.GetRoute(0)->GetSuccessor(count), nullptr);
}

TEST_F(MapAreaLayoutTest, NeighboursAreDistinctOtherMapsAtMostSix) {
    struct Case {
        const char* what;
        std::vector<std::vector<zk_int8>> maps;
        std::vector<zk_int32> neighbours;
    };
    const Case cases[] = {
        {"two parts to one neighbour", {{10, 1, 0, 0}, {10, 1, 0, 0}}, {MapWorldHooks::MakeMapId(10, 1, 0, 0)}},
        {"the area's own map", {{10, 2, 0, 0}}, {}},
        {"negative bytes read as 0", {{10, -3, 0, -1}}, {MapWorldHooks::MakeMapId(10, 0, 0, 0)}},
        {"seven keep the first six",
         {{11, 0, 0, 0}, {12, 0, 0, 0}, {13, 0, 0, 0}, {14, 0, 0, 0}, {15, 0, 0, 0}, {16, 0, 0, 0}, {17, 0, 0, 0}},
         {MapWorldHooks::MakeMapId(11, 0, 0, 0), MapWorldHooks::MakeMapId(12, 0, 0, 0), MapWorldHooks::MakeMapId(13, 0, 0, 0),
          MapWorldHooks::MakeMapId(14, 0, 0, 0), MapWorldHooks::MakeMapId(15, 0, 0, 0), MapWorldHooks::MakeMapId(16, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        ZKTest::MsbLayoutSpec spec;
        for (const auto& map : c.maps) {
            // The number of parts added so far serves as the index, so the connect parts get 0, 1,
            // 2 and so on and none is dropped for sharing a slot.
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h", 5, static_cast<zk_int16>(spec.parts.size()), 0);
            part.typeData = ZKTest::MsbConnectData(0, map[0], map[1], map[2], map[3]);
            spec.parts.push_back(part);
        }
        // A collision part whose bytes would name another map is no connect part.
        ZKTest::MsbPartSpec other = ZKTest::MsbPart(u"x", 3, 0, 0);
        // Read as a connect part, these bytes would name map 33, 33, 33, 33 and add a neighbour
        // that no case expects.
        other.typeData = Bytes(0x40, 0x21);
        spec.parts.push_back(other);
        Build(spec);
        // The count must match before the loop indexes the expected list. In the case of seven,
        // maps 11 to 16 fill indices 0 to 5 and map 17 is dropped.
        ASSERT_EQ(layout.GetNeighbourCount(), static_cast<zk_int32>(c.neighbours.size())) << c.what;
        for (zk_size_t i = 0; i < c.neighbours.size(); ++i) EXPECT_EQ(layout.GetNeighbour(static_cast<zk_int32>(i)), c.neighbours[i]) << c.what;
        // Index 6 lies past the largest possible list, so it gives -1 in every case, the full one
        // included.
        EXPECT_EQ(layout.GetNeighbour(6), -1);
    }
}

TEST_F(MapAreaLayoutTest, ObjectModelsTakeTheirNumberAndTheOriginSumsTheOffsetEvents) {
    ZKTest::MsbLayoutSpec spec;
    spec.models = {ZKTest::MsbModel(u"o1234", 1, 0, 5), ZKTest::MsbModel(u"o12_3456", 1, 1, 5),
                   ZKTest::MsbModel(u"O1234", 1, 2, 5), ZKTest::MsbModel(u"m1234", 0, 0)};
    spec.events = {ZKTest::MsbEvent(u"a", 5, 0, ZKTest::MsbOriginData(1.0f, 2.0f, 3.0f)),
                   ZKTest::MsbEvent(u"b", 5, 1, ZKTest::MsbOriginData(10.0f, 20.0f, 30.0f)),
                   ZKTest::MsbEvent(u"c", 4, 0, ZKTest::MsbOriginData(100.0f, 100.0f, 100.0f))};
    Build(spec);
    EXPECT_EQ(layout.GetModel(1, 0).GetObjectModelNumber(), 1234);
    // The digits on both sides of the underscore make one number: 12 and 3456 give 123456.
    EXPECT_EQ(layout.GetModel(1, 1).GetObjectModelNumber(), 123456);
    // The leading letter is matched by case, so a capital O yields no number.
    EXPECT_EQ(layout.GetModel(1, 2).GetObjectModelNumber(), -1);
    // The two events of type 5 add up, 1 + 10 = 11 on x. The type 4 event carries 100 on each axis
    // and would show at once if it were counted.
    EXPECT_EQ(layout.GetOrigin().x, 11.0f);
    EXPECT_EQ(layout.GetOrigin().y, 22.0f);
    EXPECT_EQ(layout.GetOrigin().z, 33.0f);
    EXPECT_EQ(layout.GetMapId(), kOwnMap);
}

// The area data the game manager reads: the origin from the offset events (w 1), the start point
// parts in index order with their rotation as a unit quaternion (the scale left out); a reload
// replaces them and a clear leaves none.
TEST_F(MapAreaLayoutTest, TheAreaDataHoldsTheOriginAndTheStartPointPartsInIndexOrder) {
    ZKTest::MsbLayoutSpec spec;
    // The part with index 1 comes first in the file and the one with index 0 last, so the order of
    // the start points shows that the index decides and not the file order.
    ZKTest::MsbPartSpec turned = ZKTest::MsbPart(u"c0000_0001", 2, 1, 0);
    turned.position[0] = 4.0f;
    turned.position[2] = -2.0f;
    turned.rotation[1] = 90.0f;
    turned.scale[0] = 3.0f;
    const ZKTest::MsbPartSpec plain = ZKTest::MsbPart(u"c0000_0000", 2, 0, 0);
    spec.parts = {turned, ZKTest::MsbPart(u"o1", 1, 0, 0), plain};
    spec.events = {ZKTest::MsbEvent(u"a", 5, 0, ZKTest::MsbOriginData(1.0f, 2.0f, 3.0f))};
    Build(spec);
    const MapAreaData& data = layout.GetAreaData();
    EXPECT_EQ(data.origin[0], 1.0f);
    EXPECT_EQ(data.origin[2], 3.0f);
    EXPECT_EQ(data.origin[3], 1.0f);
    ASSERT_EQ(data.startPoints.size(), 2u);
    EXPECT_EQ(data.startPoints[0].position[0], 0.0f);
    // The unturned part gives the identity quaternion, whose w is 1.
    EXPECT_EQ(data.startPoints[0].rotation[3], 1.0f);
    const MapStartPoint& point = data.startPoints[1];
    EXPECT_EQ(point.position[0], 4.0f);
    EXPECT_EQ(point.position[2], -2.0f);
    EXPECT_EQ(point.position[3], 1.0f);
    // The quaternion turns as the part's matrix without its scale does.
    Vector4 q{point.rotation[0], point.rotation[1], point.rotation[2], point.rotation[3]};
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    Matrix44 turnedBack;
    MatrixFromQuaternion(&turnedBack, &q);
    // A quaternion and its negative describe the same turn, so the test compares matrices rather
    // than the four components. The expected matrix is built with scale 1 although the part has 3
    // on x, so a match needs the scale left out.
    const Matrix44 expected =
        MakeMsbPartMatrix(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 90.0f, 0.0f, 0.0f}, Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(turnedBack.row[r].x, expected.row[r].x, 1e-5f) << r;
        EXPECT_NEAR(turnedBack.row[r].y, expected.row[r].y, 1e-5f) << r;
        EXPECT_NEAR(turnedBack.row[r].z, expected.row[r].z, 1e-5f) << r;
    }
    EXPECT_TRUE(data.blockLinks.empty());
    EXPECT_TRUE(data.entryList.empty());

    // An empty layout must also remove the previous origin and start points, not just skip adding
    // new ones.
    ZKTest::MsbLayoutSpec none;
    Build(none);
    EXPECT_TRUE(layout.GetAreaData().startPoints.empty());
    EXPECT_EQ(layout.GetAreaData().origin[0], 0.0f);
    // Loading again gives Clear some start points to drop; after the empty layout the check would
    // pass without it.
    Build(spec);
    layout.Clear();
    EXPECT_TRUE(layout.GetAreaData().startPoints.empty());
}

// A box 2 wide, 4 deep and 6 high at (10, 0, 0), turned 90 degrees about y.
MapPoint TurnedBox(MsbData& msb, ZKTest::MsbPointSpec spec) {
    // Position and rotation are overwritten for any shape passed in, so a caller chooses just the
    // name, kind, shape, index and sizes.
    spec.position[0] = 10.0f;
    spec.rotation[1] = 90.0f;
    ZKTest::MsbLayoutSpec layout;
    layout.points = {spec};
    const Bytes bytes = ZKTest::WriteMsb(layout).bytes;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a MapPoint.
    EXPECT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapPoint point;
    // The point is filled from an entry of the caller's view, and the next call loads that view
    // anew. The tests therefore finish with one point before they make another.
    point.Init(msb.GetPoint(0));
    return point;
}

TEST(MapPoint, BoxesIgnoreTheRotationAndOrientedBoxesFollowIt) {
    MsbData msb(GetSystemHeapAllocator());
    const MapPoint box = TurnedBox(msb, ZKTest::MsbPoint(u"box", 4, 5, 0, {2.0f, 4.0f, 6.0f}));
    Vector4 low, high;
    // True places the box in the map, false leaves it about its own origin: x runs from 10 - 1 to
    // 10 + 1 in the first and starts at -1 in the second. The point lies at the middle of the
    // base, so y runs from 0 to 6.
    box.GetBox(true, &low, &high);
    EXPECT_FLOAT_EQ(low.x, 9.0f);
    EXPECT_FLOAT_EQ(high.x, 11.0f);
    EXPECT_FLOAT_EQ(low.z, -2.0f);
    EXPECT_FLOAT_EQ(high.y, 6.0f);
    box.GetBox(false, &low, &high);
    EXPECT_FLOAT_EQ(low.x, -1.0f);
    const MapPoint::OrientedBox oriented = box.GetOrientedBox(true);
    EXPECT_FLOAT_EQ(oriented.halfExtents.x, 1.0f);
    // The sizes are given as width, depth and height, so half of the third one lands on y. The
    // centre rises by the same 3 from the base.
    EXPECT_FLOAT_EQ(oriented.halfExtents.y, 3.0f);
    EXPECT_NEAR(oriented.axes[0].z, -1.0f, 1e-6f);  // x turned onto -z
    EXPECT_FLOAT_EQ(oriented.centre.x, 10.0f);
    EXPECT_FLOAT_EQ(oriented.centre.y, 3.0f);
    EXPECT_EQ(box.GetOrientedBox(false).axes[0].x, 1.0f);
    // Turned, the box reaches 2 along x and 1 along z from its centre.
    EXPECT_TRUE(box.Contains({11.9f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(box.Contains({10.0f, 1.0f, 1.5f, 1.0f}));
    EXPECT_FALSE(box.Contains({10.0f, 6.5f, 0.0f, 1.0f}));
    EXPECT_EQ(box.GetRadius(), 0.0f);
    // Other shapes give zero boxes.
    const MapPoint circle = TurnedBox(msb, ZKTest::MsbPoint(u"c", 4, 1, 0, {3.0f}));
    circle.GetBox(true, &low, &high);
    // The result is zero even though the circle stands at x 10, so the position is not added for a
    // shape without a box.
    EXPECT_EQ(high.x, 0.0f);
    EXPECT_EQ(high.w, 1.0f);
    EXPECT_EQ(circle.GetOrientedBox(true).halfExtents.x, 0.0f);
}

TEST(MapPoint, CirclesAndCylindersTestTheirShapeAndSpheresNeverHoldThePlayer) {
    MsbData msb(GetSystemHeapAllocator());
    const MapPoint circle = TurnedBox(msb, ZKTest::MsbPoint(u"c", 4, 1, 0, {3.0f}));
    EXPECT_EQ(circle.GetRadius(), 3.0f);
    // The offset (2, 2) is about 2.83 from the centre, within the radius of 3. The height of 50
    // plays no part for a circle.
    EXPECT_TRUE(circle.Contains({12.0f, 50.0f, 2.0f, 1.0f}));
    // Exactly 3 away counts as outside.
    EXPECT_FALSE(circle.Contains({13.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(circle.GetSphere(true).w, 0.0f);
    // Each point below reads a new layout in the same view.
    const MapPoint cylinder = TurnedBox(msb, ZKTest::MsbPoint(u"y", 4, 3, 0, {3.0f, 2.0f}));
    EXPECT_EQ(cylinder.GetHeight(), 2.0f);
    // The cylinder stands on its point and reaches up to y 2. Both end heights count as inside,
    // unlike the circle's rim.
    EXPECT_TRUE(cylinder.Contains({10.0f, 2.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(cylinder.Contains({10.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(cylinder.Contains({10.0f, 2.1f, 0.0f, 1.0f}));
    EXPECT_FALSE(cylinder.Contains({10.0f, -0.1f, 0.0f, 1.0f}));
    const MapPoint sphere = TurnedBox(msb, ZKTest::MsbPoint(u"s", 4, 2, 0, {5.0f}));
    // Even the sphere's own centre is refused, although GetSphere below still returns its place,
    // with the radius in w.
    EXPECT_FALSE(sphere.Contains({10.0f, 0.0f, 0.0f, 1.0f}));
    const Vector4 ball = sphere.GetSphere(true);
    EXPECT_EQ(ball.x, 10.0f);
    EXPECT_EQ(ball.w, 5.0f);
    EXPECT_EQ(sphere.GetSphere(false).x, 0.0f);
}

TEST_F(MapAreaLayoutTest, EventMovementPointsFollowThePlayerInAndOut) {
    ZKTest::MsbLayoutSpec spec;
    // All three points stand at the origin. The manager takes up the two of kind 4 and passes over
    // kind 3; the ball's radius of 100 covers both test positions, so its staying outside is due
    // to its shape.
    spec.points = {ZKTest::MsbPoint(u"in", 4, 1, 0, {1.0f}), ZKTest::MsbPoint(u"light", 3, 1, 0, {1.0f}),
                   ZKTest::MsbPoint(u"ball", 4, 2, 1, {100.0f})};
    Build(spec);
    EventMovementPointManager points(heap);
    points.AddLayout(layout);
    ASSERT_EQ(points.GetCount(), 2);
    const Vector4 inside{0.5f, 0.0f, 0.0f, 1.0f}, outside{5.0f, 0.0f, 0.0f, 1.0f};
    points.Update(&inside);
    // Inside now but not before means the player has just entered; the reverse pair after the move
    // to outside means he has just left.
    EXPECT_TRUE(points.GetCtrl(0)->IsInside());
    EXPECT_FALSE(points.GetCtrl(0)->WasInside());
    EXPECT_FALSE(points.GetCtrl(1)->IsInside());  // the sphere
    points.Update(nullptr);  // no player: nothing changes
    EXPECT_TRUE(points.GetCtrl(0)->IsInside());
    points.Update(&outside);
    EXPECT_FALSE(points.GetCtrl(0)->IsInside());
    EXPECT_TRUE(points.GetCtrl(0)->WasInside());

    MapAreaCtrl otherArea;
    MsbData otherMsb(heap);
    const Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    ASSERT_EQ(otherMsb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaLayout other(heap, &otherArea);
    other.Load(&otherMsb);
    points.AddLayout(other);
    EXPECT_EQ(points.GetCount(), 4);
    points.RemoveLayout(layout);
    ASSERT_EQ(points.GetCount(), 2);
    // Both layouts come from the same spec, so their points have equal contents and only the
    // address shows whose points remain.
    EXPECT_EQ(points.GetCtrl(0)->GetPoint(), other.GetPointAt(0));
    // The other layout is declared after the manager and so is destroyed before it; Reset empties
    // the list while that layout's points still exist.
    points.Reset();
    EXPECT_EQ(points.GetCount(), 0);
}

}  // namespace MapAreaLayoutTest
