// The front end's render system on the headless device: its shaders from the binder, the two
// vertex layouts, the frame counts; and the render context drawing through an immediate and a
// recording draw context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Memory/Memory.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace FeRenderSystemTestDetail {

namespace d3dt = plat::d3d9::testing;

// What the reader hands the render system as "title:/shader/FeShader.bnd" (none: the read fails).
std::vector<zk_uint8>* g_binder = nullptr;
// The last path asked for, recorded even when the read then fails. TearDown leaves it as it is, so
// a test should compare it only after its own load.
std::u16string g_readPath;

// Stands in for the file system: it sizes the caller's memory to the binder and copies the bytes
// in. A missing binder and a refused allocation both return false, which is how a test provokes a
// failed read.
bool ReadBinder(Memory& memory, const zk_wchar* path) {
    g_readPath = path;
    if (g_binder == nullptr) return false;
    if (memory.Allocate(g_binder->size()) == nullptr) return false;
    std::memcpy(memory.GetData(), g_binder->data(), g_binder->size());
    return true;
}

class FeRenderSystemTest : public GraphicsTestSupport::GraphicsTest {
protected:
    // The 1920 by 1200 size is wider than it is high by 1.6, so the matrix test below gets a
    // vertical margin. The device has to exist before it can be made the current one.
    void SetUp() override {
        GraphicsTest::SetUp();
        ZKGR::ZKDrawDeviceCreationParams params = ZKTest::SmallWindowedParams();
        params.width = 1920;
        params.height = 1200;
        ASSERT_NE(MakeDevice(params), nullptr);
        ZKGR::SetCurrentDrawDevice(Device());
    }
    // The pointer refers to a vector local to the test body, which is already destroyed when this
    // runs, so it is cleared here to keep the next test from reading it.
    void TearDown() override {
        g_binder = nullptr;
        GraphicsTest::TearDown();
    }
};

TEST_F(FeRenderSystemTest, LoadsTheEightShadersAndBothLayouts) {
    std::vector<zk_uint8> binder = ZKTest::WriteFeShaderBinder();
    g_binder = &binder;
    FeRenderSystem system(Allocator());
    EXPECT_TRUE(system.Load(&ReadBinder));
    EXPECT_EQ(g_readPath, u"title:/shader/FeShader.bnd");
    EXPECT_EQ(system.GetLoadedShaderCount(), 8);
    for (zk_int32 i = 0; i < FeRenderSystem::kShaderPairCount; ++i) {
        const MaterialShaderPair pair = system.GetShaderPair(i);
        EXPECT_NE(pair.vertexShader, nullptr) << i;
        EXPECT_NE(pair.pixelShader, nullptr) << i;
    }
    EXPECT_NE(system.GetDeclarationA(), nullptr);
    EXPECT_NE(system.GetDeclarationB(), nullptr);
    // Eight shaders make four pairs, indexed 0 to 3. Index 4 is one past the end and must give an
    // empty pair, not a read outside the table.
    EXPECT_EQ(system.GetShaderPair(4).vertexShader, nullptr);
    system.Unload();
    EXPECT_EQ(system.GetLoadedShaderCount(), 0);
    EXPECT_EQ(system.GetDeclarationA(), nullptr);
}

TEST_F(FeRenderSystemTest, MissingEntriesAndUnreadableBindersLeaveShadersNull) {
    // One vertex shader and one pixel shader are left out, which leaves 8 - 2 = 6. They belong to
    // pairs 2 and 3, and the checks show that a missing half does not take its partner with it.
    std::vector<zk_uint8> binder =
        ZKTest::WriteFeShaderBinder({"FeShader_Tex1ColorMask2.vpo", "FeShader_SingleTexColorChrPic.fpo"});
    g_binder = &binder;
    FeRenderSystem system(Allocator());
    EXPECT_TRUE(system.Load(&ReadBinder));
    EXPECT_EQ(system.GetLoadedShaderCount(), 6);
    EXPECT_EQ(system.GetVertexShader(2), nullptr);
    EXPECT_NE(system.GetPixelShader(2), nullptr);
    EXPECT_EQ(system.GetPixelShader(3), nullptr);

    // These 64 bytes arrive through a successful read but are no binder, so the failure comes from
    // parsing. The count of 0 also shows that the six shaders of the earlier load are not kept
    // after a failed one.
    std::vector<zk_uint8> garbage(64, 0x5A);
    g_binder = &garbage;
    EXPECT_FALSE(system.Load(&ReadBinder));
    EXPECT_EQ(system.GetLoadedShaderCount(), 0);
    EXPECT_NE(system.GetDeclarationA(), nullptr);  // the layouts do not come from the binder
    // With no binder set, ReadBinder itself returns false, which covers the other way a load can
    // fail.
    g_binder = nullptr;
    EXPECT_FALSE(system.Load(&ReadBinder));
    EXPECT_EQ(system.GetLoadedShaderCount(), 0);
}

TEST_F(FeRenderSystemTest, QuadsReachTheDeviceAsStrideTwentyFourStripsAndAreCounted) {
    std::vector<zk_uint8> binder = ZKTest::WriteFeShaderBinder();
    g_binder = &binder;
    FeRenderSystem system(Allocator());
    ASSERT_TRUE(system.Load(&ReadBinder));
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(Allocator(), Device(), Allocator()));
    // The 128 by 64 size is what the texture coordinates checked below are divided by.
    ASSERT_TRUE(texture->Create(128, 64, 6, 1, nullptr));
    {
        DrawContext draw(Device());
        draw.SetViewport(0, 0, 1920, 1200, 0.0f, 1.0f);
        Device()->BeginScene();
        // Earlier draws are dropped and logging starts only now, so the checks below see this quad
        // alone.
        d3dt::ClearMemoryDraws();
        d3dt::SetCallLogging(true);
        {
            FeRenderContext render(nullptr, &system, &draw);
            render.BeginFrame();
            render.SetTexture(texture.Get());
            // The second rectangle is in texels: x 32 to 96 of 128 gives 0.25 to 0.75, and y 0 to
            // 64 of 64 gives 0 to 1.
            render.DrawQuad(FeRect{0, 0, 64, 64}, 0xFFFFFFFFu, FeRect{32, 0, 96, 64}, false);
            render.ResetShaderCache();
        }
        d3dt::SetCallLogging(false);
        Device()->EndScene();
        Device()->UnbindAll();
    }
    const auto log = d3dt::CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24)"), log.end());
    const auto draws = d3dt::MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    // A strip of two triangles has four vertices, and 4 * 24 bytes make 96.
    ASSERT_EQ(draws[0].vertices.size(), 96u);
    zk_float32 s0 = 0, s1 = 0, t1 = 0;
    // Texture coordinates sit at bytes 16 and 20 of each 24-byte vertex. The three reads take s of
    // vertex 0, s of vertex 1 and t of vertex 3, whose data starts at 3 * 24 = 72.
    std::memcpy(&s0, &draws[0].vertices[16], 4);
    std::memcpy(&s1, &draws[0].vertices[24 + 16], 4);
    std::memcpy(&t1, &draws[0].vertices[72 + 20], 4);
    EXPECT_FLOAT_EQ(s0, 0.25f);  // texel 32 of 128
    EXPECT_FLOAT_EQ(s1, 0.75f);
    EXPECT_FLOAT_EQ(t1, 1.0f);
    EXPECT_EQ(system.GetFrameCounts().scenes, 1u);
    EXPECT_EQ(system.GetFrameCounts().quads, 1u);
    // Ending the frame moves the running counts to the last frame's counts and starts again from
    // zero, so a reader after this call must ask for the last frame.
    system.EndFrame();
    EXPECT_EQ(system.GetLastFrameCounts().quads, 1u);
    EXPECT_EQ(system.GetFrameCounts().quads, 0u);
}

TEST_F(FeRenderSystemTest, DrawingTheScenesOnADrawContextCountsEverySceneAndKeepsTheViewport) {
    FeRenderSystem system(Allocator());
    ASSERT_TRUE(FeLayoutSystem::Initialize(Allocator(), Allocator(), &system, nullptr));
    ZKTest::FloFileSpec spec;
    spec.groups = {ZKTest::FloGroupSpec{}};
    spec.scenes = {{1, 0, 0, 0}};
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(spec);
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    // Both scenes are made from the same file and the same id, so the count of 2 below is per
    // scene instance and not per scene in the file.
    FeLayoutSceneLinked* a = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
    FeLayoutSceneLinked* b = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
    ASSERT_TRUE(a != nullptr && b != nullptr && a->Start() && b->Start());
    b->SetDrawSuppression(1);  // built a context all the same
    {
        DrawContext draw(Device());
        draw.SetViewport(0, 0, 1920, 1200, 0.0f, 1.0f);
        FeLayoutSystem::DrawScenes(draw);
    }
    EXPECT_EQ(system.GetFrameCounts().scenes, 2u);
    // The viewport is read after the draw context is gone, so the layout system must hold its own
    // copy of the values, while the current render context is back to null.
    const FeRect viewport = FeLayoutSystem::GetViewport();
    EXPECT_EQ(viewport.right, 1920.0f);
    EXPECT_EQ(viewport.bottom, 1200.0f);
    EXPECT_EQ(FeLayoutSystem::GetCurrentRenderContext(), nullptr);
    // The test never releases the two scenes itself. Shutdown comes while the file, its bytes and
    // the render system are still in scope.
    FeLayoutSystem::Shutdown();
}

TEST_F(FeRenderSystemTest, ARecordedWorldMatrixUsesTheViewportOfItsReplay) {
    DrawCommandSystem commands;
    ASSERT_TRUE(commands.Initialize(GetSystemHeapAllocator(), nullptr, 0));
    DrawCommandList* list = nullptr;
    {
        // No viewport is set on the recording context, so the matrix cannot be finished while
        // recording. The size becomes known only when the list is executed on a context of 1920 by
        // 1200.
        DrawDeferredContext recording(&commands, nullptr);
        FeRenderContext render(nullptr, nullptr, &recording);
        Matrix34 world{};
        world.row[0] = Vector4{1, 0, 0, 0};
        world.row[1] = Vector4{0, 1, 0, 0};
        world.row[2] = Vector4{0, 0, 1, 0};
        render.SetWorldMatrix(world, 0x44);
        // The list is used after the recording context has been destroyed, so it must not depend
        // on that context.
        list = recording.EndRecording();
    }
    ASSERT_NE(list, nullptr);
    {
        DrawContext draw(Device());
        draw.SetViewport(0, 0, 1920, 1200, 0.0f, 1.0f);
        draw.ExecuteCommandList(list);
    }
    zk_float32 c[16] = {};
    // Four registers from 32 on hold the 16 floats of the matrix; c[13] is the vertical offset in
    // clip space and c[0] the horizontal scale.
    ASSERT_EQ(Device()->GetD3DDevice()->GetVertexShaderConstantF(32, c, 4), D3D_OK);
    // Centred vertically at c = 1.5: design y 0 lands 60 pixels down.
    const zk_float32 y = (1.0f + 1.0f / 1200.0f - c[13]) * 600.0f;
    // The line above turns clip space back into pixels: 1/1200 is half a pixel, and 600 is half
    // the height. An offset of about 0.90083 gives (1.00083 - 0.90083) * 600 = 60.
    EXPECT_NEAR(y, 60.0f, 1e-3f);
    // Clip space spans 2 units over 1920 pixels, and a design unit covers 1.5 pixels, so the scale
    // is 2 / 1920 * 1.5 = 0.0015625.
    EXPECT_NEAR(c[0], 2.0f / 1920.0f * 1.5f, 1e-7f);
    commands.Shutdown();
}

}  // namespace FeRenderSystemTestDetail
