/*
 * Drives the immediate drawing context on a small headless device and compares what three places
 * report afterwards: the device wrapper's own state, the Direct3D device under it, and the text
 * log of the calls that got that far. The main fixture switches that log on as the last step of
 * its setup, because several tests start by expecting it empty. Text transforms go to a recorder
 * installed through a static setter, once by direct calls and once by replaying a recorded list,
 * and both paths must hand over the same matrices. The closing tests need no device: a context
 * that draws nothing reports fixed defaults, yet still derives camera matrices and frustum planes
 * from the view it is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/MaterialShaderPair.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Fixtures/ScaledHeapSizes.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace DrawContextTestDetail {

namespace d3dt = plat::d3d9::testing;

// Matches a whole log line, so the primitive name, count and stride written in the expected text
// must all agree exactly.
bool HasLine(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The immediate context on the small headless device, a scene open and a float4 position
// declaration bound, so draws from memory reach the device.
class DrawContextTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    // The base class has to run first, since it makes the device that the context is built on.
    // Logging comes on only after the declaration is bound and the scene is open, which keeps
    // those calls out of the log the tests read.
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        m_context = new DrawContext(Device());
        const ZKGR::ZKVertexElement position[1] = {{0, 0, 3, 0, 0}};
        ASSERT_TRUE(m_declaration.Create(position, 1));
        ASSERT_TRUE(m_context->SetVertexDeclaration(m_declaration.Get()));
        Device()->BeginScene();
        d3dt::SetCallLogging(true);
    }
    // Undoes the setup while the device still exists: bindings are dropped before the declaration
    // is released, and the context goes before the base class takes the device down. Logging is
    // global to the test platform, so it is switched off here rather than left on for the next
    // test.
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
    // Eight vertices of four floats, 16 bytes each, which is the stride the draws pass.
    zk_float32 m_vertices[8][4] = {};
};

// The context takes vertex counts while the device takes primitive counts. Four vertices of a
// strip (type 4) make 4 - 2 = 2 triangles; five vertices of a line list (type 1) make 5 / 2 = 2
// lines, and the odd vertex is left over.
TEST_F(DrawContextTest, DrawsConvertVertexCountsToPrimitiveCounts) {
    EXPECT_TRUE(m_context->DrawPrimitiveUP(4, 4, m_vertices, 16));
    EXPECT_TRUE(m_context->DrawPrimitiveUP(1, 5, m_vertices, 16));
    const auto log = d3dt::CallLog();
    EXPECT_TRUE(HasLine(log, "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 16)"));
    EXPECT_TRUE(HasLine(log, "DrawPrimitiveUP(LINELIST, 2, stride 16)"));

    d3dt::ClearCallLog();
    // Type 6 has an entry in the count table, yet a draw from memory with it is refused, just like
    // the unknown type -1.
    EXPECT_FALSE(m_context->DrawPrimitiveUP(6, 6, m_vertices, 16));
    EXPECT_FALSE(m_context->DrawPrimitiveUP(-1, 6, m_vertices, 16));
    // Clearing the call log does not clear the list of memory draws, so the two successful draws
    // above are still counted; a third entry would mean a refused draw had reached the device.
    EXPECT_TRUE(d3dt::MemoryDraws().size() == 2);
}

// Covers the rounding and the small counts of the conversion. List types divide and drop the
// remainder (type 3: 7 / 3 = 2), strip types subtract (type 2: 5 - 1 = 4). The counts are
// unsigned, so a line strip of 0 vertices and a type 5 draw of 1 vertex must give 0 instead of
// wrapping to a huge number. Types outside the table, 8 and -1, give 0 as well.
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
    // 9 is the ignored bit 8 plus bit 1, so a single effective bit is enough for one device call.
    m_context->Clear(9, 0xFF00FF00u, 1.0f, 0, nullptr);
    EXPECT_EQ(d3dt::CallLog().size(), 1u);
}

// State 19 is held by the wrapper alone: setting it changes what the wrapper returns but logs no
// device call. Push and pop must work from that held value too, and must stay just as silent.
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
    // Nine nested scopes of one state, level k setting value k. The ninth push is dropped and so is
    // its pop; every other pop gives its scope's outer value back, down to the original 0.
    m_context->SetRenderState(6, 0);
    // The push at level k saves k - 1, the value set by the level before. Levels 1 to 8 fill the
    // stack with 0 to 7, and the ninth push, which would save 8, finds no room.
    for (zk_uint32 level = 1; level <= 9; ++level) {
        m_context->PushRenderState(6);
        m_context->SetRenderState(6, level);
    }
    EXPECT_EQ(m_context->GetSavedCount(6), 8);
    m_context->PopRenderState(6);
    // This pop belongs to the dropped ninth push, so it only cancels that push and the value stays
    // 9. Were it to take a real entry, the outer scopes would each get the wrong value back.
    EXPECT_EQ(Device()->GetRenderState(6), 9u);
    // Going down from level 8, each pop returns level - 1, ending at the original 0.
    for (zk_uint32 level = 8; level >= 1; --level) {
        m_context->PopRenderState(6);
        EXPECT_EQ(Device()->GetRenderState(6), level - 1) << "leaving level " << level;
    }
    EXPECT_EQ(m_context->GetSavedCount(6), 0);

    m_context->SetRenderState(6, 1);
    m_context->PopRenderState(6);  // empty: nothing
    EXPECT_EQ(Device()->GetRenderState(6), 1u);
    // A dropped push of one state leaves another state's pairing alone.
    for (int i = 0; i < 9; ++i) m_context->PushRenderState(6);
    // At this point state 6 has a full stack and one dropped push pending. State 7 must still save
    // and restore normally, which shows that dropped pushes are counted per state.
    const zk_uint32 outer = Device()->GetRenderState(7);
    m_context->PushRenderState(7);
    m_context->SetRenderState(7, outer + 1);
    m_context->PopRenderState(7);
    EXPECT_EQ(Device()->GetRenderState(7), outer);
    m_context->PushRenderState(87);  // outside the table: nothing
    m_context->PopRenderState(-1);
}

TEST_F(DrawContextTest, ScratchAllocationIsBumpAllocationInsideTheBuffer) {
    void* first = m_context->AllocScratch(100, 16);
    ASSERT_NE(first, nullptr);
    // The mark is an address held as an integer, just past the last block. Taking the 100 bytes
    // off gives the start of the buffer, provided that the first block needed no padding, which
    // the next check confirms.
    const zk_uintptr start = m_context->GetScratchMark() - 100;
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(first), start);

    EXPECT_EQ(m_context->AllocScratch(2000, 16), nullptr);  // 112 + 2000 > 2048
    EXPECT_EQ(m_context->GetScratchMark(), start + 100);
    // The mark stands at start + 100, and rounding up to 16 gives start + 112. The failed request
    // before it must not have moved the mark, or this block would land elsewhere.
    void* second = m_context->AllocScratch(1000, 16);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(second), start + 112);

    // Setting the mark back releases what was allocated after it in one step. The full 2048 bytes
    // then fit again at the same address, and a single further byte does not.
    m_context->SetScratchMark(start);
    EXPECT_EQ(m_context->AllocScratch(2048, 1), first);
    EXPECT_EQ(m_context->AllocScratch(1, 1), nullptr);
    EXPECT_EQ(m_context->AllocScratch(0, 0), nullptr);
}

TEST(DrawContextScratch, ComesFromTheApplicationTempHeapAndGoesBackToItFromAnotherThread) {
    AppMemoryManager manager;
    ASSERT_TRUE(manager.CreateHeaps(ZKTest::ScaledHeapSizeRecord()));
    HeapMemory* temp = AppMemoryManager::GetHeap(kAppHeapTemp);
    ASSERT_NE(temp, nullptr);
    // Taken before the context exists, so the final comparison with it shows whether the whole
    // buffer came back.
    const zk_uint32 before = temp->GetUsedSize();

    // Built on a worker, used and freed on this thread: the buffer is the shared heap's.
    DrawContext* context = nullptr;
    // The join comes before the pointer is read, so the worker's write to it is complete. The
    // context is built without a device because only its scratch buffer matters here.
    std::thread([&context] { context = new DrawContext(nullptr); }).join();
    ASSERT_NE(context, nullptr);
    // At least, not exactly: the heap may count more than the bytes asked for.
    EXPECT_GE(temp->GetUsedSize(), before + DrawContextEnums::kScratchSize);
    EXPECT_NE(context->AllocScratch(DrawContextEnums::kScratchSize, 16), nullptr);
    delete context;
    // An exact match, since the block was allocated on the worker and freed on this thread; a
    // buffer left in some per-thread store would show up here.
    EXPECT_EQ(temp->GetUsedSize(), before);
}

TEST_F(DrawContextTest, SamplerDescriptionAppliesItsTenStatesAndIgnoresNullHandles) {
    SamplerStateDesc description = SamplerStateDesc::Standard();
    description.SetAddress(2, 1, 3);
    // The sampler call takes the address of a pointer to the description, so there are two ways to
    // pass nothing: a null handle, and a handle whose pointer is null. Both are tried further
    // down.
    const SamplerStateDesc* handle = &description;
    m_context->SetSamplerDesc(17, &handle);
    EXPECT_EQ(Device()->GetSamplerState(17, 0), 2u);
    EXPECT_EQ(Device()->GetSamplerState(17, 1), 1u);
    EXPECT_EQ(Device()->GetSamplerState(17, 2), 3u);
    EXPECT_EQ(Device()->GetSamplerState(17, 4), 2u);  // linear
    EXPECT_EQ(Device()->GetSamplerState(17, 5), 3u);  // anisotropic
    EXPECT_EQ(Device()->GetSamplerState(17, 6), 2u);
    EXPECT_EQ(Device()->GetSamplerState(17, 10), 4u);
    // Samplers from 16 up are the vertex texture samplers, which Direct 3D 9 numbers from 257.
    // Sampler 17 therefore reaches the device as 257 + (17 - 16) = 258, while the wrapper is still
    // asked for it by 17.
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

// State 25 switches blending on and the other three describe how to blend. An unknown mode must
// leave the mode in force untouched rather than turn blending off, which is why mode 9 is tried
// while mode 4 is active.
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
    // The third and fourth arguments are the right and bottom edges, not a width and height, and
    // they come back in the same form.
    m_context->SetViewport(4, 8, 36, 40, 0.0f, 1.0f);
    zk_int32 x = 0, y = 0, right = 0, bottom = 0;
    zk_float32 minDepth = -1.0f, maxDepth = -1.0f;
    EXPECT_TRUE(m_context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(right, 36);
    EXPECT_EQ(bottom, 40);

    // Fixed constants are divided by 1024 on the way to the shader: 1024 becomes 1.0, -512 becomes
    // -0.5 and 256 becomes 0.25. The result is read from the Direct3D device itself, so the
    // conversion is checked where the shader would see it.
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
    // The callback captures nothing, so it can be passed as a plain function, and its results
    // travel through the user pointer. The immediate context hands on the very address of the
    // payload without copying the block, which the last check relies on.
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

TEST_F(DrawContextTest, TexturesAreBoundAndHandedBackWithCountedReferences) {
    auto texture = Make<ZKGR::ZKTexture2D>();
    ASSERT_TRUE(texture->Create(4, 4, 45, 1, nullptr));
    // Taken before the texture is bound, so that each reference added by the binding or by a
    // getter shows as a difference from it.
    const zk_int32 base = texture->GetRefCount();
    EXPECT_TRUE(m_context->SetTexture(40, texture.Get()));  // any other number is sampler 0
    EXPECT_EQ(Device()->GetTexture(0), texture.Get());

    ZKGR::ZKTextureBase* out = nullptr;
    // The getter adds a reference that the caller then owns. It is given up below by passing the
    // same variable to the second getter, which releases what the variable holds before storing
    // the current binding, so that variable must hold an owned reference when it is passed in.
    EXPECT_TRUE(m_context->GetTexture(0, &out));
    EXPECT_EQ(out, texture.Get());
    EXPECT_EQ(texture->GetRefCount(), base + 2);  // the binding and ours
    EXPECT_TRUE(m_context->SetTexture(0, nullptr));
    EXPECT_TRUE(m_context->GetTextureRef(0, &out));  // drops ours, takes the (empty) binding
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(texture->GetRefCount(), base);
}

// Counts the device calls that set one render state, by its device name.
zk_int32 CountSets(const std::vector<std::string>& log, const std::string& name) {
    // The comma closes the name, so a state whose name merely begins with this one is not counted.
    const std::string prefix = "SetRenderState(" + name + ",";
    return static_cast<zk_int32>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Asks Direct3D directly, past the wrapper's held values. The starting value differs from the 0
// and 1 the tests expect, so a read that stores nothing fails the comparison.
DWORD DeviceState(ZKGR::ZKDrawDevice* device, D3DRENDERSTATETYPE state) {
    DWORD value = 0xDEADu;
    device->GetD3DDevice()->GetRenderState(state, &value);
    return value;
}

TEST_F(DrawContextTest, SavesComeBackInReverseOrderAndEveryRestoreSetsTheDevice) {
    // The two pushes save 0 and then 1, with the state left at 1. The first pop thus restores a
    // value equal to the current one, the case where a cache would be tempted to skip the device
    // call.
    m_context->SetRenderState(25, 0);
    m_context->PushRenderState(25);
    m_context->SetRenderState(25, 1);
    m_context->PushRenderState(25);
    // Another state saved and restored in between leaves id 25's saves alone.
    m_context->SetRenderState(8, 0);
    m_context->PushRenderState(8);
    m_context->SetRenderState(8, 1);
    m_context->PopRenderState(8);
    EXPECT_EQ(Device()->GetRenderState(8), 0u);

    d3dt::ClearCallLog();
    m_context->PopRenderState(25);  // brings back 1, the value already in effect: still set
    EXPECT_EQ(CountSets(d3dt::CallLog(), "ALPHABLENDENABLE"), 1);
    EXPECT_EQ(Device()->GetRenderState(25), 1u);
    EXPECT_EQ(DeviceState(Device(), D3DRS_ALPHABLENDENABLE), 1u);
    m_context->PopRenderState(25);
    EXPECT_EQ(Device()->GetRenderState(25), 0u);
    EXPECT_EQ(DeviceState(Device(), D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(m_context->GetSavedCount(25), 0);
}

TEST(MaterialShaderPair, AppliesThePixelShaderBeforeTheVertexShader) {
    // Only the two shader setters are replaced. The addresses are made up and serve for comparison
    // alone, so a swapped pair is logged as a question mark instead of passing unnoticed.
    struct Recording : IDrawContext {
        void SetPixelShader(ZKGR::ZKPixelShader* shader) override { log.push_back(shader == pixel ? "pixel" : "?"); }
        void SetVertexShader(ZKGR::ZKVertexShader* shader) override {
            log.push_back(shader == vertex ? "vertex" : "?");
        }
        ZKGR::ZKPixelShader* pixel = reinterpret_cast<ZKGR::ZKPixelShader*>(0x20);
        ZKGR::ZKVertexShader* vertex = reinterpret_cast<ZKGR::ZKVertexShader*>(0x10);
        std::vector<std::string> log;
    } context;
    // The pair is built with the vertex shader first, the reverse of the order in which it must be
    // applied.
    MaterialShaderPair{context.vertex, context.pixel}.Apply(&context);
    EXPECT_EQ(context.log, (std::vector<std::string>{"pixel", "vertex"}));
}

// Keeps the transforms the text path hands the glyph renderer.
class TransformRecorder : public IDrawTextRenderer {
public:
    void SetTextStyle(const DrawTextStyle*) override {}
    // Stores a copy, so the matrices can be compared after the call that produced them has ended.
    void SetTransform(const Matrix44& transform) override { transforms.push_back(transform); }
    void DrawText(const zk_float32*, const zk_float32*, const zk_wchar*, bool) override {}
    void Flush() override {}
    std::vector<Matrix44> transforms;
};

// Expects four rows of four values and indexes them without checking the sizes. The tolerance is
// absolute, which suits entries of about 1 and smaller.
void ExpectRows(const Matrix44& m, const std::vector<std::vector<zk_float32>>& rows) {
    for (int r = 0; r < 4; ++r) {
        const zk_float32 lanes[4] = {m.row[r].x, m.row[r].y, m.row[r].z, m.row[r].w};
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(lanes[c], rows[r][c], 1e-6f) << "row " << r << " lane " << c;
    }
}

// The text transforms: SetTextTransform(M) hands M x P, ResetTextTransform P alone; recorded as
// commands 44 and 45, P is built from the viewport in effect when the list runs.
class DrawContextTextTransformTest : public GraphicsTestSupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Large enough for the design-size viewports.
        ZKGR::ZKDrawDeviceCreationParams params = ZKTest::SmallWindowedParams();
        params.width = 1280;
        params.height = 720;
        ASSERT_NE(MakeDevice(params), nullptr);
        ZKGR::SetCurrentDrawDevice(Device());
        m_context = new DrawContext(Device());
        // The renderer is shared by all contexts through a static setter, and the recorder is a
        // member of this fixture. The teardown must therefore take it out again before the fixture
        // is destroyed.
        DrawContext::SetTextRenderer(&m_recorder);
        m_moved = Matrix44::Identity();
        // Doubles x and then moves by (10, 20). Translation sits in the last row because points
        // are treated as row vectors multiplied from the left.
        m_moved.row[0].x = 2.0f;
        m_moved.row[3] = Vector4{10.0f, 20.0f, 0.0f, 1.0f};
    }
    void TearDown() override {
        DrawContext::SetTextRenderer(nullptr);
        delete m_context;
        GraphicsTest::TearDown();
    }
    // Expects exactly two transforms, in call order: the product first, then the projection alone.
    // The size check stops the helper before it indexes a shorter list. The product is compared
    // with a tolerance, while the plain projection must match byte for byte.
    void ExpectHandedOver(const Matrix44& projection) {
        ASSERT_EQ(m_recorder.transforms.size(), 2u);
        const Matrix44 product = m_moved.Multiply(&projection);
        ExpectRows(m_recorder.transforms[0], {{product.row[0].x, product.row[0].y, product.row[0].z, product.row[0].w},
                                              {product.row[1].x, product.row[1].y, product.row[1].z, product.row[1].w},
                                              {product.row[2].x, product.row[2].y, product.row[2].z, product.row[2].w},
                                              {product.row[3].x, product.row[3].y, product.row[3].z, product.row[3].w}});
        EXPECT_EQ(std::memcmp(&m_recorder.transforms[1], &projection, sizeof(Matrix44)), 0);
    }
    DrawContext* m_context = nullptr;
    TransformRecorder m_recorder;
    Matrix44 m_moved;
};

TEST_F(DrawContextTextTransformTest, TextProjectionPutsPixelCentresOnTheViewportsGrid) {
    m_context->SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
    const Matrix44 p = DrawContext::BuildTextProjection(Device());
    // The scales are 2 / 1280 and -2 / 720, negative because y grows downwards on screen. The
    // half-pixel shift gives the last row: -1 - 1 / 1280 = -1.00078125 and 2 x 719.5 / 720 - 1 =
    // 0.99861111.
    ExpectRows(p, {{0.0015625f, 0, 0, 0},
                   {0, -0.0027777778f, 0, 0},
                   {0, 0, 9.999e-5f, 0},
                   {-1.00078125f, 0.99861111f, 9.999e-5f, 1}});
    // The pixel point (0.5, 359.5) is the centre of the screen's left edge.
    EXPECT_NEAR(0.5f * p.row[0].x + p.row[3].x, -1.0f, 1e-6f);
    EXPECT_NEAR(359.5f * p.row[1].y + p.row[3].y, 0.0f, 1e-6f);

    m_context->SetViewport(100, 50, 900, 650, 0.0f, 1.0f);
    // Here the scales come from the edges passed in, 2 / 900 and 2 / 650. The last row is -1 - 1 /
    // 900 = -1.0011111 and 2 x 599.5 / 650 - 1 = 0.84461538, with 600 being 650 - 50.
    ExpectRows(DrawContext::BuildTextProjection(Device()), {{1.0f / 450.0f, 0, 0, 0},
                                                           {0, -2.0f / 650.0f, 0, 0},
                                                           {0, 0, 9.999e-5f, 0},
                                                           {-1.0011111f, 0.84461538f, 9.999e-5f, 1}});
}

TEST_F(DrawContextTextTransformTest, ImmediateContextHandsTheProductAndThenTheProjection) {
    m_context->SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
    m_context->SetTextTransform(&m_moved);
    m_context->ResetTextTransform();
    ExpectHandedOver(DrawContext::BuildTextProjection(Device()));
    // M applies first: the point (0.5, 0) moves to (11, 20) and lands where P puts that pixel.
    const Matrix44& handed = m_recorder.transforms[0];
    EXPECT_NEAR(0.5f * handed.row[0].x + handed.row[3].x, 2.0f * (11.0f - 0.5f) / 1280.0f - 1.0f, 1e-6f);
    // The point has y = 0, so the last row alone gives its position: 2 x 699.5 / 720 - 1, about
    // 0.943.
    EXPECT_NEAR(handed.row[3].y, 2.0f * (720.0f - 20.0f - 0.5f) / 720.0f - 1.0f, 1e-6f);
}

TEST_F(DrawContextTextTransformTest, RecordedSavesRestoresAndTextTransformsReplayWithTheSameEffect) {
    DrawCommandSystem system;
    ASSERT_TRUE(system.Initialize(GetSystemHeapAllocator(), nullptr, 0));
    DrawCommandList* list = nullptr;
    {
        DrawDeferredContext recording(&system, nullptr);
        // On replay over a starting value of 0, the pushes save 0 and 1, and the single pop brings
        // back 1. One save is left without a pop on purpose, to see what becomes of it when the
        // list ends.
        recording.PushRenderState(25);
        recording.SetRenderState(25, 1);
        recording.PushRenderState(25);
        recording.SetRenderState(25, 0);
        recording.PopRenderState(25);
        recording.SetTextTransform(&m_moved);
        recording.ResetTextTransform();
        list = recording.EndRecording();
    }
    ASSERT_NE(list, nullptr);
    // Starting from 0 means that a final value of 1 can only come from the list's own restore.
    m_context->SetRenderState(25, 0);
    m_context->SetViewport(100, 50, 900, 650, 0.0f, 1.0f);  // after recording: the replay's viewport
    m_context->ExecuteCommandList(list);
    // The inner restore brought back 1; the outer save is the list's own and dies with the run.
    EXPECT_EQ(Device()->GetRenderState(25), 1u);
    EXPECT_EQ(DeviceState(Device(), D3DRS_ALPHABLENDENABLE), 1u);
    // The list's unmatched save must not appear on the immediate context's stack, where a later
    // pop would pick it up.
    EXPECT_EQ(m_context->GetSavedCount(25), 0);
    ExpectHandedOver(DrawContext::BuildTextProjection(Device()));
    system.Shutdown();
}

TEST(DrawNullContext, ReportsAOneByOneViewportAndDrawsNothing) {
    DrawNullContext context;
    zk_int32 x = -1, y = -1, right = -1, bottom = -1;
    zk_float32 minDepth = -1.0f, maxDepth = -1.0f;
    // The call reports failure but still fills in all its outputs. They start at -1, so the
    // defaults checked below must have been written by the call.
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

namespace DrawContextViewTestDetail {

// Gives a signed value that is positive on the inner side of the plane. The point's w is taken as
// 1 and not read.
zk_float32 Side(const Vector4& plane, const Vector4& point) {
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

TEST(DrawContextView, MatricesDepthScaleAndFrustumPlanesFollowTheView) {
    DrawNullContext context;
    // Camera at z = -10 looking along +z; a 90-degree square projection, depth 1 to 100.
    Matrix44 view{};
    view.row[0] = Vector4{1, 0, 0, 0};
    view.row[1] = Vector4{0, 1, 0, 0};
    view.row[2] = Vector4{0, 0, 1, 0};
    view.row[3] = Vector4{0, 0, 10, 1};
    // With near 1 and far 100, q is far / (far - near). Depth 1 maps to (q - q) / 1 = 0 and depth
    // 100 to (100q - q) / 100 = 1, the Direct3D depth range.
    const zk_float32 q = 100.0f / 99.0f;
    Matrix44 projection{};
    projection.row[0] = Vector4{1, 0, 0, 0};
    projection.row[1] = Vector4{0, 1, 0, 0};
    projection.row[2] = Vector4{0, 0, q, 1};
    projection.row[3] = Vector4{0, 0, -q, 0};
    const zk_float32 fov = 1.5707964f;
    context.SetViewMatrices(view, projection, 1280, 720, fov, fov);

    // The camera matrix is the inverse of the view: the view moves points by +10 along z, so the
    // camera sits at -10. In the combined matrix the same entry is 10 x q + 1 x (-q).
    EXPECT_FLOAT_EQ(context.GetCameraMatrix().row[3].z, -10.0f);
    EXPECT_FLOAT_EQ(context.GetViewProjectionMatrix().row[3].z, 10.0f * q - q);
    EXPECT_EQ(context.GetViewportWidth(), 1280);
    // The z and w parts turn a world position into a scaled depth. At a height of 720 the scale is
    // 1, so the sum is 5 + 10 = 15.
    const Vector4& depth = context.GetDepthScale();
    EXPECT_FLOAT_EQ(depth.z * 5.0f + depth.w, 15.0f);  // a point at world z 5 lies 15 deep

    // Each outside point breaks one tested plane. Depths are world z + 10: the origin lies 10 deep
    // and inside; z = -20 is behind the camera (plane 4); z = 200 lies 210 deep, past the far
    // distance of 100 (plane 5). At depth 10 a 90-degree view reaches 10 to each side, so x = 50
    // is out (plane 1).
    const Vector4 inside{0, 0, 0, 1}, behind{0, 0, -20, 1}, beyond{0, 0, 200, 1}, aside{50, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_GT(Side(context.GetWorldFrustumPlanes()[i], inside), 0.0f) << i;
    EXPECT_LT(Side(context.GetWorldFrustumPlanes()[4], behind), 0.0f);
    EXPECT_LT(Side(context.GetWorldFrustumPlanes()[5], beyond), 0.0f);
    EXPECT_LT(Side(context.GetWorldFrustumPlanes()[1], aside), 0.0f);
    // This plane belongs to the view-space set, so the point is given relative to the camera: 5
    // deep, beyond the near distance of 1.
    EXPECT_GT(Side(context.GetViewFrustumPlanes()[4], Vector4{0, 0, 5, 1}), 0.0f);

    // Half the viewport height doubles the scale.
    context.SetViewMatrices(view, projection, 640, 360, fov, fov);
    EXPECT_FLOAT_EQ(context.GetDepthScale().w, 20.0f);
}

}  // namespace DrawContextViewTestDetail
