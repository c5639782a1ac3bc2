// Writes the seed corpus of the font binder fuzz target: font binders with their glyph entry and
// page packs (one in capitals, fewer pages than the font, compressed pages, the glyph file after
// the first pack), and refused ones (another glyph name, a compressed glyph entry, a cut binder).
// Run it when the writers change, then check the files in.
//
// Usage: MakeFontBinderCorpus <folder>
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FontBinderWriter.h"

namespace MakeFontBinderCorpus {

using ZKTest::Bytes;

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    const zk_uint8 compressed = ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed;
    ZKTest::FontBinderSpec two;
    two.glyphs = ZKTest::MakeFontGlyphFile(2);
    two.pages = {ZKTest::MakeFontPagePack("FeFont_0000", 4, 4), ZKTest::MakeFontPagePack("FeFont_0001", 8, 8)};
    const Bytes twoPages = ZKTest::WriteFontBinder(two);
    files.push_back({"two_pages", twoPages});
    ZKTest::FontBinderSpec capitals = two;
    capitals.glyphName = ".CCM";
    files.push_back({"glyph_name_capitals", ZKTest::WriteFontBinder(capitals)});
    ZKTest::FontBinderSpec short_ = two;
    short_.glyphs = ZKTest::MakeFontGlyphFile(3);
    short_.pages.resize(1);
    files.push_back({"three_pages_one_entry", ZKTest::WriteFontBinder(short_)});
    ZKTest::FontBinderSpec packed = two;
    packed.pageFlags = compressed;
    files.push_back({"compressed_pages", ZKTest::WriteFontBinder(packed)});
    ZKTest::FontBinderSpec glyphPacked = two;
    glyphPacked.glyphFlags = compressed;
    files.push_back({"compressed_glyphs", ZKTest::WriteFontBinder(glyphPacked)});
    ZKTest::FontBinderSpec tpfName = two;
    tpfName.glyphName = "FeFont.tpf";
    files.push_back({"glyph_named_tpf", ZKTest::WriteFontBinder(tpfName)});

    ZKTest::Binder4Writer scan;
    scan.AddEntry("readme.txt", Bytes(8, 't'), ZKTest::kBinder4EntryPresent, 0);
    scan.AddEntry("first.ccm", ZKTest::MakeFontGlyphFile(2), ZKTest::kBinder4EntryPresent, 1);
    scan.AddEntry("page_0000.tpf", ZKTest::MakeFontPagePack("p", 4, 4), compressed, 2);
    scan.AddEntry("late.ccm", ZKTest::MakeFontGlyphFile(1), ZKTest::kBinder4EntryPresent, 3);
    files.push_back({"glyph_file_after_pack", scan.Build().bytes});

    Bytes cut = twoPages;
    cut.resize(cut.size() / 2);
    files.push_back({"cut", cut});
    files.push_back({"empty", {}});
    return files;
}

}  // namespace MakeFontBinderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFontBinderCorpus", MakeFontBinderCorpus::Files());
}
