/*
 * Gives every drawing operation a harmless default, so a back end overrides only what it supports:
 * drawing calls do nothing, and queries and setups that can fail report false. The alignment
 * setters are the exception and record their value in the shared text style. The helpers at the
 * end hold the arithmetic for back ends: primitive kinds, colour products, rectangle overlap and
 * the shader constants of a transform.
 */
#include "GuiFramework/GUIRenderImplBase.h"

#include <algorithm>

#include "GuiFramework/GUITransform.h"

namespace GuiFramework {

GUIRenderImplBase::GUIRenderImplBase() = default;
GUIRenderImplBase::~GUIRenderImplBase() = default;

// False tells the caller that no font was set, so there is no text pass to draw in.
bool GUIRenderImplBase::SetFont(GUIFont*, zk_uint32) { return false; }
void GUIRenderImplBase::DrawText(const TGUI_RECT<zk_int32>*, const zk_wchar*) {}
void GUIRenderImplBase::DrawText(zk_int32, zk_int32, const zk_wchar*) {}
zk_float32 GUIRenderImplBase::GetLineHeight() { return 0.0f; }
void GUIRenderImplBase::SetTextScale(const zk_float32*) {}
void GUIRenderImplBase::Reserved(zk_uint32) {}
void GUIRenderImplBase::SetColor(zk_uint32, zk_uint32) {}
void GUIRenderImplBase::ApplyFontStyle(const GUIFontStyle*, zk_uint32) {}
void GUIRenderImplBase::SetHAlign(zk_uint8 alignment) { m_style.hAlign = alignment; }
void GUIRenderImplBase::SetVAlign(zk_uint8 alignment) { m_style.vAlign = alignment; }

TGUI_RECT<zk_float32>* GUIRenderImplBase::MeasureText(TGUI_RECT<zk_float32>* out, const TGUI_RECT<zk_int32>*,
                                                      const zk_wchar*) {
    // Callers get a defined, empty rectangle rather than an unwritten one, and the same pointer
    // back, which may be null.
    if (out != nullptr) *out = TGUI_RECT<zk_float32>{0.0f, 0.0f, 0.0f, 0.0f};
    return out;
}

TGUI_RECT<zk_float32>* GUIRenderImplBase::MeasureText(TGUI_RECT<zk_float32>* out, zk_int32, zk_int32,
                                                      const zk_wchar*) {
    if (out != nullptr) *out = TGUI_RECT<zk_float32>{0.0f, 0.0f, 0.0f, 0.0f};
    return out;
}

void GUIRenderImplBase::EndText() {}
bool GUIRenderImplBase::SetScissor(const TGUI_RECT<zk_int32>*) { return false; }
bool GUIRenderImplBase::GetScissor(TGUI_RECT<zk_int32>*) { return false; }
void GUIRenderImplBase::SetShaderMode(zk_uint32) {}
void GUIRenderImplBase::SetBlendMode(zk_uint32) {}
bool GUIRenderImplBase::GetViewport(GUIViewport*) { return false; }
void GUIRenderImplBase::ResetRenderStates() {}
void GUIRenderImplBase::SetTexture(zk_uint32, GUITextureBase*) {}
void GUIRenderImplBase::ClearTexture(zk_uint32) {}
void GUIRenderImplBase::SetMipLevel(zk_uint32, const zk_int8*) {}
bool GUIRenderImplBase::DrawPrimitive(zk_uint32, zk_uint32, const GUIVertex*, zk_uint32) { return false; }
void GUIRenderImplBase::BlurRect(const TGUI_RECT<zk_int32>*, zk_float32) {}
void GUIRenderImplBase::SetTransform(const GUITransform*) {}
void GUIRenderImplBase::SetDeviceTexture(zk_uint32, ZKGR::ZKTextureBase*) {}

zk_int32 GUIRenderImplBase::DrawSystemKindOf(zk_uint32 kind) {
    // Line list, line strip, triangle strip, quad list (which the device cannot draw).
    static constexpr zk_int32 kKinds[4] = {1, 2, 4, 7};
    // Kind 2 gives 4 and kind 3 gives 7; anything from 4 upwards gives -1, which callers must
    // check for before drawing.
    return kind < 4 ? kKinds[kind] : -1;
}

// Multiplies the four bytes separately, each as a fraction of 255, rounding down. 255 leaves a
// byte unchanged and 0 clears it; 128 by 128 gives 16384 / 255 = 64. No product exceeds 255, so
// nothing spills into the next byte.
zk_uint32 GUIRenderImplBase::ModulateColor(zk_uint32 color, zk_uint32 modulate) {
    zk_uint32 result = 0;
    for (zk_uint32 shift = 0; shift < 32; shift += 8) {
        const zk_uint32 c = (color >> shift) & 0xFFu;
        const zk_uint32 m = (modulate >> shift) & 0xFFu;
        result |= (c * m / 255u) << shift;
    }
    return result;
}

void GUIRenderImplBase::IntersectRect(TGUI_RECT<zk_int32>& a, const TGUI_RECT<zk_int32>& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    // Rectangles that do not meet would come out inverted: 0 to 10 against 20 to 30 gives left 20
    // and right 10. Raising right to 20 leaves a width of zero, never a negative one.
    a.right = std::max(a.right, a.left);
    a.bottom = std::max(a.bottom, a.top);
}

// Builds the matrix from pixels to the -1 to 1 range, with y flipped because pixels count
// downwards. The caller must pass a viewport with a width and height above zero. Only its size
// matters; left and top add no offset.
void GUIRenderImplBase::BuildTransformConstants(const GUITransform& transform, zk_float32 left, zk_float32 top,
                                                zk_float32 right, zk_float32 bottom, zk_float32 out[20]) {
    const zk_float32 sx = 2.0f / (right - left);
    const zk_float32 sy = 2.0f / (bottom - top);
    // The translation sits in the last row. In a viewport 800 wide sx is 0.0025, so an x of 400
    // gives 400 * 0.0025 - 1 = 0, the centre.
    const zk_float32 rows[16] = {sx, 0.0f, 0.0f, 0.0f,  //
                                 0.0f, -sy, 0.0f, 0.0f,  //
                                 0.0f, 0.0f, 1.0f, 0.0f,  //
                                 transform.x * sx - 1.0f, -transform.y * sy + 1.0f, 0.0f, 1.0f};
    std::copy(rows, rows + 16, out);
    // The top byte of the packed colour goes last: 0xFF804020 becomes about 0.502, 0.251, 0.125
    // and 1.0.
    out[16] = static_cast<zk_float32>((transform.color >> 16) & 0xFFu) / 255.0f;
    out[17] = static_cast<zk_float32>((transform.color >> 8) & 0xFFu) / 255.0f;
    out[18] = static_cast<zk_float32>(transform.color & 0xFFu) / 255.0f;
    out[19] = static_cast<zk_float32>((transform.color >> 24) & 0xFFu) / 255.0f;
}

}  // namespace GuiFramework
