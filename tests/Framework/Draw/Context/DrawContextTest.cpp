#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace DrawContextTestDetail {

namespace d3dt = plat::d3d9::testing;

bool HasLine(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The immediate context on the small headless device, a scene open and a float4 position
// declaration bound, so draws from memory reach the device.
class DrawContextTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        m_context = new DrawContext(Device());
        const ZKGR::ZKVertexElement position[1] = {{0, 0, 3, 0, 0}};
        ASSERT_TRUE(m_declaration.Create(position, 1));
        ASSERT_TRUE(m_context->SetVertexDeclaration(m_declaration.Get()));
        Device()->BeginScene();
        d3dt::SetCallLogging(true);
    }
    void TearDown() override {
        d3dt::SetCallLogging(false);
        Device()->EndScene();
        Device()->UnbindAll();
        m_declaration.Release();
        delete m_context;
        GraphicsDeviceTest::TearDown();
    }

    DrawContext* m_context = nullptr;
    VertexDeclarationHolder m_declaration;
    zk_float32 m_vertices[8][4] = {};
};

TEST_F(DrawContextTest, DrawsConvertVertexCountsToPrimitiveCounts) {
    EXPECT_TRUE(m_context->DrawPrimitiveUP(4, 4, m_vertices, 16));
    EXPECT_TRUE(m_context->DrawPrimitiveUP(1, 5, m_vertices, 16));
    const auto log = d3dt::CallLog();
    EXPECT_TRUE(HasLine(log, "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 16)"));
    EXPECT_TRUE(HasLine(log, "DrawPrimitiveUP(LINELIST, 2, stride 16)"));

    d3dt::ClearCallLog();
    EXPECT_FALSE(m_context->DrawPrimitiveUP(6, 6, m_vertices, 16));
    EXPECT_FALSE(m_context->DrawPrimitiveUP(-1, 6, m_vertices, 16));
    EXPECT_TRUE(d3dt::MemoryDraws().size() == 2);
}

TEST(PrimitiveCountOf, FollowsTheTypeTable) {
    struct Case {
        zk_int32 type;
        zk_uint32 count;
        zk_uint32 primitives;
    };
    const Case cases[] = {{0, 7, 7}, {1, 5, 2}, {2, 5, 4}, {2, 0, 0}, {3, 7, 2}, {6, 9, 3},
                          {4, 4, 2}, {5, 1, 0}, {7, 9, 2}, {8, 9, 0}, {-1, 9, 0}};
    for (const Case& c : cases) EXPECT_EQ(PrimitiveCountOf(c.type, c.count), c.primitives) << c.type << " " << c.count;
}

TEST_F(DrawContextTest, ClearWithoutTargetDepthOrStencilBitsDoesNothing) {
    m_context->Clear(8, 0xFF00FF00u, 1.0f, 0, nullptr);
    EXPECT_TRUE(d3dt::CallLog().empty());
    m_context->Clear(9, 0xFF00FF00u, 1.0f, 0, nullptr);
    EXPECT_EQ(d3dt::CallLog().size(), 1u);
}

TEST_F(DrawContextTest, CacheOnlyStateIsRestoredByPushAndPop) {
    m_context->SetRenderState(19, 5);
    EXPECT_TRUE(d3dt::CallLog().empty());
    EXPECT_EQ(Device()->GetRenderState(19), 5u);

    m_context->PushRenderState(19);
    m_context->SetRenderState(19, 9);
    EXPECT_EQ(Device()->GetRenderState(19), 9u);
    m_context->PopRenderState(19);
    EXPECT_EQ(Device()->GetRenderState(19), 5u);
    EXPECT_TRUE(d3dt::CallLog().empty());
}

TEST_F(DrawContextTest, SaveStackHoldsEightAndIgnoresOverflowAndEmptyPops) {
    // Pushes of values 0..8: the ninth is dropped, so eight pops give 7..0 back and the
    // outermost value survives.
    for (zk_uint32 value = 0; value <= 8; ++value) {
        m_context->SetRenderState(6, value);
        m_context->PushRenderState(6);
    }
    EXPECT_EQ(m_context->GetSavedCount(6), 8);
    m_context->SetRenderState(6, 100);
    for (zk_int32 expected = 7; expected >= 0; --expected) {
        m_context->PopRenderState(6);
        EXPECT_EQ(Device()->GetRenderState(6), static_cast<zk_uint32>(expected));
    }
    m_context->SetRenderState(6, 1);
    m_context->PopRenderState(6);  // empty: nothing
    EXPECT_EQ(Device()->GetRenderState(6), 1u);
    m_context->PushRenderState(87);  // outside the table: nothing
    m_context->PopRenderState(-1);
}

TEST_F(DrawContextTest, ScratchAllocationIsBumpAllocationInsideTheBuffer) {
    void* first = m_context->AllocScratch(100, 16);
    ASSERT_NE(first, nullptr);
    const zk_uintptr start = m_context->GetScratchMark() - 100;
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(first), start);

    EXPECT_EQ(m_context->AllocScratch(2000, 16), nullptr);  // 112 + 2000 > 2048
    EXPECT_EQ(m_context->GetScratchMark(), start + 100);
    void* second = m_context->AllocScratch(1000, 16);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(second), start + 112);

    m_context->SetScratchMark(start);
    EXPECT_EQ(m_context->AllocScratch(2048, 1), first);
    EXPECT_EQ(m_context->AllocScratch(1, 1), nullptr);
    EXPECT_EQ(m_context->AllocScratch(0, 0), nullptr);
}

TEST_F(DrawContextTest, SamplerDescriptionAppliesItsTenStatesAndIgnoresNullHandles) {
    SamplerStateDesc description = SamplerStateDesc::Standard();
    description.SetAddress(2, 1, 3);
    const SamplerStateDesc* handle = &description;
    m_context->SetSamplerDesc(17, &handle);
    EXPECT_EQ(Device()->GetSamplerState(17, 0), 2u);
    EXPECT_EQ(Device()->GetSamplerState(17, 1), 1u);
    EXPECT_EQ(Device()->GetSamplerState(17, 2), 3u);
    EXPECT_EQ(Device()->GetSamplerState(17, 4), 2u);  // linear
    EXPECT_EQ(Device()->GetSamplerState(17, 5), 3u);  // anisotropic
    EXPECT_EQ(Device()->GetSamplerState(17, 6), 2u);
    EXPECT_EQ(Device()->GetSamplerState(17, 10), 4u);
    EXPECT_TRUE(HasLine(d3dt::CallLog(), "SetSamplerState(258, MAGFILTER, LINEAR)"));

    d3dt::ClearCallLog();
    const SamplerStateDesc* none = nullptr;
    m_context->SetSamplerDesc(0, &none);
    m_context->SetSamplerDesc(0, nullptr);
    EXPECT_TRUE(d3dt::CallLog().empty());

    // A sampler number outside 0..19 means sampler 0.
    m_context->SetSamplerState(40, 0, 2);
    EXPECT_EQ(Device()->GetSamplerState(0, 0), 2u);
}

TEST_F(DrawContextTest, BlendModesSetTheirTriples) {
    m_context->SetBlendMode(4);
    EXPECT_EQ(Device()->GetRenderState(25), 1u);
    EXPECT_EQ(Device()->GetRenderState(27), 2u);
    EXPECT_EQ(Device()->GetRenderState(29), 4u);
    EXPECT_EQ(Device()->GetRenderState(30), 1u);
    m_context->SetBlendMode(9);  // unknown: nothing
    EXPECT_EQ(Device()->GetRenderState(25), 1u);
    m_context->SetBlendMode(0);
    EXPECT_EQ(Device()->GetRenderState(25), 0u);
}

TEST_F(DrawContextTest, ViewportRoundTripsAndFixedConstantsScale) {
    m_context->SetViewport(4, 8, 36, 40, 0.0f, 1.0f);
    zk_int32 x = 0, y = 0, right = 0, bottom = 0;
    zk_float32 minDepth = -1.0f, maxDepth = -1.0f;
    EXPECT_TRUE(m_context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(right, 36);
    EXPECT_EQ(bottom, 40);

    const zk_int16 fixed[4] = {1024, -512, 256, 0};
    m_context->SetPixelShaderConstantFixed(3, 1, fixed);
    zk_float32 read[4] = {};
    ASSERT_EQ(Device()->GetD3DDevice()->GetPixelShaderConstantF(3, read, 1), D3D_OK);
    EXPECT_FLOAT_EQ(read[0], 1.0f);
    EXPECT_FLOAT_EQ(read[1], -0.5f);
    EXPECT_FLOAT_EQ(read[2], 0.25f);
}

TEST_F(DrawContextTest, CallbacksSeeTheDeviceAndTheirData) {
    struct Seen {
        ZKGR::ZKDrawDevice* device = nullptr;
        void* data = nullptr;
    } seen;
    int payload = 0;
    m_context->CallWithDeviceContext(
        [](const DrawDeviceRecord* record, void* user) {
            auto* out = static_cast<Seen*>(user);
            out->device = record->device;
            out->data = record->data;
        },
        &seen, &payload);
    EXPECT_EQ(seen.device, Device());
    EXPECT_EQ(seen.data, &payload);
}

TEST(DrawNullContext, ReportsAOneByOneViewportAndDrawsNothing) {
    DrawNullContext context;
    zk_int32 x = -1, y = -1, right = -1, bottom = -1;
    zk_float32 minDepth = -1.0f, maxDepth = -1.0f;
    EXPECT_FALSE(context.GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(bottom, 1);
    EXPECT_EQ(minDepth, 0.0f);
    EXPECT_EQ(maxDepth, 1.0f);
    zk_float32 vertices[4][4] = {};
    EXPECT_FALSE(context.DrawPrimitiveUP(4, 4, vertices, 16));
    EXPECT_EQ(context.AllocScratch(16, 16), nullptr);
    EXPECT_EQ(context.GetScratchMark(), 0u);
}

}  // namespace DrawContextTestDetail
