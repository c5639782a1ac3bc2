// The path follower's local tests on a generated two-part grid: which edges of the triangle under
// the character are open (gate edges always, border edges never), straight steps against them, the
// vertical probe of the known triangle, and straight walks across one gate.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Game/Navigation/NvNavigationTestSystem.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

namespace ChrAiNavimeshLocalTestsTest {

// Two parts of 4 x 4 unit cells side by side along x; the gate border is x = 4, the outer
// borders x = 0, x = 8, z = 0 and z = 4.
struct Mesh : NvNavigationTesting::TestSystem {
    Mesh() {
        ZKTest::NgpGridOptions options;
        options.area = 1;
        options.partsX = 2;
        options.cellsX = 4;
        options.cellsZ = 4;
        data = NvNaviGraphData::Create(GetSystemHeapAllocator());
        data->AddRef();
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
        EXPECT_TRUE(data->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        EXPECT_TRUE(world().AddGraphData(data));
        ctrl.graphWorld = &world();
    }
    ~Mesh() {
        world().Shutdown();
        data->Unref();
    }
    zk_int32 Triangle(zk_int32 part, zk_int32 index) const {
        return NvMakeTriangleId(data->GetPart(part)->GetPartKey(), index);
    }
    // Stands the character on the centroid of the triangle and builds its edges.
    void StandOn(zk_int32 part, zk_int32 index) {
        ctrl.position = data->GetPart(part)->GetTriangleCentroid(index);
        ctrl.BuildEdgeInfo(Triangle(part, index));
    }
    NvNaviGraphData* data = nullptr;
    ChrAiNavimeshCtrl ctrl;
};

Vector4 Midpoint(const Segment3& edge) {
    return Vector4{edge.origin.x + edge.direction.x * 0.5f, 0.0f, edge.origin.z + edge.direction.z * 0.5f, 1.0f};
}

bool IsOn(zk_float32 value, zk_float32 line) { return std::fabs(value - line) < 1e-4f; }

TEST(ChrAiNavimeshLocalTests, BorderEdgesCloseGateEdgesStayOpenAndStepsCrossOnlyOpenEdges) {
    Mesh mesh;
    // Every triangle of part 0's cells along x = 0 and x = 3 (the gate side).
    zk_int32 closedSeen = 0;
    zk_int32 gateSeen = 0;
    for (zk_int32 index = 0; index < mesh.data->GetPart(0)->GetTriangleCount(); ++index) {
        mesh.StandOn(0, index);
        ASSERT_EQ(mesh.ctrl.edgesValid, 1);
        for (zk_int32 j = 0; j < 3; ++j) {
            const Vector4 mid = Midpoint(mesh.ctrl.edges[j]);
            const bool outer = IsOn(mid.x, 0.0f) || IsOn(mid.z, 0.0f) || IsOn(mid.z, 4.0f);
            const bool gate = IsOn(mid.x, 4.0f);
            const Vector4 toward{mid.x - mesh.ctrl.position.x, 0.0f, mid.z - mesh.ctrl.position.z, 0.0f};
            if (outer) {
                ++closedSeen;
                EXPECT_EQ(mesh.ctrl.edgeOpen[j], 0) << index << " " << j;
                // A step through the closed edge is refused; a step too short to reach it is not.
                EXPECT_FALSE(mesh.ctrl.CanMoveStraight(toward, 2.0f)) << index;
                EXPECT_TRUE(mesh.ctrl.CanMoveStraight(toward, 0.05f)) << index;
            } else {
                if (gate) ++gateSeen;
                EXPECT_EQ(mesh.ctrl.edgeOpen[j], 1) << index << " " << j;
            }
        }
        EXPECT_TRUE(mesh.ctrl.CanMoveStraight(Vector4{-1, 0, 0, 0}, 0.0000005f));
        EXPECT_TRUE(mesh.ctrl.IsOnKnownTriangle(mesh.ctrl.position));
        EXPECT_FALSE(mesh.ctrl.IsOnKnownTriangle(Vector4{20.0f, 0.0f, 20.0f, 1.0f}));
    }
    EXPECT_GT(closedSeen, 0);
    EXPECT_GT(gateSeen, 0);

    // Without edge information every step may go.
    mesh.ctrl.BuildEdgeInfo(NvMakeTriangleId(mesh.data->GetPart(0)->GetPartKey(), 999));
    EXPECT_EQ(mesh.ctrl.edgesValid, 0);
    EXPECT_TRUE(mesh.ctrl.CanMoveStraight(Vector4{-1, 0, 0, 0}, 50.0f));
    EXPECT_FALSE(mesh.ctrl.IsOnKnownTriangle(mesh.ctrl.position));
}

TEST(ChrAiNavimeshLocalTests, ATriangleOfKind0x100HasNoEdgeInformation) {
    Mesh mesh;
    const zk_int32 id = mesh.Triangle(0, 5);
    mesh.data->SetTriangleFlags(&id, 1, 0x100u);
    mesh.StandOn(0, 5);
    EXPECT_EQ(mesh.ctrl.edgesValid, 0);
}

TEST(ChrAiNavimeshLocalTests, AStraightWalkCrossesOneGateIntoTheNextPart) {
    Mesh mesh;
    const zk_int32 start = mesh.Triangle(0, 9);
    EXPECT_TRUE(mesh.ctrl.IsReachableThroughGate(start, Vector4{1.5f, 0.0f, 1.5f, 1.0f}));
    EXPECT_TRUE(mesh.ctrl.IsReachableThroughGate(start, Vector4{5.5f, 0.0f, 1.5f, 1.0f}));
    EXPECT_FALSE(mesh.ctrl.IsReachableThroughGate(start, Vector4{-3.0f, 0.0f, 1.5f, 1.0f}));
    EXPECT_FALSE(mesh.ctrl.IsReachableThroughGate(-1, Vector4{1.5f, 0.0f, 1.5f, 1.0f}));
    mesh.ctrl.graphWorld = nullptr;
    EXPECT_FALSE(mesh.ctrl.IsReachableThroughGate(start, Vector4{1.5f, 0.0f, 1.5f, 1.0f}));
}

}  // namespace ChrAiNavimeshLocalTestsTest
