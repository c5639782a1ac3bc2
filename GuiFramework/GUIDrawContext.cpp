/*
 * Turns shapes and text given in window coordinates into back-end calls. Filled, framed, textured
 * and cube shapes go through BeginShape, which resets stale states, sets the blend mode and loads
 * a transform holding the origin and modulate colour, so their vertices stay in local coordinates.
 * Text, clip and blur rectangles bypass that transform and have the origin added here. The blend
 * mode, mip level and reset flag are per-context caches of one shared back end, so a child must
 * call Finish, and text must end with EndText, before another shape can rely on them.
 */
#include "GuiFramework/GUIDrawContext.h"

#include <algorithm>
#include <cstdarg>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"

namespace GuiFramework {

namespace GUIDrawContextDetail {
// Alpha 255 with the colour bits clear, so it compares directly with a colour masked to its top
// byte.
constexpr zk_uint32 kOpaqueAlpha = 0xFF000000u;
// Cube-map directions of the screen corners top-left, top-right, bottom-right, bottom-left.
constexpr zk_float32 kCubeFaces[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},        // +X
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},    // -X
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},        // +Y
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},    // -Y
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},        // +Z
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},    // -Z
};
// (face, column, row) of the unfolded cube.
constexpr zk_int32 kCubeCross[6][3] = {{2, 1, 0}, {1, 0, 1}, {4, 1, 1}, {0, 2, 1}, {5, 3, 1}, {3, 1, 2}};
}  // namespace GUIDrawContextDetail

// The blend mode starts at -1, which matches no real mode, and the reset flag at 1, so the first
// shape sends both to the back end whatever was left there. The constructor body calls the
// renderer at once, so it must not be null.
GUIDrawContext::GUIDrawContext(GUIRenderImplBase* renderer)
    : m_renderer(renderer),
      m_originX(0.0f),
      m_originY(0.0f),
      m_startOriginX(0.0f),
      m_startOriginY(0.0f),
      m_startColor(0xFFFFFFFFu),
      m_modulateColor(0xFFFFFFFFu),
      m_scissor(NoRect()),
      m_baseClip(NoRect()),
      m_parent(nullptr),
      m_child(nullptr),
      m_viewport{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      m_depth(0.0f),
      m_blendMode(-1),
      m_needsStateReset(1),
      m_flags(0),
      m_mipLevel(-1) {
    TGUI_RECT<zk_int32> scissor{};
    if (m_renderer->GetScissor(&scissor)) m_baseClip = scissor;
    m_renderer->GetViewport(&m_viewport);
    // Sent unconditionally: SetMipLevel later skips a level equal to the cached one, which is only
    // right if the back end already holds it.
    m_renderer->SetMipLevel(0, &m_mipLevel);
}

// Copies the parent's current state, so no back-end call is needed here. The parent's modulated
// colour becomes the child's start colour, which makes tints multiply down the window tree, and
// the parent's scissor becomes the base clip that SetClip intersects with. The parent keeps a
// pointer to this object until Finish clears it, and Finish writes to the parent, so the parent
// must outlive the child.
GUIDrawContext::GUIDrawContext(GUIDrawContext* parent)
    : m_renderer(parent->m_renderer),
      m_originX(parent->m_originX),
      m_originY(parent->m_originY),
      m_startOriginX(parent->m_originX),
      m_startOriginY(parent->m_originY),
      m_startColor(parent->m_modulateColor),
      m_modulateColor(parent->m_modulateColor),
      m_scissor(parent->m_scissor),
      m_baseClip(parent->m_scissor),
      m_parent(parent),
      m_child(nullptr),
      m_viewport(parent->m_viewport),
      m_depth(parent->m_depth),
      m_blendMode(-1),
      m_needsStateReset(1),
      m_flags(parent->m_flags),
      m_mipLevel(parent->m_mipLevel) {
    parent->m_child = this;
}

// Hands the back end back to the parent. The scissor and mip level are restored only where they
// differ, but the blend mode and render states are marked unknown, since the child's shapes
// changed them without the parent's cache noticing. A root has no parent to update and stops after
// the scissor.
void GUIDrawContext::Finish() {
    // Two absent rectangles count as equal; only the left edge marks absence, so the other edges
    // are compared only when both are present.
    const bool same = IsValid(m_scissor) == IsValid(m_baseClip) && (!IsValid(m_scissor) || m_scissor == m_baseClip);
    if (!same) {
        m_renderer->SetScissor(IsValid(m_baseClip) ? &m_baseClip : nullptr);
        m_scissor = m_baseClip;
    }
    if (m_parent == nullptr) return;
    m_parent->m_child = nullptr;
    m_parent->m_blendMode = -1;
    m_parent->m_needsStateReset = 1;
    if (m_mipLevel != m_parent->m_mipLevel) m_renderer->SetMipLevel(0, &m_parent->m_mipLevel);
}

// Multiplies from the start colour, not the current one, so repeated calls replace each other
// instead of darkening further. With a start alpha of 0x80, passing alpha 0x80 gives 128 * 128 /
// 255 = 64, and passing 0xFF afterwards gives 128 again.
void GUIDrawContext::SetModulateColor(zk_uint32 color) {
    m_modulateColor = GUIRenderImplBase::ModulateColor(m_startColor, color);
}

// Does the reset at most once until something raises the flag again. Each place here that raises
// it also sets the cached blend mode to -1, so the next SetBlend is not skipped after the reset.
void GUIDrawContext::PrepareStates() {
    if (m_needsStateReset != 1) return;
    m_renderer->ResetRenderStates();
    m_needsStateReset = 0;
}

// Only the context's alpha is tested, not the shape's own colour: with a modulate colour of
// 0x80FFFFFF mode 0 becomes 1, while with 0xFFFFFFFF it stays 0. The replacement precedes the
// cache test so that the cache holds the mode really sent.
void GUIDrawContext::SetBlend(zk_int32 mode) {
    // An opaque shape drawn in a translucent context still has to blend.
    if (mode == 0 && (m_modulateColor & 0xFF000000u) < GUIDrawContextDetail::kOpaqueAlpha) mode = 1;
    if (mode == m_blendMode) return;
    m_renderer->SetBlendMode(static_cast<zk_uint32>(mode));
    m_blendMode = mode;
}

// Sent for each shape, because SetOrigin and SetModulateColor only change members and the back end
// learns of them here.
void GUIDrawContext::ApplyOrigin() {
    // Half a pixel puts vertices on pixel centres.
    const GUITransform transform{m_modulateColor, m_originX - 0.5f, m_originY - 0.5f};
    m_renderer->SetTransform(&transform);
}

void GUIDrawContext::SetTexture(zk_uint32 stage, GUITextureBase* texture) { m_renderer->SetTexture(stage, texture); }

void GUIDrawContext::SetMipLevel(zk_int8 level) {
    if (level == m_mipLevel) return;
    m_mipLevel = level;
    m_renderer->SetMipLevel(0, &m_mipLevel);
}

void GUIDrawContext::Intersect(TGUI_RECT<zk_int32>& a, const TGUI_RECT<zk_int32>& b) {
    GUIRenderImplBase::IntersectRect(a, b);
}

// Each call replaces the previous clip, because the intersection is with the base clip and not
// with the current scissor. With an origin of 10, a rectangle from 0 to 100 moves to 10 to 110,
// and a base clip from 0 to 50 cuts it to 10 to 50. The origin is truncated to whole pixels first.
bool GUIDrawContext::SetClip(const TGUI_RECT<zk_int32>* rect) {
    if (rect == nullptr) {
        m_scissor = NoRect();
        return m_renderer->SetScissor(IsValid(m_baseClip) ? &m_baseClip : nullptr);
    }
    const zk_int32 ox = OriginXPixels(), oy = OriginYPixels();
    TGUI_RECT<zk_int32> r{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy};
    if (IsValid(m_baseClip)) Intersect(r, m_baseClip);
    m_scissor = r;
    return m_renderer->SetScissor(&m_scissor);
}

// An absent rectangle means no limit, so it is not empty. Touching edges, such as left 20 and
// right 20, enclose no pixel and count as empty.
bool GUIDrawContext::IsClipEmpty() const {
    return IsValid(m_scissor) && (m_scissor.left >= m_scissor.right || m_scissor.top >= m_scissor.bottom);
}

bool GUIDrawContext::SetFont(GUIFont* font) { return m_renderer->SetFont(font, m_modulateColor); }
void GUIDrawContext::SetTextColor(zk_uint32 color) { m_renderer->SetColor(color, m_modulateColor); }
void GUIDrawContext::ApplyFontStyle(const GUIFontStyle* style) { m_renderer->ApplyFontStyle(style, m_modulateColor); }
const GUIFontStyle& GUIDrawContext::GetFontStyle() const { return m_renderer->GetFontStyle(); }
void GUIDrawContext::SetTextScale(const zk_float32 scale[2]) { m_renderer->SetTextScale(scale); }
void GUIDrawContext::SetHAlign(zk_uint8 alignment) { m_renderer->SetHAlign(alignment); }
void GUIDrawContext::SetVAlign(zk_uint8 alignment) { m_renderer->SetVAlign(alignment); }

// The origin is added in floating point and the sum truncated towards zero: x = 10 with an origin
// of 2.5 lands on 12. Null or empty text never reaches the back end.
void GUIDrawContext::DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text) {
    if (text == nullptr || text[0] == 0) return;
    m_renderer->DrawText(static_cast<zk_int32>(static_cast<zk_float32>(x) + m_originX),
                         static_cast<zk_int32>(static_cast<zk_float32>(y) + m_originY), text);
}

void GUIDrawContext::DrawText(const TGUI_RECT<zk_int32>& rect, const zk_wchar* text) {
    if (text == nullptr || text[0] == 0) return;
    const zk_int32 ox = OriginXPixels(), oy = OriginYPixels();
    const TGUI_RECT<zk_int32> moved{rect.left + ox, rect.top + oy, rect.right + ox, rect.bottom + oy};
    m_renderer->DrawText(&moved, text);
}

// The formatted result goes on to DrawText as plain text, so a percent sign brought in by an
// argument is not interpreted again. If formatting yields an empty string, nothing is drawn.
void GUIDrawContext::DrawTextFormatAt(zk_int32 x, zk_int32 y, const zk_wchar* format, ...) {
    if (format == nullptr || format[0] == 0) return;
    ZKTX::ZKWString text;
    va_list args;
    va_start(args, format);
    text.formatV(format, args);
    va_end(args);
    DrawText(x, y, text.c_str());
}

void GUIDrawContext::DrawTextFormatIn(const TGUI_RECT<zk_int32>& rect, const zk_wchar* format, ...) {
    if (format == nullptr || format[0] == 0) return;
    ZKTX::ZKWString text;
    va_list args;
    va_start(args, format);
    text.formatV(format, args);
    va_end(args);
    DrawText(rect, text.c_str());
}

// Unlike DrawText, this passes the position on without the origin, and it does not filter out null
// or empty text.
TGUI_RECT<zk_float32> GUIDrawContext::MeasureText(zk_int32 x, zk_int32 y, const zk_wchar* text) {
    TGUI_RECT<zk_float32> out{0.0f, 0.0f, 0.0f, 0.0f};
    m_renderer->MeasureText(&out, x, y, text);
    return out;
}

TGUI_RECT<zk_float32> GUIDrawContext::MeasureText(const TGUI_RECT<zk_int32>& rect, const zk_wchar* text) {
    TGUI_RECT<zk_float32> out{0.0f, 0.0f, 0.0f, 0.0f};
    m_renderer->MeasureText(&out, &rect, text);
    return out;
}

void GUIDrawContext::EndText() {
    m_renderer->EndText();
    // The text path sets render states of its own.
    m_blendMode = -1;
    m_needsStateReset = 1;
}

zk_uint32 GUIDrawContext::ScaleColor(zk_uint32 color, zk_float32 factor, zk_float32 alphaFactor) {
    zk_uint32 result = 0;
    for (zk_uint32 shift = 0; shift < 32; shift += 8) {
        const zk_float32 f = shift == 24 ? alphaFactor : factor;
        zk_float32 c = static_cast<zk_float32>((color >> shift) & 0xFFu) * f;
        c = std::clamp(c, 0.0f, 255.0f);
        result |= static_cast<zk_uint32>(c + 0.5f) << shift;
    }
    return result;
}

// The reset has to come first, as it could otherwise undo a blend mode that the cache believes is
// set.
void GUIDrawContext::BeginShape(zk_int32 blend) {
    PrepareStates();
    SetBlend(blend);
    ApplyOrigin();
}

void GUIDrawContext::DrawQuad(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, const zk_uint32 colors[4],
                              zk_uint32 shaderMode) {
    const GUIVertex vertices[4] = {{x0, y0, m_depth, colors[0], 0.0f, 0.0f, 0.0f},
                                   {x1, y0, m_depth, colors[1], 0.0f, 0.0f, 0.0f},
                                   {x0, y1, m_depth, colors[2], 0.0f, 0.0f, 0.0f},
                                   {x1, y1, m_depth, colors[3], 0.0f, 0.0f, 0.0f}};
    m_renderer->SetShaderMode(shaderMode);
    m_renderer->DrawPrimitive(GUIRenderImplBase::kTriangleStrip, 4, vertices, GUIRenderImplBase::kVertexStride);
}

void GUIDrawContext::FillRect(const TGUI_RECT<zk_int32>& rect, zk_uint32 color, zk_int32 blend) {
    const zk_uint32 colors[4] = {color, color, color, color};
    FillGradientRect(rect, colors, blend);
}

void GUIDrawContext::FillGradientRect(const TGUI_RECT<zk_int32>& rect, const zk_uint32 colors[4], zk_int32 blend) {
    BeginShape(blend);
    DrawQuad(static_cast<zk_float32>(rect.left), static_cast<zk_float32>(rect.top), static_cast<zk_float32>(rect.right),
             static_cast<zk_float32>(rect.bottom), colors, GUIRenderImplBase::kShaderColor);
}

// Brightness falls from the top-left corner to the bottom-right while alpha stays as given. A
// channel of 128 becomes 179, 154, 102 and 77 at the four corners.
void GUIDrawContext::FillShadedRect(const TGUI_RECT<zk_int32>& rect, zk_uint32 color, zk_int32 blend) {
    const zk_uint32 colors[4] = {ScaleColor(color, 1.4f, 1.0f), ScaleColor(color, 1.2f, 1.0f),
                                 ScaleColor(color, 0.8f, 1.0f), ScaleColor(color, 0.6f, 1.0f)};
    FillGradientRect(rect, colors, blend);
}

// Sunken wins when several style bits are set, and flat cancels raised but not sunken. With
// neither shading in effect all edges keep the plain colour. The ring grows inwards: a thickness
// of 2 on a rectangle from 0 to 10 puts the inner edges at 2 and 8.
void GUIDrawContext::DrawFrame(const TGUI_RECT<zk_int32>& rect, zk_int32 thickness, zk_uint32 color, zk_int32 blend,
                               zk_uint32 style) {
    // Edge colours top, right, bottom, left.
    zk_uint32 edge[4] = {color, color, color, color};
    if ((style & kFrameSunken) != 0) {
        edge[0] = ScaleColor(color, 0.6f, 1.0f);
        edge[1] = ScaleColor(color, 1.2f, 1.0f);
        edge[2] = ScaleColor(color, 1.4f, 1.0f);
        edge[3] = ScaleColor(color, 0.8f, 1.0f);
    } else if ((style & kFrameRaised) != 0 && (style & kFrameFlat) == 0) {
        edge[0] = ScaleColor(color, 1.4f, 1.0f);
        edge[1] = ScaleColor(color, 0.8f, 1.0f);
        edge[2] = ScaleColor(color, 0.6f, 1.0f);
        edge[3] = ScaleColor(color, 1.2f, 1.0f);
    }
    const zk_float32 l = static_cast<zk_float32>(rect.left), t = static_cast<zk_float32>(rect.top);
    const zk_float32 r = static_cast<zk_float32>(rect.right), b = static_cast<zk_float32>(rect.bottom);
    const zk_float32 e = static_cast<zk_float32>(thickness);
    // One strip once round the ring: top, right, bottom, left edge, four vertices each.
    const zk_float32 points[16][2] = {{l, t},         {l + e, t + e}, {r, t},         {r - e, t + e},
                                      {r - e, t + e}, {r, t},         {r - e, b - e}, {r, b},
                                      {r, b},         {r - e, b - e}, {l, b},         {l + e, b - e},
                                      {l + e, b - e}, {l, b},         {l + e, t + e}, {l, t}};
    GUIVertex vertices[16];
    // Each edge starts by repeating the two points the previous one ended with, swapped. The
    // triangles joining two edges therefore have no area, and the colour changes sharply along the
    // diagonal corner instead of fading across it. Vertex 5, for instance, takes edge[1], the
    // right edge.
    for (zk_int32 i = 0; i < 16; ++i)
        vertices[i] = GUIVertex{points[i][0], points[i][1], m_depth, edge[i / 4], 0.0f, 0.0f, 0.0f};
    BeginShape(blend);
    m_renderer->SetShaderMode(GUIRenderImplBase::kShaderColor);
    m_renderer->DrawPrimitive(GUIRenderImplBase::kTriangleStrip, 16, vertices, GUIRenderImplBase::kVertexStride);
}

// Does the work of BeginShape by hand because the transform differs. Without a texture the colour
// shader is chosen and stage 0 is left as it was.
void GUIDrawContext::DrawPrimitives(zk_uint32 kind, const GUIVertex* vertices, zk_uint32 count, zk_int32 blend,
                                    GUITextureBase* texture) {
    PrepareStates();
    SetBlend(blend);
    // The caller's vertices already sit where they mean to: no half-pixel shift.
    const GUITransform transform{m_modulateColor, m_originX, m_originY};
    m_renderer->SetTransform(&transform);
    if (texture != nullptr) {
        m_renderer->SetShaderMode(GUIRenderImplBase::kShaderTex);
        m_renderer->SetTexture(0, texture);
    } else {
        m_renderer->SetShaderMode(GUIRenderImplBase::kShaderColor);
    }
    m_renderer->DrawPrimitive(kind, count, vertices, GUIRenderImplBase::kVertexStride);
}

// Texture coordinates in texels are divided by the size of level 0, so texU1 = 32 on a texture 128
// wide gives 0.25. A null texture or one of unknown format ignores the quad's coordinates and maps
// 0 to 1. A shader mode other than -1 is used as given, even without a texture.
void GUIDrawContext::DrawTexturedQuad(const TexturedQuad& quad, const zk_uint32 colors[4], zk_int32 blend,
                                      GUITextureBase* texture, zk_int32 shaderMode) {
    BeginShape(blend);
    m_renderer->SetTexture(0, texture);
    const zk_uint32 mode = shaderMode != -1 ? static_cast<zk_uint32>(shaderMode)
                           : texture != nullptr ? GUIRenderImplBase::kShaderTex
                                                : GUIRenderImplBase::kShaderColor;
    zk_float32 u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (texture != nullptr && texture->GetFormat() != GUITextureBase::kFormatUnknown) {
        const zk_uint32 width = texture->GetWidth(0), height = texture->GetHeight(0);
        // A texture without texels keeps the unit mapping instead of dividing by zero.
        if (width != 0 && height != 0) {
            u0 = quad.texU0 / static_cast<zk_float32>(width);
            u1 = quad.texU1 / static_cast<zk_float32>(width);
            v0 = quad.texV0 / static_cast<zk_float32>(height);
            v1 = quad.texV1 / static_cast<zk_float32>(height);
        }
    }
    const GUIVertex vertices[4] = {{quad.x0, quad.y0, m_depth, colors[0], u0, v0, 0.0f},
                                   {quad.x1, quad.y0, m_depth, colors[1], u1, v0, 0.0f},
                                   {quad.x0, quad.y1, m_depth, colors[2], u0, v1, 0.0f},
                                   {quad.x1, quad.y1, m_depth, colors[3], u1, v1, 0.0f}};
    m_renderer->SetShaderMode(mode);
    m_renderer->DrawPrimitive(GUIRenderImplBase::kTriangleStrip, 4, vertices, GUIRenderImplBase::kVertexStride);
}

void GUIDrawContext::DrawTexturedRect(const TexturedQuad& quad, zk_int32 blend, GUITextureBase* texture,
                                      zk_int32 shaderMode) {
    const zk_uint32 colors[4] = {quad.color, quad.color, quad.color, quad.color};
    DrawTexturedQuad(quad, colors, blend, texture, shaderMode);
}

void GUIDrawContext::DrawTexturedRectColors(const TexturedQuadColors& quad, zk_int32 blend, GUITextureBase* texture,
                                            zk_int32 shaderMode) {
    // The single colour only fills the field; the four corner colours are passed separately and
    // are the ones drawn.
    const TexturedQuad corners{quad.x0, quad.y0, quad.texU0, quad.texV0, quad.x1,
                               quad.y1, quad.texU1, quad.texV1, quad.colors[0]};
    DrawTexturedQuad(corners, quad.colors, blend, texture, shaderMode);
}

// The three texture components carry a direction into the cube instead of texel positions, so the
// quad's own texture coordinates are unused. The face is checked before any state changes because
// it indexes the table.
void GUIDrawContext::DrawCubeFace(const TexturedQuad& quad, zk_int32 face, zk_int32 blend, GUITextureBase* texture,
                                  zk_int32 shaderMode) {
    if (face < 0 || face > 5) return;
    BeginShape(blend);
    m_renderer->SetTexture(0, texture);
    const zk_uint32 mode = shaderMode != -1 ? static_cast<zk_uint32>(shaderMode)
                           : texture != nullptr ? GUIRenderImplBase::kShaderCubeTex
                                                : GUIRenderImplBase::kShaderColor;
    const zk_float32(&d)[4][3] = GUIDrawContextDetail::kCubeFaces[face];
    // Strip order top-left, top-right, bottom-left, bottom-right; the table runs round the corners.
    const GUIVertex vertices[4] = {{quad.x0, quad.y0, m_depth, quad.color, d[0][0], d[0][1], d[0][2]},
                                   {quad.x1, quad.y0, m_depth, quad.color, d[1][0], d[1][1], d[1][2]},
                                   {quad.x0, quad.y1, m_depth, quad.color, d[3][0], d[3][1], d[3][2]},
                                   {quad.x1, quad.y1, m_depth, quad.color, d[2][0], d[2][1], d[2][2]}};
    m_renderer->SetShaderMode(mode);
    m_renderer->DrawPrimitive(GUIRenderImplBase::kTriangleStrip, 4, vertices, GUIRenderImplBase::kVertexStride);
}

// Places each face in its cell and leaves the other six cells of the grid untouched. For a quad of
// 400 by 300 at (0, 0) a cell is 100 by 100, and the +Z entry {4, 1, 1} covers 100 to 200 on both
// axes.
void GUIDrawContext::DrawCubeCross(const TexturedQuad& quad, zk_int32 blend, GUITextureBase* texture,
                                   zk_int32 shaderMode) {
    const zk_float32 cellW = (quad.x1 - quad.x0) / 4.0f;
    const zk_float32 cellH = (quad.y1 - quad.y0) / 3.0f;
    for (const zk_int32(&cell)[3] : GUIDrawContextDetail::kCubeCross) {
        TexturedQuad cellQuad = quad;
        cellQuad.x0 = quad.x0 + cellW * static_cast<zk_float32>(cell[1]);
        cellQuad.y0 = quad.y0 + cellH * static_cast<zk_float32>(cell[2]);
        cellQuad.x1 = cellQuad.x0 + cellW;
        cellQuad.y1 = cellQuad.y0 + cellH;
        DrawCubeFace(cellQuad, cell[0], blend, texture, shaderMode);
    }
}

// Moves the rectangle itself, since no transform is loaded for it. The strength is the modulate
// alpha as a fraction: 0x80 gives 128 / 255, about 0.5.
void GUIDrawContext::BlurRect(const TGUI_RECT<zk_int32>& rect) {
    const zk_int32 ox = OriginXPixels(), oy = OriginYPixels();
    const TGUI_RECT<zk_int32> moved{rect.left + ox, rect.top + oy, rect.right + ox, rect.bottom + oy};
    m_renderer->BlurRect(&moved, static_cast<zk_float32>(m_modulateColor >> 24) / 255.0f);
}

}  // namespace GuiFramework
