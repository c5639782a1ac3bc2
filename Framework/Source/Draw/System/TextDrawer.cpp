/*
 * Collects one text style through small setters and passes it, with the texts, to a draw context
 * or to a processor that only measures. Calls run Initialize, Begin, setters, draws, End. Setters
 * write into one shared style and raise a changed flag; the next draw of a non-empty text sends
 * the style ahead of the text and lowers the flag. Measuring copies the style into a separate
 * settings block on each call and leaves the flag alone, so a pending change still reaches the
 * context.
 */
#include "Framework/Source/Draw/System/TextDrawer.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"

namespace TextDrawerStates {
// Engine render and sampler state numbers and values.
constexpr zk_int32 kCull = 0;
constexpr zk_int32 kAlphaTest = 3;
constexpr zk_int32 kAlphaReference = 4;
constexpr zk_int32 kAlphaFunction = 5;
constexpr zk_int32 kZTest = 6;
constexpr zk_int32 kZWrite = 8;
constexpr zk_int32 kAlphaBlend = 25;
constexpr zk_int32 kBlendOperation = 27;
constexpr zk_int32 kSourceBlend = 29;
constexpr zk_int32 kDestinationBlend = 30;
constexpr zk_uint32 kCullCounterClockwise = 2;
constexpr zk_uint32 kGreaterEqual = 6;
constexpr zk_uint32 kBlendAdd = 0;
constexpr zk_uint32 kBlendSourceAlpha = 4;
constexpr zk_uint32 kBlendInverseSourceAlpha = 5;
constexpr zk_uint32 kAlphaReferenceValue = 8;
constexpr zk_int32 kMagFilter = 4;
constexpr zk_int32 kMinFilter = 5;
constexpr zk_int32 kMipFilter = 6;
constexpr zk_uint32 kFilterNone = 0;
constexpr zk_uint32 kFilterLinear = 2;
}  // namespace TextDrawerStates

bool TextDrawer::Initialize(IDrawContext* context, ZKGR::ZKFontTable* fontTable) {
    // Runs before m_allocator is overwritten, because an earlier processor has to go back to the
    // allocator it came from.
    Destroy();
    m_context = context;
    if (fontTable == nullptr) {
        AppFontRenderer* renderer = AppFontRenderer::GetInstalled();
        ZKGR::ZKFontSystem* fonts = renderer != nullptr ? renderer->GetFontSystem() : nullptr;
        if (fonts != nullptr) fontTable = &fonts->GetFontTable();
    }
    m_fontTable = fontTable;
    m_begun = false;
    m_scaleSetsLineHeight = false;
    m_drawThroughTags = false;
    m_settingsChanged = false;
    if (m_fontTable == nullptr) return false;
    m_allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (m_allocator == nullptr) m_allocator = ZKGR::ZKFontEnvironment::Instance().GetAllocator();
    void* block = ZKKR::HeapNew(sizeof(ZKGR::ZKTaggedTextProcessor), alignof(ZKGR::ZKTaggedTextProcessor), m_allocator);
    if (block == nullptr) return false;
    // The processor gets the address of the drawer's own settings block. Measure later fills that
    // block and passes just the text, so the block has to live as long as the processor.
    m_processor = new (block) ZKGR::ZKTaggedTextProcessor(m_fontTable, &m_processorSettings, m_allocator);
    return true;
}

// Clearing the pointer lets this run repeatedly, as Initialize and the destructor need. Waiting
// texts are not flushed here; that is End's work.
void TextDrawer::Destroy() {
    if (m_processor != nullptr) ZKKR::DeleteObject(m_processor, m_allocator);
    m_processor = nullptr;
    m_begun = false;
}

bool TextDrawer::Begin(zk_int32 fontId, const Matrix44* transform) {
    using namespace TextDrawerStates;
    if (m_context != nullptr) {
        const Matrix44 identity = Matrix44::Identity();
        // Sent before the font lookup, so a Begin that answers false has already replaced the
        // transform, while m_begun keeps its earlier value.
        m_context->SetTextTransform(transform != nullptr ? transform : &identity);
    }
    ZKGR::ZKFontData* font = m_fontTable != nullptr ? m_fontTable->Find(fontId) : nullptr;
    if (font == nullptr) return false;
    m_fontId = fontId;
    m_style.font = font;
    m_style.firstStyleValue = static_cast<zk_float32>(font->GetHeight());
    m_style.thirdStyleValue = m_style.firstStyleValue;
    m_style.offset[0] = 2.0f;
    m_style.offset[1] = 2.0f;
    m_style.colour = 0xFFFFFFFFu;
    // Masking first keeps the layout bit alone, which drops bold and clip; the shadow bit is then
    // added. Tag mode, the clip rectangle and the draw-through-tags and scale-sets-line-height
    // flags are not written by Begin and carry over.
    m_style.flagWord = (m_style.flagWord & kOptionLayout8) | kOptionShadow;
    m_style.secondStyleValue = 0.0f;
    m_style.firstSmallValue = kLeft;
    m_style.secondSmallValue = kTop;
    m_style.factor[0] = 1.0f;
    m_style.factor[1] = 1.0f;
    m_settingsChanged = true;
    if (m_context != nullptr) {
        // Pairs of state number and value, hence the division by two below: 20 entries make 10
        // states. The blend is source × a + destination × (1 − a), so alpha 0.25 shows a quarter
        // of the text colour.
        const zk_uint32 states[] = {kAlphaBlend, 1, kSourceBlend, kBlendSourceAlpha, kDestinationBlend,
                                    kBlendInverseSourceAlpha, kBlendOperation, kBlendAdd, kAlphaTest, 1,
                                    kAlphaReference, kAlphaReferenceValue, kAlphaFunction, kGreaterEqual,
                                    kCull, kCullCounterClockwise, kZTest, 0, kZWrite, 0};
        m_context->SetRenderStates(states, static_cast<zk_int32>(sizeof(states) / sizeof(states[0]) / 2));
        m_context->SetSamplerState(0, kMinFilter, kFilterLinear);
        m_context->SetSamplerState(0, kMagFilter, kFilterLinear);
        m_context->SetSamplerState(0, kMipFilter, kFilterNone);
    }
    m_begun = true;
    return true;
}

// Does nothing unless a Begin succeeded, so a second End does not flush again. The transform and
// render states stay as Begin left them.
void TextDrawer::End() {
    if (!m_begun) return;
    if (m_context != nullptr) m_context->FlushText();
    m_begun = false;
}

void TextDrawer::SetOption(zk_uint32 bit, bool on) {
    m_style.flagWord = on ? (m_style.flagWord | bit) : (m_style.flagWord & ~bit);
    m_settingsChanged = true;
}

void TextDrawer::SetColour(zk_uint32 argb) {
    m_style.colour = argb;
    m_settingsChanged = true;
}
void TextDrawer::SetHAlign(HAlign align) {
    m_style.firstSmallValue = static_cast<zk_int8>(align);
    m_settingsChanged = true;
}
void TextDrawer::SetVAlign(VAlign align) {
    m_style.secondSmallValue = static_cast<zk_int8>(align);
    m_settingsChanged = true;
}
void TextDrawer::SetShadow(bool on) { SetOption(kOptionShadow, on); }
void TextDrawer::SetBold(bool on) { SetOption(kOptionBold, on); }
void TextDrawer::SetLayoutOption8(bool on) { SetOption(kOptionLayout8, on); }
void TextDrawer::SetClip(bool on) { SetOption(kOptionClip, on); }
void TextDrawer::SetTagMode(bool on) {
    // Clears both bits of 0xC0 but sets only 0x40: 0xC1 becomes 0x41 when on and 0x01 when off.
    m_style.modeWord = (m_style.modeWord & ~0xC0u) | (on ? kTagModeBits : 0u);
    m_settingsChanged = true;
}
void TextDrawer::SetShadowOffset(zk_float32 x, zk_float32 y) {
    m_style.offset[0] = x;
    m_style.offset[1] = y;
    m_settingsChanged = true;
}
void TextDrawer::SetSize(zk_float32 size) {
    m_style.firstStyleValue = size;
    m_settingsChanged = true;
}
void TextDrawer::SetLetterSpacing(zk_float32 spacing) {
    m_style.secondStyleValue = spacing;
    m_settingsChanged = true;
}
void TextDrawer::SetLineHeight(zk_float32 height) {
    m_style.thirdStyleValue = height;
    m_settingsChanged = true;
}
void TextDrawer::SetClipRect(const zk_int32 rect[4]) {
    // Storing a rectangle does not switch the clip option on; that bit belongs to SetClip.
    for (int i = 0; i < 4; ++i) m_style.clipRect[i] = rect[i];
    m_settingsChanged = true;
}
void TextDrawer::SetScale(zk_float32 x, zk_float32 y) {
    m_style.factor[0] = x;
    m_style.factor[1] = y;
    // Uses the size held at this moment: size 20 with y 1.5 gives line height 30. A later
    // SetSize(40) leaves 30 in place until SetScale runs again, so the size has to be set first.
    if (m_scaleSetsLineHeight) m_style.thirdStyleValue = m_style.firstStyleValue * y;
    m_settingsChanged = true;
}
void TextDrawer::SetDrawThroughTags(bool on) {
    m_drawThroughTags = on;
    m_settingsChanged = true;
}

void TextDrawer::FillSettings(const TextDrawerRect& area) {
    ZKGR::ZKTextSettings& s = m_processorSettings;
    s.areaLeft = area.left;
    s.areaTop = area.top;
    s.areaRight = area.right;
    s.areaBottom = area.bottom;
    s.penX = area.left;
    s.penY = area.top;
    AppFontRenderer::ApplyStyle(m_style, s);
    // Written after ApplyStyle, so these options and the font id stand whatever it stored there.
    s.options = m_style.flagWord & (kOptionBold | kOptionShadow | kOptionLayout8 | kOptionClip);
    s.fontId = m_fontId;
}

TextDrawerRect TextDrawer::Measure(const zk_wchar* text, const TextDrawerRect& area) {
    TextDrawerRect out;
    // An untouched TextDrawerRect is all zeros, which is the answer for empty text and after a
    // failed Initialize.
    if (m_processor == nullptr || text == nullptr || text[0] == 0) return out;
    FillSettings(area);
    ZKGR::ZKTextRect rect;
    m_processor->Measure(rect, text, false);
    out.left = rect.left;
    out.top = rect.top;
    out.right = rect.right;
    out.bottom = rect.bottom;
    return out;
}

TextDrawerRect TextDrawer::MeasureText(const zk_wchar* text) {
    return Measure(text, TextDrawerRect{0.0f, 0.0f, kMeasureArea, kMeasureArea});
}

TextDrawerRect TextDrawer::MeasureTextInWidth(const zk_wchar* text, zk_float32 width, zk_float32 height) {
    return Measure(text, TextDrawerRect{0.0f, 0.0f, width, height});
}

bool TextDrawer::DrawTextAt(zk_float32 x, zk_float32 y, const zk_wchar* text) {
    return DrawTextInRect(TextDrawerRect{x, y, x + 1280.0f, y + 720.0f}, text);
}

bool TextDrawer::DrawTextInRect(const TextDrawerRect& rect, const zk_wchar* text) {
    if (text == nullptr || text[0] == 0) return false;
    // Not reached for empty text, so such a draw leaves a pending change pending. The style must
    // go first because the draw calls below carry none of their own.
    if (m_settingsChanged) {
        if (m_context != nullptr) {
            m_context->SetTextStyle(&m_style);
        } else {
            FillSettings(rect);
        }
        m_settingsChanged = false;
    }
    if (m_context == nullptr) return false;
    const zk_float32 area[4] = {rect.left, rect.top, rect.right, rect.bottom};
    const zk_float32 position[2] = {rect.left, rect.top};
    if (m_drawThroughTags) {
        m_context->DrawTextTagged(area, position, text);
    } else {
        m_context->DrawText(area, position, text);
    }
    return true;
}
