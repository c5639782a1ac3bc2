// Lays UTF-16 text out into glyph vectors and measures it, under one settings block. Cost is
// linear in the text (lines are measured once, then laid out); Measure builds no vector unless
// the strict measuring is switched off.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"
#include "ClassLibrary/Graphics/Font/ZKTextSettings.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

struct ZKTextProcessContext {
    zk_float32 penX = 0.0f, penY = 0.0f;
    zk_uint32 colour = 0;
    zk_int32 fontId = 0;
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    zk_float32 offsetX = 0.0f, offsetY = 0.0f;
    zk_float32 size = 0.0f;
    zk_float32 letterSpacing = 0.0f;
    zk_int32 alignH = 0, alignV = 0;
    zk_uint32 options = 0;
    zk_float32 lineStartX = 0.0f;
};

struct ZKTextRect {
    zk_float32 left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The process-wide compatibility switches, read from the system properties once, by the first
// processor constructed.
struct ZKTextCompatibility {
    bool disabledOffset = false;
    bool disabledAlignNone = false;
    bool disabledStrictMeasure = false;
};

class ZKTextProcessor {
public:
    ZKTextProcessor(ZKFontTable* fontTable, ZKTextSettings* settings, ZKKR::ZKAllocator* allocator);
    virtual ~ZKTextProcessor();

    // A new vector (count 0) with the text laid out, or null when it cannot be allocated.
    ZKGlyphVector* CreateGlyphVector(const zk_wchar* text);
    void Measure(ZKTextRect& rect, const zk_wchar* text, bool advance);
    void SetReplacementCode(zk_uint16 code) { m_replacementCode = code; }
    zk_uint16 GetReplacementCode() const { return m_replacementCode; }

    static const ZKTextCompatibility& GetCompatibility();
    // Tests only: the next processor constructed reads the switches again.
    static void ResetCompatibilityForTest();

protected:
    enum class LineEnd { EndOfText, LineBreak };
    struct Glyph {
        ZKGlyphMetrics metrics;
        zk_uint32 code = 0;
        zk_int32 fontId = 0;
    };

    // One code from text at pos (a surrogate pair taken whole); answers the position after it.
    static zk_uint32 Decode(const zk_wchar* text, zk_uint32 pos, zk_uint32 end, zk_uint32& code);
    static zk_uint32 Length(const zk_wchar* text);

    void LoadState(bool annotation, zk_uint32 mask);
    ZKFontData* FindFont(zk_int32 id) const;
    bool LookUp(ZKFontData* font, zk_uint32 code, zk_uint32 second, Glyph& out) const;
    zk_float32 AdvanceOf(const ZKGlyphMetrics& m) const;
    // Measures code as the next glyph of a line of width (prev: the character before it). False,
    // nothing taken, when wrapping is on, mayBreak and it does not fit in available; else adds
    // its advance and the letter spacing to width and makes it prev.
    bool FitGlyphInLine(ZKFontData* font, zk_uint32 code, zk_uint32& prev, zk_float32& width, zk_float32 available,
                        bool mayBreak) const;
    void EmitGlyph(ZKGlyphVector* vector, const Glyph& glyph);
    void NewLine(zk_float32 advance);
    zk_float32 LineAdvance() const;
    zk_float32 TextHeight() const;
    // The "none" alignment, 3, or 0 while the compatibility switch turns it off.
    zk_int32 AlignNone() const;
    // align, with "none" read as left or top while the compatibility switch turns it off.
    zk_int32 EffectiveAlign(zk_int32 align) const;
    bool Wrapping() const { return (m_state.options & ZKTextSettings::kOptionWrap) != 0; }

    // Measures one line from pos; pos ends after the line (after its line feed, or on the
    // character that wraps, or on the terminating 0).
    virtual LineEnd MeasureLine(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_float32& width,
                                zk_uint32& count);
    // Lays out from pos up to end (or the terminating 0); metricsFont stands in when the current
    // font id is not in the table (null: the run produces nothing).
    virtual void LayoutRun(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                           ZKFontData* metricsFont);
    // The glyph vector's layout.
    void LayoutWhole(ZKGlyphVector* vector, const zk_wchar* text);
    // Measure's layout when measuring is not strict and the pen does not advance.
    virtual void LayoutForMeasure(ZKGlyphVector* vector, const zk_wchar* text) { LayoutWhole(vector, text); }
    void LayoutLines(ZKGlyphVector* vector, const zk_wchar* text, ZKTextRect* rect, bool emit, bool advance);
    void VerticalPlacement(const zk_wchar* text);
    void WrapAfterRun(const zk_wchar* text, zk_uint32 pos, ZKFontData* font, zk_uint32 prev);

    ZKTextProcessContext m_state;
    ZKFontTable* m_fontTable;
    ZKTextSettings* m_settings;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint16 m_replacementCode = 0;
    zk_float32 m_offsetFactor = 1.0f;
};

}  // namespace ZKGR
