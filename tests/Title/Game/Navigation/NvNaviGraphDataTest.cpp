/*
 * Checks the area graph's image loader, its in-place records, its translation and its per-profile
 * cost tables against grids built and serialised by the NgpWriter fixture. A test describes a
 * grid, writes it to bytes, loads them and compares the accessors with the description, which thus
 * supplies the expected values. The tests of damaged input change the bytes or the description
 * before the load and expect a refusal that leaves the graph empty. The flag-edit tests first make
 * every link state current and call RefreshDirty, because only then do the changed flag and the
 * stale states show what the next edit did.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

namespace NvNaviGraphDataTest {

using ZKTest::Bytes;

void Put32(Bytes& bytes, zk_size_t at, zk_uint32 value) { ZKUT::StoreLittleEndian32(bytes.data() + at, value); }
zk_uint32 Get32(const Bytes& bytes, zk_size_t at) { return ZKUT::LoadLittleEndian32(bytes.data() + at); }

// Graph data on the system heap, released at the end of each test.
class NgpGraphTest : public ::testing::Test {
protected:
    // A new graph starts with a count of 0, so this AddRef makes the fixture its one owner and the
    // Unref in the destructor frees it, also after a failed assertion.
    NgpGraphTest() : graph(NvNaviGraphData::Create(GetSystemHeapAllocator())) { graph->AddRef(); }
    ~NgpGraphTest() override { graph->Unref(); }

    // Four parts of 3 x 2 unit cells, two triangles to a cell, hence 12 triangles a part. With the
    // origin at x = 10, part 1 begins at x = 13, a number many expectations below rest on.
    static ZKTest::NgpGridOptions Grid() {
        ZKTest::NgpGridOptions options;
        options.area = 2;
        options.partsX = 2;
        options.partsZ = 2;
        options.cellsX = 3;
        options.cellsZ = 2;
        options.origin[0] = 10.0f;
        return options;
    }
    bool Load(const Bytes& bytes) { return graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())); }

    NvNaviGraphData* graph;
};

TEST(NvNaviGraphIds, IdsAndKeysFollowTheirBitLayout) {
    // The area sits from bit 24 and the part from bit 17; a part key fills the 17 bits below with
    // ones. Area 2, part 1 is thus 0x02000000 + 0x00020000 + 0x0001FFFF = 0x0203FFFF. In an
    // element id bit 15 tells a node from a triangle, so the two ids of index 7 differ by 0x8000.
    const zk_int32 part = NvPartKey(2, 1);
    EXPECT_EQ(part, 0x0203FFFF);
    EXPECT_EQ(NvMakeTriangleId(part, 7), 0x02020007);
    EXPECT_EQ(NvMakeNodeId(part, 7), 0x02028007);
    EXPECT_EQ(NvAreaKey(2), 0x02FFFFFF);
    EXPECT_EQ(NvAreaKeyOf(NvMakeNodeId(part, 7)), 0x02FFFFFF);
    EXPECT_EQ(NvPartKeyOf(0x02028007), part);
    EXPECT_EQ(NvPartIndexOf(0x02028007), 1);
    EXPECT_EQ(NvElementIndexOf(0x02028007), 7);
    EXPECT_TRUE(NvIsNodeId(0x02028007));
    EXPECT_TRUE(NvIsTriangleId(0x02020007));
    EXPECT_FALSE(NvIsTriangleId(kNvNoId));
    // A profile key keeps the low eleven bits except bit 3: 0x7FF without 0x08 is 0x7F7, and 0x28
    // becomes 0x20. Capabilities that differ only in bit 3 therefore share a key.
    EXPECT_EQ(NvProfileKey(0xFFFFFFFFu), 0x7F7);
    EXPECT_EQ(NvProfileKey(0x28), 0x20);
    // Any area number names one of 64 areas.
    EXPECT_EQ(NvAreaKey(64 + 9), NvAreaKey(9));
    // Gate ids carry bit 30, the area, two part indices of seven bits each and a ten-bit gate
    // index. The parts here are 1 and 3, and NvPartIndexOf reads the first of them just as it does
    // for other ids.
    const zk_int32 gate = 0x40000000 | (2 << 24) | (1 << 17) | (3 << 10) | 5;
    EXPECT_TRUE(NvIsGateId(gate));
    EXPECT_EQ(NvGateIndexOf(gate), 5);
    EXPECT_EQ(NvGateSecondPartOf(gate), 3);
    EXPECT_EQ(NvPartIndexOf(gate), 1);
}

TEST_F(NgpGraphTest, LoadsAGridAndReadsItsRecordsInPlace) {
    const ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(Grid());
    ASSERT_TRUE(Load(ZKTest::WriteNgp(file)));
    EXPECT_EQ(graph->GetLoadResult(), NgpLoadResult::kOk);
    EXPECT_EQ(graph->GetAreaKey(), 0x02FFFFFF);
    ASSERT_EQ(graph->GetPartCount(), 4);
    EXPECT_EQ(graph->GetGateCount(), 4);
    EXPECT_EQ(graph->GetGateLinkCount(), static_cast<zk_int32>(file.links.size()));

    const NvNaviGraphParts& part = *graph->GetPart(1);
    EXPECT_EQ(part.GetPartKey(), NvPartKey(2, 1));
    EXPECT_EQ(part.GetTriangleCount(), 12);
    EXPECT_EQ(part.GetNodeCount(), static_cast<zk_int32>(file.parts[1].nodes.size()));
    EXPECT_EQ(part.GetRuntimeSlot(), 0u);
    // Part 1 is the second along x: 10 + 3 cells gives 13, and its two cells in z end at 2.
    EXPECT_FLOAT_EQ(part.GetBoundsMin().x, 13.0f);
    EXPECT_FLOAT_EQ(part.GetBoundsMax().z, 2.0f);
    // Triangle 0 of a cell is (v00, v10, v11): its centroid is the mean times 0.3333333432674408.
    const Vector4 centroid = part.GetTriangleCentroid(0);
    EXPECT_FLOAT_EQ(centroid.x, (13.0f + 14.0f + 14.0f) * 0.3333333432674408f);
    EXPECT_FLOAT_EQ(centroid.w, 1.0f);
    const Triangle3 triangle = part.GetTriangle(0);
    EXPECT_FLOAT_EQ(triangle.edge0.x, 1.0f);
    EXPECT_FLOAT_EQ(triangle.edge1.z, 1.0f);
    // An edge is a difference of two points, so their w values of 1 cancel.
    EXPECT_FLOAT_EQ(triangle.edge1.w, 0.0f);
    // The diagonal of cell 0 joins its two triangles: each lies across the other.
    const zk_int32 diagonal = ZKTest::FindNgpNode(file.parts[1], 0, ZKTest::NgpGridVertex(Grid(), 1, 1));
    // FindNgpNode gives a negative index when no node joins the two vertices, so stop before using
    // it.
    ASSERT_GE(diagonal, 0);
    const Vector4 middle = part.GetNodePosition(diagonal);
    // A node lies at the middle of its edge: the diagonal from (13, 0) to (14, 1) gives (13.5,
    // 0.5).
    EXPECT_FLOAT_EQ(middle.x, 13.5f);
    EXPECT_FLOAT_EQ(middle.z, 0.5f);
    EXPECT_EQ(part.GetNodeTriangle(diagonal, 0), 0);
    EXPECT_EQ(part.GetNodeTriangle(diagonal, 1), 1);
    // Side 2 of triangle 0 runs from v11 back to v00, which is the diagonal, so triangle 1 lies
    // across it.
    EXPECT_EQ(part.GetTriangleAcross(0, 2), 1);
    // A border edge has a triangle on one side only.
    const zk_int32 border = ZKTest::FindNgpNode(file.parts[1], 0, 1);
    EXPECT_EQ(part.GetNodeTriangle(border, 1), kNvNoIndex);
    // With no triangle on side 1 there is no neighbour to step to either; a walk over neighbours
    // must test for kNvNoIndex.
    EXPECT_EQ(part.GetNeighbourNode(border, 1, 0), kNvNoIndex);

    const NvNaviGraphGate& gate = *graph->GetGate(0);
    EXPECT_EQ(gate.GetPartKeyA(), NvPartKey(2, 0));
    EXPECT_EQ(gate.GetPartKeyB(), NvPartKey(2, 1));
    EXPECT_TRUE(NvIsGateId(gate.GetGateId()));
    // The gate sits on the border x = 13 shared by parts 0 and 1. Its w is 0, unlike the 1 of a
    // triangle centroid, so code that mixes the two must not assume equal w.
    EXPECT_FLOAT_EQ(gate.GetPosition().x, 13.0f);
    EXPECT_FLOAT_EQ(gate.GetPosition().w, 0.0f);
    EXPECT_EQ(gate.GetCandidateCount(), 2);
    // Candidates are kept per side of the gate, and those of side 1 are nodes of part B.
    EXPECT_EQ(NvPartKeyOf(graph->GetGateNode(gate.GetFirstCandidate(1))), NvPartKey(2, 1));
    // Unlike the part, gate and link tables, the gate node list answers an index at its end with
    // kNvNoId instead of entry 0.
    EXPECT_EQ(graph->GetGateNode(graph->GetGateNodeCount()), kNvNoId);
    EXPECT_EQ(graph->GetPartGate(part.GetFirstGate()), 0);
}

// A bad index, negative ones included, yields a valid but wrong record rather than a null or a
// failure. Callers cannot detect the mistake from the result, so they must check against the
// counts themselves when it matters.
TEST_F(NgpGraphTest, IndicesOutsideATableReadEntryZero) {
    ASSERT_TRUE(Load(ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()))));
    EXPECT_EQ(graph->GetPart(200), graph->GetPart(0));
    EXPECT_EQ(graph->GetPart(-1), graph->GetPart(0));
    EXPECT_EQ(graph->GetGate(5000), graph->GetGate(0));
    const NvNaviGraphParts& part = *graph->GetPart(0);
    EXPECT_EQ(part.GetTriangleFlags(0x7FFF), part.GetTriangleFlags(0));
    EXPECT_FLOAT_EQ(part.GetVertex(-3).x, part.GetVertex(0).x);
    EXPECT_EQ(graph->GetGateLink(1 << 20).gateIndex, graph->GetGateLink(0).gateIndex);
}

TEST_F(NgpGraphTest, ZeroPartsLoadWithTheirGates) {
    ZKTest::NgpFileDesc file;
    // The area here comes from the header key alone, since no part supplies one. The gate id
    // matches it: bit 30 plus area 5 in bits 24 and up make 0x45000000.
    file.areaKey = 0x05FFFFFF;
    file.gates.resize(2);
    file.gates[0].gateId = 0x45000000;
    ASSERT_TRUE(Load(ZKTest::WriteNgp(file)));
    EXPECT_EQ(graph->GetPartCount(), 0);
    // The fall-back to entry 0 needs an entry; with an empty table the answer is null.
    EXPECT_EQ(graph->GetPart(0), nullptr);
    ASSERT_EQ(graph->GetGateCount(), 2);
    EXPECT_EQ(graph->GetGate(0)->GetGateId(), 0x45000000);
}

// A null pointer or a size of 0 counts as success, so a true result from Load does not prove that
// a graph is present. IsLoaded does.
TEST_F(NgpGraphTest, NoBytesSucceedWithNothingLoaded) {
    EXPECT_TRUE(graph->Load(nullptr, 100));
    EXPECT_FALSE(graph->IsLoaded());
    const Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()));
    EXPECT_TRUE(graph->Load(bytes.data(), 0));
    EXPECT_FALSE(graph->IsLoaded());
    EXPECT_EQ(graph->GetAreaKey(), kNvNoId);
}

TEST_F(NgpGraphTest, BadFilesAreRefusedWithTheirReason) {
    const Bytes valid = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()));
    // The part table holds file offsets, so this is where the record of part 0 starts. The edits
    // add field offsets to it.
    const zk_uint32 part0 = Get32(valid, ZKTest::kNgpPartTableAt);
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the offset of
        // part 0 is passed in as an argument.
        void (*edit)(Bytes&, zk_uint32 part0);
        NgpLoadResult result;
    };
    // Counts out of range give kBadCount, while counts that are legal alone but lead past the
    // image give kBadOffset. The huge ones test the width of the arithmetic: 0x40000001 gate nodes
    // of 4 bytes come to just 4 in 32 bits and would seem to fit.
    const Case cases[] = {
        {"version 0", [](Bytes& b, zk_uint32) { b[ZKTest::kNgpVersionAt] = 0; }, NgpLoadResult::kBadVersion},
        {"version 2", [](Bytes& b, zk_uint32) { b[ZKTest::kNgpVersionAt] = 2; }, NgpLoadResult::kBadVersion},
        {"version 0x101", [](Bytes& b, zk_uint32) { b[ZKTest::kNgpVersionAt + 1] = 1; }, NgpLoadResult::kBadVersion},
        {"short header", [](Bytes& b, zk_uint32) { b.resize(0x2F); }, NgpLoadResult::kTruncated},
        {"part table past the end", [](Bytes& b, zk_uint32) { b.resize(0x34); }, NgpLoadResult::kTruncated},
        {"129 parts", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpPartCountAt, 129); }, NgpLoadResult::kBadCount},
        {"negative parts", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpPartCountAt, 0xFFFFFFFFu); }, NgpLoadResult::kBadCount},
        {"1024 gates", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpGateCountAt, 1024); }, NgpLoadResult::kBadCount},
        {"negative links", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpLinkCountAt, 0x80000000u); }, NgpLoadResult::kBadCount},
        // count x size would wrap in 32 bits
        {"links past the end", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpLinkCountAt, 0x15555556u); }, NgpLoadResult::kBadOffset},
        {"gate nodes past the end", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpGateNodeCountAt, 0x40000001u); }, NgpLoadResult::kBadOffset},
        {"gates offset past the end", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpGatesAt, 0xFFFFFFF0u); }, NgpLoadResult::kBadOffset},
        {"part record past the end", [](Bytes& b, zk_uint32) { Put32(b, ZKTest::kNgpPartTableAt, static_cast<zk_uint32>(b.size() - 40)); }, NgpLoadResult::kBadOffset},
        {"vertices past the end", [](Bytes& b, zk_uint32 p) { Put32(b, p + 0x24, 0x7FFFFFFF); }, NgpLoadResult::kBadOffset},
        {"negative vertices", [](Bytes& b, zk_uint32 p) { Put32(b, p + 0x24, 0xFFFFFFFFu); }, NgpLoadResult::kBadCount},
        {"negative triangles", [](Bytes& b, zk_uint32 p) { b[p + 0x29] = 0x80; }, NgpLoadResult::kBadCount},
        {"nodes offset past the end", [](Bytes& b, zk_uint32 p) { Put32(b, p + 0x40, 0xFFFFFF00u); }, NgpLoadResult::kBadOffset},
        {"triangles offset past the end", [](Bytes& b, zk_uint32 p) { Put32(b, p + 0x3C, static_cast<zk_uint32>(b.size() - 4)); }, NgpLoadResult::kBadOffset},
        {"part gates past the list", [](Bytes& b, zk_uint32 p) { b[p + 0x2C] = 0xFF; b[p + 0x2D] = 0x7F; }, NgpLoadResult::kBadOffset},
        {"gate links past the array", [](Bytes& b, zk_uint32) {
             const zk_uint32 gate = Get32(b, ZKTest::kNgpGatesAt);
             // Low byte first, these two bytes store 0x7FFF, the largest positive 16-bit value, so
             // the range check must refuse it and not a sign check.
             b[gate + 0x20] = 0xFF; b[gate + 0x21] = 0x7F;
         }, NgpLoadResult::kBadOffset},
        {"gate candidates past the list", [](Bytes& b, zk_uint32) {
             Put32(b, Get32(b, ZKTest::kNgpGatesAt) + 0x10, 0x10000);
         }, NgpLoadResult::kBadOffset},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so an earlier edit cannot cause a later refusal.
        Bytes bytes = valid;
        c.edit(bytes, part0);
        EXPECT_FALSE(Load(bytes)) << c.name;
        EXPECT_EQ(graph->GetLoadResult(), c.result) << c.name;
        EXPECT_FALSE(graph->IsLoaded()) << c.name;
        EXPECT_EQ(graph->GetPartCount(), 0) << c.name;
    }
    // A valid load after a refused one works as the first.
    EXPECT_TRUE(Load(valid));
}

TEST_F(NgpGraphTest, ASecondLoadReplacesTheFirstImage) {
    ASSERT_TRUE(Load(ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()))));
    // A cost table has one state for each gate link of the loaded image, so it must go when
    // another image with other links arrives; the profile count below drops to 0.
    graph->AddProfile(0x20);
    ZKTest::NgpGridOptions other = Grid();
    other.area = 7;
    other.partsX = 1;
    ASSERT_TRUE(Load(ZKTest::WriteNgp(ZKTest::MakeNgpGrid(other))));
    EXPECT_EQ(graph->GetAreaKey(), 0x07FFFFFF);
    EXPECT_EQ(graph->GetPartCount(), 2);
    EXPECT_EQ(graph->GetProfileCount(), 0);
    // Load replaces the contents of the same object, so its owners keep their references.
    EXPECT_EQ(graph->GetRefCount(), 1);
}

TEST_F(NgpGraphTest, TranslatingThereAndBackRestoresEveryPosition) {
    ZKTest::NgpGridOptions options = Grid();
    options.cellsX = 6;
    options.cellsZ = 6;
    // Leaves of two triangles in parts of 6 x 6 cells force a tree with at least two levels of
    // splits, which the assertions below confirm before the child's split is used.
    options.leafTriangles = 2;
    const ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(options);
    const Bytes bytes = ZKTest::WriteNgp(file);
    ASSERT_TRUE(Load(bytes));
    ASSERT_GE(file.parts[0].kdNodes.size(), 3u);
    const NvNaviGraphParts& part = *graph->GetPart(0);
    // Copied by value, because Translate changes the nodes in place and the old splits are needed
    // for comparison.
    const NvNaviGraphKdNode root = part.GetKdNode(0);
    ASSERT_EQ(root.leafCount, 0);
    const zk_float32 rootSplit = root.split;
    const zk_float32 childSplit = part.GetKdNode(root.upper).split;
    ASSERT_EQ(part.GetKdNode(root.upper).leafCount, 0);

    // The three components differ so that a shift applied on the wrong axis shows: x goes from 10
    // to 11.5, the far z bound from 6 to 2.
    graph->Translate(Vector4{1.5f, 2.0f, -4.0f, 0.0f});
    EXPECT_FLOAT_EQ(part.GetVertex(0).x, 11.5f);
    EXPECT_FLOAT_EQ(part.GetVertex(0).y, 2.0f);
    EXPECT_FLOAT_EQ(part.GetBoundsMax().z, 2.0f);
    EXPECT_FLOAT_EQ(graph->GetGate(0)->GetPosition().z, file.gates[0].position[2] - 4.0f);
    // The root splits on x, its children on z.
    EXPECT_FLOAT_EQ(part.GetKdNode(0).split, rootSplit + 1.5f);
    EXPECT_FLOAT_EQ(part.GetKdNode(root.upper).split, childSplit - 4.0f);

    // Shifts such as 1.5, 2 and 4 are exact in binary, so at these magnitudes the way back brings
    // no drift worth more than the float comparison allows.
    graph->Translate(Vector4{-1.5f, -2.0f, 4.0f, 0.0f});
    for (zk_int32 p = 0; p < graph->GetPartCount(); ++p) {
        const NvNaviGraphParts& each = *graph->GetPart(p);
        for (zk_int32 v = 0; v < each.GetVertexCount(); ++v) {
            // The description stores vertices as a flat run of x, y, z, so vertex v starts at 3 *
            // v.
            EXPECT_FLOAT_EQ(each.GetVertex(v).x, file.parts[p].vertices[3 * v]);
            EXPECT_FLOAT_EQ(each.GetVertex(v).z, file.parts[p].vertices[3 * v + 2]);
        }
        for (zk_int32 k = 0; k < static_cast<zk_int32>(file.parts[p].kdNodes.size()); ++k)
            EXPECT_FLOAT_EQ(each.GetKdNode(k).split, file.parts[p].kdNodes[k].split);
        EXPECT_FLOAT_EQ(each.GetBoundsMin().y, 0.0f);
    }
    EXPECT_FLOAT_EQ(graph->GetGate(0)->GetPosition().z, file.gates[0].position[2]);
}

// The loader must prove that each node is reached at most once from the root; otherwise a walk
// down the tree might not end or might visit a subtree repeatedly. In the rows, -1 stands for no
// child and a leaf count of 0 marks an inner node.
TEST_F(NgpGraphTest, KdTreesThatLoopOrShareChildrenAreRefused) {
    using Kd = ZKTest::NgpKdNodeDesc;
    struct Case {
        const char* name;
        std::vector<Kd> tree;
        NgpLoadResult result;
    };
    const Case cases[] = {
        {"root is its own child", {Kd{4.0f, 0, -1, 0, 0}}, NgpLoadResult::kBadTree},
        {"both children the same", {Kd{4.0f, 1, 1, 0, 0}, Kd{1.0f, -1, -1, 1, 0}}, NgpLoadResult::kBadTree},
        {"a grandchild loops to the root",
         {Kd{4.0f, 1, -1, 0, 0}, Kd{1.0f, 2, 0, 0, 0}, Kd{0.0f, -1, -1, 1, 0}}, NgpLoadResult::kBadTree},
        // Shared subtrees: every path into node 3 doubles the work of a walk that does not mark.
        {"two parents share a child",
         {Kd{4.0f, 1, 2, 0, 0}, Kd{1.0f, 3, -1, 0, 0}, Kd{1.0f, -1, 3, 0, 0}, Kd{0.0f, -1, -1, 1, 0}},
         NgpLoadResult::kBadTree},
        {"a child past the image", {Kd{4.0f, 0x7FFF, -1, 0, 0}}, NgpLoadResult::kBadOffset},
    };
    for (const Case& c : cases) {
        ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(Grid());
        // The tree goes into part 1, so a check confined to the first part would not pass.
        file.parts[1].kdNodes = c.tree;
        EXPECT_FALSE(Load(ZKTest::WriteNgp(file))) << c.name;
        EXPECT_EQ(graph->GetLoadResult(), c.result) << c.name;
        EXPECT_FALSE(graph->IsLoaded()) << c.name;
    }
}

TEST_F(NgpGraphTest, OnlyTheSplitsReachableFromTheRootMoveAndMoveBack) {
    ZKTest::NgpFileDesc file = ZKTest::MakeNgpGrid(Grid());
    // Node 2 hangs below no one; node 3 is a leaf whose child fields name nodes, which leaves ignore.
    file.parts[0].kdNodes = {{4.0f, 1, 3, 0, 0}, {1.0f, -1, -1, 1, 0}, {7.0f, 0, 0, 0, 0}, {9.0f, 0, 1, 2, 0}};
    // The load succeeds although node 2 names the root twice as its child: only nodes reached from
    // the root are judged.
    ASSERT_TRUE(Load(ZKTest::WriteNgp(file)));
    const NvNaviGraphParts& part = *graph->GetPart(0);
    EXPECT_EQ(part.GetKdReachableCount(), 3);
    graph->Translate(Vector4{1.0f, 5.0f, -2.0f, 0.0f});
    // The root moves with x, 4 + 1 = 5. Its children, though leaves, move with z: 1 - 2 = -1 and 9
    // - 2 = 7. Node 2 is not reached and keeps its 7, and the y shift of 5 touches no split.
    const zk_float32 moved[4] = {5.0f, -1.0f, 7.0f, 7.0f};
    for (zk_int32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(part.GetKdNode(k).split, moved[k]) << k;
    graph->Translate(Vector4{-1.0f, -5.0f, 2.0f, 0.0f});
    for (zk_int32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(part.GetKdNode(k).split, file.parts[0].kdNodes[k].split) << k;
}

TEST_F(NgpGraphTest, ProfileTablesAreCounted) {
    ASSERT_TRUE(Load(ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()))));
    // Cleared first, so that the flag read after AddProfile is due to that call.
    graph->SetChanged(false);
    graph->AddProfile(0x20);
    EXPECT_TRUE(graph->IsChanged());
    // A second registration of a key counts up the existing table, so it takes two releases to
    // remove it.
    graph->AddProfile(0x20);
    const NvProfileCostTable* table = graph->FindProfile(0x20);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->refCount, 2);
    EXPECT_EQ(table->flags & NvProfileCostTable::kHoldsStale, NvProfileCostTable::kHoldsStale);
    ASSERT_EQ(table->stateCount, graph->GetGateLinkCount());
    const NvLinkState* state = graph->GetLinkState(0x20, 0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->cost, 0xFFFF);
    EXPECT_EQ(state->flags, NvLinkState::kStale);
    // State look-ups are strict, unlike those of the link table: an index at the count or a key
    // without a table gives null, and 0x21 does not fall back to 0x20.
    EXPECT_EQ(graph->GetLinkState(0x20, graph->GetGateLinkCount()), nullptr);
    EXPECT_EQ(graph->GetLinkState(0x21, 0), nullptr);
    graph->ReleaseProfile(0x20);
    EXPECT_EQ(graph->FindProfile(0x20), table);
    graph->ReleaseProfile(0x20);
    EXPECT_EQ(graph->FindProfile(0x20), nullptr);
    graph->ReleaseProfile(0x20);  // not registered: nothing
    EXPECT_EQ(graph->GetProfileCount(), 0);
}

TEST_F(NgpGraphTest, DirtyProfilesAreFoundInKeyOrderAndRefreshed) {
    ASSERT_TRUE(Load(ZKTest::WriteNgp(ZKTest::MakeNgpGrid(Grid()))));
    // Added in descending order, so finding 0x10 first shows that the search goes by key and not
    // by registration.
    graph->AddProfile(0x40);
    graph->AddProfile(0x10);
    EXPECT_EQ(graph->FindDirtyProfile(), 0x10);
    // Recomputing every state of 0x10 lets RefreshDirty clear it; 0x40 still holds stale states.
    for (zk_int32 i = 0; i < graph->GetGateLinkCount(); ++i) graph->GetLinkState(0x10, i)->flags = 0;
    graph->RefreshDirty();
    EXPECT_EQ(graph->FindDirtyProfile(), 0x40);
    // The changed flag covers the whole graph and stays set while a single table still holds stale
    // states.
    EXPECT_TRUE(graph->IsChanged());
    for (zk_int32 i = 0; i < graph->GetGateLinkCount(); ++i) graph->GetLinkState(0x40, i)->flags = 0;
    graph->RefreshDirty();
    EXPECT_EQ(graph->FindDirtyProfile(), kNvNoId);
    EXPECT_FALSE(graph->IsChanged());
}

// The system heap, refusing blocks of one size while armed.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // Both ways of allocating are overridden, so the refusal works whichever one the graph uses
    // for the block. Sizes must match exactly, which lets a test pick out one block and leave the
    // rest alone.
    void* Allocate(zk_size_t size) override { return size == refused ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size == refused ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    zk_size_t refused = 0;
};

TEST(NgpGraphMemory, FailedAllocationsLeaveNoImageOrAnEmptyTable) {
    // Declared before the graph is created, since the graph's memory comes from it and must be
    // returned to it by the Unref at the end.
    RefusingAllocator heap;
    NvNaviGraphData* graph = NvNaviGraphData::Create(&heap);
    graph->AddRef();
    ZKTest::NgpGridOptions options;
    options.partsX = 3;
    const Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    // The image is held in a block of exactly the file's size, so this refuses the copy while
    // smaller requests still succeed.
    heap.refused = bytes.size();
    EXPECT_FALSE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    EXPECT_EQ(graph->GetLoadResult(), NgpLoadResult::kNoMemory);
    EXPECT_FALSE(graph->IsLoaded());
    heap.refused = 0;
    ASSERT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    // Without room for its states a table is registered with none: every look-up finds nothing.
    heap.refused = sizeof(NvLinkState) * static_cast<zk_size_t>(graph->GetGateLinkCount());
    graph->AddProfile(0x20);
    const NvProfileCostTable* table = graph->FindProfile(0x20);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->stateCount, 0);
    EXPECT_EQ(graph->GetLinkState(0x20, 0), nullptr);
    // With no states none can be stale, so the refresh clears the table; otherwise an updater
    // would be handed this profile again and again.
    graph->RefreshDirty();
    EXPECT_EQ(graph->FindDirtyProfile(), kNvNoId);
    graph->ReleaseProfile(0x20);
    EXPECT_EQ(graph->GetProfileCount(), 0);
    graph->Unref();
}

// Every state of both profiles recomputed: only flag edits make them stale again.
class NgpFlagEditTest : public NgpGraphTest {
protected:
    void SetUp() override {
        ZKTest::NgpGridOptions options = Grid();
        // Every triangle starts at 0x107: class 7, kind 0 and bit 0x100 set. The expected flags in
        // the tests below build on this value.
        options.flags = 7 | 0x100;
        file = ZKTest::MakeNgpGrid(options);
        ASSERT_TRUE(Load(ZKTest::WriteNgp(file)));
        for (const zk_int32 key : {0x20, 0x40}) {
            graph->AddProfile(key);
            for (zk_int32 i = 0; i < graph->GetGateLinkCount(); ++i) graph->GetLinkState(key, i)->flags = 0;
        }
        // AddProfile left both tables marked stale; without this refresh IsChanged would be true
        // before a test makes its edit.
        graph->RefreshDirty();
        ASSERT_FALSE(graph->IsChanged());
    }
    // The links whose state is stale in the profile, by the part key they run through.
    std::vector<zk_int32> StaleLinks(zk_int32 key) const {
        std::vector<zk_int32> parts;
        for (zk_int32 i = 0; i < graph->GetGateLinkCount(); ++i)
            if (graph->GetLinkState(key, i)->flags & NvLinkState::kStale) parts.push_back(graph->GetGateLink(i).partKey);
        return parts;
    }
    std::vector<zk_int32> LinksThrough(zk_int32 partKey) const {
        std::vector<zk_int32> parts;
        for (const ZKTest::NgpLinkDesc& link : file.links)
            if (static_cast<zk_int32>(link.partKey) == partKey) parts.push_back(partKey);
        return parts;
    }

    // Kept so that LinksThrough takes its expectation from the description and not from the graph
    // under test.
    ZKTest::NgpFileDesc file;
};

TEST_F(NgpFlagEditTest, SettingABitAlreadySetMarksNothing) {
    const zk_int32 id = NvMakeTriangleId(NvPartKey(2, 1), 3);
    // Bit 0x100 is already in 0x107, so the stored value does not change and no cost can have
    // changed either.
    graph->SetTriangleFlags(&id, 1, 0x100);
    EXPECT_FALSE(graph->IsChanged());
    EXPECT_TRUE(StaleLinks(0x20).empty());
    // Clearing it marks the links through part 1 stale in every profile (0x100 always matters).
    graph->ClearTriangleFlags(&id, 1, 0x100);
    EXPECT_EQ(graph->GetPart(1)->GetTriangleFlags(3), 7u);
    EXPECT_TRUE(graph->IsChanged());
    EXPECT_EQ(StaleLinks(0x20), LinksThrough(NvPartKey(2, 1)));
    EXPECT_EQ(StaleLinks(0x40), LinksThrough(NvPartKey(2, 1)));
    EXPECT_EQ(graph->FindDirtyProfile(), 0x20);
}

TEST_F(NgpFlagEditTest, TheSameKindMarksNothingAndANewKindMarksItsPart) {
    const zk_int32 ids[2] = {NvMakeTriangleId(NvPartKey(2, 2), 0), NvMakeTriangleId(NvPartKey(2, 2), 1)};
    // The kind bits of 0x107 are already 0, so this writes what is there.
    graph->SetTriangleKind(ids, 2, 0);
    EXPECT_FALSE(graph->IsChanged());
    graph->SetTriangleKind(ids, 2, 0x40);
    // Only the kind is replaced: 0x107 keeps its class and bit 0x100 and gains 0x40, giving 0x147.
    EXPECT_EQ(graph->GetPart(2)->GetTriangleFlags(1), 0x147u);
    EXPECT_EQ(StaleLinks(0x20), LinksThrough(NvPartKey(2, 2)));
}

TEST_F(NgpFlagEditTest, RestrictionBitsMatterOnlyToProfilesThatDoNotLiftThem) {
    // 0x200 matters to profiles without 0x40 and 0x80: 0x20 goes stale, 0x40 does not.
    const zk_int32 id = NvMakeTriangleId(NvPartKey(2, 3), 0);
    graph->SetTriangleFlags(&id, 1, 0x200);
    EXPECT_EQ(StaleLinks(0x20), LinksThrough(NvPartKey(2, 3)));
    EXPECT_TRUE(StaleLinks(0x40).empty());
    // Bit 11 alone does not matter to anyone.
    for (zk_int32 i = 0; i < graph->GetGateLinkCount(); ++i) graph->GetLinkState(0x20, i)->flags = 0;
    graph->RefreshDirty();
    graph->SetTriangleFlags(&id, 1, 0x800);
    EXPECT_FALSE(graph->IsChanged());
    // The bit is stored even though no state went stale: 0x107 + 0x200 + 0x800 = 0xB07.
    EXPECT_EQ(graph->GetPart(3)->GetTriangleFlags(0), 0xB07u);
}

}  // namespace NvNaviGraphDataTest
