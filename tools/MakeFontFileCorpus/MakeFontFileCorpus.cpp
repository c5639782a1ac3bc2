// Writes the seed corpus of the font files' fuzz target: CCM fonts with shared buckets and
// single-code ranges, CCM2 fonts with rectangles and kerning pairs, a few refused and cut ones.
// Run it when the writers change, then check the files in.
//
// Usage: MakeFontFileCorpus <folder>
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FontFileWriter.h"

namespace MakeFontFileCorpus {

using ZKTest::Bytes;

Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    ZKTest::CcmFont ccm;
    ccm.pageCount = 2;
    ccm.ranges = {{0x41, 0x45, 0}, {0x41 + 4096, 0x41 + 4096, 5}, {0x3042, 0x3042, 2}};
    for (int i = 0; i < 6; ++i) {
        ZKTest::CcmGlyph glyph;
        glyph.page = static_cast<int16_t>(i % 2);
        glyph.width = static_cast<int16_t>(8 + i);
        ccm.glyphs.push_back(glyph);
    }
    const Bytes ccmFile = ZKTest::WriteCcm(ccm);
    files.push_back({"ccm_ranges", ccmFile});
    ZKTest::CcmFont ccmV1 = ccm;
    ccmV1.version = 0x10001;
    ccmV1.codeKind = 1;
    files.push_back({"ccm_v10001", ZKTest::WriteCcm(ccmV1)});
    ZKTest::CcmFont backwards = ccm;
    backwards.ranges = {{0x45, 0x41, 0}};
    files.push_back({"ccm_backwards_range", ZKTest::WriteCcm(backwards)});
    files.push_back({"ccm_cut", Cut(ccmFile, ccmFile.size() - 5)});

    ZKTest::Ccm2Font ccm2;
    ccm2.pageCount = 2;
    for (uint32_t code : {0x20u, 0x41u, 0x56u, 0x3042u}) {
        ZKTest::Ccm2Glyph glyph;
        glyph.code = code;
        glyph.page = static_cast<uint16_t>(code & 1);
        glyph.hasRect = code != 0x20;
        ccm2.glyphs.push_back(glyph);
    }
    ccm2.glyphs[1].kerning = {{0x56, -2}, {0x41, 1}};
    const Bytes ccm2File = ZKTest::WriteCcm2(ccm2);
    files.push_back({"ccm2_kerning", ccm2File});
    ZKTest::Ccm2Font kind2 = ccm2;
    kind2.codeKind = 2;
    files.push_back({"ccm2_kind2", ZKTest::WriteCcm2(kind2)});
    ZKTest::Ccm2Font refused = ccm2;
    refused.byte1D = 1;
    files.push_back({"ccm2_byte1d", ZKTest::WriteCcm2(refused)});
    files.push_back({"ccm2_cut", Cut(ccm2File, ccm2File.size() - 3)});
    files.push_back({"ccm2_empty", ZKTest::WriteCcm2(ZKTest::Ccm2Font{})});
    files.push_back({"other_version", Cut(ccm2File, 8)});
    files.push_back({"empty", {}});
    return files;
}

}  // namespace MakeFontFileCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFontFileCorpus", MakeFontFileCorpus::Files());
}
