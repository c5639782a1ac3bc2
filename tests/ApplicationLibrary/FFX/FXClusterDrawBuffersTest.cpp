/*
 * Exercises FXDrawClusterBuffers with a source that logs its calls and a context that records
 * draws and counts live buffers. A draw takes its buffers from the context's allocator, has the
 * source fill the vertices and then the indices, and hands both to the context, after which no
 * buffer may stay live. The cases cover rounding of the vertex count, sorting, light lookup, empty
 * requests and refused allocations. The source's counts must match those in the request, because
 * its fills are sized from its own fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterDrawBuffersStandIn.h"
#include "Fixtures/FXRecordingDrawContext.h"

namespace FXClusterDrawBuffersTest {

using FFX::FXClusterDrawRequest;
using ZKTest::FXRecordingDrawContext;

// Fills every vertex of every group and every index it is given, and records its calls.
struct FillingSource final : FFX::FXClusterDrawSource {
    FillingSource(zk_uint32 count, zk_uint32 v, zk_uint32 i) : count(count), v(v), i(i) {}
    void BuildVertices(void* vertices, const FFX::FXDrawLightSet* light) override {
        calls.push_back(light != nullptr ? "lit vertices" : "vertices");
        if (light != nullptr) lightX = light->direction.x;
        // The particle count is rounded up to a multiple of four before filling: 6 becomes 8, so 8
        // * 4 vertices are written. A vertex buffer sized for the exact count would be overrun
        // here.
        std::memset(vertices, 0xAB, ((count + 3) & ~3u) * v * FFX::kFXClusterVertexSize);
    }
    void BuildIndices(zk_uint16* indices) override {
        calls.push_back("indices");
        for (zk_uint32 k = 0; k < count * i; ++k) indices[k] = static_cast<zk_uint16>(k);
    }
    void BuildSortedIndices(zk_uint16* indices, const Matrix44* view) override {
        calls.push_back(view != nullptr ? "sorted indices" : "sorted without view");
        // Writes the indices in descending order, so a sorted draw can be told from a plain one by
        // its first index: 5 * 12 - 1 = 59.
        for (zk_uint32 k = 0; k < count * i; ++k) indices[k] = static_cast<zk_uint16>(count * i - 1 - k);
    }
    zk_uint32 count, v, i;
    std::vector<std::string> calls;
    zk_float32 lightX = 0.0f;
};

TEST(FXClusterDrawBuffersTest, BuffersHoldWholeGroupsOfVerticesAndCountTimesIIndices) {
    FXRecordingDrawContext context;
    FillingSource source(6, 4, 6);
    ASSERT_TRUE(FXDrawClusterBuffers(&context, &source, FXClusterDrawRequest{6, 4, 6, 3, false, -1}));
    ASSERT_EQ(context.draws.size(), 1u);
    const auto& draw = context.draws[0];
    EXPECT_EQ(draw.primitiveKind, 3);
    EXPECT_EQ(draw.vertexCount, 32u);  // eight particles' vertices for six
    EXPECT_EQ(draw.indices.size(), 36u);
    EXPECT_EQ(draw.indices[35], 35);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"vertices", "indices"}));
    EXPECT_EQ(context.allocator.live, 0);  // both buffers given back

    // Sorted and lit: the view matrix and the named light set reach the source.
    context.lightSets[2] = FFX::FXDrawLightSet{{0.5f, 0, 0, 0}, {}};
    FillingSource sorted(5, 5, 12);
    ASSERT_TRUE(FXDrawClusterBuffers(&context, &sorted, FXClusterDrawRequest{5, 5, 12, 3, true, 2}));
    EXPECT_EQ(sorted.calls, (std::vector<std::string>{"lit vertices", "sorted indices"}));
    EXPECT_EQ(sorted.lightX, 0.5f);
    // Five particles round up to eight, and eight times five vertices is 40.
    EXPECT_EQ(context.draws[1].vertexCount, 40u);
    EXPECT_EQ(context.draws[1].indices.front(), 59);
    // A light set the context does not know: unlit.
    FillingSource unknown(1, 4, 6);
    ASSERT_TRUE(FXDrawClusterBuffers(&context, &unknown, FXClusterDrawRequest{1, 4, 6, 3, false, 9}));
    EXPECT_EQ(unknown.calls.front(), "vertices");
}

TEST(FXClusterDrawBuffersTest, NoParticlesDrawNothingAndAMissingBufferDrawsNothing) {
    FXRecordingDrawContext context;
    FillingSource source(0, 4, 6);
    EXPECT_TRUE(FXDrawClusterBuffers(&context, &source, FXClusterDrawRequest{0, 4, 6, 3, false, -1}));
    // A null context counts as nothing to draw, hence success, even though four particles are
    // requested.
    EXPECT_TRUE(FXDrawClusterBuffers(nullptr, &source, FXClusterDrawRequest{4, 4, 6, 3, false, -1}));
    EXPECT_TRUE(source.calls.empty());
    for (zk_int32 refuse : {0, 1}) {
        FXRecordingDrawContext failing;
        failing.allocator.refuseFrom = refuse;  // the vertices, then the indices
        FillingSource s(4, 4, 6);
        EXPECT_FALSE(FXDrawClusterBuffers(&failing, &s, FXClusterDrawRequest{4, 4, 6, 3, false, -1})) << refuse;
        // The source must not be called until both buffers exist. With refuseFrom at 1 the vertex
        // buffer was already granted, so it has to be given back for live to return to 0.
        EXPECT_TRUE(s.calls.empty());
        EXPECT_TRUE(failing.draws.empty());
        EXPECT_EQ(failing.allocator.live, 0);
    }
    // A draw without indices (a point list) takes no index buffer.
    FillingSource points(3, 1, 0);
    ASSERT_TRUE(FXDrawClusterBuffers(&context, &points, FXClusterDrawRequest{3, 1, 0, 1, false, -1}));
    EXPECT_FALSE(context.draws.back().hadIndices);
    EXPECT_EQ(points.calls, (std::vector<std::string>{"vertices"}));
}

}  // namespace FXClusterDrawBuffersTest
