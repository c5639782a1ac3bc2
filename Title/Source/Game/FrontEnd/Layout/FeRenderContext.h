// The per-draw state of the front end's quad pipeline: one context is built for each layout
// scene's draw and dies with it. It fits the 1280 x 720 design space to the draw context's
// viewport by per-component fit flags, keeps the colour, alpha-factor and blend-mode stacks
// (16 entries each: a push onto a full stack and a pop of an empty one do nothing), the group
// stack and up to two nested mask levels, and draws textured, coloured quads in vertex layout A
// with the render system's shader pair for the mask depth, rebinding shaders only when the pair
// changes. Main thread; allocates nothing.
//
// Texts go through the context's own text drawer (made on first use, kept for the context's
// life): fitted to the screen by the text's fit flags, coloured by the text colour pair and the
// alpha factor and clipped to the current mask level's rectangle.
//
// Constants it sets: vertex c32-c35 the world-projection product and c36-c41 the world-to-mask
// transforms of the active mask levels; pixel c32/c33 the multiply and add colours, c34/c35 the
// mask UV rectangles and c36.x 1 in blend mode 4.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureBase;
}
class IDrawContext;
class FeRenderSystem;

// Fit flags of a component: the first matching horizontal rule, then the first vertical one.
// Scaled rules use c = min(W / 1280, H / 720); without any rule an axis stretches to the viewport.
namespace FeFit {
inline constexpr zk_uint32 kLeft = 0x01;     // scale by c, keep the left edge
inline constexpr zk_uint32 kRight = 0x02;    // scale by c, keep the right edge
inline constexpr zk_uint32 kCentreX = 0x04;  // scale by c, centre
inline constexpr zk_uint32 kPixelX = 0x08;   // one unit per pixel
inline constexpr zk_uint32 kTop = 0x10;
inline constexpr zk_uint32 kBottom = 0x20;
inline constexpr zk_uint32 kCentreY = 0x40;
inline constexpr zk_uint32 kPixelY = 0x80;
inline constexpr zk_float32 kDesignWidth = 1280.0f;
inline constexpr zk_float32 kDesignHeight = 720.0f;
}  // namespace FeFit

// One axis of a fit: pixel = design * scale + shift (shift in pixels from the viewport's edge).
struct FeFitAxis {
    zk_float32 scale = 1.0f;
    zk_float32 shift = 0.0f;
};

class FeRenderContext final : public IFeRenderContext {
public:
    static constexpr zk_int32 kStackDepth = 16;
    static constexpr zk_int32 kMaxMaskDepth = 2;
    // Blend modes: 0 alpha, 1 additive, 2 subtractive, 3 opaque, 4 blend factor = alpha factor.
    static constexpr zk_int32 kBlendModeCount = 5;

    // Turns Z test, culling and alpha test off on the draw context, sets the pixel colours to
    // multiply white and add 0, and starts with both mask matrices identity and every stack empty.
    // Counts a scene draw on the render system.
    FeRenderContext(ZKKR::ZKAllocator* allocator, FeRenderSystem* system, IDrawContext* context);
    ~FeRenderContext() override;
    FeRenderContext(const FeRenderContext&) = delete;
    FeRenderContext& operator=(const FeRenderContext&) = delete;

    // Identity world matrix with fit flags 0, layout A, sampler presets (1 on stage 0, 0 on 1 and
    // 2), no mask, no bound shaders; then pushes blend mode 0, the alpha factor (1, or the top
    // again) and the colour pair (multiply white, add 0).
    void BeginFrame() override;
    // Forgets the bound shaders (the next quad binds its pair) and ends the frame.
    void ResetShaderCache() override;

    // Colours are packed ARGB; a pair is stored as floats (channel / 255).
    void PushShapeColours(zk_uint32 addColour, zk_uint32 multiplyColour) override;
    void PopShapeColours() override;
    void PushTextColours(zk_uint32 addColour, zk_uint32 multiplyColour) override;
    void PopTextColours() override;
    zk_uint32 GetTextMultiplyColour() const { return m_textMultiply; }
    zk_uint32 GetTextAddColour() const { return m_textAdd; }

    // Pushes factor x the current factor (1 when empty).
    void PushAlpha(zk_float32 factor) override;
    void PopAlpha() override;
    zk_float32 GetAlpha() const override;

    // Pushes and applies the mode; Pop applies the new top (nothing when the stack empties). A
    // mode is applied only when it differs from the current one; modes outside 0..4 are not pushed.
    void PushBlendMode(zk_int32 mode) override;
    void PopBlendMode() override;
    zk_int32 GetBlendMode() const { return m_blendMode; }

    void PushGroup(zk_int32 groupId) override;
    // Ends the mask scope first when groupId opened it.
    void PopGroup(zk_int32 groupId) override;

    // Opens a mask level for the parts up to clipDepth (ignored with two levels open).
    void BeginMaskScope(zk_int32 clipDepth) override;
    // Ends the current scope when its clip depth is not 0 and below depth.
    void EndMaskScopeIfDeeper(zk_int32 depth) override;
    void EndMaskScope() override;
    // The mask of the current level: texture (bound to stage level + 1), the mask's rectangle and
    // UV rectangle (texels) in its own space, and its 2D world transform in row-vector form.
    void SetMask(ZKGR::ZKTextureBase* texture, const FeRect& rect, const FeRect& uvRect,
                 const Matrix44& world) override;
    zk_int32 GetMaskDepth() const { return m_maskDepth; }
    zk_int32 GetMaskRectCount() const { return m_maskRectCount; }
    // Level 0 or 1's mask matrix (x row, y row, translation row) and design-unit rectangle.
    const Vector4* GetMaskMatrix(zk_int32 level) const { return m_maskMatrices[level == 1 ? 1 : 0]; }
    const FeIntRect& GetMaskRect(zk_int32 level) const { return m_maskRects[level == 1 ? 1 : 0]; }

    // Binds the texture to stage 0 and keeps its size (a 0 side counts as 1); null unbinds.
    void SetTexture(ZKGR::ZKTextureBase* texture) override;
    // Vertex c32-c35 := the world matrix (rows m00 m01 m02 tx / m10 m11 m12 ty / m20 m21 m22 tz)
    // times the viewport's projection with the fit applied, and the active mask levels' c36-c41.
    void SetWorldMatrix(const Matrix34& world, zk_uint32 fitFlags) override;
    // One quad, a triangle strip of four vertices in layout A (z 0): positions (x0, y0), (x1, y0),
    // (x0, y1), (x1, y1) with UVs from the UV rectangle (texels) over the texture's size. Unless
    // colourIsFinal, the colour's alpha is scaled by the alpha factor (nearest, halves up).
    void DrawQuad(const FeRect& position, zk_uint32 colour, const FeRect& uvRect, bool colourIsFinal) override;

    // The draw context's viewport (0, 0, 1, 1 without one).
    FeRect GetViewport() const override;

    // The text pass: the text transform is the fit matrix of the text's fit flags, moved to the
    // viewport's corner (pixels of the whole target, as the clip rectangle) and down by its
    // vertical offset in pixels (and, with draw-flag bit 4, turned a quarter turn clockwise
    // about the box's top-left corner and moved right by one size first); the text drawer begins
    // with the font (false and nothing drawn without it), takes the colour (each of R, G, B :=
    // min(255, add + field × multiply ÷ 255), A := min(255, ⌊factor × (field A × multiply A ÷
    // 255)⌋ + add A)), the clip rectangle (the current mask level's rectangle fitted to the
    // screen, else the viewport), size, spacings, shadow (bit 3), layout option 8 (bit 2), tags,
    // horizontal alignment (bits 0-1: 1 left, 2 right, 3 centre) and vertical centring (bit 5),
    // draws the text in its box and ends. Counts a text on the render system when drawn.
    bool DrawText(const FeTextDraw& text) override;
    // The packed ARGB colour a text of field colour draws with under the current text colours and
    // alpha factor.
    zk_uint32 ComputeTextColour(zk_uint32 fieldColour) const;
    // The drawer texts went through (made on the first text).
    const TextDrawer& GetTextDrawer() const { return m_textDrawer; }

    // (viewport width / 1280, viewport height / 720).
    void GetScreenScale(zk_float32* x, zk_float32* y) const;
    // The fitting rules on a rectangle in pixels of the draw context's viewport, of a given
    // viewport, and as a scale-and-offset matrix.
    void FitRectToScreen(FeIntRect* rect, zk_uint32 fitFlags) const;
    static void FitRect(FeRect* rect, const FeRect& viewport, zk_uint32 fitFlags);
    void FitMatrix(Matrix34* out, zk_uint32 fitFlags) const;
    // (0, 0, 0, 0) when they do not overlap.
    static FeIntRect IntersectRect(const FeIntRect& a, const FeIntRect& b);
    // The fit of each axis for a viewport of width x height pixels.
    static void FitAxes(zk_float32 width, zk_float32 height, zk_uint32 fitFlags, FeFitAxis* x, FeFitAxis* y);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    FeRenderSystem* GetRenderSystem() const { return m_system; }
    IDrawContext* GetDrawContext() const { return m_context; }
    bool IsBegun() const { return m_begun; }
    // The top colour pair (multiply then add, four floats each), white and 0 when empty.
    void GetColours(zk_float32 multiply[4], zk_float32 add[4]) const;

private:
    struct ColourPair {
        zk_float32 multiply[4];
        zk_float32 add[4];
    };
    struct MaskScope {
        zk_int32 group;
        zk_int32 clipDepth;
    };

    void PushColours(zk_uint32 addColour, zk_uint32 multiplyColour);
    void ApplyColours();
    void ApplyBlendMode(zk_int32 mode);
    void ViewportSize(zk_float32* width, zk_float32* height) const;

    ZKKR::ZKAllocator* m_allocator;
    FeRenderSystem* m_system;
    IDrawContext* m_context;
    zk_int32 m_blendMode = -1;
    zk_int32 m_blendModes[kStackDepth] = {};
    zk_int32 m_blendTop = -1;
    zk_float32 m_alphas[kStackDepth] = {};
    zk_int32 m_alphaTop = -1;
    ColourPair m_colours[kStackDepth] = {};
    zk_int32 m_colourTop = -1;
    bool m_begun = false;
    zk_uint32 m_textMultiply = 0xFFFFFFFFu;
    zk_uint32 m_textAdd = 0;
    zk_int32 m_groups[kStackDepth] = {};
    zk_int32 m_groupTop = -1;
    MaskScope m_scope{-1, 0};
    MaskScope m_savedScope{-1, 0};
    zk_int32 m_boundVertexPair = -1;
    zk_int32 m_boundPixelPair = -1;
    zk_float32 m_textureWidth = 0.0f;
    zk_float32 m_textureHeight = 0.0f;
    zk_float32 m_inverseTextureWidth = 0.0f;
    zk_float32 m_inverseTextureHeight = 0.0f;
    Vector4 m_maskMatrices[2][3] = {};
    zk_int32 m_maskRectCount = 0;
    FeIntRect m_maskRects[2];
    zk_int32 m_maskDepth = 0;
    TextDrawer m_textDrawer;
    bool m_textDrawerReady = false;
};
