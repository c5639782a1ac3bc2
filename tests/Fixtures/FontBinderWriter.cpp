/*
 * Assembles a font binder from parts: the glyph file and page packs are made first as plain bytes,
 * then stored under consecutive entry ids, the glyph file under 0.
 */
#include "Fixtures/FontBinderWriter.h"

#include <cstdio>

#include "Fixtures/DdsWriter.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/TpfWriter.h"

namespace ZKTest {

Bytes WriteFontBinder(const FontBinderSpec& spec) {
    Binder4Writer writer;
    writer.AddEntry(spec.glyphName, spec.glyphs, spec.glyphFlags, 0);
    for (size_t page = 0; page < spec.pages.size(); ++page) {
        char name[64];
        // The number is padded to at least four digits: with the default stem, page 12 is named
        // FeFont_0012.tpf and gets id 13.
        std::snprintf(name, sizeof name, "_%04u.tpf", static_cast<unsigned>(page));
        writer.AddEntry(spec.pageStem + name, spec.pages[page], spec.pageFlags, static_cast<zk_uint32>(page + 1));
    }
    return writer.Build().bytes;
}

Bytes MakeFontGlyphFile(zk_uint16 pageCount) {
    Ccm2Font font;
    font.pageCount = pageCount;
    for (zk_uint16 page = 0; page < pageCount; ++page) {
        Ccm2Glyph glyph;
        // Codes rise with the page, which keeps the glyph table ascending: three pages give 65, 66
        // and 67.
        glyph.code = 'A' + page;
        glyph.page = page;
        font.glyphs.push_back(glyph);
    }
    return WriteCcm2(font);
}

Bytes MakeFontPagePack(const std::string& name, zk_uint32 width, zk_uint32 height) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = kTpfType2D;
    entry.format = 9;  // A8R8G8B8
    DdsSpec dds;
    dds.width = width;
    dds.height = height;
    entry.image = WriteDds(dds);
    return WriteTpf({entry});
}

}  // namespace ZKTest
