#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"

namespace ZKGR {

ZKTaggedTextProcessor::ZKTaggedTextProcessor(ZKFontTable* fontTable, ZKTextSettings* settings,
                                             ZKKR::ZKAllocator* allocator)
    : ZKTextProcessor(fontTable, settings, allocator) {}

ZKTaggedTextProcessor::~ZKTaggedTextProcessor() = default;

ZKGlyphVector* ZKTaggedTextProcessor::CreateGlyphVector(const zk_wchar* text) {
    m_depth = 0;
    return ZKTextProcessor::CreateGlyphVector(text);
}

std::u16string ZKTaggedTextProcessor::EscapeTags(const zk_wchar* text) {
    std::u16string out;
    if (text == nullptr) return out;
    for (; *text != 0; ++text) {
        out.push_back(*text);
        if (*text == u'#') out.push_back(u'#');
    }
    return out;
}

zk_uint32 ZKTaggedTextProcessor::TagMode(zk_wchar letter) const {
    zk_uint32 shift = 0;
    switch (letter) {
        case u'i': shift = 0; break;
        case u'b': shift = 2; break;
        case u'r': shift = 4; break;
        case u'c': shift = 6; break;
        case u'a': shift = 8; break;
        case u'f': shift = 10; break;
        case u'm': shift = 12; break;
        default: return 0xFFFFFFFFu;
    }
    return (m_settings->tagModes >> shift) & 3u;
}

bool ZKTaggedTextProcessor::ParseValue(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_uint32& value) {
    if (pos >= end || text[pos] != u'[') return false;
    ++pos;
    value = 0;
    zk_uint32 digits = 0;
    while (pos < end && text[pos] != 0 && text[pos] != u']') {
        const zk_wchar c = text[pos];
        zk_uint32 d = 0;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        value = value * 16 + d;
        ++digits;
        ++pos;
    }
    if (digits <= 6) value |= 0xFF000000u;
    if (pos < end && text[pos] == u']') ++pos;
    return true;
}

// The stacks keep their newest entries: an unclosed tag in every text must not grow them without
// end, and a pop with nothing saved keeps the current value.
void ZKTaggedTextProcessor::PushColour() {
    if (m_colourStack.size() >= kMaxStackDepth) m_colourStack.pop_front();
    m_colourStack.push_back(m_state.colour);
}
void ZKTaggedTextProcessor::PopColour() {
    if (m_colourStack.empty()) return;
    m_state.colour = m_colourStack.back();
    m_colourStack.pop_back();
}
void ZKTaggedTextProcessor::PushFont() {
    if (m_fontStack.size() >= kMaxStackDepth) m_fontStack.pop_front();
    m_fontStack.push_back(static_cast<zk_uint32>(m_state.fontId));
}
void ZKTaggedTextProcessor::PopFont() {
    if (m_fontStack.empty()) return;
    m_state.fontId = static_cast<zk_int32>(m_fontStack.back());
    m_fontStack.pop_back();
}

void ZKTaggedTextProcessor::EmitCode(ZKGlyphVector* vector, ZKFontData* font, zk_uint32 code, zk_uint32 second) {
    Glyph g;
    if (LookUp(font, code, second, g)) EmitGlyph(vector, g);
}

ZKTextProcessor::LineEnd ZKTaggedTextProcessor::MeasureLine(const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                                            zk_float32& width, zk_uint32& count) {
    const zk_float32 available = m_settings->areaRight - m_settings->areaLeft;
    ZKFontData* font = FindFont(m_state.fontId);
    width = 0.0f;
    count = 0;
    zk_uint32 prev = 0;
    const bool phase = (m_tagFlags & (kFlagAnnotation | kFlagBase)) != 0;
    while (pos < end) {
        const zk_wchar unit = text[pos];
        if (unit == 0) return LineEnd::EndOfText;
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10 && !phase) {
            ++pos;
            return LineEnd::LineBreak;
        }
        zk_uint32 code = unit;
        zk_uint32 next = pos + 1;
        if (unit == u'#') {
            const zk_wchar letter = pos + 1 < end ? text[pos + 1] : 0;
            const zk_uint32 mode = letter == u'm' ? TagMode(u'f') : TagMode(letter);
            if (letter == 0) {
                next = pos + 1;
            } else if (letter == u'#') {
                next = pos + 2;
            } else if (mode == 0xFFFFFFFFu) {
                next = pos + 2;  // the letter after a '#' that opens no tag is dropped
            } else if (letter == u'r' || mode == 0 || mode == 3) {
                // Tags without width: the '#' and the letter (ruby's annotation is skipped).
                zk_uint32 after = pos + 2;
                if (letter == u'r') {
                    zk_uint32 v = 0;
                    ParseValue(text, after, end, v);
                } else if (mode == 1 && letter != u'i' && letter != u'b') {
                    zk_uint32 v = 0;
                    ParseValue(text, after, end, v);
                }
                pos = after;
                continue;
            } else if (mode == 1 && letter != u'm') {
                zk_uint32 after = pos + 2;
                zk_uint32 v = 0;
                if (letter != u'i' && letter != u'b') ParseValue(text, after, end, v);
                pos = after;
                continue;
            } else if (mode == 1) {
                zk_uint32 after = pos + 2;
                zk_uint32 v = 0;
                if (ParseValue(text, after, end, v)) {
                    Glyph g;
                    const zk_float32 a = LookUp(font, v, prev, g) ? AdvanceOf(g.metrics) : 0.0f;
                    if (!(Wrapping() && !phase && width + a > available)) {
                        width += a + m_state.letterSpacing;
                        prev = v;
                    }
                    pos = after;
                    continue;
                }
                next = pos + 1;
            } else {
                next = pos + 1;  // mode 2: the '#' is a glyph, the letter follows as text
            }
            code = u'#';
        } else {
            next = Decode(text, pos, end, code);
        }
        Glyph g;
        const bool found = LookUp(font, code, prev, g);
        const zk_float32 a = found ? AdvanceOf(g.metrics) : 0.0f;
        if (Wrapping() && !phase && width + a > available && count > 0) return LineEnd::LineBreak;
        ++count;
        prev = found ? g.code : code;
        width += a + m_state.letterSpacing;
        pos = next;
    }
    return LineEnd::EndOfText;
}

void ZKTaggedTextProcessor::LayoutRun(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                      ZKFontData* metricsFont) {
    ZKFontData* font = FindFont(m_state.fontId);
    if (font == nullptr) font = metricsFont;
    if (font == nullptr) return;
    if (GetCompatibility().disabledAlignNone && m_depth == 0) {
        const zk_float32 l = (m_settings->flags & ZKTextSettings::kFlagPenAtTop) ? 0.0f : LineAdvance();
        if (m_state.penX < m_settings->areaLeft)
            m_state.penX = m_state.alignH == 3 ? m_state.lineStartX : m_settings->areaLeft;
        if (m_state.penY - l < m_settings->areaTop) m_state.penY = m_settings->areaTop + l;
    }
    zk_uint32 prev = 0;
    while (pos < end && text[pos] != 0) {
        const zk_wchar unit = text[pos];
        const bool phase = (m_tagFlags & (kFlagAnnotation | kFlagBase)) != 0;
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10) {
            if (!phase) NewLine(LineAdvance());
            prev = 10;
            ++pos;
            continue;
        }
        if (unit != u'#') {
            zk_uint32 code = 0;
            const zk_uint32 next = Decode(text, pos, end, code);
            // Tagged runs hand the font the character itself as the second code.
            EmitCode(vector, font, code, unit);
            prev = code;
            pos = next;
            continue;
        }
        const zk_wchar letter = pos + 1 < end ? text[pos + 1] : 0;
        const zk_uint32 mode = letter == u'm' ? TagMode(u'f') : TagMode(letter);
        if (letter == 0) {
            EmitCode(vector, font, u'#', u'#');
            pos += 1;
            break;
        }
        if (letter == u'#' || mode == 0xFFFFFFFFu) {
            EmitCode(vector, font, u'#', u'#');
            pos += 2;
            continue;
        }
        if (letter == u'r') {
            pos += 2;
            if (m_tagFlags & (kFlagAnnotation | kFlagBase)) {
                m_tagFlags &= ~(kFlagAnnotation | kFlagBase);
                continue;
            }
            // Ruby annotations are not drawn: the base text follows as ordinary text.
            zk_uint32 close = pos;
            if (close < end && text[close] == u'[') {
                while (close < end && text[close] != 0 && text[close] != u']') ++close;
                if (close < end && text[close] == u']' && close + 1 < end && text[close + 1] != 0) {
                    pos = close + 1;
                    m_tagFlags |= kFlagBase;
                }
            }
            continue;
        }
        if (mode == 2) {
            EmitCode(vector, font, u'#', u'#');
            pos += 1;
            continue;
        }
        if (mode == 0 || mode == 3) {
            pos += 2;
            continue;
        }
        zk_uint32 after = pos + 2;
        zk_uint32 value = 0;
        if (letter == u'm') {
            if (!ParseValue(text, after, end, value)) {
                EmitCode(vector, font, u'#', u'#');
                pos += 1;
                continue;
            }
            Glyph g;
            if (LookUp(font, value, prev, g)) {
                if (g.fontId == m_state.fontId && Wrapping() && !phase &&
                    m_state.penX + AdvanceOf(g.metrics) > m_settings->areaRight)
                    NewLine(m_settings->lineSpacing);
                EmitGlyph(vector, g);
                prev = g.code;
            }
            pos = after;
            continue;
        }
        zk_uint32 flag = 0;
        switch (letter) {
            case u'i': flag = kFlagItalic; break;
            case u'b': flag = kFlagBold; break;
            case u'c': flag = kFlagColour; break;
            case u'a': flag = kFlagAlpha; break;
            default: flag = kFlagFont; break;
        }
        if (m_tagFlags & flag) {
            m_tagFlags &= ~flag;
            if (flag == kFlagItalic) m_state.options &= ~ZKTextSettings::kOptionItalic;
            else if (flag == kFlagBold) m_state.options &= ~ZKTextSettings::kOptionBold;
            else if (flag == kFlagFont) PopFont();
            else PopColour();
            pos = after;
            continue;
        }
        const bool hasValue = (flag & (kFlagColour | kFlagAlpha | kFlagFont)) && ParseValue(text, after, end, value);
        if (m_depth >= kMaxNesting) {
            // Nesting without end would end the stack; deep tags end the layout instead.
            pos = end;
            return;
        }
        m_tagFlags |= flag;
        switch (flag) {
            case kFlagItalic: m_state.options |= ZKTextSettings::kOptionItalic; break;
            case kFlagBold: m_state.options |= ZKTextSettings::kOptionBold; break;
            case kFlagColour:
                PushColour();
                if (hasValue) m_state.colour = value;
                break;
            case kFlagAlpha:
                PushColour();
                if (hasValue) m_state.colour = (m_state.colour & 0x00FFFFFFu) | ((value & 0xFFu) << 24);
                break;
            default:
                PushFont();
                if (hasValue) m_state.fontId = static_cast<zk_int32>(value);
                break;
        }
        pos = after;
        ++m_depth;
        LayoutRun(vector, text, pos, end, font);
        --m_depth;
        return;
    }
    if (pos >= end && Wrapping() && text[pos] != 0) WrapAfterRun(text, pos, end, font, prev);
}

}  // namespace ZKGR
