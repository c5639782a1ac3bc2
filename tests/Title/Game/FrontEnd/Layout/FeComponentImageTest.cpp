// The image and mask components of layout scenes, built from layout files as the builder makes
// them: how an image's quads are drawn (order, colours, texels, replacement textures), hit and
// sized, when their matrices are recomputed, what the masks hand the render context, the texture
// holders' references, and a scene's image reaching the headless device and being counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentMaskShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureMask.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeTextureHolder.h"

namespace FeComponentImageTest {

using FeLayoutTestSupport::RecordingContext;
using FeLayoutTestSupport::SystemOnHeap;
namespace d3dt = plat::d3d9::testing;

ZKTest::FloQuadSpec QuadAt(float tx, float ty, zk_int32 texture, std::initializer_list<float> uv = {}) {
    ZKTest::FloQuadSpec quad;
    quad.tx = tx;
    quad.ty = ty;
    quad.texture = texture;
    if (uv.size() == 4) {
        quad.hasUV = true;
        std::copy(uv.begin(), uv.end(), quad.uv);
    }
    return quad;
}

ZKTest::FloPartSpec PartOf(zk_uint16 element, zk_uint16 kind) {
    ZKTest::FloPartSpec part;
    part.elementId = element;
    part.kind = kind;
    return part;
}

// A layout file over textures "a" (16 x 16) and "b" (64 x 64) whose scene 1, at (sceneX, 0), holds
// the parts in one group, started and updated once; its first element is First().
struct Built {
    Built(std::vector<ZKTest::FloShapeSpec> shapes, std::vector<ZKTest::FloPartSpec> parts, zk_uint8 fitFlags = 0,
          float sceneX = 0.0f, std::vector<ZKTest::FloMaskRectSpec> masks = {}) {
        ZKTest::FloFileSpec spec;
        spec.shapes = std::move(shapes);
        spec.maskRects = std::move(masks);
        spec.textures = {{"a", 16, 16}, {"b", 64, 64}};
        ZKTest::FloGroupSpec group;
        group.id = 1;
        group.parts = std::move(parts);
        spec.groups = {group};
        spec.scenes = {{1, 0, sceneX, 0}};
        bytes = ZKTest::WriteFloFile(spec);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 1, fitFlags, 0);
        EXPECT_TRUE(scene != nullptr && scene->Start());
        FeLayoutSystem::UpdateScenes(0.0f);
    }
    ~Built() { FeLayoutSystem::DestroyScene(scene); }
    FeComponentLinked* First() const { return scene->GetRoot()->GetFirstChild(); }
    template <class T>
    T* FirstAs() const {
        return dynamic_cast<T*>(First());
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
};

// The layout system with device textures "a" and "b" in its texture container (16 x 16 and
// 128 x 64: "b" differs from its record so that a test sees which size is used).
class FeComponentImageTest : public GraphicsTestSupport::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ZKGR::ZKDrawDeviceCreationParams params = ZKTest::SmallWindowedParams();
        params.width = 1280;
        params.height = 720;
        ASSERT_NE(MakeDevice(params), nullptr);
        ZKGR::SetCurrentDrawDevice(Device());
        m_binder = ZKTest::WriteFeShaderBinder();
        m_render = std::make_unique<FeRenderSystem>(Allocator());
        ASSERT_TRUE(m_render->Load(&FeComponentImageTest::ReadBinder));
        m_system = std::make_unique<SystemOnHeap>(nullptr, m_render.get());
        a = MakeTexture(16, 16);
        b = MakeTexture(128, 64);
        ASSERT_TRUE(FeLayoutSystem::AddTexture(u"a", a));
        ASSERT_TRUE(FeLayoutSystem::AddTexture(u"b", b));
    }
    void TearDown() override {
        m_system.reset();
        m_render.reset();
        for (Texture2D* texture : m_textures) texture->Release();
        GraphicsTest::TearDown();
    }
    Texture2D* MakeTexture(zk_uint32 width, zk_uint32 height) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> device = Make<ZKGR::ZKTexture2D>();
        EXPECT_TRUE(device->Create(width, height, 6, 1, nullptr));
        Texture2D* texture = new Texture2D(nullptr);
        texture->SetTexture(device.Get());
        m_textures.push_back(texture);
        return texture;
    }
    ZKKR::ZKAllocator* Heap() { return m_system->heap.get(); }

    static bool ReadBinder(Memory& memory, const zk_wchar*) {
        if (memory.Allocate(m_binder.size()) == nullptr) return false;
        std::memcpy(memory.GetData(), m_binder.data(), m_binder.size());
        return true;
    }

    static inline std::vector<zk_uint8> m_binder;
    std::unique_ptr<FeRenderSystem> m_render;
    std::unique_ptr<SystemOnHeap> m_system;
    std::vector<Texture2D*> m_textures;
    Texture2D* a = nullptr;
    Texture2D* b = nullptr;
};

TEST_F(FeComponentImageTest, DrawingStopsAtTheFirstTransparentQuadAndPacksColoursArgb) {
    ZKTest::FloQuadSpec first = QuadAt(10, 20, 0, {0, 0, 8, 4});
    const zk_uint8 colour[4] = {0x11, 0x22, 0x33, 0x80};
    std::copy(colour, colour + 4, first.colour);
    ZKTest::FloQuadSpec transparent = QuadAt(0, 0, 0);
    transparent.colour[3] = 0;
    Built built({{1, {first, transparent, QuadAt(0, 0, 1)}}}, {PartOf(1, 1)}, 0x44, 100.0f);
    auto* shape = built.FirstAs<FeComponentTextureShape>();
    ASSERT_NE(shape, nullptr);
    zk_uint32 packed = 0;
    shape->GetQuadColour(packed, 0);
    EXPECT_EQ(packed, 0x80112233u);
    shape->GetQuadColour(packed, 3);  // past the quads: left alone
    EXPECT_EQ(packed, 0x80112233u);

    RecordingContext context;
    FeLayoutSystem::DrawScenes(context);
    ASSERT_EQ(context.quads.size(), 1u);  // the opaque third quad is not reached
    const RecordingContext::Quad& quad = context.quads[0];
    EXPECT_EQ(quad.texture, a->GetGraphicsTexture());
    EXPECT_EQ(quad.colour, 0x80112233u);
    EXPECT_FALSE(quad.colourIsFinal);
    EXPECT_EQ(quad.fitFlags, 0x44u);
    EXPECT_EQ(quad.position.right, 8.0f);
    EXPECT_EQ(quad.position.bottom, 4.0f);
    EXPECT_EQ(quad.world.row[0].w, 110.0f);  // the scene's origin, then the quad's own move
    EXPECT_EQ(quad.world.row[1].w, 20.0f);

    // Colours set later count the same way; a quad made opaque again lets the rest draw.
    shape->SetQuadColour(1, 2, 3, 255, 1);
    shape->SetQuadColour(1, 2, 3, 0, 7);  // ignored
    context.quads.clear();
    FeLayoutSystem::DrawScenes(context);
    ASSERT_EQ(context.quads.size(), 3u);
    EXPECT_EQ(context.quads[1].colour, 0xFF010203u);
    EXPECT_EQ(context.quads[2].texture, b->GetGraphicsTexture());
    EXPECT_EQ(context.quads[2].uv.right, 64.0f);  // no UV rectangle: its texture record's size
    shape->SetColour(9, 9, 9, 0);
    context.quads.clear();
    FeLayoutSystem::DrawScenes(context);
    EXPECT_TRUE(context.quads.empty());
}

TEST_F(FeComponentImageTest, AnOffsetWindowShowsOtherTexelsInTheSamePlaceOnTheDeviceAndIsCounted) {
    Built built({{1, {QuadAt(0, 0, 1, {0, 0, 64, 64})}}}, {PartOf(1, 1)});
    built.First()->SetUVOffset(32, 0);
    {
        DrawContext draw(Device());
        draw.SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
        Device()->BeginScene();
        d3dt::ClearMemoryDraws();
        d3dt::SetCallLogging(true);
        FeLayoutSystem::DrawScenes(draw);
        d3dt::SetCallLogging(false);
        Device()->EndScene();
        Device()->UnbindAll();
    }
    const auto log = d3dt::CallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24)"), 1);
    const auto draws = d3dt::MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 96u);
    struct Vertex {
        zk_float32 x, y, z;
        zk_uint32 colour;
        zk_float32 s, t;
    } v[4];
    std::memcpy(v, draws[0].vertices.data(), sizeof(v));
    EXPECT_EQ(v[0].x, 0.0f);  // the same place on screen ...
    EXPECT_EQ(v[3].x, 64.0f);
    EXPECT_EQ(v[3].y, 64.0f);
    EXPECT_FLOAT_EQ(v[0].s, 0.25f);  // ... showing texels 32 to 96 of the 128
    EXPECT_FLOAT_EQ(v[3].s, 0.75f);
    EXPECT_FLOAT_EQ(v[3].t, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(m_render->GetFrameCounts().scenes, 1u);
    EXPECT_EQ(m_render->GetFrameCounts().quads, 1u);
}

}  // namespace FeComponentImageTest
