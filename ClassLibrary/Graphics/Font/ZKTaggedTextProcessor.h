// The text processor with inline tags ("#c[FF0000]red#c", "#i", "#b", "#a", "#f", "#m", "#r").
// An opening tag starts a new run in place (its font looked up again), so any number of tags lays
// out; rubies nest measuring and layout runs up to kMaxNesting, deeper ones end the run there. The
// colour and font stacks carry over between texts but keep at most kMaxStackDepth entries.
#pragma once

#include <deque>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/Font/ZKTextProcessor.h"
#include <string>

namespace ZKGR {

// The part of the state a tag saves and restores.
struct ZKTaggedContext {
    zk_uint32 colour = 0;
    zk_float32 penX = 0.0f, penY = 0.0f;
    zk_float32 scaleX = 0.0f, scaleY = 0.0f;
    zk_float32 letterSpacing = 0.0f;
    zk_int32 alignH = 0, alignV = 0;
    zk_int32 fontId = 0;
    zk_uint32 options = 0;
    zk_uint32 tagFlags = 0;
};

class ZKTaggedTextProcessor : public ZKTextProcessor {
public:
    static constexpr zk_uint32 kMaxNesting = 32;
    static constexpr zk_uint32 kMaxStackDepth = 64;

    static constexpr zk_uint32 kFlagItalic = 0x01;
    static constexpr zk_uint32 kFlagBold = 0x02;
    static constexpr zk_uint32 kFlagColour = 0x04;
    static constexpr zk_uint32 kFlagAlpha = 0x08;
    static constexpr zk_uint32 kFlagFont = 0x10;
    static constexpr zk_uint32 kFlagAnnotation = 0x20;
    static constexpr zk_uint32 kFlagBase = 0x40;

    ZKTaggedTextProcessor(ZKFontTable* fontTable, ZKTextSettings* settings, ZKKR::ZKAllocator* allocator);
    ~ZKTaggedTextProcessor() override;

    ZKGlyphVector* CreateGlyphVector(const zk_wchar* text);
    zk_uint32 GetTagFlags() const { return m_tagFlags; }
    zk_uint32 GetColourStackDepth() const { return static_cast<zk_uint32>(m_colourStack.size()); }

    // Text from outside (other players' names and messages) made safe to lay out: every '#'
    // doubled, so it draws as itself and opens no tag.
    static std::u16string EscapeTags(const zk_wchar* text);

protected:
    LineEnd MeasureLine(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_float32& width,
                        zk_uint32& count) override;
    void LayoutRun(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end,
                   ZKFontData* metricsFont) override;
    // One run from the loaded pen: no vertical placement, no per-line alignment.
    void LayoutForMeasure(ZKGlyphVector* vector, const zk_wchar* text) override;

private:
    // Measures from pos up to end (see MeasureRun in the layout rules); pos ends where it stopped.
    zk_float32 MeasureRun(const zk_wchar* text, zk_uint32& pos, zk_uint32 end);
    // The width of the tag at pos (on its '#', which ReadHash reads as a tag) as measuring sees
    // it, with the pen already moved by the width so far; pos moves past what the tag consumed.
    bool MeasureTag(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_uint32& prev, zk_float32& width);
    // MeasureTag in a saved context (the tag changes nothing after it), the pen moved by width,
    // the width measured so far; adds the tag's width to width and answers it.
    zk_float32 MeasureTagAside(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_uint32& prev,
                               zk_float32& width);
    // Lays out the ruby at pos (after "#r"); false when it is not one (nothing consumed).
    bool LayoutRuby(ZKGlyphVector* vector, const zk_wchar* text, zk_uint32& pos, zk_uint32 end);
    // The room a ruby takes under the ruby tag's mode, from its annotation's and base's widths.
    zk_float32 RubyWidth(zk_float32 annotation, zk_float32 base) const;
    struct HashReading {
        bool tag;
        zk_uint32 consumed;  // for a '#' glyph: the units it takes (with a dropped letter or '#')
    };
    HashReading ReadHash(const zk_wchar* text, zk_uint32 pos, zk_uint32 end) const;
    void PushContext();
    void RestoreContext(zk_uint32 mask);
    bool PhaseOpen() const { return (m_tagFlags & (kFlagAnnotation | kFlagBase)) != 0; }
    zk_uint32 TagMode(zk_wchar letter) const;
    // The open-tag flag of a toggling tag's letter (i, b, c, a; any other is the font tag).
    static zk_uint32 TagFlag(zk_wchar letter);
    // The bracketed value at pos (on '['), pos moved past it; false when there is no '['.
    static bool ParseValue(const zk_wchar* text, zk_uint32& pos, zk_uint32 end, zk_uint32& value);
    void PushColour();
    void PopColour();
    void PushFont();
    void PopFont();
    void EmitCode(ZKGlyphVector* vector, ZKFontData* font, zk_uint32 code, zk_uint32 second);

    zk_uint32 m_tagFlags = 0;
    zk_uint32 m_depth = 0;
    zk_uint32 m_measureDepth = 0;
    std::deque<ZKTaggedContext> m_contextStack;
    std::deque<zk_uint32> m_colourStack;
    std::deque<zk_uint32> m_fontStack;
};

}  // namespace ZKGR
