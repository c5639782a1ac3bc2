// Writes font binders for the font set tests, the font binder fuzz corpus and the sample data
// set: a BND4 binder whose entry 0 is the glyph file (CCM or CCM2) and whose entries 1 to N are
// one-texture packs of the pages, named "<stem>_<page, four digits>.tpf". Writes what it is given,
// including what a loader must refuse (another glyph name, compressed or missing entries).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

struct FontBinderSpec {
    std::string glyphName = "FeFont.ccm";
    Bytes glyphs;                               // the glyph file (see MakeFontGlyphFile)
    zk_uint8 glyphFlags = kBinder4EntryPresent;  // kBinder4EntryCompressed stores it as zlib
    std::vector<Bytes> pages;                   // a pack per entry 1, 2, ...
    zk_uint8 pageFlags = kBinder4EntryPresent;
    std::string pageStem = "FeFont";
};

// The binder, in one block.
Bytes WriteFontBinder(const FontBinderSpec& spec);

// A CCM2 glyph file of pageCount pages, one glyph per page: code 'A' + page on that page.
Bytes MakeFontGlyphFile(zk_uint16 pageCount);

// A one-entry texture pack named name whose 2D A8R8G8B8 texture of width x height texels, one
// level, builds on a device (its image a DDS file).
Bytes MakeFontPagePack(const std::string& name, zk_uint32 width, zk_uint32 height);

// The bytes a width x height A8R8G8B8 page of one level takes on the device.
constexpr zk_uint32 FontPageBytes(zk_uint32 width, zk_uint32 height) { return width * height * 4; }

}  // namespace ZKTest
