// The one drawing interface of the debug GUI: text in a font, coloured or textured primitives of
// 28-byte vertices, a scissor rectangle, blend and shader modes, texture stages, a screen-space
// transform and a background blur. The base keeps the text style and otherwise does nothing
// (answers false or zero), so a back end overrides what it can draw. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/TGUI_RECT.h"

namespace ZKGR {
class ZKTextureBase;
}

namespace GuiFramework {

class GUIFont;
class GUITextureBase;
struct GUITransform;
struct GUIVertex;
struct GUIViewport;

class GUIRenderImplBase {
public:
    // Primitive kinds of DrawPrimitive.
    enum PrimitiveKind : zk_uint32 { kLineList = 0, kLineStrip = 1, kTriangleStrip = 2, kQuadList = 3 };
    // Blend modes of SetBlendMode.
    enum BlendMode : zk_uint32 {
        kBlendOpaque = 0,
        kBlendAlpha = 1,
        kBlendMultiply = 2,
        kBlendAdditive = 3,
        kBlendReverseSubtract = 4,  // destination - source
        kBlendSubtract = 5,         // source - destination
        kBlendModeCount = 6,
    };
    // Shader modes of SetShaderMode.
    enum ShaderMode : zk_uint32 {
        kShaderColor = 0,
        kShaderTex = 1,
        kShaderCubeTex = 2,
        kShaderTexAlpha = 3,
        kShaderCubeTexAlpha = 4,
        kShaderModeCount = 5,
    };
    static constexpr zk_uint32 kVertexStride = 28;

    GUIRenderImplBase();
    GUIRenderImplBase(const GUIRenderImplBase&) = delete;
    GUIRenderImplBase& operator=(const GUIRenderImplBase&) = delete;
    virtual ~GUIRenderImplBase();

    virtual bool SetFont(GUIFont* font, zk_uint32 modulateColor);
    virtual void DrawText(const TGUI_RECT<zk_int32>* box, const zk_wchar* text);
    virtual void DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text);
    virtual zk_float32 GetLineHeight();
    virtual void SetTextScale(const zk_float32 scale[2]);
    // Holds its place in the order of operations; nothing overrides or calls it.
    virtual void Reserved(zk_uint32 value);
    virtual void SetColor(zk_uint32 color, zk_uint32 modulateColor);
    virtual void ApplyFontStyle(const GUIFontStyle* style, zk_uint32 modulateColor);
    virtual void SetHAlign(zk_uint8 alignment);
    virtual void SetVAlign(zk_uint8 alignment);
    virtual TGUI_RECT<zk_float32>* MeasureText(TGUI_RECT<zk_float32>* out, const TGUI_RECT<zk_int32>* box,
                                               const zk_wchar* text);
    virtual TGUI_RECT<zk_float32>* MeasureText(TGUI_RECT<zk_float32>* out, zk_int32 x, zk_int32 y,
                                               const zk_wchar* text);
    virtual void EndText();
    virtual bool SetScissor(const TGUI_RECT<zk_int32>* rect);
    virtual bool GetScissor(TGUI_RECT<zk_int32>* out);
    virtual void SetShaderMode(zk_uint32 mode);
    virtual void SetBlendMode(zk_uint32 mode);
    virtual bool GetViewport(GUIViewport* out);
    virtual void ResetRenderStates();
    virtual void SetTexture(zk_uint32 stage, GUITextureBase* texture);
    virtual void ClearTexture(zk_uint32 stage);
    // level -1: all levels; n: exactly level n.
    virtual void SetMipLevel(zk_uint32 stage, const zk_int8* level);
    virtual bool DrawPrimitive(zk_uint32 kind, zk_uint32 vertexCount, const GUIVertex* vertices, zk_uint32 stride);
    virtual void BlurRect(const TGUI_RECT<zk_int32>* rect, zk_float32 strength);
    virtual void SetTransform(const GUITransform* transform);
    virtual void SetDeviceTexture(zk_uint32 stage, ZKGR::ZKTextureBase* texture);

    const GUIFontStyle& GetFontStyle() const { return m_style; }

    // The draw system's primitive kind of a GUI kind (-1 for an unknown kind).
    static zk_int32 DrawSystemKindOf(zk_uint32 kind);
    // Channel-by-channel product of two A8R8G8B8 colours, each channel c * m / 255 truncated.
    static zk_uint32 ModulateColor(zk_uint32 color, zk_uint32 modulate);
    // a := a intersected with b; never a negative size.
    static void IntersectRect(TGUI_RECT<zk_int32>& a, const TGUI_RECT<zk_int32>& b);
    // The row-major screen transform for an origin on a viewport of left, top, right, bottom,
    // followed by the modulation colour as four floats: 20 floats, registers 0 to 4.
    static void BuildTransformConstants(const GUITransform& transform, zk_float32 left, zk_float32 top,
                                        zk_float32 right, zk_float32 bottom, zk_float32 out[20]);

protected:
    GUIFontStyle m_style;
};

}  // namespace GuiFramework
