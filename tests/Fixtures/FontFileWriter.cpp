/*
 * Serialises font descriptions into little-endian bytes by appending fields strictly in file
 * order. Both writers share a 16-byte start, add 16 bytes of their own so that the first table
 * lands at 0x20, and patch the total size in once everything is appended. Offsets are computed
 * from record sizes before the records exist, so a change to any record's fields must be matched
 * in that arithmetic.
 */
#include "Fixtures/FontFileWriter.h"

#include <cstring>

namespace ZKTest {

namespace FontFileWriterDetail {
inline void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}
// Leaves out exactly 16 bytes long: ten are written and resize adds six zeros. It expects an empty
// vector, because the size patch later goes to fixed offset 4.
inline void Header(std::vector<uint8_t>& out, uint32_t version, int16_t height) {
    Put32(out, version);
    Put32(out, 0);  // size, patched at the end
    Put16(out, static_cast<uint16_t>(height));
    out.resize(0x10, 0);
}
}  // namespace FontFileWriterDetail

// Uses at(), so an offset past the end throws std::out_of_range instead of growing the file.
void PatchU32(std::vector<uint8_t>& file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> WriteCcm(const CcmFont& font) {
    using namespace FontFileWriterDetail;
    std::vector<uint8_t> out;
    Header(out, font.version, font.height);
    const uint32_t rangeOffset = 0x20;
    // A range takes 12 bytes, so two ranges put the glyphs at 0x20 + 24 = 0x38.
    const uint32_t glyphOffset = rangeOffset + static_cast<uint32_t>(font.ranges.size()) * 12;
    Put16(out, static_cast<uint16_t>(font.ranges.size()));
    Put16(out, 0);
    Put32(out, rangeOffset);
    Put32(out, glyphOffset);
    out.push_back(font.codeKind);
    out.push_back(font.byte1D);
    out.push_back(font.pageCount);
    out.push_back(0);
    for (const CcmRange& range : font.ranges) {
        Put32(out, static_cast<uint32_t>(range.first));
        Put32(out, static_cast<uint32_t>(range.last));
        Put32(out, static_cast<uint32_t>(range.glyphIndex));
    }
    for (const CcmGlyph& glyph : font.glyphs) {
        PutF32(out, glyph.left);
        PutF32(out, glyph.top);
        PutF32(out, glyph.right);
        PutF32(out, glyph.bottom);
        Put16(out, static_cast<uint16_t>(glyph.bearing));
        Put16(out, static_cast<uint16_t>(glyph.width));
        Put16(out, static_cast<uint16_t>(glyph.advance));
        Put16(out, static_cast<uint16_t>(glyph.page));
    }
    // Has to come after the last append, since it records the final length.
    PatchU32(out, 4, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> WriteCcm2(const Ccm2Font& font) {
    using namespace FontFileWriterDetail;
    std::vector<uint8_t> out;
    Header(out, font.version, font.height);
    const auto count = static_cast<uint32_t>(font.glyphs.size());
    Put32(out, count);
    Put32(out, 0);
    // An empty font gets table offset 0 rather than an offset to the end of the header.
    Put32(out, count != 0 ? 0x20 : 0);
    out.push_back(font.codeKind);
    out.push_back(font.byte1D);
    Put16(out, font.pageCount);
    // Rectangles follow the table, then every glyph's kerning pairs.
    uint32_t next = 0x20 + count * 24;
    std::vector<uint32_t> rectOffsets;
    for (const Ccm2Glyph& glyph : font.glyphs) {
        // Offsets are laid out in a first pass because the table precedes the data it points to.
        // With two glyphs that both have rectangles, the table ends at 32 + 48 = 80, so the
        // rectangles are at 80 and 88 and the first kerning pair is at 96.
        rectOffsets.push_back(glyph.hasRect ? next : 0);
        if (glyph.hasRect) next += 8;
    }
    std::vector<uint32_t> pairOffsets;
    for (const Ccm2Glyph& glyph : font.glyphs) {
        pairOffsets.push_back(glyph.kerning.empty() ? 0 : next);
        next += static_cast<uint32_t>(glyph.kerning.size()) * 8;
    }
    // Each record must come to 24 bytes, the size assumed when next was set.
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const Ccm2Glyph& glyph = font.glyphs[i];
        Put32(out, glyph.code);
        Put32(out, rectOffsets[i]);
        Put16(out, glyph.page);
        Put16(out, static_cast<uint16_t>(glyph.bearing));
        Put16(out, static_cast<uint16_t>(glyph.width));
        Put16(out, static_cast<uint16_t>(glyph.advance));
        Put32(out, static_cast<uint32_t>(glyph.kerning.size()));
        Put32(out, pairOffsets[i]);
    }
    for (const Ccm2Glyph& glyph : font.glyphs) {
        // Skips the same glyphs that got offset 0 above; otherwise every later rectangle and pair
        // would sit 8 bytes away from its recorded offset.
        if (!glyph.hasRect) continue;
        Put16(out, static_cast<uint16_t>(glyph.left));
        Put16(out, static_cast<uint16_t>(glyph.top));
        Put16(out, static_cast<uint16_t>(glyph.right));
        Put16(out, static_cast<uint16_t>(glyph.bottom));
    }
    for (const Ccm2Glyph& glyph : font.glyphs) {
        for (const auto& [code, adjustment] : glyph.kerning) {
            Put32(out, code);
            Put32(out, static_cast<uint32_t>(adjustment));
        }
    }
    PatchU32(out, 4, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace ZKTest
