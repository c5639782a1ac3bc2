// The GUI draw context over a recording back end: construction and nesting, clipping, cached
// blend and state resets, the shapes' vertices, colours and transforms, text offsets and blur.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/RecordingRender.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUITextureBase.h"

namespace GUIDrawContextTest {

using GuiFramework::GUIDrawContext;
using GuiFramework::GUIVertex;
using GuiFramework::TGUI_RECT;
using Lines = std::vector<std::string>;
using Points = std::vector<std::pair<zk_float32, zk_float32>>;

// Stands in for a real texture: the context can ask it for a size and a format, which is enough to
// turn texel positions into texture coordinates. The level passed to the size getters is ignored,
// so every level reports the same size.
class SizedTexture : public GuiFramework::GUITextureBase {
public:
    SizedTexture(zk_uint32 w, zk_uint32 h, zk_uint32 format) : m_w(w), m_h(h), m_format(format) {}
    zk_uint32 GetWidth(zk_uint32) const override { return m_w; }
    zk_uint32 GetHeight(zk_uint32) const override { return m_h; }
    zk_uint32 GetFormat() const override { return m_format; }

private:
    zk_uint32 m_w, m_h, m_format;
};

// Keeps vertex order, so comparing the result checks which corner or edge got a colour as well as
// the colour itself.
std::vector<zk_uint32> Colors(const ZKTest::RecordingRender::Primitive& p) {
    std::vector<zk_uint32> out;
    for (const GUIVertex& v : p.vertices) out.push_back(v.color);
    return out;
}

TEST(GUIDrawContext, RootTakesTheBackEndsScissorViewportAndAllMipLevels) {
    ZKTest::RecordingRender render;
    render.hasScissor = true;
    // Set before the context is made, because the constructor is what reads the back end's
    // scissor.
    render.scissor = {5, 6, 300, 200};
    GUIDrawContext root(&render);
    EXPECT_EQ(root.GetBaseClip(), (TGUI_RECT<zk_int32>{5, 6, 300, 200}));
    // The inherited rectangle becomes the base clip, while the context's own scissor stays unset
    // until SetClip is called.
    EXPECT_EQ(root.GetScissor().left, GUIDrawContext::kNoRect);
    EXPECT_EQ(root.GetViewport().width, 800.0f);
    EXPECT_EQ(root.GetMipLevel(), -1);
    // -1 means that no blend mode is cached yet, so the first primitive has to send one.
    EXPECT_EQ(root.GetBlendMode(), -1);
    EXPECT_TRUE(root.NeedsStateReset());
    // Construction sends the mip setting and nothing else; the scissor is read but not set again.
    EXPECT_EQ(render.log, (Lines{"mip 0 -1"}));

    ZKTest::RecordingRender unclipped;
    GUIDrawContext bare(&unclipped);
    EXPECT_EQ(bare.GetBaseClip().left, GUIDrawContext::kNoRect);
}

TEST(GUIDrawContext, ChildClipStaysInsideTheParentAndFinishRestoresIt) {
    ZKTest::RecordingRender render;
    GUIDrawContext root(&render);
    // The fractions matter: clips are moved by whole pixels (10, 20), while the child below
    // inherits the origin as 10.7.
    root.SetOrigin(10.7f, 20.2f);
    const TGUI_RECT<zk_int32> parentClip{0, 0, 100, 100};
    root.SetClip(&parentClip);
    {
        GUIDrawContext child(&root);
        EXPECT_EQ(root.GetChild(), &child);
        EXPECT_EQ(child.GetOriginX(), 10.7f);
        EXPECT_EQ(child.GetBaseClip(), (TGUI_RECT<zk_int32>{10, 20, 110, 120}));
        // Moved by the truncated origin, then cut by the parent's clip: disjoint gives empty.
        const TGUI_RECT<zk_int32> outside{150, 5, 200, 50};
        // Drops what the construction of both contexts and the root's SetClip logged, so the next
        // comparison holds just the child's three scissors.
        render.log.clear();
        child.SetClip(&outside);
        EXPECT_TRUE(child.IsClipEmpty());
        // The rectangle moves to 160,25,210,70. The parent's right edge at 110 would put right
        // before left, so right is raised to left: the width is 0, never negative.
        EXPECT_EQ(child.GetScissor(), (TGUI_RECT<zk_int32>{160, 25, 160, 70}));
        const TGUI_RECT<zk_int32> inside{5, 5, 50, 50};
        child.SetClip(&inside);
        EXPECT_FALSE(child.IsClipEmpty());
        // None restores the clip the context was made with, not an unclipped state.
        child.SetClip(nullptr);
        // The second entry is 5,5,50,50 moved by 10,20, which already lies inside the parent's
        // clip. The third is the base clip itself.
        EXPECT_EQ(render.log, (Lines{"scissor 160,25,160,70", "scissor 15,25,60,70", "scissor 10,20,110,120"}));
        // Leaves a clip and a mip level that differ from the base state, so that Finish has
        // something to put back.
        child.SetClip(&inside);
        render.log.clear();
        child.SetMipLevel(3);
        child.Finish();
        // The first entry comes from SetMipLevel; the other two are Finish restoring the base clip
        // and the full mip range for the parent.
        EXPECT_EQ(render.log, (Lines{"mip 0 3", "scissor 10,20,110,120", "mip 0 -1"}));
    }
    EXPECT_EQ(root.GetChild(), nullptr);
    // Parent and child draw through the same back end, so after a child the parent may not rely on
    // cached states: it must reset and send its blend mode again.
    EXPECT_EQ(root.GetBlendMode(), -1);
    EXPECT_TRUE(root.NeedsStateReset());
}

TEST(GUIDrawContext, BlendIsCachedAndATranslucentContextAlwaysBlends) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    const TGUI_RECT<zk_int32> rect{0, 0, 10, 10};
    // The last argument is the requested blend mode. The second, identical call adds nothing to
    // the log because mode 0 is already cached.
    context.FillRect(rect, 0xFF000000u, 0);
    context.FillRect(rect, 0xFF000000u, 0);
    // Alpha 0x80 makes the whole context translucent, so the request for mode 0 below is replaced
    // by mode 1.
    context.SetModulateColor(0x80FFFFFFu);
    context.FillRect(rect, 0xFF000000u, 0);
    EXPECT_EQ(render.log, (Lines{"mip 0 -1", "reset", "blend 0", "blend 1"}));
    EXPECT_EQ(render.primitives[2].blendMode, 1u);
}

TEST(GUIDrawContext, StatesAreResetBeforeTheFirstPrimitiveAndAgainAfterText) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    const TGUI_RECT<zk_int32> rect{0, 0, 10, 10};
    context.FillRect(rect, 0xFFFFFFFFu, 1);
    context.FillRect(rect, 0xFFFFFFFFu, 1);
    // Drawing text goes through the back end's own states, so EndText invalidates both the reset
    // and the cached blend. That is why "blend 1" is sent a second time although the mode has not
    // changed.
    context.EndText();
    context.FillRect(rect, 0xFFFFFFFFu, 1);
    EXPECT_EQ(render.log, (Lines{"mip 0 -1", "reset", "blend 1", "endText", "reset", "blend 1"}));
}

TEST(GUIDrawContext, ShapesAreDrawnAtTheOriginLessHalfAPixelButOwnPrimitivesAtTheOrigin) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    context.SetOrigin(30.0f, 40.0f);
    const TGUI_RECT<zk_int32> rect{1, 2, 11, 12};
    context.FillRect(rect, 0xFF102030u, 0);
    context.FillShadedRect(rect, 0xFF404040u, 0);
    // Small distinct numbers instead of real colours, so that a swapped corner shows up in the
    // comparison.
    const zk_uint32 corners[4] = {1, 2, 3, 4};
    context.FillGradientRect(rect, corners, 0);
    context.DrawFrame(rect, 1, 0xFF404040u, 0, GUIDrawContext::kFrameFlat);
    const GUIVertex own[2] = {{1, 2, 0, 5, 0, 0, 0}, {3, 4, 0, 5, 0, 0, 0}};
    SizedTexture texture(16, 16, 0);
    context.DrawPrimitives(GuiFramework::GUIRenderImplBase::kLineList, own, 2, 0, &texture);
    context.DrawPrimitives(GuiFramework::GUIRenderImplBase::kLineList, own, 2, 0, nullptr);
    ASSERT_EQ(render.primitives.size(), 6u);
    // The four shapes put the origin in the transform, 30 - 0.5 = 29.5 and 40 - 0.5 = 39.5, and
    // keep their vertices in local coordinates.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(render.primitives[i].transform.x, 29.5f);
        EXPECT_EQ(render.primitives[i].transform.y, 39.5f);
        EXPECT_EQ(render.primitives[i].shaderMode, 0u);
        EXPECT_EQ(render.primitives[i].kind, 2u);
        // Seven members of four bytes each make 28; a change to GUIVertex's layout has to show up
        // here.
        EXPECT_EQ(render.primitives[i].stride, 28u);
    }
    // Strip order: top-left, top-right, bottom-left, bottom-right. The colour lists below follow
    // the same order.
    EXPECT_EQ(render.Points(0), (Points{{1, 2}, {11, 2}, {1, 12}, {11, 12}}));
    // 0x40 is 64. Scaled by 1.4 it gives 89.6, rounded to 90 or 0x5A at the top left; by 0.6 it
    // gives 38.4, rounded to 38 or 0x26 at the bottom right.
    EXPECT_EQ(Colors(render.primitives[1]), (std::vector<zk_uint32>{0xFF5A5A5Au, 0xFF4D4D4Du, 0xFF333333u, 0xFF262626u}));
    EXPECT_EQ(Colors(render.primitives[2]), (std::vector<zk_uint32>{1, 2, 3, 4}));
    // Four edges of four vertices each, with the base colour unscaled.
    EXPECT_EQ(Colors(render.primitives[3]), std::vector<zk_uint32>(16, 0xFF404040u));
    EXPECT_EQ(render.primitives[4].transform.x, 30.0f);
    EXPECT_EQ(render.primitives[4].transform.y, 40.0f);
    // The shader mode follows the texture: 1 with one, 0 when the pointer is null, as in the next
    // primitive.
    EXPECT_EQ(render.primitives[4].shaderMode, 1u);
    EXPECT_EQ(render.primitives[4].texture, &texture);
    EXPECT_EQ(render.Points(4), (Points{{1, 2}, {3, 4}}));
    EXPECT_EQ(render.primitives[5].shaderMode, 0u);
}

TEST(GUIDrawContext, SunkenFrameIsOneStripRoundTheRing) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    context.DrawFrame(TGUI_RECT<zk_int32>{0, 0, 20, 10}, 1, 0xFF404040u, 0, GUIDrawContext::kFrameSunken);
    ASSERT_EQ(render.primitives.size(), 1u);
    const ZKTest::RecordingRender::Primitive& strip = render.primitives[0];
    EXPECT_EQ(strip.kind, 2u);
    // Each edge takes four vertices. A corner's two points are repeated in swapped order for the
    // next edge, as with (20,0), (19,1), (19,1), (20,0), which joins the edges with triangles of
    // no area.
    EXPECT_EQ(render.Points(0), (Points{{0, 0}, {1, 1}, {20, 0}, {19, 1},   // top
                                        {19, 1}, {20, 0}, {19, 9}, {20, 10},  // right
                                        {20, 10}, {19, 9}, {0, 10}, {1, 9},   // bottom
                                        {1, 9}, {0, 10}, {1, 1}, {0, 0}}));   // left
    // One shade per edge: top, right, bottom, left. The repeated corner points let the shade
    // change sharply there instead of fading along an edge.
    const zk_uint32 edges[4] = {0xFF262626u, 0xFF4D4D4Du, 0xFF5A5A5Au, 0xFF333333u};
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(strip.vertices[i].color, edges[i / 4]) << i;
}

TEST(GUIDrawContext, RaisedFrameIsBrightAtTheTopAndLeft) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    context.DrawFrame(TGUI_RECT<zk_int32>{0, 0, 10, 10}, 1, 0xFF404040u, 0, GUIDrawContext::kFrameRaised);
    // Refers into the recorder's list, so it is read before the second DrawFrame adds to that
    // list.
    const auto& v = render.primitives.at(0).vertices;
    // top, right, bottom, left
    EXPECT_EQ(v[0].color, 0xFF5A5A5Au);
    // Indices 0, 4, 8 and 12 are the first vertices of the four edges. The shades are those of the
    // sunken frame with top and bottom, and left and right, exchanged.
    EXPECT_EQ(v[4].color, 0xFF333333u);
    EXPECT_EQ(v[8].color, 0xFF262626u);
    EXPECT_EQ(v[12].color, 0xFF4D4D4Du);
    // Raised with the flat bit is flat.
    context.DrawFrame(TGUI_RECT<zk_int32>{0, 0, 10, 10}, 1, 0xFF404040u, 0,
                      GUIDrawContext::kFrameRaised | GUIDrawContext::kFrameFlat);
    EXPECT_EQ(Colors(render.primitives.at(1)), std::vector<zk_uint32>(16, 0xFF404040u));
}

TEST(GUIDrawContext, ScaleColorClampsThenRounds) {
    struct Case {
        zk_uint32 color;
        zk_float32 factor, alphaFactor;
        zk_uint32 expected;
    };
    // The factor scales red, green and blue, the alpha factor alpha alone. 0xC0 doubled is 384 and
    // is cut to 255; 0x10 times 0.6 is 9.6 and rounds up to 0x0A; a negative factor ends at 0
    // instead of wrapping round.
    const Case cases[] = {
        {0xC8404040u, 1.4f, 1.0f, 0xC85A5A5Au}, {0xC8404040u, 0.6f, 1.0f, 0xC8262626u},
        {0x80C08040u, 2.0f, 1.0f, 0x80FFFF80u}, {0xFF102030u, 0.6f, 1.0f, 0xFF0A131Du},
        {0x80FFFFFFu, 1.0f, 0.5f, 0x40FFFFFFu}, {0xFF808080u, -1.0f, 1.0f, 0xFF000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(GUIDrawContext::ScaleColor(c.color, c.factor, c.alphaFactor), c.expected) << std::hex << c.color;
}

TEST(GUIDrawContext, TexturedQuadsUseTexelCoordinatesForAKnownFormat) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    // Drawn from 0,0 to 32,16, with the source running from texel 16,8 to texel 48,24. The last
    // pair of numbers is the far corner, not a size.
    const GUIDrawContext::TexturedQuad quad{0, 0, 16, 8, 32, 16, 48, 24, 0xFFFFFFFFu};
    SizedTexture known(64, 32, 20), unknown(64, 32, GuiFramework::GUITextureBase::kFormatUnknown);
    // A last argument of -1 lets the texture decide the shader mode; the 3 in the next call is
    // taken as it is.
    context.DrawTexturedRect(quad, 1, &known, -1);
    context.DrawTexturedRect(quad, 1, &unknown, 3);
    context.DrawTexturedRect(quad, 1, nullptr, -1);
    ASSERT_EQ(render.primitives.size(), 3u);
    const auto& texels = render.primitives[0].vertices;
    EXPECT_EQ(render.primitives[0].shaderMode, 1u);
    EXPECT_EQ(render.primitives[0].texture, &known);
    // On a 64 by 32 texture, 16/64 and 8/32 give 0.25, and 48/64 and 24/32 give 0.75.
    EXPECT_EQ(std::make_pair(texels[0].u, texels[0].v), std::make_pair(0.25f, 0.25f));
    EXPECT_EQ(std::make_pair(texels[3].u, texels[3].v), std::make_pair(0.75f, 0.75f));
    EXPECT_EQ(render.Points(0), (Points{{0, 0}, {32, 0}, {0, 16}, {32, 16}}));
    // With an unknown format the texel positions are not used: the quad spans the whole texture
    // from 0 to 1.
    const auto& unit = render.primitives[1].vertices;
    EXPECT_EQ(render.primitives[1].shaderMode, 3u);
    EXPECT_EQ(std::make_pair(unit[1].u, unit[1].v), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(std::make_pair(unit[2].u, unit[2].v), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(render.primitives[2].shaderMode, 0u);
    EXPECT_EQ(render.primitives[2].texture, nullptr);

    const GUIDrawContext::TexturedQuadColors colored{0, 0, 0, 0, 4, 4, 1, 1, {1, 2, 3, 4}};
    context.DrawTexturedRectColors(colored, 1, nullptr, -1);
    EXPECT_EQ(Colors(render.primitives[3]), (std::vector<zk_uint32>{1, 2, 3, 4}));
}

TEST(GUIDrawContext, CubeFacesCarryTheirDirectionsInStripOrder) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    SizedTexture cube(16, 16, 20);
    const GUIDrawContext::TexturedQuad quad{0, 0, 0, 0, 40, 30, 0, 0, 0xFFFFFFFFu};
    context.DrawCubeFace(quad, 0, 1, &cube, -1);
    // Faces are numbered 0 to 5; 6 is out of range and draws nothing, hence the single primitive
    // below.
    context.DrawCubeFace(quad, 6, 1, &cube, -1);
    ASSERT_EQ(render.primitives.size(), 1u);
    EXPECT_EQ(render.primitives[0].shaderMode, 2u);
    const auto& v = render.primitives[0].vertices;
    // top-left, top-right, bottom-left, bottom-right of +X
    const zk_float32 expected[4][3] = {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}};
    // On this face x stays 1, y falls from top to bottom and z falls from left to right.
    for (zk_int32 i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].u, expected[i][0]) << i;
        EXPECT_EQ(v[i].v, expected[i][1]) << i;
        EXPECT_EQ(v[i].w, expected[i][2]) << i;
    }
    render.primitives.clear();
    // A 40 by 30 quad splits into four columns and three rows of 10 by 10 cells, of which the six
    // faces fill six.
    context.DrawCubeCross(quad, 1, nullptr, -1);
    ASSERT_EQ(render.primitives.size(), 6u);
    // +Y on top in column 1, -Y at the bottom in column 1.
    EXPECT_EQ(render.Points(0).front(), (std::make_pair(10.0f, 0.0f)));
    EXPECT_EQ(render.Points(5).back(), (std::make_pair(20.0f, 30.0f)));
    EXPECT_EQ(render.Points(4).front(), (std::make_pair(30.0f, 10.0f)));
    EXPECT_EQ(render.primitives[0].shaderMode, 0u);
}

TEST(GUIDrawContext, TextIsMovedByTheOriginAndEmptyTextDrawsNothing) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    // Fractions and a negative value show the rounding, which differs between the two forms of
    // DrawText.
    context.SetOrigin(10.9f, -3.5f);
    context.DrawText(5, 6, u"abc");
    context.DrawText(TGUI_RECT<zk_int32>{0, 0, 20, 10}, u"abc");
    context.DrawText(5, 6, u"");
    context.DrawText(5, 6, nullptr);
    context.DrawTextFormat(1, 2, u"%d/%d", 3, 4);
    context.DrawTextFormat(1, 2, u"");
    ASSERT_EQ(render.texts.size(), 3u);
    // The point form gives an empty rectangle at the moved point: 5 + 10.9 ends at 15, and 6 - 3.5
    // = 2.5 ends at 2.
    EXPECT_EQ(render.texts[0].rect, (TGUI_RECT<zk_int32>{15, 2, 15, 2}));
    // The rectangle is moved by whole pixels, with -3.5 cut towards zero to -3, so the bottom is
    // 10 - 3 = 7 and the size is kept.
    EXPECT_EQ(render.texts[1].rect, (TGUI_RECT<zk_int32>{10, -3, 30, 7}));
    EXPECT_EQ(render.texts[2].text, u"3/4");
    // Measuring applies no origin.
    EXPECT_EQ(context.MeasureText(5, 6, u"ab"), (TGUI_RECT<zk_float32>{5, 6, 17, 18}));
}

TEST(GUIDrawContext, BlurFollowsTheModulateAlpha) {
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    context.SetOrigin(4.0f, 5.0f);
    context.SetModulateColor(0x33FFFFFFu);
    context.BlurRect(TGUI_RECT<zk_int32>{0, 0, 10, 10});
    ASSERT_EQ(render.blurs.size(), 1u);
    EXPECT_EQ(render.blurs[0], (TGUI_RECT<zk_int32>{4, 5, 14, 15}));
    // The strength is the alpha as a fraction: 0x33 is 51, and 51/255 is 0.2.
    EXPECT_FLOAT_EQ(render.blurStrengths[0], 0.2f);
}

}  // namespace GUIDrawContextTest
