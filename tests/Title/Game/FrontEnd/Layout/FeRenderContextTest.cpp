// The front end's render context on a recording draw context: the design-space fit, the colour,
// alpha and blend stacks, mask scopes and mask matrices, the shader pair per mask depth and the
// quad strip.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace FeRenderContextTestDetail {

struct Vertex {
    zk_float32 x, y, z;
    zk_uint32 colour;
    zk_float32 s, t;
};

// Keeps the constants, states, shaders and draws the render context hands it.
class RecordingContext : public IDrawContext {
public:
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32*, zk_float32*) override {
        *x = 0;
        *y = 0;
        *right = width;
        *bottom = height;
        return true;
    }
    // start and count are in registers of four floats, so c32 begins at element 128. The arrays
    // hold 64 registers, which start + count must not exceed.
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count * 4; ++i) vertexConstants[start * 4 + i] = data[i];
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count * 4; ++i) pixelConstants[start * 4 + i] = data[i];
    }
    // The map keeps the last value per state, while the log notes just the index: order is read
    // from the log, values from the map.
    void SetRenderState(zk_int32 index, zk_uint32 value) override {
        states[index] = value;
        log.push_back("state " + std::to_string(index));
    }
    void SetBlendMode(zk_int32 mode) override { log.push_back("blend " + std::to_string(mode)); }
    // A shader is logged as the number of its address, so a null shader reads "vs 0". Tests can
    // then see a bind even when no shader was loaded.
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override {
        log.push_back("vs " + std::to_string(reinterpret_cast<std::uintptr_t>(shader)));
    }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override {
        log.push_back("ps " + std::to_string(reinterpret_cast<std::uintptr_t>(shader)));
    }
    // Texture binds stay out of the log, so tests that compare the whole log around a draw see
    // shader and blend calls without them.
    bool SetTexture(zk_int32 stage, ZKGR::ZKTextureBase* texture) override {
        textures[stage] = texture;
        return true;
    }
    // count is taken as a number of vertices, not of primitives: a quad strip arrives as 4. The
    // vertices are copied because the caller's memory need not outlive the call, and each draw
    // replaces those of the one before. The cast relies on the data having the layout of Vertex,
    // which drawStride lets a test check.
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        drawType = type;
        drawStride = stride;
        vertices.assign(static_cast<const Vertex*>(data), static_cast<const Vertex*>(data) + count);
        ++draws;
        return true;
    }
    // Swapping leaves the log empty, so the next Take returns just the calls made after this one.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    // Where the design point lands in viewport pixels through c32..c35 (undoing the half-pixel
    // offset of the projection).
    void Pixel(zk_float32 x, zk_float32 y, zk_float32* px, zk_float32* py) const {
        // The registers are used as rows of a row-vector matrix: x scales c32, y scales c33 and
        // c35 is the translation; z is left out because design points lie at 0. Clip x from -1 to
        // 1 becomes 0 to width, and y is flipped because clip space points up. The 1 / width term
        // adds half a pixel: at width 1280, cx = -1 - 1/1280 gives pixel 0.
        const zk_float32* c = &vertexConstants[32 * 4];
        const zk_float32 cx = x * c[0] + y * c[4] + c[12];
        const zk_float32 cy = x * c[1] + y * c[5] + c[13];
        *px = (cx + 1.0f + 1.0f / width) * width / 2.0f;
        *py = (1.0f + 1.0f / height - cy) * height / 2.0f;
    }
    const zk_float32* PixelRegister(int r) const { return &pixelConstants[r * 4]; }

    zk_int32 width = 1280;
    zk_int32 height = 720;
    // Zeroed at the start, so a register that still reads 0 can serve as evidence that nothing was
    // written to it.
    zk_float32 vertexConstants[64 * 4] = {};
    zk_float32 pixelConstants[64 * 4] = {};
    // States and textures have no entry until they are set. Reading them with at() therefore fails
    // the test when the call never came, instead of returning a default.
    std::map<zk_int32, zk_uint32> states;
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    std::vector<std::string> log;
    std::vector<Vertex> vertices;
    zk_int32 drawType = -1;
    zk_uint32 drawStride = 0;
    int draws = 0;
};

// A Matrix34 keeps its translation in the w of each row, so tests move it through row[0].w and
// row[1].w. A Matrix44 here carries it in row[3] instead.
Matrix34 Identity34() {
    Matrix34 m{};
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    return m;
}

TEST(FeRenderContextFit, DesignSpaceFollowsTheFitFlags) {
    struct Case {
        zk_int32 width, height;
        zk_uint32 flags;
        zk_float32 left, top, right, bottom;  // where (0, 0)-(1280, 720) lands, in pixels
    };
    // For 1920x1200 the axis scales are 1920 / 1280 = 1.5 and 1200 / 720 = 1.67. The smaller one
    // makes the picture 720 x 1.5 = 1080 high and leaves 120 pixels over: 0x11 leaves them below,
    // 0x44 splits them 60 and 60, 0x22 puts them above. In the last case 1000 / 1280 = 0.78125,
    // and 720 x 0.78125 = 562.5.
    const Case cases[] = {
        {1920, 1080, 0x00, 0, 0, 1920, 1080},    // stretched: fills the viewport
        {1920, 1200, 0x00, 0, 0, 1920, 1200},
        {1920, 1200, 0x11, 0, 0, 1920, 1080},    // scaled by c = 1.5, top left
        {1920, 1200, 0x44, 0, 60, 1920, 1140},   // centred: 60 pixels above and below
        {1920, 1200, 0x22, 0, 120, 1920, 1200},  // right and bottom edges kept
        {1920, 1200, 0x88, 0, 0, 1280, 720},     // one unit per pixel
        {1000, 1080, 0x14, 0, 0, 1000, 562.5f},  // c from the width: 0x01 wins over 0x04
    };
    FeRenderSystem system(nullptr);
    for (const Case& c : cases) {
        // A fresh context for each case keeps constants left by an earlier case from satisfying
        // this one's checks.
        RecordingContext context;
        context.width = c.width;
        context.height = c.height;
        FeRenderContext render(nullptr, &system, &context);
        render.SetWorldMatrix(Identity34(), c.flags);
        zk_float32 x0, y0, x1, y1;
        context.Pixel(0, 0, &x0, &y0);
        context.Pixel(1280, 720, &x1, &y1);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " flags " +
                                 std::to_string(c.flags);
        // The far corner gets a looser tolerance than the origin, since float rounding grows with
        // the size of the coordinate.
        EXPECT_NEAR(x0, c.left, 1e-3f) << what;
        EXPECT_NEAR(y0, c.top, 1e-3f) << what;
        EXPECT_NEAR(x1, c.right, 1e-2f) << what;
        EXPECT_NEAR(y1, c.bottom, 1e-2f) << what;

        // The rectangle forms agree with the matrix.
        FeRect rect{0, 0, 1280, 720};
        // FitRect is static and knows no context, so the viewport is passed in; it changes the
        // rectangle in place.
        FeRenderContext::FitRect(&rect, FeRect{0, 0, static_cast<zk_float32>(c.width), static_cast<zk_float32>(c.height)},
                                 c.flags);
        EXPECT_NEAR(rect.left, c.left, 1e-3f) << what;
        EXPECT_NEAR(rect.top, c.top, 1e-3f) << what;
        EXPECT_NEAR(rect.right, c.right, 1e-2f) << what;
        EXPECT_NEAR(rect.bottom, c.bottom, 1e-2f) << what;
        Matrix34 fit{};
        render.FitMatrix(&fit, c.flags);
        // The fit matrix holds the scale in row[0].x and the offset in row[0].w, so the right edge
        // is 1280 x scale + offset. For 0x22 at 1920x1200 that is 1280 x 1.5 + 0 = 1920, with
        // row[1].w = 120.
        EXPECT_NEAR(1280.0f * fit.row[0].x + fit.row[0].w, c.right, 1e-2f) << what;
        EXPECT_NEAR(fit.row[1].w, c.top, 1e-3f) << what;
    }
}

TEST(FeRenderContextFit, ShiftsMoveTheWorldAndRectanglesIntersect) {
    RecordingContext context;
    context.width = 1920;
    context.height = 1200;
    FeRenderContext render(nullptr, nullptr, &context);
    Matrix34 moved = Identity34();
    moved.row[0].w = 100.0f;  // tx
    moved.row[1].w = 10.0f;   // ty
    render.SetWorldMatrix(moved, 0x44);
    zk_float32 x, y;
    context.Pixel(0, 0, &x, &y);
    // The shift is in design units and is scaled by the fit: 100 x 1.5 = 150 and 10 x 1.5 = 15.
    // The 60 pixels of centring are added after scaling.
    EXPECT_NEAR(x, 150.0f, 1e-3f);
    EXPECT_NEAR(y, 60.0f + 15.0f, 1e-3f);

    FeIntRect screen{0, 0, 1280, 720};
    render.FitRectToScreen(&screen, 0x44);
    EXPECT_EQ(screen.top, 60);
    EXPECT_EQ(screen.bottom, 1140);
    zk_float32 sx = 0, sy = 0;
    // The screen scale is taken per axis and ignores the uniform fit used just above, so x and y
    // differ on this viewport.
    render.GetScreenScale(&sx, &sy);
    EXPECT_FLOAT_EQ(sx, 1.5f);
    EXPECT_FLOAT_EQ(sy, 1200.0f / 720.0f);

    // The overlap takes the larger left and top and the smaller right and bottom.
    const FeIntRect overlap = FeRenderContext::IntersectRect({0, 0, 100, 100}, {50, 60, 200, 200});
    EXPECT_EQ(overlap.left, 50);
    EXPECT_EQ(overlap.top, 60);
    EXPECT_EQ(overlap.right, 100);
    EXPECT_EQ(overlap.bottom, 100);
    // These two share the edge x = 10 but no area. The result is the all-zero rectangle, not an
    // empty one at x = 10; the OR below is 0 only if all four fields are.
    const FeIntRect apart = FeRenderContext::IntersectRect({0, 0, 10, 10}, {10, 0, 20, 10});
    EXPECT_EQ(apart.left | apart.top | apart.right | apart.bottom, 0);
}

// Members are constructed in the order they are declared, and the constructor of render already
// writes to the draw context and the render system. Both must stay declared before it.
class FeRenderContextTest : public ::testing::Test {
protected:
    FeRenderContextTest() : render(nullptr, &system, &context) {}
    RecordingContext context;
    FeRenderSystem system{nullptr};
    FeRenderContext render;
};

TEST_F(FeRenderContextTest, ConstructionTurnsTestsOffAndSetsNeutralColours) {
    EXPECT_EQ(context.states.at(6), 0u);  // Z test
    EXPECT_EQ(context.states.at(0), 0u);  // culling
    EXPECT_EQ(context.states.at(3), 0u);  // alpha test
    // c32 is the multiply colour and c33 the add colour, so ones followed by zeros leave a shape's
    // colour unchanged.
    EXPECT_EQ(std::vector<zk_float32>(context.PixelRegister(32), context.PixelRegister(32) + 8),
              (std::vector<zk_float32>{1, 1, 1, 1, 0, 0, 0, 0}));
    // Constructing the render context is enough to count a scene; BeginFrame has not run yet.
    EXPECT_EQ(system.GetFrameCounts().scenes, 1u);
    EXPECT_FALSE(render.IsBegun());
    render.BeginFrame();
    EXPECT_TRUE(render.IsBegun());
    EXPECT_EQ(render.GetBlendMode(), 0);
    EXPECT_FLOAT_EQ(render.GetAlpha(), 1.0f);
    // Resetting the shader cache also clears the begun flag.
    render.ResetShaderCache();
    EXPECT_FALSE(render.IsBegun());
}

TEST_F(FeRenderContextTest, NestedAlphaScalesVertexAlphaAndTheModeFourBlendFactor) {
    render.BeginFrame();
    render.PushAlpha(0.5f);
    render.PushAlpha(0.5f);
    EXPECT_FLOAT_EQ(render.GetAlpha(), 0.25f);
    render.DrawQuad(FeRect{0, 0, 10, 10}, 0xFF102030u, FeRect{}, false);
    ASSERT_EQ(context.vertices.size(), 4u);
    EXPECT_EQ(context.vertices[0].colour, 0x40102030u);  // 255 x 0.25 = 63.75 -> 64
    render.DrawQuad(FeRect{0, 0, 10, 10}, 0xFF102030u, FeRect{}, true);
    EXPECT_EQ(context.vertices[0].colour, 0xFF102030u);  // a final colour keeps its alpha
    // Alpha 2 x 0.25 = 0.5 becomes 1, so a faint quad does not drop to fully transparent here.
    render.DrawQuad(FeRect{0, 0, 10, 10}, 0x02000000u, FeRect{}, false);
    EXPECT_EQ(context.vertices[0].colour >> 24, 1u);  // 0.5 rounds up

    render.PushBlendMode(4);
    // The same alpha gives a different byte than in the vertex: 0.25 x 255 = 63.75 is cut to 63 =
    // 0x3F and repeated in the four bytes, where the vertex colour rounds to 0x40.
    EXPECT_EQ(context.states.at(28), 0x3F3F3F3Fu);  // truncated
    EXPECT_EQ(context.states.at(25), 1u);
    EXPECT_EQ(context.states.at(29), 11u);  // source x blend factor
    EXPECT_EQ(context.states.at(30), 5u);   // destination x (1 - source alpha)
    // The first component of c36 is 1 while mode 4 is on top, and popping the mode must clear it
    // again.
    EXPECT_FLOAT_EQ(context.PixelRegister(36)[0], 1.0f);
    render.PopBlendMode();
    EXPECT_FLOAT_EQ(context.PixelRegister(36)[0], 0.0f);
    render.PopAlpha();
    render.PopAlpha();
    render.PopAlpha();  // BeginFrame's own
    render.PopAlpha();  // empty: nothing
    EXPECT_FLOAT_EQ(render.GetAlpha(), 1.0f);
}

TEST_F(FeRenderContextTest, BlendModesMapToPresetsAndApplyOnlyOnAChange) {
    // Drops what construction logged, so the next Take shows BeginFrame's calls alone.
    context.Take();
    render.BeginFrame();
    EXPECT_EQ(context.Take(), (std::vector<std::string>{"blend 1"}));
    render.PushBlendMode(0);  // the same mode: nothing applied
    EXPECT_TRUE(context.Take().empty());
    const struct {
        zk_int32 mode;
        const char* applied;
    } presets[] = {{1, "blend 3"}, {2, "blend 4"}, {3, "blend 0"}};
    for (const auto& p : presets) {
        render.PushBlendMode(p.mode);
        EXPECT_EQ(context.Take(), (std::vector<std::string>{p.applied})) << p.mode;
    }
    // Mode 9 leaves no entry behind. Had it been pushed, the pop below would uncover 3 rather than
    // 2.
    render.PushBlendMode(9);  // unknown: not pushed
    EXPECT_EQ(render.GetBlendMode(), 3);
    render.PopBlendMode();
    EXPECT_EQ(render.GetBlendMode(), 2);
}

// The blend stack holds 16 entries and BeginFrame's mode 0 takes the first. Modes 1 and 2
// alternate so that every push is a change; the fifteenth is odd and leaves mode 1 on top.
TEST_F(FeRenderContextTest, FifteenBlendPushesFitAfterBeginFrameAndTheSixteenthDoesNothing) {
    render.BeginFrame();
    for (int i = 1; i <= 15; ++i) render.PushBlendMode(i % 2 == 1 ? 1 : 2);
    EXPECT_EQ(render.GetBlendMode(), 1);
    context.Take();
    // Mode 3 differs from the current 1, so the empty log means the push was refused, not that the
    // mode was already set.
    render.PushBlendMode(3);
    EXPECT_TRUE(context.Take().empty());
    EXPECT_EQ(render.GetBlendMode(), 1);
    // The refused push needs no pop: fifteen pops are enough to get back to the base mode.
    for (int i = 0; i < 15; ++i) render.PopBlendMode();
    EXPECT_EQ(render.GetBlendMode(), 0);
    render.PopBlendMode();  // empties the stack: the mode stays
    render.PopBlendMode();
    EXPECT_EQ(render.GetBlendMode(), 0);
}

TEST_F(FeRenderContextTest, AnInnerColourPairReplacesTheOuterUntilItIsPopped) {
    render.BeginFrame();
    render.PushShapeColours(0x00000000u, 0xFF808080u);
    // Arguments are add, then multiply, packed as alpha, red, green, blue, and they reach the
    // registers as red, green, blue, alpha. The add colour 0x20102030 thus gives 0x10 / 255 first
    // and 0x20 / 255 last. Red in c32 is 1, not 128 / 255, because nested pairs are not multiplied
    // together.
    render.PushShapeColours(0x20102030u, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(context.PixelRegister(32)[0], 1.0f);  // red
    EXPECT_FLOAT_EQ(context.PixelRegister(32)[1], 0.0f);
    EXPECT_FLOAT_EQ(context.PixelRegister(33)[0], 16.0f / 255.0f);
    EXPECT_FLOAT_EQ(context.PixelRegister(33)[3], 32.0f / 255.0f);
    // Popping must write the outer pair back to the registers, since the inner push overwrote
    // them.
    render.PopShapeColours();
    EXPECT_FLOAT_EQ(context.PixelRegister(32)[0], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(context.PixelRegister(33)[0], 0.0f);

    // Text colours travel packed; popping repacks the new top, and an empty stack is neutral.
    render.PushTextColours(0x01020304u, 0x80FF7F00u);
    EXPECT_EQ(render.GetTextMultiplyColour(), 0x80FF7F00u);
    EXPECT_EQ(render.GetTextAddColour(), 0x01020304u);
    render.PushTextColours(0, 0xFFFFFFFFu);
    render.PopTextColours();
    EXPECT_EQ(render.GetTextMultiplyColour(), 0x80FF7F00u);
    EXPECT_EQ(render.GetTextAddColour(), 0x01020304u);
    // One pushed pair is left, so these pops run past it; the extra ones do nothing, and the
    // getters then return white for multiply and 0 for add.
    for (int i = 0; i < 3; ++i) render.PopTextColours();
    EXPECT_EQ(render.GetTextMultiplyColour(), 0xFFFFFFFFu);
    EXPECT_EQ(render.GetTextAddColour(), 0u);
}

TEST_F(FeRenderContextTest, AQuadIsOneStripInLayoutAWithTexelUvsOverTheTextureSize) {
    render.BeginFrame();
    render.DrawQuad(FeRect{10, 20, 110, 70}, 0xFFFFFFFFu, FeRect{0, 0, 64, 64}, false);
    EXPECT_EQ(context.drawType, DrawContextEnums::kTriangleStrip);
    // Three position floats, the packed colour and two texture coordinates: six fields of 4 bytes.
    EXPECT_EQ(context.drawStride, 24u);
    ASSERT_EQ(context.vertices.size(), 4u);
    // Strip order: top left, top right, bottom left, bottom right.
    const zk_float32 expected[4][2] = {{10, 20}, {110, 20}, {10, 70}, {110, 70}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(context.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(context.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(context.vertices[i].z, 0.0f) << i;
        EXPECT_EQ(context.vertices[i].s, 0.0f) << "no texture: no texels";
    }
    EXPECT_EQ(system.GetFrameCounts().quads, 1u);
}

TEST_F(FeRenderContextTest, TheShaderPairFollowsTheMaskDepthAndIsReboundOnlyOnAChange) {
    render.BeginFrame();
    context.Take();
    const FeRect quad{0, 0, 1, 1};
    render.DrawQuad(quad, 0xFFFFFFFFu, quad, false);
    render.DrawQuad(quad, 0xFFFFFFFFu, quad, false);
    // The render system loaded nothing: its null shaders are bound once, pixel first.
    EXPECT_EQ(context.Take(), (std::vector<std::string>{"ps 0", "vs 0"}));

    render.BeginMaskScope(3);
    render.DrawQuad(quad, 0xFFFFFFFFu, quad, false);  // no mask rectangle yet: still pair 0
    EXPECT_TRUE(context.Take().empty());
    // Opening the scope did not switch the pair; defining its mask rectangle does.
    render.SetMask(nullptr, FeRect{0, 0, 10, 10}, FeRect{0, 0, 1, 1}, Matrix44::Identity());
    EXPECT_EQ(render.GetMaskRectCount(), 1);
    render.DrawQuad(quad, 0xFFFFFFFFu, quad, false);
    // Both pairs are null here and log the same text, so the switch shows in the fact that a bind
    // happened at all.
    EXPECT_EQ(context.Take(), (std::vector<std::string>{"ps 0", "vs 0"}));  // pair 1 (also null)
    // Forgetting the bound pair makes the next draw bind both shaders again although the mask has
    // not changed.
    render.ResetShaderCache();
    render.DrawQuad(quad, 0xFFFFFFFFu, quad, false);
    EXPECT_EQ(context.Take().size(), 2u);
}

TEST_F(FeRenderContextTest, MaskScopesNestTwoDeepAndEndByDepthAndByTheirGroup) {
    render.BeginFrame();
    render.PushGroup(7);
    // A scope belongs to the group on top when it opens: this one to group 7, the inner one to
    // group 8. The number passed is its clip depth, which EndMaskScopeIfDeeper compares against.
    render.BeginMaskScope(5);
    render.SetMask(nullptr, FeRect{100, 200, 900, 500}, FeRect{0, 0, 1, 1}, Matrix44::Identity());
    render.PushGroup(8);
    render.BeginMaskScope(4);
    render.SetMask(nullptr, FeRect{0, 0, 300, 300}, FeRect{0, 0, 1, 1}, Matrix44::Identity());
    EXPECT_EQ(render.GetMaskDepth(), 2);
    EXPECT_EQ(render.GetMaskRectCount(), 2);
    // The inner rectangle is cut by the outer one: (0, 0)-(300, 300) within (100, 200)-(900, 500)
    // leaves (100, 200)-(300, 300).
    const FeIntRect& inner = render.GetMaskRect(1);
    EXPECT_EQ(inner.left, 100);
    EXPECT_EQ(inner.top, 200);
    EXPECT_EQ(inner.right, 300);
    EXPECT_EQ(inner.bottom, 300);

    // A third scope is ignored and its mask replaces the second level's.
    render.BeginMaskScope(3);
    EXPECT_EQ(render.GetMaskDepth(), 2);
    render.SetMask(nullptr, FeRect{0, 0, 1000, 250}, FeRect{0, 0, 1, 1}, Matrix44::Identity());
    EXPECT_EQ(render.GetMaskRect(1).bottom, 250);

    // This also shows that the ignored third scope did not leave its clip depth 3 behind, since 4
    // would be deeper than 3 and end the scope.
    render.EndMaskScopeIfDeeper(4);  // not deeper than the clip depth 4
    EXPECT_EQ(render.GetMaskDepth(), 2);
    // 5 is deeper than the inner clip depth 4, so that scope ends. The outer one has clip depth 5
    // and stays open.
    render.EndMaskScopeIfDeeper(5);
    EXPECT_EQ(render.GetMaskDepth(), 1);
    EXPECT_EQ(render.GetMaskRectCount(), 2);  // kept until the last level ends
    render.PopGroup(8);                       // not the opener of the outer scope
    EXPECT_EQ(render.GetMaskDepth(), 1);
    // Popping the group that opened the outer scope ends it without an EndMaskScope call, and with
    // the last level gone the rectangle count drops to 0.
    render.PopGroup(7);
    EXPECT_EQ(render.GetMaskDepth(), 0);
    EXPECT_EQ(render.GetMaskRectCount(), 0);
    EXPECT_EQ(context.textures.at(1), nullptr);
    EXPECT_EQ(context.textures.at(2), nullptr);
    render.EndMaskScope();  // nothing open: nothing
    EXPECT_EQ(render.GetMaskDepth(), 0);
}

TEST_F(FeRenderContextTest, MaskMatricesSendDesignPointsOntoTheMaskTexture) {
    // Treats the mask matrix as three rows with the translation in the third: (u, v) = x * row 0 +
    // y * row 1 + row 2.
    const auto apply = [](const Vector4* m, zk_float32 x, zk_float32 y, zk_float32* u, zk_float32* v) {
        *u = x * m[0].x + y * m[1].x + m[2].x;
        *v = x * m[0].y + y * m[1].y + m[2].y;
    };
    render.BeginFrame();
    render.BeginMaskScope(2);
    render.SetMask(nullptr, FeRect{100, 200, 900, 500}, FeRect{0, 0, 1, 1}, Matrix44::Identity());
    zk_float32 u, v;
    // (500, 350) is the middle of the mask: u = (500 - 100) / 800 = 0.5 and v = (350 - 200) / 300
    // = 0.5.
    apply(render.GetMaskMatrix(0), 500, 350, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-6f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    apply(render.GetMaskMatrix(0), 900, 500, &u, &v);
    EXPECT_NEAR(u, 1.0f, 1e-6f);
    EXPECT_NEAR(v, 1.0f, 1e-6f);
    EXPECT_EQ(std::vector<zk_float32>(context.PixelRegister(34), context.PixelRegister(34) + 4),
              (std::vector<zk_float32>{0, 0, 1, 1}));

    // A mask scaled by 2 and moved by (5, 7): design (x, y) is ((x - 5) / 2, (y - 7) / 2) in its space.
    Matrix44 world = Matrix44::Identity();
    world.row[0].x = 2.0f;
    world.row[1].y = 2.0f;
    world.row[3] = Vector4{5.0f, 7.0f, 0.0f, 1.0f};
    // A second SetMask in the same scope replaces the first one at level 0.
    render.SetMask(nullptr, FeRect{100, 200, 900, 500}, FeRect{0, 0, 1, 1}, world);
    // The point is 1005, 707. Undoing the mask's world gives (500, 350), again the middle of its
    // rectangle.
    apply(render.GetMaskMatrix(0), 2.0f * 500 + 5, 2.0f * 350 + 7, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-5f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    // The rectangle is kept in design space with the mask's world applied: 2 x 100 + 5 = 205 and 2
    // x 500 + 7 = 1007. It is not cut to the 720 units of the design height.
    EXPECT_EQ(render.GetMaskRect(0).left, 205);
    EXPECT_EQ(render.GetMaskRect(0).bottom, 1007);

    // The world matrix carries the world-to-mask transform of each defined level in c36-c38.
    Matrix34 local = Identity34();
    // The local origin sits on the point checked above, so it must land at 0.5, 0.5 on the mask.
    // SetWorldMatrix writes these registers from the mask already set, which is why the mask comes
    // first.
    local.row[0].w = 1005.0f;  // tx: a local origin at design (1005, 707)
    local.row[1].w = 707.0f;
    render.SetWorldMatrix(local, 0);
    const zk_float32* c = &context.vertexConstants[36 * 4];
    EXPECT_NEAR(c[8], 0.5f, 1e-5f);  // translation row: where the local origin lands
    EXPECT_NEAR(c[9], 0.5f, 1e-5f);
}

TEST(FeRenderContextRecording, TheWorldMatrixIsComputedWhenTheRecordedCommandRuns) {
    // A recording context hands the computation over as a copied block.
    struct Recording : RecordingContext {
        bool IsRecording() override { return true; }
        void* AllocScratch(zk_uint32 size, zk_uint32) override {
            scratch.resize(size);
            return scratch.data();
        }
        // The function is not run; the test just notes that there is one and that it was given the
        // very block AllocScratch returned.
        void CallWithDeviceContext(DeviceContextFunction function, void*, void* data) override {
            recorded = function != nullptr && data == scratch.data();
        }
        std::vector<zk_uint8> scratch;
        bool recorded = false;
    } context;
    FeRenderContext render(nullptr, nullptr, &context);
    render.SetWorldMatrix(Identity34(), 0);
    EXPECT_TRUE(context.recorded);
    // Computed at once, this would be the horizontal clip scale, 2 / 1280 for this viewport, and
    // not 0.
    EXPECT_EQ(context.vertexConstants[32 * 4], 0.0f);  // nothing set while recording
}

}  // namespace FeRenderContextTestDetail
