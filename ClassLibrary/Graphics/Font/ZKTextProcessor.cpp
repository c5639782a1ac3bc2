#include "ClassLibrary/Graphics/Font/ZKTextProcessor.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKGR {

namespace ZKTextProcessorDetail {
bool g_compatibilityRead = false;
ZKTextCompatibility g_compatibility;

void ReadCompatibility() {
    ZKTextCompatibility c;
    if (const ZKSY::SettingsTable* table = ZKSY::GetSystemProperties()) {
        c.disabledOffset = ZKSY::GetSystemProperty(*table, ZKSY::SystemProperty::GraphicsFontTextOldVersion) ||
                           ZKSY::GetSystemProperty(*table, ZKSY::SystemProperty::GraphicsFontTextDisabledOffset);
        c.disabledAlignNone = ZKSY::GetSystemProperty(*table, ZKSY::SystemProperty::GraphicsFontTextDisabledAlignNone);
        c.disabledStrictMeasure =
            c.disabledAlignNone ||
            ZKSY::GetSystemProperty(*table, ZKSY::SystemProperty::GraphicsFontTextDisabledStrictMeasure);
    }
    g_compatibility = c;
    g_compatibilityRead = true;
}

zk_float32 Snap(zk_float32 v, zk_int32 mode) {
    switch (mode) {
        case 1: return std::ceil(v);
        case 2: return std::floor(v);
        case 3: return std::floor(v + 0.5f);
        case 4: return std::ceil(v - 0.5f);
        default: return v;
    }
}
}  // namespace ZKTextProcessorDetail

ZKTextProcessor::ZKTextProcessor(ZKFontTable* fontTable, ZKTextSettings* settings, ZKKR::ZKAllocator* allocator)
    : m_fontTable(fontTable), m_settings(settings), m_allocator(allocator) {
    if (!ZKTextProcessorDetail::g_compatibilityRead) ZKTextProcessorDetail::ReadCompatibility();
    m_offsetFactor = ZKTextProcessorDetail::g_compatibility.disabledOffset ? 0.0f : 1.0f;
}

ZKTextProcessor::~ZKTextProcessor() = default;

const ZKTextCompatibility& ZKTextProcessor::GetCompatibility() { return ZKTextProcessorDetail::g_compatibility; }

void ZKTextProcessor::ResetCompatibilityForTest() {
    ZKTextProcessorDetail::g_compatibilityRead = false;
    ZKTextProcessorDetail::g_compatibility = ZKTextCompatibility();
}

zk_uint32 ZKTextProcessor::Length(const zk_wchar* text) {
    zk_uint32 n = 0;
    if (text != nullptr)
        while (text[n] != 0) ++n;
    return n;
}

zk_uint32 ZKTextProcessor::Decode(const zk_wchar* text, zk_uint32 pos, zk_uint32 end, zk_uint32& code) {
    const zk_uint32 first = text[pos];
    if (first >= 0xD800 && first <= 0xDFFF && pos + 1 < end && text[pos + 1] != 0) {
        const zk_uint32 second = text[pos + 1];
        code = first <= 0xDBFF ? (first << 16) | second : (second << 16) | first;
        return pos + 2;
    }
    code = first;
    return pos + 1;
}

zk_int32 ZKTextProcessor::AlignNone() const { return GetCompatibility().disabledAlignNone ? 0 : 3; }
zk_int32 ZKTextProcessor::EffectiveAlign(zk_int32 align) const {
    return GetCompatibility().disabledAlignNone && align == 3 ? 0 : align;
}
zk_float32 ZKTextProcessor::LineAdvance() const { return m_settings->lineSpacing * m_state.scaleY; }
zk_float32 ZKTextProcessor::TextHeight() const { return m_state.size * m_state.scaleY; }

void ZKTextProcessor::LoadState(bool annotation, zk_uint32 mask) {
    const ZKTextSettings& s = *m_settings;
    if (mask & 0x01) {
        m_state.penX = s.penX;
        m_state.penY = s.penY;
        // Lines restart where the text starts; a ruby reloading its style mid-line keeps that.
        m_state.lineStartX = m_state.penX;
    }
    if (mask & 0x02) m_state.colour = s.colour;
    if (mask & 0x04) m_state.fontId = annotation ? s.annotationFontId : s.fontId;
    if (mask & 0x08) {
        m_state.scaleX = annotation ? s.annotationScaleX : s.scaleX;
        m_state.scaleY = annotation ? s.annotationScaleY : s.scaleY;
    }
    if (mask & 0x10) {
        m_state.offsetX = s.offsetX + (annotation ? s.annotationOffsetX : 0.0f);
        m_state.offsetY = s.offsetY + (annotation ? s.annotationOffsetY : 0.0f);
    }
    if (mask & 0x20) m_state.size = annotation ? s.annotationSize : s.size;
    if (mask & 0x40) m_state.letterSpacing = annotation ? s.annotationLetterSpacing : s.letterSpacing;
    if (mask & 0x80) {
        m_state.alignH = annotation ? s.annotationAlignH : s.alignH;
        m_state.alignV = annotation ? s.annotationAlignV : s.alignV;
    }
    if (mask & 0x100) m_state.options = s.options & 0x0F;
    m_state.alignH = EffectiveAlign(m_state.alignH);
    m_state.alignV = EffectiveAlign(m_state.alignV);
}

ZKFontData* ZKTextProcessor::FindFont(zk_int32 id) const {
    return m_fontTable == nullptr ? nullptr : m_fontTable->Find(id);
}

bool ZKTextProcessor::LookUp(ZKFontData* font, zk_uint32 code, zk_uint32 second, Glyph& out) const {
    if (font != nullptr) {
        if (font->GetGlyph(code, second, out.metrics)) {
            out.code = code;
            out.fontId = m_state.fontId;
            return true;
        }
        if (m_replacementCode != 0 && font->GetGlyph(m_replacementCode, second, out.metrics)) {
            out.code = m_replacementCode;
            out.fontId = m_state.fontId;
            return true;
        }
    }
    if (ZKFontData* fallback = FindFont(-1)) {
        if (fallback->GetGlyph(code, 0, out.metrics)) {
            out.code = code;
            out.fontId = -1;
            return true;
        }
    }
    return false;
}

zk_float32 ZKTextProcessor::AdvanceOf(const ZKGlyphMetrics& m) const {
    // A glyph without height has no size to scale to; it takes no room.
    if (m.height <= 0) return 0.0f;
    const zk_float32 u = m_state.size / m.height;
    return (m_offsetFactor * m.bearing + m.advance) * m_state.scaleX * u;
}

void ZKTextProcessor::EmitGlyph(ZKGlyphVector* vector, const Glyph& glyph) {
    const ZKGlyphMetrics& m = glyph.metrics;
    const zk_float32 u = m.height > 0 ? m_state.size / m.height : 0.0f;
    const zk_float32 sx = u * m_state.scaleX;
    const zk_float32 sy = u * m_state.scaleY;
    zk_float32 left = m_state.offsetX + m_state.penX + m.bearing * sx;
    zk_float32 top = m_state.offsetY + m_state.penY - m.ascent * sy;
    const zk_float32 w = m.width * sx;
    const zk_float32 h = m.height * sy;
    if ((m_settings->flags & ZKTextSettings::kFlagPenAtTop) && EffectiveAlign(m_settings->alignV) == AlignNone())
        top += h;
    left = ZKTextProcessorDetail::Snap(left, m_settings->snapping);
    top = ZKTextProcessorDetail::Snap(top, m_settings->snapping);
    const zk_float32 slant =
        (m_state.options & ZKTextSettings::kOptionItalic) ? m_settings->italicSlant * m.height * m_state.scaleY : 0.0f;
    if (vector != nullptr) {
        ZKGlyphEntry e{{left + slant, left + slant + w, left, left + w},
                       {top, top, top + h, top + h},
                       glyph.code,
                       glyph.fontId,
                       m_state.colour,
                       m.glyph};
        vector->AddEntry(e);
        if (m_state.options & ZKTextSettings::kOptionBold) {
            for (int i = 0; i < 4; ++i) {
                e.x[i] += m_settings->boldOffsetX;
                e.y[i] += m_settings->boldOffsetY;
            }
            vector->AddEntry(e);
        }
    }
    m_state.penX += AdvanceOf(m) + m_state.letterSpacing;
}

void ZKTextProcessor::NewLine(zk_float32 advance) {
    m_state.penX = m_state.alignH == 3 ? m_state.lineStartX : m_settings->areaLeft;
    m_state.penY += advance;
}

bool ZKTextProcessor::FitGlyphInLine(ZKFontData* font, zk_uint32 code, zk_uint32& prev, zk_float32& width,
                                     zk_float32 available, bool mayBreak) const {
    Glyph g;
    const bool found = LookUp(font, code, prev, g);
    const zk_float32 a = found ? AdvanceOf(g.metrics) : 0.0f;
    if (Wrapping() && mayBreak && width + a > available) return false;
    prev = found ? g.code : code;
    width += a + m_state.letterSpacing;
    return true;
}

ZKTextProcessor::LineEnd ZKTextProcessor::MeasureLine(const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                                      zk_float32& width, zk_uint32& count) {
    const zk_float32 available = m_settings->areaRight - m_settings->areaLeft;
    ZKFontData* font = FindFont(m_state.fontId);
    width = 0.0f;
    count = 0;
    zk_uint32 prev = 0;
    while (pos < end) {
        const zk_wchar unit = text[pos];
        if (unit == 0) return LineEnd::EndOfText;
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10) {
            ++pos;
            return LineEnd::LineBreak;
        }
        zk_uint32 code = 0;
        const zk_uint32 next = Decode(text, pos, end, code);
        if (!FitGlyphInLine(font, code, prev, width, available, count > 0)) return LineEnd::LineBreak;
        ++count;
        pos = next;
    }
    return LineEnd::EndOfText;
}

void ZKTextProcessor::WrapAfterRun(const zk_wchar* text, zk_uint32 pos, ZKFontData* font,
                                   zk_uint32 prev) {
    const zk_wchar unit = text[pos];
    if (unit == 0 || unit == 10 || unit == 13) return;
    zk_uint32 code = 0;
    // The peeked character may lie past the run's end; the text's terminator bounds it.
    Decode(text, pos, pos + 2, code);
    Glyph g;
    const zk_float32 a = LookUp(font, code, prev, g) ? AdvanceOf(g.metrics) : 0.0f;
    if (m_state.penX + a > m_settings->areaRight) NewLine(LineAdvance());
}

void ZKTextProcessor::LayoutRun(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                ZKFontData* metricsFont) {
    ZKFontData* font = FindFont(m_state.fontId);
    if (font == nullptr) font = metricsFont;
    if (font == nullptr) return;
    if (GetCompatibility().disabledAlignNone) {
        const zk_float32 l = (m_settings->flags & ZKTextSettings::kFlagPenAtTop) ? 0.0f : LineAdvance();
        if (m_state.penX < m_settings->areaLeft)
            m_state.penX = m_state.alignH == 3 ? m_state.lineStartX : m_settings->areaLeft;
        if (m_state.penY - l < m_settings->areaTop) m_state.penY = m_settings->areaTop + l;
    }
    zk_uint32 prev = 0;
    while (pos < end && text[pos] != 0) {
        const zk_wchar unit = text[pos];
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10) {
            NewLine(LineAdvance());
            prev = 10;
            ++pos;
            continue;
        }
        zk_uint32 code = 0;
        const zk_uint32 next = Decode(text, pos, end, code);
        Glyph g;
        if (LookUp(font, code, prev, g)) EmitGlyph(vector, g);
        prev = code;
        pos = next;
    }
    if (pos >= end && Wrapping() && text[pos] != 0)
        WrapAfterRun(text, pos, font, prev);
}

void ZKTextProcessor::LayoutLines(ZKGlyphVector* vector, const zk_wchar* text, ZKTextRect* rect, bool emit,
                                  bool advance) {
    m_state.penX = m_state.alignH == 3 ? m_state.lineStartX : m_settings->areaLeft;
    const zk_uint32 length = Length(text);
    zk_uint32 lines = 0;
    zk_float32 widest = 0.0f;
    zk_float32 lastWidth = 0.0f;
    zk_uint32 pos = 0;
    const zk_int32 alignH = EffectiveAlign(m_settings->alignH);
    for (;;) {
        const zk_uint32 start = pos;
        zk_float32 width = 0.0f;
        zk_uint32 count = 0;
        const LineEnd ending = MeasureLine(text, pos, length, width, count);
        if (ending == LineEnd::LineBreak) ++lines;
        widest = std::max(widest, width);
        lastWidth = width;
        if (emit && count > 0) {
            switch (alignH) {
                case 0: m_state.penX = m_settings->areaLeft; break;
                case 1: m_state.penX = (m_settings->areaLeft + m_settings->areaRight - width) * 0.5f; break;
                case 2: m_state.penX = m_settings->areaRight - width; break;
                default: break;
            }
            zk_uint32 runPos = start;
            LayoutRun(vector, text, runPos, pos, nullptr);
        } else if (emit && ending != LineEnd::EndOfText) {
            m_state.penY += LineAdvance();
        }
        if (ending == LineEnd::EndOfText) break;
        // A line that consumed nothing cannot make progress; the text ends there.
        if (pos == start) break;
    }
    const zk_float32 total = LineAdvance() * lines + TextHeight();
    if (rect != nullptr) {
        switch (alignH) {
            case 0: rect->left = m_settings->areaLeft; break;
            case 1: rect->left = (m_settings->areaLeft + m_settings->areaRight - widest) * 0.5f; break;
            case 2: rect->left = m_settings->areaRight - widest; break;
            default: rect->left = m_state.penX; break;
        }
        switch (EffectiveAlign(m_settings->alignV)) {
            case 0: rect->top = m_settings->areaTop; break;
            case 1: rect->top = (m_settings->areaTop + m_settings->areaBottom - total) * 0.5f; break;
            case 2: rect->top = m_settings->areaBottom - total; break;
            default:
                rect->top = m_state.penY;
                if (!(m_settings->flags & ZKTextSettings::kFlagPenAtTop)) rect->top -= TextHeight();
                break;
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
    }
    if (advance) {
        bool applied = false;
        if (!emit && alignH == AlignNone()) {
            m_state.penX += lastWidth;
            applied = true;
        }
        if (EffectiveAlign(m_settings->alignV) == AlignNone()) {
            m_state.penY += LineAdvance() * lines;
            applied = true;
        }
        if (applied) {
            m_settings->penX = m_state.penX;
            m_settings->penY = m_state.penY;
        }
    }
}

void ZKTextProcessor::VerticalPlacement(const zk_wchar* text) {
    if (m_state.alignV == 0 && !GetCompatibility().disabledAlignNone) {
        m_state.penY = m_settings->areaTop + TextHeight();
        return;
    }
    if (m_state.alignV == AlignNone()) return;
    const ZKTextProcessContext saved = m_state;
    ZKTextRect rect;
    LayoutLines(nullptr, text, &rect, false, false);
    m_state = saved;
    m_state.penY = rect.top + TextHeight();
    m_state.alignV = 0;
}

void ZKTextProcessor::LayoutWhole(ZKGlyphVector* vector, const zk_wchar* text) {
    VerticalPlacement(text);
    if (m_state.alignH == AlignNone()) {
        zk_uint32 pos = 0;
        LayoutRun(vector, text, pos, Length(text), nullptr);
    } else {
        LayoutLines(vector, text, nullptr, true, false);
    }
}

ZKGlyphVector* ZKTextProcessor::CreateGlyphVector(const zk_wchar* text) {
    static const zk_wchar kEmpty[1] = {0};
    if (text == nullptr) text = kEmpty;
    LoadState(false, 0xFFFFFFFFu);
    ZKGlyphVector* vector = ZKGlyphVector::Create(m_allocator);
    if (vector == nullptr) return nullptr;
    vector->Reserve(Length(text));
    LayoutWhole(vector, text);
    m_settings->penX = m_state.penX;
    m_settings->penY = m_state.penY;
    if (!(m_state.options & ZKTextSettings::kOptionShadow)) return vector;
    ZKGlyphVector* shadowed = ZKGlyphVector::Create(m_allocator);
    if (shadowed == nullptr) {
        vector->AddRef();
        vector->Unref();
        return nullptr;
    }
    shadowed->Reserve(vector->GetCount() * 2);
    shadowed->AppendRecoloured(*vector, m_settings->shadowOffsetX, m_settings->shadowOffsetY,
                               m_state.colour & 0xFF000000u);
    shadowed->Append(*vector);
    vector->AddRef();
    vector->Unref();
    return shadowed;
}

void ZKTextProcessor::Measure(ZKTextRect& rect, const zk_wchar* text, bool advance) {
    static const zk_wchar kEmpty[1] = {0};
    if (text == nullptr) text = kEmpty;
    if (!GetCompatibility().disabledStrictMeasure) {
        LoadState(false, 0xFFFFFFFFu);
        LayoutLines(nullptr, text, &rect, false, advance);
        return;
    }
    ZKGlyphVector* vector = nullptr;
    if (advance) {
        vector = CreateGlyphVector(text);
    } else {
        LoadState(false, 0xFFFFFFFFu);
        vector = ZKGlyphVector::Create(m_allocator);
        if (vector != nullptr) {
            vector->Reserve(Length(text));
            LayoutForMeasure(vector, text);
        }
    }
    if (vector == nullptr) {
        rect = ZKTextRect();
        return;
    }
    vector->AddRef();
    vector->GetBounds(rect.left, rect.top, rect.right, rect.bottom);
    vector->Unref();
    if (!advance && (m_state.options & ZKTextSettings::kOptionShadow)) {
        if (m_settings->shadowOffsetX > 0) rect.right += m_settings->shadowOffsetX;
        else rect.left += m_settings->shadowOffsetX;
        if (m_settings->shadowOffsetY > 0) rect.bottom += m_settings->shadowOffsetY;
        else rect.top += m_settings->shadowOffsetY;
    }
}

}  // namespace ZKGR
