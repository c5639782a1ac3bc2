// What every window's Draw receives: the render back end wrapped with a draw origin added to all
// coordinates, a clip that only shrinks from parent to child, a modulate colour, the blend mode and
// mip level last given to the back end, whether its states must be reset before the next
// primitive, and the vertex lists of filled, gradient, shaded, bevelled, textured and cube-map
// shapes. Each shape is one DrawPrimitive of at most 16 vertices built on the stack.
//
// A root context lives for one frame's GUI drawing; a child is made from its parent for one
// window and ended with Finish, which restores the back end's scissor and marks the parent's cached
// states stale. Only one child exists at a time. Not copyable; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUIViewport.h"
#include "GuiFramework/TGUI_RECT.h"

namespace GuiFramework {

class GUIFont;
class GUIRenderImplBase;
class GUITextureBase;
struct GUIVertex;

class GUIDrawContext {
public:
    // A rectangle whose left is this is none.
    static constexpr zk_int32 kNoRect = static_cast<zk_int32>(0x80000000u);
    // Frame styles of DrawFrame.
    static constexpr zk_uint32 kFrameRaised = 0x1, kFrameSunken = 0x2, kFrameFlat = 0x4;

    // Screen corners x0, y0 to x1, y1 with texture coordinates (texels with a texture of known
    // format, else the quad maps (0, 0) to (1, 1)).
    struct TexturedQuad {
        zk_float32 x0, y0, texU0, texV0, x1, y1, texU1, texV1;
        zk_uint32 color;
    };
    // The same with a colour per corner: top-left, top-right, bottom-left, bottom-right.
    struct TexturedQuadColors {
        zk_float32 x0, y0, texU0, texV0, x1, y1, texU1, texV1;
        zk_uint32 colors[4];
    };

    // Root: no clip but the back end's scissor, the back end's viewport, all levels sampled.
    explicit GUIDrawContext(GUIRenderImplBase* renderer);
    // Child: the parent's origin, its current scissor as clip, its colour, depth, flags and level.
    explicit GUIDrawContext(GUIDrawContext* parent);
    GUIDrawContext(const GUIDrawContext&) = delete;
    GUIDrawContext& operator=(const GUIDrawContext&) = delete;

    void Finish();

    // State operations (run before every primitive).
    void PrepareStates();
    void SetBlend(zk_int32 mode);
    void ApplyOrigin();
    void SetTexture(zk_uint32 stage, GUITextureBase* texture);
    void SetMipLevel(zk_int8 level);

    // Clipping: a rectangle in this context's coordinates, or null for the context's own clip.
    bool SetClip(const TGUI_RECT<zk_int32>* rect);
    bool IsClipEmpty() const;
    // a := a intersected with b; disjoint rectangles give an empty one, never an inverted one.
    static void Intersect(TGUI_RECT<zk_int32>& a, const TGUI_RECT<zk_int32>& b);

    // Text, through the back end with the modulate colour.
    bool SetFont(GUIFont* font);
    void SetTextColor(zk_uint32 color);
    void ApplyFontStyle(const GUIFontStyle* style);
    const GUIFontStyle& GetFontStyle() const;
    void SetTextScale(const zk_float32 scale[2]);
    void SetHAlign(zk_uint8 alignment);
    void SetVAlign(zk_uint8 alignment);
    void DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text);
    void DrawText(const TGUI_RECT<zk_int32>& rect, const zk_wchar* text);
    // Formats take literals only: edited text never becomes a format.
    template <zk_size_t N, class... Args>
    void DrawTextFormat(zk_int32 x, zk_int32 y, const zk_wchar (&format)[N], Args... args) {
        DrawTextFormatAt(x, y, format, args...);
    }
    template <zk_size_t N, class... Args>
    void DrawTextFormat(const TGUI_RECT<zk_int32>& rect, const zk_wchar (&format)[N], Args... args) {
        DrawTextFormatIn(rect, format, args...);
    }
    TGUI_RECT<zk_float32> MeasureText(zk_int32 x, zk_int32 y, const zk_wchar* text);
    TGUI_RECT<zk_float32> MeasureText(const TGUI_RECT<zk_int32>& rect, const zk_wchar* text);
    void EndText();

    // Shapes.
    void FillRect(const TGUI_RECT<zk_int32>& rect, zk_uint32 color, zk_int32 blend);
    // Colours top-left, top-right, bottom-left, bottom-right.
    void FillGradientRect(const TGUI_RECT<zk_int32>& rect, const zk_uint32 colors[4], zk_int32 blend);
    // Lit from the top left.
    void FillShadedRect(const TGUI_RECT<zk_int32>& rect, zk_uint32 color, zk_int32 blend);
    void DrawFrame(const TGUI_RECT<zk_int32>& rect, zk_int32 thickness, zk_uint32 color, zk_int32 blend,
                   zk_uint32 style);
    // The caller's own vertices at the exact origin; shader mode 1 with a texture on stage 0.
    void DrawPrimitives(zk_uint32 kind, const GUIVertex* vertices, zk_uint32 count, zk_int32 blend,
                        GUITextureBase* texture);
    // shaderMode -1: 1 with a texture, 0 without.
    void DrawTexturedRect(const TexturedQuad& quad, zk_int32 blend, GUITextureBase* texture, zk_int32 shaderMode);
    void DrawTexturedRectColors(const TexturedQuadColors& quad, zk_int32 blend, GUITextureBase* texture,
                                zk_int32 shaderMode);
    // face 0 to 5 (+X, -X, +Y, -Y, +Z, -Z; another draws nothing); shaderMode -1: 2 with a texture.
    void DrawCubeFace(const TexturedQuad& quad, zk_int32 face, zk_int32 blend, GUITextureBase* texture,
                      zk_int32 shaderMode);
    // The six faces unfolded on a 4 x 3 grid.
    void DrawCubeCross(const TexturedQuad& quad, zk_int32 blend, GUITextureBase* texture, zk_int32 shaderMode);
    // Blurs what lies behind the rectangle, as strongly as the modulate colour is opaque.
    void BlurRect(const TGUI_RECT<zk_int32>& rect);

    // Red, green and blue times factor, alpha times alphaFactor, each clamped to 0..255, + 0.5,
    // truncated.
    static zk_uint32 ScaleColor(zk_uint32 color, zk_float32 factor, zk_float32 alphaFactor);

    GUIRenderImplBase* GetRenderer() const { return m_renderer; }
    zk_float32 GetOriginX() const { return m_originX; }
    zk_float32 GetOriginY() const { return m_originY; }
    void SetOrigin(zk_float32 x, zk_float32 y) {
        m_originX = x;
        m_originY = y;
    }
    zk_uint32 GetModulateColor() const { return m_modulateColor; }
    // The start colour times colour, channel by channel (each product / 255, truncated).
    void SetModulateColor(zk_uint32 color);
    const TGUI_RECT<zk_int32>& GetScissor() const { return m_scissor; }
    const TGUI_RECT<zk_int32>& GetBaseClip() const { return m_baseClip; }
    GUIDrawContext* GetParent() const { return m_parent; }
    GUIDrawContext* GetChild() const { return m_child; }
    const GUIViewport& GetViewport() const { return m_viewport; }
    zk_float32 GetDepth() const { return m_depth; }
    zk_int32 GetBlendMode() const { return m_blendMode; }
    bool NeedsStateReset() const { return m_needsStateReset != 0; }
    zk_uint32 GetFlags() const { return m_flags; }
    // 1 marks a disabled window's drawing; contexts derived later copy it.
    void SetFlags(zk_uint32 flags) { m_flags = flags; }
    zk_int8 GetMipLevel() const { return m_mipLevel; }

private:
    static bool IsValid(const TGUI_RECT<zk_int32>& rect) { return rect.left != kNoRect; }
    static TGUI_RECT<zk_int32> NoRect() { return TGUI_RECT<zk_int32>{kNoRect, 0, 0, 0}; }
    // PrepareStates, SetBlend and ApplyOrigin.
    void BeginShape(zk_int32 blend);
    // Four vertices in strip order top-left, top-right, bottom-left, bottom-right.
    void DrawQuad(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, const zk_uint32 colors[4],
                  zk_uint32 shaderMode);
    void DrawTexturedQuad(const TexturedQuad& quad, const zk_uint32 colors[4], zk_int32 blend,
                          GUITextureBase* texture, zk_int32 shaderMode);
    void DrawTextFormatAt(zk_int32 x, zk_int32 y, const zk_wchar* format, ...);
    void DrawTextFormatIn(const TGUI_RECT<zk_int32>& rect, const zk_wchar* format, ...);
    zk_int32 OriginXPixels() const { return static_cast<zk_int32>(m_originX); }
    zk_int32 OriginYPixels() const { return static_cast<zk_int32>(m_originY); }

    GUIRenderImplBase* m_renderer;
    zk_float32 m_originX, m_originY;
    zk_float32 m_startOriginX, m_startOriginY;
    zk_uint32 m_startColor;
    zk_uint32 m_modulateColor;
    TGUI_RECT<zk_int32> m_scissor;
    TGUI_RECT<zk_int32> m_baseClip;
    GUIDrawContext* m_parent;
    GUIDrawContext* m_child;
    GUIViewport m_viewport;
    zk_float32 m_depth;
    zk_int32 m_blendMode;
    zk_uint32 m_needsStateReset;
    zk_uint32 m_flags;
    zk_int8 m_mipLevel;
};

}  // namespace GuiFramework
