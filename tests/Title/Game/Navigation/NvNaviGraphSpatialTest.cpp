#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

namespace NvNaviGraphSpatialTest {

// Closes every triangle whose kind is 0x50, whatever the agent.
class KindClosingEstimator : public NvNaviGraphCostEstimator {
public:
    zk_float32 EdgeCost(const NvNaviGraphParts& part, zk_int32 from, zk_int32 to, zk_uint32 flags,
                        zk_uint32 bits) const override {
        if ((flags & 0x78u) == 0x50u) return kImpassable;
        return NvNaviGraphCostEstimator::EdgeCost(part, from, to, flags, bits);
    }
};

class NgpSpatialTest : public ::testing::Test {
protected:
    NgpSpatialTest() : graph(NvNaviGraphData::Create(GetSystemHeapAllocator())) { graph->AddRef(); }
    ~NgpSpatialTest() override { graph->Unref(); }

    // One area of partsX x 1 parts of 4 x 4 unit cells from the origin; flags edited by the test.
    void Load(ZKTest::NgpFileDesc file) {
        this->file = file;
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
        ASSERT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    }
    static ZKTest::NgpGridOptions Grid(zk_int32 partsX = 1) {
        ZKTest::NgpGridOptions options;
        options.area = 1;
        options.partsX = partsX;
        options.cellsX = 4;
        options.cellsZ = 4;
        options.leafTriangles = 2;
        return options;
    }
    // The two triangles of cell (x, z) of a 4 x 4 part.
    static zk_int32 Cell(zk_int32 x, zk_int32 z, zk_int32 which) { return 2 * (z * 4 + x) + which; }
    const NvNaviGraphParts& Part(zk_int32 p = 0) const { return *graph->GetPart(p); }

    NvNaviGraphData* graph;
    ZKTest::NgpFileDesc file;
    ZKUT::PODVector<zk_uint16> list{GetSystemHeapAllocator()};
    KindClosingEstimator estimator;
};

// A part of two triangles whose root splits x at 1: the upper leaf holds triangle 1, the lower 0.
ZKTest::NgpFileDesc SplitPart() {
    ZKTest::NgpGridOptions options;
    options.cellsX = 1;
    options.cellsZ = 1;
    options.cellSize = 2.0f;
    ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    file.parts[0].kdNodes = {{1.0f, 1, 2, 0, 0}, {0.0f, -1, -1, 1, 0}, {0.0f, -1, -1, 1, 1}};
    file.parts[0].leafList = {1, 0};
    return file;
}

TEST_F(NgpSpatialTest, APointOnASplitCollectsBothChildrenOnlyWithARadius) {
    Load(SplitPart());
    // Two leaves of one triangle each would reach the count of two: the list becomes 0, 1.
    NvCollectTrianglesNear(Part(), Vector4{1.0f, 0.0f, 1.0f, 1.0f}, 0.5f, list);
    EXPECT_EQ(std::vector<zk_uint16>(list.begin(), list.end()), (std::vector<zk_uint16>{0, 1}));
    list.clear();
    NvCollectTrianglesNear(Part(), Vector4{1.0f, 0.0f, 1.0f, 1.0f}, 0.0f, list);
    EXPECT_TRUE(list.empty());
    NvCollectTrianglesNear(Part(), Vector4{1.6f, 0.0f, 1.0f, 1.0f}, 0.5f, list);
    EXPECT_EQ(std::vector<zk_uint16>(list.begin(), list.end()), (std::vector<zk_uint16>{1}));
}

TEST_F(NgpSpatialTest, CollectionStopsAtTheTriangleCount) {
    Load(ZKTest::MakeNgpGrid(Grid()));
    NvCollectTrianglesNear(Part(), Vector4{2.0f, 0.0f, 2.0f, 1.0f}, 100.0f, list);
    ASSERT_EQ(list.size(), 32u);
    for (zk_size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], i);
}

TEST_F(NgpSpatialTest, AOneSidedTreeDeeperThanAnyFixedStackLosesNoTriangle) {
    // 300 inner nodes in a chain, each with a leaf of one triangle below it, and a last leaf: a
    // query that takes both children holds one leaf per level pending.
    ZKTest::NgpGridOptions options;
    options.cellsX = 16;
    options.cellsZ = 16;
    ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    constexpr zk_int16 kDepth = 300;
    std::vector<ZKTest::NgpKdNodeDesc>& tree = file.parts[0].kdNodes;
    tree.clear();
    file.parts[0].leafList.clear();
    for (zk_int16 level = 0; level < kDepth; ++level) {
        const zk_int16 at = static_cast<zk_int16>(2 * level);
        tree.push_back({8.0f, static_cast<zk_int16>(at + 2), static_cast<zk_int16>(at + 1), 0, 0});
        tree.push_back({0.0f, -1, -1, 1, static_cast<zk_uint16>(level)});
    }
    tree.push_back({0.0f, -1, -1, 1, static_cast<zk_uint16>(kDepth)});
    for (zk_uint16 t = 0; t <= kDepth; ++t) file.parts[0].leafList.push_back(t);
    Load(file);
    ASSERT_GT(Part().GetTriangleCount(), kDepth + 1);
    NvCollectTrianglesNear(Part(), Vector4{8.0f, 0.0f, 8.0f, 1.0f}, 1000.0f, list);
    std::vector<zk_uint16> found(list.begin(), list.end());
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found.size(), static_cast<zk_size_t>(kDepth + 1));
    for (zk_size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], i);
}

TEST_F(NgpSpatialTest, NearestTriangleHonoursItsFlagsAndTheRadius) {
    ZKTest::NgpFileDesc grid = ZKTest::MakeNgpGrid(Grid());
    const zk_int32 under = Cell(1, 1, 0);  // below (1.8, *, 1.3)
    struct Case {
        const char* name;
        zk_uint32 flags;
        zk_uint32 bits;
        zk_float32 radius;
        bool found;
    };
    const Case cases[] = {
        {"plain", 7, 0x28, 20.0f, true},
        {"radius 0 finds nothing", 7, 0x28, 0.0f, false},
        {"kind 0x40 without 0x10 or 0x20", 0x47, 0x08, 20.0f, false},
        {"kind 0x40 with 0x28", 0x47, 0x28, 20.0f, true},
        {"flag 0x100 without 0x08", 0x107, 0x20, 20.0f, false},
        {"flag 0x100 with 0x08", 0x107, 0x28, 20.0f, true},
        {"class 4 admits class 3", 4, 3, 20.0f, true},
        {"class 4 refuses class 4", 4, 4, 20.0f, false},
    };
    for (const Case& c : cases) {
        // Every other triangle is out of reach of the agent, so only the one below can answer.
        for (auto& t : grid.parts[0].triangles) t.flags = 0;
        grid.parts[0].triangles[under].flags = c.flags;
        Load(grid);
        zk_float32 distance = -1.0f;
        const zk_int32 id = NvFindNearestPart(graph, Vector4{1.8f, 0.5f, 1.3f, 1.0f}, c.radius, c.bits, &distance);
        if (c.found) {
            EXPECT_EQ(id, NvMakeTriangleId(NvPartKey(1, 0), under)) << c.name;
            EXPECT_FLOAT_EQ(distance, 0.25f) << c.name;
        } else {
            EXPECT_EQ(id, kNvNoId) << c.name;
        }
    }
}

TEST_F(NgpSpatialTest, NearestPartTakesTheClosestTriangleOverAllParts) {
    Load(ZKTest::MakeNgpGrid(Grid(3)));
    zk_float32 distance = 0.0f;
    // Beyond the far end of part 2: its last column is nearest; part 0 is beyond the radius.
    const zk_int32 id = NvFindNearestPart(graph, Vector4{13.0f, 0.0f, 0.5f, 1.0f}, 10.0f, 0x28, &distance);
    ASSERT_NE(id, kNvNoId);
    EXPECT_EQ(NvPartIndexOf(id), 2);
    EXPECT_FLOAT_EQ(distance, 1.0f);
    EXPECT_EQ(NvFindNearestPart(graph, Vector4{30.0f, 0.0f, 0.5f, 1.0f}, 10.0f, 0x28, &distance), kNvNoId);
    EXPECT_EQ(NvFindNearestPart(nullptr, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 10.0f, 0x28, nullptr), kNvNoId);
    // The part query alone keeps a better distance it was given.
    zk_float32 best = 0.01f;
    EXPECT_EQ(NvFindNearestTriangleInPart(Part(2), Vector4{13.0f, 0.0f, 0.5f, 1.0f}, 10.0f, 0x28, &best), kNvNoId);
    EXPECT_FLOAT_EQ(best, 0.01f);
}

TEST_F(NgpSpatialTest, ASegmentDownFindsTheTriangleBelowIt) {
    Load(ZKTest::MakeNgpGrid(Grid(2)));
    zk_float32 distance = 0.0f;
    const Segment3 down{Vector4{5.2f, 3.0f, 2.7f, 1.0f}, Vector4{0.0f, -10.0f, 0.0f, 0.0f}};
    const zk_int32 id = NvFindTriangleOnSegment(graph, down, &distance);
    ASSERT_NE(id, kNvNoId);
    EXPECT_EQ(NvPartIndexOf(id), 1);
    // (1.2, 2.7) in part 1 lies in cell (1, 2), on the side of its diagonal where z > x.
    EXPECT_EQ(NvElementIndexOf(id), Cell(1, 2, 1));
    EXPECT_FLOAT_EQ(distance, 9.0f);
    const Segment3 beside{Vector4{20.0f, 3.0f, 2.0f, 1.0f}, Vector4{0.0f, -10.0f, 0.0f, 0.0f}};
    EXPECT_EQ(NvFindTriangleOnSegment(graph, beside, &distance), kNvNoId);
    const Segment3 short_{Vector4{5.2f, 3.0f, 2.7f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f}};
    EXPECT_EQ(NvFindTriangleOnSegment(graph, short_, &distance), kNvNoId);
}

TEST_F(NgpSpatialTest, BoxesAndSpheresCollectTheTrianglesOfTheirKind) {
    ZKTest::NgpFileDesc grid = ZKTest::MakeNgpGrid(Grid(2));
    grid.parts[1].triangles[Cell(0, 0, 0)].flags = 0x48 | 7;
    grid.parts[1].triangles[Cell(3, 3, 1)].flags = 0x48 | 7;
    Load(grid);
    ZKUT::PODVector<zk_int32> found(GetSystemHeapAllocator());
    const Aabb box{Vector4{3.5f, -1.0f, -1.0f, 1.0f}, Vector4{4.5f, 1.0f, 0.5f, 1.0f}};
    NvCollectTrianglesInBox(graph, box, 0x48, found);
    EXPECT_EQ(std::vector<zk_int32>(found.begin(), found.end()),
              (std::vector<zk_int32>{NvMakeTriangleId(NvPartKey(1, 1), Cell(0, 0, 0))}));
    found.clear();
    NvCollectTrianglesInBox(graph, box, -1, found);
    // Cell (3, 0) of part 0 and cell (0, 0) of part 1: two triangles each.
    EXPECT_EQ(found.size(), 4u);
    found.clear();
    NvCollectTrianglesInSphere(graph, Sphere{Vector4{8.0f, 0.0f, 4.0f, 0.5f}}, 0x48, found);
    EXPECT_EQ(std::vector<zk_int32>(found.begin(), found.end()),
              (std::vector<zk_int32>{NvMakeTriangleId(NvPartKey(1, 1), Cell(3, 3, 1))}));
    found.clear();
    NvCollectTrianglesInSphere(graph, Sphere{Vector4{30.0f, 0.0f, 4.0f, 0.5f}}, -1, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(NgpSpatialTest, ATurnedBoxCollectsOnlyWhatItsOwnVolumeMeets) {
    // Two parts of 4 x 4 cells side by side along x; every triangle of kind 0x48.
    ZKTest::NgpFileDesc grid = ZKTest::MakeNgpGrid(Grid(2));
    for (ZKTest::NgpPartDesc& part : grid.parts)
        for (auto& triangle : part.triangles) triangle.flags = 0x48 | 7;
    Load(grid);
    ZKUT::PODVector<zk_int32> found(GetSystemHeapAllocator());
    // A thin box along the diagonal x = z of part 0, turned 45 degrees about y: its world bounds
    // reach the corner cells (0, 3) and (3, 0), which the box itself stays clear of.
    const zk_float32 s = 0.70710678f;
    Obb box;
    box.halfExtents = Vector4{2.5f, 1.0f, 0.1f, 0.0f};
    box.axis0 = Vector4{s, 0.0f, s, 0.0f};
    box.axis1 = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    box.axis2 = Vector4{-s, 0.0f, s, 0.0f};
    box.center = Vector4{2.0f, 0.0f, 2.0f, 1.0f};
    NvCollectTrianglesInObb(graph, box, 0x48, found);
    const std::vector<zk_int32> ids(found.begin(), found.end());
    const auto has = [&](zk_int32 x, zk_int32 z, zk_int32 which) {
        return std::find(ids.begin(), ids.end(), NvMakeTriangleId(NvPartKey(1, 0), Cell(x, z, which))) !=
               ids.end();
    };
    EXPECT_TRUE(has(1, 1, 0) && has(1, 1, 1) && has(2, 2, 0));
    EXPECT_FALSE(has(0, 3, 0) || has(0, 3, 1) || has(3, 0, 0) || has(3, 0, 1));
    // Another kind, and a box beside the mesh, collect nothing.
    found.clear();
    NvCollectTrianglesInObb(graph, box, 0x10, found);
    box.center = Vector4{30.0f, 0.0f, 2.0f, 1.0f};
    NvCollectTrianglesInObb(graph, box, -1, found);
    EXPECT_TRUE(found.empty());
}

TEST(NvSegmentCrossesEdge, BothParametersMustLieStrictlyInside) {
    const Vector4 e0{0.0f, 0.0f, -1.0f, 1.0f}, e1{0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_TRUE(NvSegmentCrossesEdge(Vector4{-1.0f, 5.0f, 0.0f, 1.0f}, Vector4{1.0f, -5.0f, 0.0f, 1.0f}, e0, e1));
    EXPECT_FALSE(NvSegmentCrossesEdge(Vector4{-1.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, e0, e1));
    EXPECT_FALSE(NvSegmentCrossesEdge(Vector4{-1.0f, 0.0f, 1.0f, 1.0f}, Vector4{1.0f, 0.0f, 1.0f, 1.0f}, e0, e1));
    EXPECT_FALSE(NvSegmentCrossesEdge(Vector4{-1.0f, 0.0f, 2.0f, 1.0f}, Vector4{-1.0f, 0.0f, 3.0f, 1.0f}, e0, e1));
}

TEST_F(NgpSpatialTest, StraightWalksStayOnPassableMesh) {
    ZKTest::NgpFileDesc grid = ZKTest::MakeNgpGrid(Grid());
    grid.parts[0].triangles[Cell(2, 3, 0)].flags = 0x57;
    grid.parts[0].triangles[Cell(2, 3, 1)].flags = 0x57;
    Load(grid);
    const zk_int32 start = NvMakeTriangleId(NvPartKey(1, 0), Cell(0, 0, 0));
    const Vector4 from{0.7f, 0.0f, 0.2f, 1.0f};
    zk_int32 node = 0;
    // Ending in the start triangle: no step and no node.
    EXPECT_TRUE(NvWalkStraight(Part(), start, from, Vector4{0.9f, 0.0f, 0.5f, 1.0f}, 0x28, estimator, &node));
    EXPECT_EQ(node, kNvNoId);
    // Across the part along row 0 and diagonally up to cell (3, 2).
    EXPECT_TRUE(NvWalkStraight(Part(), start, from, Vector4{3.6f, 0.0f, 0.4f, 1.0f}, 0x28, estimator, &node));
    EXPECT_NE(node, kNvNoId);
    EXPECT_TRUE(NvWalkStraight(Part(), start, from, Vector4{3.5f, 0.0f, 2.6f, 1.0f}, 0x28, estimator, &node));
    // Off the mesh, and into the closed cell (2, 3).
    EXPECT_FALSE(NvWalkStraight(Part(), start, from, Vector4{5.0f, 0.0f, 0.4f, 1.0f}, 0x28, estimator, &node));
    EXPECT_FALSE(NvWalkStraight(Part(), start, from, Vector4{2.5f, 0.0f, 3.5f, 1.0f}, 0x28, estimator, &node));
}

TEST_F(NgpSpatialTest, AWalkStartsOnlyFromATriangleOfItsPart) {
    ZKTest::NgpFileDesc grid = ZKTest::MakeNgpGrid(Grid(2));
    // Part 1 keeps no triangles (its tree a single empty leaf).
    grid.parts[1].triangles.clear();
    grid.parts[1].nodes.clear();
    grid.parts[1].kdNodes = {{0.0f, -1, -1, 0, 0}};
    Load(grid);
    // A line that ends in its start triangle would succeed from any triangle of part 0.
    const Vector4 from{0.7f, 0.0f, 0.2f, 1.0f}, to{0.9f, 0.0f, 0.5f, 1.0f};
    const zk_int32 part0 = NvPartKey(1, 0);
    ASSERT_TRUE(NvWalkStraight(Part(), NvMakeTriangleId(part0, Cell(0, 0, 0)), from, to, 0x28, estimator, nullptr));
    struct Case {
        const char* name;
        zk_int32 part;
        zk_int32 start;
    };
    const Case cases[] = {
        {"no id", 0, kNvNoId},
        {"a triangle of another part", 0, NvMakeTriangleId(NvPartKey(1, 1), Cell(0, 0, 0))},
        {"a triangle of another area", 0, NvMakeTriangleId(NvPartKey(2, 0), Cell(0, 0, 0))},
        {"an index past the triangles", 0, NvMakeTriangleId(part0, 32)},
        {"a node id", 0, NvMakeNodeId(part0, 0)},
        {"a part without triangles", 1, NvMakeTriangleId(NvPartKey(1, 1), 0)},
    };
    for (const Case& c : cases) {
        zk_int32 node = 5;
        EXPECT_FALSE(NvWalkStraight(Part(c.part), c.start, from, to, 0x28, estimator, &node)) << c.name;
        EXPECT_EQ(node, kNvNoId) << c.name;
    }
}

TEST_F(NgpSpatialTest, AWalkThatRunsOutOfStepsFails) {
    Load(ZKTest::MakeNgpGrid(Grid()));
    const zk_int32 start = NvMakeTriangleId(NvPartKey(1, 0), Cell(0, 0, 0));
    const Vector4 from{0.7f, 0.0f, 0.2f, 1.0f}, to{3.6f, 0.0f, 0.4f, 1.0f};
    zk_int32 first = kNvNoId;
    ASSERT_TRUE(NvWalkStraight(Part(), start, from, to, 0x28, estimator, &first));
    const NvNaviGraphNode record = Part().GetNode(first);
    const zk_int32 side = record.triangle[0] == Cell(0, 0, 0) ? 1 : 0;
    // Count the steps the walk needs, then give it one fewer.
    zk_int32 limit = 0;
    for (;; ++limit) {
        zk_int32 node = first;
        if (NvWalkAcross(Part(), &node, side, from, to, 0x28, limit, estimator)) break;
        ASSERT_LT(limit, 64);
    }
    EXPECT_GT(limit, 0);
    zk_int32 node = first;
    EXPECT_FALSE(NvWalkAcross(Part(), &node, side, from, to, 0x28, limit - 1, estimator));
}

}  // namespace NvNaviGraphSpatialTest
