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

TEST_F(FeComponentImageTest, PointsHitOnlyStrictlyInsideAQuadFittedToTheViewport) {
    // Quads (10, 20)-(50, 40) and, moved by (100, 0), (110, 20)-(150, 40) in design units.
    Built built({{1, {QuadAt(0, 0, 0, {10, 20, 50, 40}), QuadAt(100, 0, 0, {10, 20, 50, 40})}}}, {PartOf(1, 1)});
    FeComponentLinked* shape = built.First();
    const struct {
        float x, y;
        bool hit;
    } cases[] = {{30, 30, true},  {130, 30, true}, {10, 30, false}, {50, 30, false}, {30, 20, false},
                 {30, 40, false}, {80, 30, false}, {10.5f, 20.5f, true}};
    for (const auto& c : cases) EXPECT_EQ(shape->HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

    // The last draw's viewport fits the boxes: 2560 x 1440 doubles them.
    RecordingContext context;
    context.viewport = FeRect{0, 0, 2560, 1440};
    FeLayoutSystem::DrawScenes(context);
    EXPECT_TRUE(shape->HitTest(95, 75));
    EXPECT_FALSE(shape->HitTest(30, 30));
    float width = 0, height = 0;
    shape->GetSize(width, height);
    EXPECT_EQ(width, 40.0f);  // the authored rectangles' span, by each quad's scale only
    EXPECT_EQ(height, 20.0f);
    shape->SetHidden(true);
    EXPECT_FALSE(shape->HitTest(95, 75));
}

TEST_F(FeComponentImageTest, AReplacementTextureShowsWholeOnItsQuadWhileTheOthersKeepTheirWindows) {
    Built built({{1, {QuadAt(0, 0, 0, {0, 0, 8, 8}), QuadAt(8, 0, 0, {2, 2, 6, 6})}}}, {PartOf(1, 1)});
    FeComponentLinked* shape = built.First();
    shape->SetReplacementTextureObject(b, 1);
    EXPECT_EQ(shape->GetReplacementTexture(), b);
    EXPECT_EQ(shape->GetReplacementQuad(), 1u);
    RecordingContext context;
    FeLayoutSystem::DrawScenes(context);
    ASSERT_EQ(context.quads.size(), 2u);
    EXPECT_EQ(context.quads[0].texture, a->GetGraphicsTexture());
    EXPECT_EQ(context.quads[0].uv.right, 8.0f);
    EXPECT_EQ(context.quads[1].texture, b->GetGraphicsTexture());
    EXPECT_EQ(context.quads[1].position.left, 2.0f);  // its geometry stays the file's
    EXPECT_EQ(context.quads[1].uv.left, 0.0f);        // over the whole 128 x 64 texture
    EXPECT_EQ(context.quads[1].uv.right, 128.0f);
    EXPECT_EQ(context.quads[1].uv.bottom, 64.0f);

    // An offset window takes over again; the replacement texture stays.
    shape->SetUVOffset(1, 1);
    context.quads.clear();
    FeLayoutSystem::DrawScenes(context);
    ASSERT_EQ(context.quads.size(), 2u);
    EXPECT_EQ(context.quads[1].texture, b->GetGraphicsTexture());
    EXPECT_EQ(context.quads[1].uv.right, 6.0f);
    EXPECT_EQ(context.quads[0].uv.right, 9.0f);

    // No texture: the replacement goes and nothing else changes.
    shape->SetReplacementTextureObject(nullptr, 0);
    EXPECT_EQ(shape->GetReplacementTexture(), nullptr);
    context.quads.clear();
    FeLayoutSystem::DrawScenes(context);
    ASSERT_EQ(context.quads.size(), 2u);
    EXPECT_EQ(context.quads[1].texture, a->GetGraphicsTexture());
}

TEST_F(FeComponentImageTest, ReplacementCallsTakeOverTheCallersReferenceOnEveryPath) {
    Built built({{1, {QuadAt(0, 0, 0)}}}, {PartOf(1, 1), PartOf(1, 1), PartOf(1, 1)});
    EXPECT_EQ(CreateTextureHolder(nullptr, a), nullptr);
    EXPECT_EQ(CreateTextureHolder(Heap(), nullptr), nullptr);
    FeTextureHolder* holder = CreateTextureHolder(Heap(), a);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetRefCount(), 1);  // the test's own; each call below is handed one more

    FeComponentLinked* shape = built.First();
    holder->AddRef();
    shape->SetReplacementTexture(holder, 0);
    EXPECT_EQ(holder->GetRefCount(), 2);  // the test's and the shape's
    holder->AddRef();
    shape->SetReplacementTexture(holder, 5);  // the same holder: still one held; past the quads
    EXPECT_EQ(holder->GetRefCount(), 2);
    EXPECT_EQ(shape->GetReplacementQuad(), 5u);

    // The scene hands the holder to each of its three images and directly to the second.
    FeComponentScene* root = built.scene->GetRoot();
    holder->AddRef();
    root->SetReplacementTextureOnChild(holder, 0, 1);
    EXPECT_EQ(holder->GetRefCount(), 3);  // the test's, the first image's and the second's
    EXPECT_EQ(root->GetFirstChild()->GetNext()->GetReplacementTexture(), a);

    FeLayoutSystem::DestroyScene(built.scene);
    built.scene = nullptr;
    EXPECT_EQ(holder->GetRefCount(), 1);
    const zk_uint32 blocks = Heap()->GetAllocatedBlockCount();
    holder->Unref();  // the last reference frees it to its allocator
    EXPECT_EQ(Heap()->GetAllocatedBlockCount(), blocks - 1);
}

TEST_F(FeComponentImageTest, AHiddenImageMarkedForRecomputingRecomputesOnceThenSkips) {
    Built built({{1, {QuadAt(5, 0, 0)}}}, {PartOf(1, 1)});
    auto* shape = built.FirstAs<FeComponentTextureShape>();
    ASSERT_NE(shape, nullptr);
    FeMatrix34 parent = FeMatrix34::Identity();
    parent.m[0][3] = 100.0f;
    shape->SetHidden(true);
    shape->Update(1.0f, 0, parent);
    EXPECT_EQ(shape->GetQuadMatrix(0)->m[0][3], 105.0f);
    EXPECT_EQ(shape->GetFlags() & FeComponentTextureShape::kRecompute, 0);
    parent.m[0][3] = 200.0f;
    shape->Update(1.0f, FeChange::kMatrix, parent);
    EXPECT_EQ(shape->GetQuadMatrix(0)->m[0][3], 105.0f);
    RecordingContext context;
    FeLayoutSystem::DrawScenes(context);
    EXPECT_TRUE(context.quads.empty());

    // Shown again it is marked, so even an update without changes moves it; a quad with a full
    // transform goes through the whole product.
    shape->SetHidden(false);
    shape->Update(1.0f, 0, parent);
    EXPECT_EQ(shape->GetQuadMatrix(0)->m[0][3], 205.0f);
    parent.m[0][3] = 300.0f;
    shape->Update(1.0f, 0, parent);
    EXPECT_EQ(shape->GetQuadMatrix(0)->m[0][3], 205.0f);

    ZKTest::FloQuadSpec turned = QuadAt(5, 0, 0, {0, 0, 10, 10});
    turned.m00 = 0;
    turned.m01 = -1;
    turned.m10 = 1;
    turned.m11 = 0;
    Built second({{1, {turned}}}, {PartOf(1, 1)});
    auto* other = second.FirstAs<FeComponentTextureShape>();
    FeMatrix34 scaled = FeMatrix34::Identity();
    scaled.m[0][0] = 2.0f;
    other->Update(1.0f, FeChange::kMatrix, scaled);
    const FeMatrix34& m = *other->GetQuadMatrix(0);
    EXPECT_EQ(m.m[0][1], -2.0f);
    EXPECT_EQ(m.m[1][0], 1.0f);
    EXPECT_EQ(m.m[0][3], 10.0f);
}

TEST_F(FeComponentImageTest, AnImageThatCannotMakeAllItsArraysKeepsNoneAndNeitherDrawsNorHits) {
    Built built({{1, {QuadAt(0, 0, 0, {0, 0, 50, 50})}}}, {PartOf(1, 1)});
    const zk_uint8* record = built.file.GetShape(0);
    for (int budget = 0; budget < 4; ++budget) {
        FeLayoutTestSupport::FailingAllocator failing(Heap());
        failing.budget = budget;
        const zk_uint32 blocks = Heap()->GetAllocatedBlockCount();
        FeComponentTextureShape shape;
        shape.Initialize(&failing, &built.file, nullptr, 0, record, 0);
        EXPECT_EQ(shape.GetQuadCount(), 0u) << budget;
        EXPECT_EQ(Heap()->GetAllocatedBlockCount(), blocks) << budget;
        shape.Update(1.0f, FeChange::kEverything, FeMatrix34::Identity());
        EXPECT_FALSE(shape.HitTest(25, 25));
        shape.SetUVOffset(1, 1);
        shape.SetQuadColour(1, 1, 1, 1, 0);
    }
}

TEST_F(FeComponentImageTest, MasksHandTheRenderContextTheirRectanglesTexturesAndRowVectorMatrices) {
    // Part 1: a mask rectangle (an image part naming it); part 2: a mask part naming a shape of a
    // quad on "b" and a quad whose texture is missing, and a third on "a" it never uses.
    ZKTest::FloQuadSpec bare = QuadAt(0, 0, -1);
    ZKTest::FloQuadSpec moved = QuadAt(3, 4, 1);
    moved.m00 = 2;
    Built built({{7, {moved, bare, QuadAt(0, 0, 0)}}}, {PartOf(5, 1), PartOf(7, 2)}, 0, 10.0f,
                {{5, 100, 200, 300, 800}});
    // The mask part makes a timeline: the plain rectangle hangs in it, the image in its part.
    auto* sprite = built.FirstAs<FeComponentSprite>();
    ASSERT_NE(sprite, nullptr);
    auto* rect = dynamic_cast<FeComponentMaskShape*>(sprite->GetFirstChild());
    ASSERT_NE(rect, nullptr);
    auto* part = dynamic_cast<FeComponentComposite*>(rect->GetNext());
    ASSERT_NE(part, nullptr);
    auto* image = dynamic_cast<FeComponentTextureMask*>(part->GetFirstChild());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetQuadCount(), 2u);

    RecordingContext context;
    FeLayoutSystem::DrawScenes(context);
    // Shape pass: the rectangle, then the image's textured quad; text pass: the image's again.
    ASSERT_EQ(context.masks.size(), 3u);
    const RecordingContext::Mask& r = context.masks[0];
    EXPECT_EQ(r.texture, nullptr);  // no draw system: no default texture
    EXPECT_EQ(r.rect.left, 100.0f);
    EXPECT_EQ(r.rect.top, 200.0f);
    EXPECT_EQ(r.rect.right, 900.0f);
    EXPECT_EQ(r.rect.bottom, 500.0f);
    EXPECT_EQ(r.uv.right, 1.0f);
    EXPECT_EQ(r.world.row[3].x, 10.0f);  // the scene's origin as the translation row
    const RecordingContext::Mask& t = context.masks[1];
    EXPECT_EQ(t.texture, b->GetGraphicsTexture());
    EXPECT_EQ(t.rect.right, 128.0f);  // no rectangle of its own: the texture's whole size
    EXPECT_EQ(t.uv.bottom, 64.0f);
    EXPECT_EQ(t.world.row[0].x, 2.0f);
    EXPECT_EQ(t.world.row[3].x, 13.0f);
    EXPECT_EQ(t.world.row[3].y, 4.0f);
    EXPECT_EQ(context.masks[2].texture, b->GetGraphicsTexture());
    EXPECT_TRUE(context.quads.empty());

    float width = 0, height = 0;
    rect->GetSize(width, height);
    EXPECT_EQ(width, 800.0f);
    EXPECT_EQ(height, 300.0f);
    image->GetSize(width, height);
    EXPECT_EQ(width, 128.0f);  // 0..64 of its record, scaled by 2
    EXPECT_EQ(height, 64.0f);
}

}  // namespace FeComponentImageTest
