/*
 * Carries out one GUI draw by turning the GUI's text, texture, clip, blend and transform requests
 * into calls on the draw context. Text works as a run: SetFont opens a text drawer, DrawText
 * places each string through MeasureText and hands it to DrawRun, and EndText closes the run. The
 * inherited m_style holds the alignment, scale and colour that measuring and drawing share. With
 * no run open, DrawText draws nothing, while the texture, clip and shader calls work regardless.
 */
#include "Title/Source/App/AppGUIRender.h"

#include <bit>
#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/TextDrawer.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/GUITransform.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIViewport.h"

using GuiFramework::GUIFontStyle;

namespace AppGUIRenderDetail {
// (fill solid, cull none, depth test off, alpha test off).
constexpr zk_uint32 kResetStates[8] = {1, 2, 0, 0, 6, 0, 3, 0};
// The top of a measured text always lies this far above its bottom.
constexpr zk_float32 kTextBoxHeight = 1024.0f;
constexpr zk_wchar kLineHeightProbe[] = u"A";
}  // namespace AppGUIRenderDetail

AppGUIRender::AppGUIRender(AppGUISystem* system, ZKKR::ZKAllocator* allocator, IDrawContext* context)
    : m_textDrawer(nullptr),
      m_allocator(allocator),
      m_context(context),
      m_system(system),
      m_cachedLineHeight(0.0f),
      m_scissorOn(true),
      m_scissorRect{0, 0, 0, 0} {
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    m_context->GetViewport(&m_scissorRect.left, &m_scissorRect.top, &m_scissorRect.right, &m_scissorRect.bottom,
                           &minDepth, &maxDepth);
    m_context->SetRenderState(kScissorTestState, 1);
    m_context->SetScissorRect(m_scissorRect.left, m_scissorRect.top, m_scissorRect.right, m_scissorRect.bottom);
    SetDefaultSamplers();
}

AppGUIRender::~AppGUIRender() { ReleaseTextDrawer(); }

// The drawer comes back constructed but not yet bound to the context; SetFont does that with
// Initialize and Begin. It has to be freed through DeleteObject with this same allocator.
TextDrawer* AppGUIRender::NewTextDrawer() {
    if (m_allocator == nullptr) return nullptr;
    constexpr zk_size_t alignment = alignof(TextDrawer) > 4 ? alignof(TextDrawer) : 4;
    void* block = ZKKR::HeapNew(sizeof(TextDrawer), alignment, m_allocator);
    return block != nullptr ? new (block) TextDrawer() : nullptr;
}

// A null m_textDrawer is how the other methods know that no run is open, so the pointer must be
// cleared along with the delete.
void AppGUIRender::ReleaseTextDrawer() {
    if (m_textDrawer == nullptr) return;
    ZKKR::DeleteObject(m_textDrawer, m_allocator);
    m_textDrawer = nullptr;
}

void AppGUIRender::SetDefaultSamplers() {
    // The first of the draw system's predefined sampler states: clamped, linear, no bias.
    const SamplerStateDesc* const* defaults = RenderUtilities::GetSamplerPresets();
    for (zk_int32 stage = 0; stage < 4; ++stage) m_context->SetSamplerDesc(stage, &defaults[0]);
}

// A run still open is dropped first, so after a failure no run is open and DrawText returns at
// once instead of drawing with the previous font.
bool AppGUIRender::SetFont(GuiFramework::GUIFont* font, zk_uint32 modulateColor) {
    ReleaseTextDrawer();
    if (font == nullptr) return false;
    TextDrawer* drawer = NewTextDrawer();
    if (drawer == nullptr) return false;
    if (!drawer->Initialize(m_context) || !drawer->Begin(font->faceId, nullptr)) {
        ZKKR::DeleteObject(drawer, m_allocator);
        return false;
    }
    // Stored before the calls below, since ApplyFontStyle and GetLineHeight reach the drawer
    // through this member and skip it while it is null.
    m_textDrawer = drawer;
    // The style's own alignment is not passed on: MeasureText has already worked it into the
    // rectangle, and aligning again would shift the text twice.
    m_textDrawer->SetHAlign(TextDrawer::kLeft);
    m_textDrawer->SetVAlign(TextDrawer::kBottom);
    ApplyFontStyle(&font->style, modulateColor);
    m_cachedLineHeight = GetLineHeight();
    return true;
}

TextDrawerRect AppGUIRender::MeasureRun(const zk_wchar* text) { return m_textDrawer->MeasureText(text); }

void AppGUIRender::DrawRun(const TextDrawerRect& rect, const zk_wchar* text) { m_textDrawer->DrawTextInRect(rect, text); }

// The width is simply the right edge because the text is laid out from the origin. With no run
// open, a default rectangle stands in.
void AppGUIRender::MeasureExtents(const zk_wchar* text, zk_float32* width, zk_float32* height) {
    const TextDrawerRect extents = m_textDrawer != nullptr ? MeasureRun(text) : TextDrawerRect{};
    *width = extents.right;
    *height = extents.bottom - extents.top;
}

zk_float32 AppGUIRender::GetLineHeight() {
    if (m_textDrawer == nullptr) return 0.0f;
    const TextDrawerRect extents = MeasureRun(AppGUIRenderDetail::kLineHeightProbe);
    return extents.bottom - extents.top;
}

// Horizontal alignment 0 starts the text at x, 2 ends it there and other values centre it;
// vertical 0 puts the text's top at y, 2 its bottom. For x 100 and width 31, centring gives
// floor(84.5) = 84 and ending gives 69. Because the drawer aligns at the bottom, the lower edge is
// what places the text, and bottom - top is not the text's height.
AppGUIRender::Rect<zk_float32>* AppGUIRender::MeasureText(Rect<zk_float32>* out, zk_int32 x, zk_int32 y,
                                                          const zk_wchar* text) {
    if (out == nullptr) return out;
    zk_float32 w = 0.0f, h = 0.0f;
    MeasureExtents(text, &w, &h);
    const zk_float32 fx = static_cast<zk_float32>(x);
    const zk_float32 fy = static_cast<zk_float32>(y);
    zk_float32 left = fx;
    if (m_style.hAlign == 2)
        left = std::floor(fx - w);
    else if (m_style.hAlign != 0)
        left = std::floor(fx - w / 2.0f);
    zk_float32 bottom = fy;
    if (m_style.vAlign == 0)
        bottom = std::floor(fy + h);
    else if (m_style.vAlign != 2)
        bottom = std::floor(fy + h / 2.0f);
    *out = Rect<zk_float32>{left, bottom - AppGUIRenderDetail::kTextBoxHeight, left + w, bottom};
    return out;
}

// The same rules, applied to the box's edges or middle. With edges 10 and 110 and width 31,
// centring gives floor(60 - 15.5) = 44 and right alignment gives 79. Text wider than the box
// reaches past it.
AppGUIRender::Rect<zk_float32>* AppGUIRender::MeasureText(Rect<zk_float32>* out, const Rect<zk_int32>* box,
                                                          const zk_wchar* text) {
    if (out == nullptr) return out;
    if (box == nullptr) return GUIRenderImplBase::MeasureText(out, box, text);
    zk_float32 w = 0.0f, h = 0.0f;
    MeasureExtents(text, &w, &h);
    const zk_float32 l = static_cast<zk_float32>(box->left), t = static_cast<zk_float32>(box->top);
    const zk_float32 r = static_cast<zk_float32>(box->right), b = static_cast<zk_float32>(box->bottom);
    zk_float32 left = l;
    if (m_style.hAlign == 2)
        left = std::floor(r - w);
    else if (m_style.hAlign != 0)
        left = std::floor((l + r) / 2.0f - w / 2.0f);
    zk_float32 bottom = b;
    if (m_style.vAlign == 0)
        bottom = std::floor(t + h);
    else if (m_style.vAlign != 2)
        bottom = std::floor((t + b) / 2.0f + h / 2.0f);
    *out = Rect<zk_float32>{left, bottom - AppGUIRenderDetail::kTextBoxHeight, left + w, bottom};
    return out;
}

// The text lands where MeasureText says for the same box and style, but one unit higher: a
// measured bottom of 40 is drawn at 39.
void AppGUIRender::DrawText(const Rect<zk_int32>* box, const zk_wchar* text) {
    if (m_textDrawer == nullptr || box == nullptr) return;
    Rect<zk_float32> r{};
    MeasureText(&r, box, text);
    if (text == nullptr || text[0] == 0) return;
    DrawRun(TextDrawerRect{r.left, r.top - 1.0f, r.right, r.bottom - 1.0f}, text);
}

void AppGUIRender::DrawText(zk_int32 x, zk_int32 y, const zk_wchar* text) {
    if (m_textDrawer == nullptr) return;
    Rect<zk_float32> r{};
    MeasureText(&r, x, y, text);
    if (text == nullptr || text[0] == 0) return;
    DrawRun(TextDrawerRect{r.left, r.top - 1.0f, r.right, r.bottom - 1.0f}, text);
}

// Kept in m_style even with no run open, but it does not carry into the next run, as SetFont
// replaces the whole style.
void AppGUIRender::SetTextScale(const zk_float32 scale[2]) {
    if (scale == nullptr) return;
    m_style.scaleX = scale[0];
    m_style.scaleY = scale[1];
    if (m_textDrawer != nullptr) m_textDrawer->SetScale(scale[0], scale[1]);
}

// m_style keeps the plain colour and only the drawer gets the modulated one, so modulation is not
// applied twice when a style is reused.
void AppGUIRender::SetColor(zk_uint32 color, zk_uint32 modulateColor) {
    m_style.color = color;
    if (m_textDrawer != nullptr) m_textDrawer->SetColour(ModulateColor(color, modulateColor));
}

void AppGUIRender::ApplyFontStyle(const GUIFontStyle* style, zk_uint32 modulateColor) {
    if (style == nullptr) return;
    m_style = *style;
    if (m_textDrawer == nullptr) return;
    m_textDrawer->SetColour(ModulateColor(m_style.color, modulateColor));
    m_textDrawer->SetScale(m_style.scaleX, m_style.scaleY);
    m_textDrawer->SetShadowOffset(m_style.shadowOffsetX, m_style.shadowOffsetY);
    m_textDrawer->SetShadow(m_style.shadow != 0);
    m_textDrawer->SetBold(m_style.bold != 0);
}

// End must come before the release, which would otherwise discard the run undrawn. The samplers
// are then reset so that later drawing starts from the constructor's defaults.
void AppGUIRender::EndText() {
    if (m_textDrawer == nullptr) return;
    m_textDrawer->End();
    ReleaseTextDrawer();
    SetDefaultSamplers();
}

// Null turns clipping off altogether. The last rectangle stays in m_scissorRect, but m_scissorOn
// keeps GetScissor from reporting it.
bool AppGUIRender::SetScissor(const Rect<zk_int32>* rect) {
    if (rect == nullptr) {
        m_context->SetRenderState(kScissorTestState, 0);
        m_scissorOn = false;
        return true;
    }
    m_context->SetRenderState(kScissorTestState, 1);
    m_context->SetScissorRect(rect->left, rect->top, rect->right, rect->bottom);
    m_scissorOn = true;
    m_scissorRect = *rect;
    return true;
}

bool AppGUIRender::GetScissor(Rect<zk_int32>* out) {
    if (!m_scissorOn || out == nullptr) return false;
    *out = m_scissorRect;
    return true;
}

void AppGUIRender::SetShaderMode(zk_uint32 mode) {
    if (mode < kShaderModeCount && m_system != nullptr) m_system->ApplyShaderSet(m_context, mode);
}

void AppGUIRender::SetBlendMode(zk_uint32 mode) {
    if (mode < kBlendModeCount) m_context->SetBlendMode(static_cast<zk_int32>(mode));
}

// The context reports edges while the GUI takes an origin and a size: edges 100 and 740 become x
// 100 and width 640.
bool AppGUIRender::GetViewport(GuiFramework::GUIViewport* out) {
    if (out == nullptr) return false;
    ViewportRecord v{};
    if (!m_context->GetViewport(&v.left, &v.top, &v.right, &v.bottom, &v.minDepth, &v.maxDepth)) return false;
    *out = GuiFramework::GUIViewport{static_cast<zk_float32>(v.left),
                                     static_cast<zk_float32>(v.top),
                                     static_cast<zk_float32>(v.right - v.left),
                                     static_cast<zk_float32>(v.bottom - v.top),
                                     v.minDepth,
                                     v.maxDepth};
    return true;
}

void AppGUIRender::ResetRenderStates() { m_context->SetRenderStates(AppGUIRenderDetail::kResetStates, 4); }

void AppGUIRender::SetTexture(zk_uint32 stage, GuiFramework::GUITextureBase* texture) {
    if (texture != nullptr) {
        texture->Bind(stage, this);
        return;
    }
    m_context->SetTexture(static_cast<zk_int32>(stage), nullptr);
}

void AppGUIRender::ClearTexture(zk_uint32 stage) { m_context->SetTexture(static_cast<zk_int32>(stage), nullptr); }

// Level -1 lifts a fixed level by setting both states to 0. Level 2 sets a bias of -16 and a most
// detailed level of 2; the bias travels as the float's bits because sampler states are integers.
void AppGUIRender::SetMipLevel(zk_uint32 stage, const zk_int8* level) {
    if (level == nullptr) return;
    const zk_int32 sampler = static_cast<zk_int32>(stage);
    if (*level == -1) {
        m_context->SetSamplerState(sampler, kSamplerLodBias, 0);
        m_context->SetSamplerState(sampler, kSamplerMaxMipLevel, 0);
        return;
    }
    // A strongly negative bias with the level as the most detailed allowed samples exactly it.
    m_context->SetSamplerState(sampler, kSamplerLodBias, std::bit_cast<zk_uint32>(-16.0f));
    m_context->SetSamplerState(sampler, kSamplerMaxMipLevel, static_cast<zk_uint32>(*level));
}

// A negative result from DrawSystemKindOf means that the kind can't be drawn. The vertices are
// read from the caller's memory, stride bytes apart.
bool AppGUIRender::DrawPrimitive(zk_uint32 kind, zk_uint32 vertexCount, const GuiFramework::GUIVertex* vertices,
                                 zk_uint32 stride) {
    const zk_int32 drawKind = DrawSystemKindOf(kind);
    if (drawKind < 0 || vertices == nullptr) return false;
    return m_context->DrawPrimitiveUP(drawKind, vertexCount, vertices, stride);
}

void AppGUIRender::BlurRect(const Rect<zk_int32>* rect, zk_float32 strength) {
    // The negated comparison also turns away a NaN strength, which a plain less-than test would
    // let through.
    if (rect == nullptr || !(strength >= kWeakestBlur)) return;
    DrawSystem* drawSystem = GetDrawSystem();
    if (drawSystem == nullptr) return;
    Rect<zk_int32> region = *rect;
    // Edges of -10 and 50 become 0 and 50. A rectangle wholly off the screen comes out empty and
    // is dropped below.
    IntersectRect(region, Rect<zk_int32>{0, 0, drawSystem->GetScreenWidth(), drawSystem->GetScreenHeight()});
    if (region.left >= region.right || region.top >= region.bottom) return;
    BlurScreenRegion(region, strength * kBlurRadiusPerStrength);
}

void AppGUIRender::BlurScreenRegion(const Rect<zk_int32>& region, zk_float32 radius) {
    FilterManager* filters = m_system != nullptr ? m_system->GetFilterManager() : nullptr;
    if (filters == nullptr) return;
    const RECT screen{region.left, region.top, region.right, region.bottom};
    filters->BlurScreenRegion(m_context, radius, &screen);
}

void AppGUIRender::SetTransform(const GuiFramework::GUITransform* transform) {
    if (transform == nullptr) return;
    ViewportRecord v{};
    if (!m_context->GetViewport(&v.left, &v.top, &v.right, &v.bottom, &v.minDepth, &v.maxDepth)) return;
    // An empty viewport has no screen transform.
    if (v.right <= v.left || v.bottom <= v.top) return;
    // Sixteen floats fill vertex shader registers 0 to 3 and the last four fill register 4, hence
    // the second upload from constants + 16.
    zk_float32 constants[20];
    BuildTransformConstants(*transform, static_cast<zk_float32>(v.left), static_cast<zk_float32>(v.top),
                            static_cast<zk_float32>(v.right), static_cast<zk_float32>(v.bottom), constants);
    m_context->SetVertexShaderConstantF(0, 4, constants);
    m_context->SetVertexShaderConstantF(4, 1, constants + 16);
}

void AppGUIRender::SetDeviceTexture(zk_uint32 stage, ZKGR::ZKTextureBase* texture) {
    m_context->SetTexture(static_cast<zk_int32>(stage), texture);
}

// The GUI system's own draw system comes first, then the current one. The answer can still be
// null, which BlurRect checks for.
DrawSystem* AppGUIRender::GetDrawSystem() {
    DrawSystem* system = m_system != nullptr ? m_system->GetDrawSystem() : nullptr;
    return system != nullptr ? system : DrawSystem::GetCurrent();
}
