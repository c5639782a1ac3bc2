// Writers of CCM and CCM2 font files for tests, fuzz corpora and the sample data set. They write
// what they are given, including values a loader must refuse (any version, byte 0x1D, inverted
// ranges, offsets past the end through the patch helpers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZKTest {

struct CcmRange {
    int32_t first;
    int32_t last;  // inclusive
    int32_t glyphIndex;
};

struct CcmGlyph {
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    int16_t bearing = 0;
    int16_t width = 10;
    int16_t advance = 10;
    int16_t page = 0;
};

struct CcmFont {
    uint32_t version = 0x10000;
    int16_t height = 16;
    uint8_t codeKind = 0;  // byte 0x1C
    uint8_t byte1D = 0;
    uint8_t pageCount = 1;
    std::vector<CcmRange> ranges;
    std::vector<CcmGlyph> glyphs;
};

// Header, then the range table at 0x20, then the glyph table.
std::vector<uint8_t> WriteCcm(const CcmFont& font);

struct Ccm2Glyph {
    uint32_t code = 0;
    bool hasRect = true;
    int16_t left = 0, top = 0, right = 8, bottom = 8;  // texels
    uint16_t page = 0;
    int16_t bearing = 0;
    int16_t width = 10;
    int16_t advance = 10;
    std::vector<std::pair<uint32_t, int32_t>> kerning;  // (following code, adjustment)
};

struct Ccm2Font {
    uint32_t version = 0x20000;
    int16_t height = 16;
    uint8_t codeKind = 0;  // byte 0x1C
    uint8_t byte1D = 0;
    uint16_t pageCount = 1;
    std::vector<Ccm2Glyph> glyphs;  // written in the order given (the format wants ascending codes)
};

// Header, the glyph table at 0x20, then the rectangles, then the kerning pairs.
std::vector<uint8_t> WriteCcm2(const Ccm2Font& font);

// Overwrites 4 little-endian bytes at offset (grows nothing: the offset must lie in the file).
void PatchU32(std::vector<uint8_t>& file, std::size_t offset, uint32_t value);

}  // namespace ZKTest
