/*
 * Lays out and measures text with inline tags, written as '#' and a letter, that switch italic,
 * bold, colour, alpha or font, place a character by its code, or set a ruby (an annotation above a
 * base text). LayoutRun walks the text, emits glyphs and changes the current state as tags open
 * and close. MeasureLine and MeasureRun walk the same text without emitting and put the state back
 * after a tag, using saved contexts. Both sides must agree on how many characters a tag takes, or
 * the measured widths no longer match what is drawn.
 */
#include "ClassLibrary/Graphics/Font/ZKTaggedTextProcessor.h"

namespace ZKGR {

ZKTaggedTextProcessor::ZKTaggedTextProcessor(ZKFontTable* fontTable, ZKTextSettings* settings,
                                             ZKKR::ZKAllocator* allocator)
    : ZKTextProcessor(fontTable, settings, allocator) {}

ZKTaggedTextProcessor::~ZKTaggedTextProcessor() = default;

// Drops nesting and contexts left over from an earlier text. The colour and font stacks are not
// cleared here, which is why their depth is capped.
ZKGlyphVector* ZKTaggedTextProcessor::CreateGlyphVector(const zk_wchar* text) {
    m_depth = 0;
    m_contextStack.clear();
    return ZKTextProcessor::CreateGlyphVector(text);
}

// Passes no metrics font, so when the current font cannot be found nothing is laid out.
void ZKTaggedTextProcessor::LayoutForMeasure(ZKGlyphVector* vector, const zk_wchar* text) {
    m_depth = 0;
    m_contextStack.clear();
    zk_uint32 pos = 0;
    LayoutRun(vector, text, pos, Length(text), nullptr);
}

// Doubles each '#', so that \"#b\" becomes \"##b\" and is drawn as the plain text \"#b\". Null
// gives an empty string.
std::u16string ZKTaggedTextProcessor::EscapeTags(const zk_wchar* text) {
    std::u16string out;
    if (text == nullptr) return out;
    for (; *text != 0; ++text) {
        out.push_back(*text);
        if (*text == u'#') out.push_back(u'#');
    }
    return out;
}

// Reads the two bits of a letter's mode: 1 obeys the tag, 2 shows it as text, 0 and 3 drop it,
// except that a ruby still has its parts laid out. With tagModes 0x24, i is 0 (dropped), b is 1
// (obeyed) and r is 2 (text). A letter that is no tag gives 0xFFFFFFFF, so test for that before
// using the mode.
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
    const zk_uint32 mode = (m_settings->tagModes >> shift) & 3u;
    if (letter != u'm') return mode;
    // Whether a mark shows as text is the font tag's mode; its own bits choose the rest.
    if (((m_settings->tagModes >> 10) & 3u) == 2) return 2;
    return mode == 2 ? 1 : mode;
}

// Every letter not listed counts as the font tag, so callers must have dealt with r, m and unknown
// letters first.
zk_uint32 ZKTaggedTextProcessor::TagFlag(zk_wchar letter) {
    switch (letter) {
        case u'i': return kFlagItalic;
        case u'b': return kFlagBold;
        case u'c': return kFlagColour;
        case u'a': return kFlagAlpha;
        default: return kFlagFont;
    }
}

// Reads a bracketed hex value and moves pos past it; without a '[' it returns false and pos stays.
// A missing ']' is no failure: the value then runs to the end.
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
        // A character that is no hex digit counts as 0, so [1G2] reads as hex 102. Beyond eight
        // digits the oldest are shifted out.
        value = value * 16 + d;
        ++digits;
        ++pos;
    }
    // Up to six digits are a colour without alpha and become opaque: [FF0000] gives 0xFFFF0000,
    // while [80FF0000] stays as written.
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

// Saves the style, pen and tag flags for one RestoreContext. The colour and font stacks and
// lineStartX are not saved, so changes to them outlast the restore.
void ZKTaggedTextProcessor::PushContext() {
    ZKTaggedContext c;
    c.colour = m_state.colour;
    c.penX = m_state.penX;
    c.penY = m_state.penY;
    c.scaleX = m_state.scaleX;
    c.scaleY = m_state.scaleY;
    c.letterSpacing = m_state.letterSpacing;
    c.alignH = m_state.alignH;
    c.alignV = m_state.alignV;
    c.fontId = m_state.fontId;
    c.options = m_state.options;
    c.tagFlags = m_tagFlags;
    m_contextStack.push_back(c);
}

// The mask chooses which fields return, but the context is popped whatever the mask, so each
// PushContext needs exactly one call. The pop comes last because c refers to the popped element.
void ZKTaggedTextProcessor::RestoreContext(zk_uint32 mask) {
    if (m_contextStack.empty()) return;
    const ZKTaggedContext& c = m_contextStack.back();
    if (mask & 0x01) m_state.options = c.options;
    if (mask & 0x02) m_tagFlags = c.tagFlags;
    if (mask & 0x04) {
        m_state.penX = c.penX;
        m_state.penY = c.penY;
    }
    if (mask & 0x08) {
        m_state.scaleX = c.scaleX;
        m_state.scaleY = c.scaleY;
    }
    if (mask & 0x10) m_state.colour = c.colour;
    if (mask & 0x20) m_state.letterSpacing = c.letterSpacing;
    if (mask & 0x40) {
        m_state.alignH = c.alignH;
        m_state.alignV = c.alignV;
    }
    if (mask & 0x80) m_state.fontId = c.fontId;
    m_contextStack.pop_back();
}


// Measures one tag that ReadHash accepted, with pos on its '#', and moves pos past it. It changes
// flags freely, since MeasureTagAside restores them.
bool ZKTaggedTextProcessor::MeasureTag(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_uint32& prev,
                                       zk_float32& width) {
    width = 0.0f;
    const zk_wchar letter = text[pos + 1];
    const zk_uint32 mode = TagMode(letter);
    zk_uint32 after = pos + 2;
    if (letter == u'r') {
        // Inside a ruby part another #r closes the part and takes no room.
        if (PhaseOpen()) {
            m_tagFlags &= ~(kFlagAnnotation | kFlagBase);
            pos = after;
            return true;
        }
        zk_uint32 close = after;
        if (close < end && text[close] == u'[') {
            while (close < end && text[close] != 0 && text[close] != u']') ++close;
        }
        // Rubies measured inside rubies nest one measuring run each; past the cap they count as
        // bare tags.
        if (after >= end || text[after] != u'[' || close >= end || text[close] != u']' || close + 1 >= end ||
            text[close + 1] == 0 || m_measureDepth >= kMaxNesting) {
            // Only \"#r\" is skipped here, so the bracket after it is measured as ordinary text,
            // just as LayoutRun draws it when LayoutRuby refuses.
            pos = after;
            return true;
        }
        ++m_measureDepth;
        zk_uint32 p = after + 1;
        const zk_float32 annotation = MeasureRun(text, p, close);
        p = close + 1;
        const zk_float32 base = MeasureRun(text, p, end);
        --m_measureDepth;
        width = RubyWidth(annotation, base);
        pos = p;
        return true;
    }
    // A dropped tag loses only '#' and its letter; a bracketed value after it counts as text, as
    // in LayoutRun.
    if (mode == 0 || mode == 3) {
        pos = after;
        return true;
    }
    if (letter == u'm') {
        zk_uint32 code = 0;
        if (!ParseValue(text, after, end, code)) return false;
        Glyph g;
        const zk_float32 a = LookUp(FindFont(m_state.fontId), code, prev, g) ? AdvanceOf(g.metrics) : 0.0f;
        // A mark that would cross the right edge gets no width on this line, because LayoutRun
        // starts a new line for it by itself.
        if (!(Wrapping() && !PhaseOpen() && m_state.penX + a > m_settings->areaRight)) {
            width = a + m_state.letterSpacing;
            prev = code;
        }
        pos = after;
        return true;
    }
    const zk_uint32 flag = TagFlag(letter);
    // Only an opening tag reads a value. The value is skipped, not applied, so the text after it
    // is still measured in the old style.
    if (!(m_tagFlags & flag) && (flag & (kFlagColour | kFlagAlpha | kFlagFont))) {
        zk_uint32 value = 0;
        ParseValue(text, after, end, value);
    }
    m_tagFlags ^= flag;
    pos = after;
    return true;
}

// Moves the pen by the width so far, so that the fit tests inside the tag see the real position,
// then restores the whole context. Only pos, prev and width carry the result out.
zk_float32 ZKTaggedTextProcessor::MeasureTagAside(const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                                  zk_uint32& prev, zk_float32& width) {
    PushContext();
    m_state.penX += width;
    zk_float32 tagWidth = 0.0f;
    MeasureTag(text, pos, end, prev, tagWidth);
    RestoreContext(0xFFFFFFFFu);
    width += tagWidth;
    return tagWidth;
}

// Measures from pos up to a line break, the end or the first glyph that no longer fits. It leaves
// pos on that glyph but past a line break. The font is looked up once, so font tags on the way do
// not change the widths.
zk_float32 ZKTaggedTextProcessor::MeasureRun(const zk_wchar* text, zk_uint32& pos, zk_uint32 end) {
    PushContext();
    ZKFontData* font = FindFont(m_state.fontId);
    zk_float32 width = 0.0f;
    zk_uint32 prev = 0;
    while (pos < end && text[pos] != 0) {
        const zk_wchar unit = text[pos];
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10) {
            ++pos;
            if (!PhaseOpen()) break;
            continue;
        }
        zk_uint32 code = unit;
        zk_uint32 next = pos + 1;
        if (unit == u'#') {
            const auto reading = ReadHash(text, pos, end);
            if (reading.tag) {
                MeasureTagAside(text, pos, end, prev, width);
                continue;
            }
            next = pos + reading.consumed;
        } else {
            next = Decode(text, pos, end, code);
        }
        Glyph g;
        const zk_float32 a = LookUp(font, code, prev, g) ? AdvanceOf(g.metrics) : 0.0f;
        // With the pen at 10, 80 already measured and the right edge at 100, a glyph of 12 reaches
        // 102 and ends the run.
        if (Wrapping() && !PhaseOpen() && m_state.penX + width + a > m_settings->areaRight) break;
        width += a + m_state.letterSpacing;
        prev = code;
        pos = next;
    }
    RestoreContext(0xFFFFFFFFu);
    return width;
}

// Returns why the line ended and leaves pos where the next one starts: past a line feed, or on the
// glyph that did not fit.
ZKTextProcessor::LineEnd ZKTaggedTextProcessor::MeasureLine(const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                                            zk_float32& width, zk_uint32& count) {
    const zk_float32 available = m_settings->areaRight - m_settings->areaLeft;
    ZKFontData* font = FindFont(m_state.fontId);
    width = 0.0f;
    // count tells the layout the line has something to lay out: any tag does, since one on a line
    // of its own still opens or closes (and a ruby of no width still draws). Only what takes room
    // lets a wrap break before the next glyph.
    count = 0;
    zk_uint32 placed = 0;
    zk_uint32 prev = 0;
    while (pos < end) {
        const zk_wchar unit = text[pos];
        if (unit == 0) return LineEnd::EndOfText;
        if (unit == 13) {
            ++pos;
            continue;
        }
        if (unit == 10 && !PhaseOpen()) {
            ++pos;
            return LineEnd::LineBreak;
        }
        zk_uint32 code = unit;
        zk_uint32 next = pos + 1;
        if (unit == u'#') {
            const auto reading = ReadHash(text, pos, end);
            if (reading.tag) {
                // Tags change nothing for the rest of the line: it is measured in the style
                // current at its start.
                const zk_float32 tagWidth = MeasureTagAside(text, pos, end, prev, width);
                ++count;
                if (tagWidth > 0.0f) ++placed;
                continue;
            }
            next = pos + reading.consumed;
        } else {
            next = Decode(text, pos, end, code);
        }
        // The last argument stays false until something has taken room. Otherwise a glyph wider
        // than the whole line would end it with pos unmoved, and the next line would start at the
        // same place for ever.
        if (!FitGlyphInLine(font, code, prev, width, available, !PhaseOpen() && placed > 0)) {
            return LineEnd::LineBreak;
        }
        ++count;
        ++placed;
        pos = next;
    }
    return LineEnd::EndOfText;
}

// Decides whether '#' starts a tag or is text, and how many units the text form takes. \"##\"
// takes 2, a '#' at the end takes 1, and \"#x\" takes 2 with the x dropped; all three measure as a
// single '#'.
ZKTaggedTextProcessor::HashReading ZKTaggedTextProcessor::ReadHash(const zk_wchar* text, zk_uint32 pos,
                                                                   zk_uint32 end) const {
    const zk_wchar letter = pos + 1 < end ? text[pos + 1] : 0;
    if (letter == 0) return {false, 1};
    if (letter == u'#') return {false, 2};
    const zk_uint32 mode = TagMode(letter);
    if (mode == 0xFFFFFFFFu) return {false, 2};  // not a tag: the letter is dropped
    if (mode == 2) return {false, 1};            // shown as text
    // A mark without a value is no tag: '#' shows and the m is read next as a normal letter.
    if (letter == u'm' && mode == 1 && (pos + 2 >= end || text[pos + 2] != u'[')) return {false, 1};
    return {true, 0};
}

// For an annotation of 50 over a base of 30, mode 1 gives 50, mode 0 gives 30 and mode 3 gives 0.
zk_float32 ZKTaggedTextProcessor::RubyWidth(zk_float32 annotation, zk_float32 base) const {
    const zk_uint32 mode = TagMode(u'r');
    if (mode == 1) return annotation > base ? annotation : base;
    return mode == 0 ? base : 0.0f;
}

// Expects pos just after \"#r\". Measures both parts, moves the ruby to a new line as a whole if
// needed, then lays out the raised annotation and the base. In \"#r[ab]cd#r\" the annotation is
// units 3 to 4 and the base 6 to 9, closing tag included. False leaves pos alone, and the caller
// goes on with the bracket as text.
bool ZKTaggedTextProcessor::LayoutRuby(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end) {
    if (pos >= end || text[pos] != u'[') return false;
    zk_uint32 close = pos + 1;
    while (close < end && text[close] != 0 && text[close] != u']') ++close;
    if (close >= end || text[close] != u']' || close + 1 >= end || text[close + 1] == 0) return false;
    const zk_uint32 annotationStart = pos + 1;
    const zk_uint32 baseStart = close + 1;
    // The base runs up to and including the next #r ("##" is an escaped '#', not a tag).
    zk_uint32 baseEnd = baseStart;
    while (baseEnd < end && text[baseEnd] != 0) {
        if (text[baseEnd] == u'#' && baseEnd + 1 < end) {
            if (text[baseEnd + 1] == u'#') {
                baseEnd += 2;
                continue;
            }
            if (text[baseEnd + 1] == u'r') {
                baseEnd += 2;
                break;
            }
        }
        ++baseEnd;
    }

    const zk_uint32 kAllButPenAndOptions = 0xFFFFFFFFu & ~0x101u;
    // Both parts are measured in contexts of their own, so that neither style nor flags leak into
    // the wrap test below or into the other part.
    PushContext();
    LoadState(true, kAllButPenAndOptions);
    m_tagFlags |= kFlagAnnotation;
    zk_uint32 p = annotationStart;
    const zk_float32 annotationWidth = MeasureRun(text, p, close);
    RestoreContext(0xFFFFFFFFu);
    PushContext();
    LoadState(false, kAllButPenAndOptions);
    m_tagFlags |= kFlagBase;
    p = baseStart;
    const zk_float32 baseWidth = MeasureRun(text, p, baseEnd);
    RestoreContext(0xFFFFFFFFu);

    const zk_float32 rubyWidth = RubyWidth(annotationWidth, baseWidth);
    // A ruby is never split. With the pen at 90, a width of 20 and the right edge at 100 it moves
    // down, but not when it already starts at the left edge, where a new line would gain nothing.
    if (Wrapping() && m_state.penX + rubyWidth > m_settings->areaRight && m_state.penX != m_settings->areaLeft)
        NewLine(m_settings->lineSpacing);

    // The annotation sits one scaled text size above the base: size 20 with scaleY 1.5 lifts it by
    // 30.
    const zk_float32 lift = m_settings->size * m_settings->scaleY;
    PushContext();
    LoadState(true, kAllButPenAndOptions);
    // Shares out the free room when the base is wider. For a ruby of 50 and an annotation of 30,
    // alignH 1 shifts by 10 and 2 by 20, while 0 and 3 keep the left edge.
    if (m_state.alignH != 0 && m_state.alignH != 3)
        m_state.penX += (rubyWidth - annotationWidth) * (m_state.alignH == 1 ? 0.5f : 1.0f);
    m_state.penY -= lift;
    m_tagFlags |= kFlagAnnotation;
    p = annotationStart;
    // The depth caps rubies within rubies. It also turns off the clamp at the start of LayoutRun,
    // which could otherwise push the raised annotation back below the top of the area.
    ++m_depth;
    LayoutRun(vector, text, p, close, nullptr);
    --m_depth;
    // The pen returns too, so the base starts where the annotation did.
    RestoreContext(0xFFFFFFFFu);

    PushContext();
    LoadState(false, kAllButPenAndOptions);
    if (m_state.alignH != 0 && m_state.alignH != 3)
        m_state.penX += (rubyWidth - baseWidth) * (m_state.alignH == 1 ? 0.5f : 1.0f);
    m_tagFlags |= kFlagBase;
    p = baseStart;
    ++m_depth;
    LayoutRun(vector, text, p, baseEnd, nullptr);
    --m_depth;
    // Everything but the pen is restored, so the following text continues from the end of the
    // base.
    RestoreContext(0xFFFFFFFFu & ~0x04u);
    pos = baseEnd;
    return true;
}

void ZKTaggedTextProcessor::LayoutRun(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                                      ZKFontData* metricsFont) {
    ZKFontData* font = FindFont(m_state.fontId);
    if (font == nullptr) font = metricsFont;
    if (font == nullptr) return;
    // Only the outermost run pulls the pen back into the area. Without kFlagPenAtTop the pen lies
    // one line advance below the top: with top 0 and an advance of 24, a penY of 10 becomes 24.
    if (GetCompatibility().disabledAlignNone && m_depth == 0) {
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
            // Inside a ruby part a line feed is swallowed, since the ruby stays on one line.
            if (!PhaseOpen()) NewLine(LineAdvance());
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
        const zk_uint32 mode = TagMode(letter);
        // Must come before the next test: TagMode also reports 0 as no tag, and skipping two units
        // there would step over the terminator.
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
        // Handled before the dropped modes, because a ruby in mode 0 or 3 still lays out its two
        // parts.
        if (letter == u'r' && mode != 2) {
            pos += 2;
            if (PhaseOpen()) {
                m_tagFlags &= ~(kFlagAnnotation | kFlagBase);
                continue;
            }
            // Past the cap the rest of this run is discarded, which bounds the recursion through
            // LayoutRuby.
            if (m_depth >= kMaxNesting) {
                pos = end;
                return;
            }
            LayoutRuby(vector, text, pos, end);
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
                // The new line is started only for a glyph found in the current font, not for one
                // that another font supplied.
                if (g.fontId == m_state.fontId && Wrapping() && !PhaseOpen() &&
                    m_state.penX + AdvanceOf(g.metrics) > m_settings->areaRight)
                    NewLine(m_settings->lineSpacing);
                EmitGlyph(vector, g);
                prev = g.code;
            }
            pos = after;
            continue;
        }
        const zk_uint32 flag = TagFlag(letter);
        // The same letter opens and closes. Colour and alpha share one stack, so closing either
        // brings back the colour saved last, whichever tag saved it.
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
        m_tagFlags |= flag;
        switch (flag) {
            case kFlagItalic: m_state.options |= ZKTextSettings::kOptionItalic; break;
            case kFlagBold: m_state.options |= ZKTextSettings::kOptionBold; break;
            case kFlagColour:
                // Saved even when no value follows, so that the closing tag finds an entry to pop.
                PushColour();
                if (hasValue) m_state.colour = value;
                break;
            case kFlagAlpha:
                PushColour();
                // Replaces only the top byte: #a[80] turns 0xFF112233 into 0x80112233.
                if (hasValue) m_state.colour = (m_state.colour & 0x00FFFFFFu) | ((value & 0xFFu) << 24);
                break;
            default:
                PushFont();
                if (hasValue) m_state.fontId = static_cast<zk_int32>(value);
                break;
        }
        // The rest of the text is a new run: its font looked up again (a missing id keeps the
        // current font's metrics) and no previous character. It continues here rather than in a
        // nested call, so a text of any number of tags takes no more stack than one.
        if (ZKFontData* next = FindFont(m_state.fontId)) font = next;
        prev = 0;
        pos = after;
    }
    // A ruby part ends inside the text, so more may follow on the line; at the end of the whole
    // text this reads the terminator and does nothing. text[end] must therefore be readable.
    if (pos >= end && Wrapping() && text[pos] != 0) WrapAfterRun(text, pos, font, prev);
}

}  // namespace ZKGR
