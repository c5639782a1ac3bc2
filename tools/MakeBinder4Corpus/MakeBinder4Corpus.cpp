// Writes the seed corpora of the BND4 header-view fuzz target (tests/Fuzz/corpus/Binder4HeaderFuzz)
// and of the path-index fuzz target (tests/Fuzz/corpus/Binder4IndexFuzz) with the fixture writer:
// header blocks of every layout, each preceded by the target's option byte and the name it looks
// up, malformed blocks, and index images built from them. Run it when the writer or the format
// handling changes, then check the files in; with the writer unchanged it rewrites both folders
// byte for byte as they are.
//
// Usage: MakeBinder4Corpus <header folder> <index folder>   (exit 0 when every file was written,
// 1 when one was not, 2 on a wrong command line)
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBinder4Corpus {

using ZKTest::Binder4Fault;
using ZKTest::Binder4File;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

Bytes Seed(zk_uint8 options, const std::string& name, const Bytes& block) {
    Bytes seed{options, static_cast<zk_uint8>(name.size())};
    seed.insert(seed.end(), name.begin(), name.end());
    seed.insert(seed.end(), block.begin(), block.end());
    return seed;
}

// The header block alone (the data area does not concern the view).
Bytes HeaderOf(const Binder4File& file) { return Bytes(file.bytes.begin(), file.bytes.begin() + file.headerSize); }

Binder4File Sample(const Binder4Options& options, Binder4Fault fault = Binder4Fault::kNone) {
    Binder4Writer writer(options);
    writer.AddEntry("chr\\c0000\\c0000.anibnd", Bytes(8, 1), ZKTest::kBinder4EntryPresent, 3);
    writer.AddEntry("chr\\C0000\\c0000.chrbnd", Bytes(8, 2), ZKTest::kBinder4EntrySealed, 9);
    writer.AddEntry("sfx\\sub\\a.fsb", Bytes(8, 3), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest, 12);
    writer.AddEntry("top.bin", Bytes(8, 4), 0, 40);
    writer.AddEntry("\\lead\\\\twice.bin", Bytes(8, 5), ZKTest::kBinder4EntryPresent, 41);
    return writer.Build(fault);
}

ZKTest::CorpusFileList HeaderFiles() {
    ZKTest::CorpusFileList files;
    Binder4Options full;
    Binder4Options wide;
    wide.unicode = true;
    Binder4Options narrowOffsets;
    narrowOffsets.format = 0x20;
    Binder4Options idsNoNames;
    idsNoNames.format = 0x04 | 0x40;
    Binder4Options flagged;
    flagged.flagByteA = 1;
    files.emplace_back("full.bin", Seed(0, "CHR/C0000/C0000.CHRBND", HeaderOf(Sample(full))));
    files.emplace_back("full_index_cache.bin", Seed(6, "chr\\c0000", HeaderOf(Sample(full))));
    files.emplace_back("wide_index.bin", Seed(2, "/sfx/sub/A.FSB", HeaderOf(Sample(wide))));
    files.emplace_back("wide_directory.bin", Seed(4, "sfx\\", HeaderOf(Sample(wide))));
    files.emplace_back("names_only.bin", Seed(0, "top.bin", HeaderOf(Sample(narrowOffsets))));
    files.emplace_back("ids_only.bin", Seed(0, "top.bin", HeaderOf(Sample(idsNoNames))));
    files.emplace_back("flagged_accepted.bin", Seed(3, "lead", HeaderOf(Sample(flagged))));
    files.emplace_back("empty.bin", Seed(6, "", HeaderOf(Binder4Writer().Build())));
    const Binder4Fault faults[] = {Binder4Fault::kCountPastBlock, Binder4Fault::kHeaderSizePastBlock,
                                   Binder4Fault::kEntrySizeTooSmall, Binder4Fault::kNameOffsetPastBlock,
                                   Binder4Fault::kUnterminatedName};
    const char* faultNames[] = {"count_past_block", "header_size_past_block", "entry_size_too_small",
                                "name_offset_past_block", "unterminated_name"};
    for (int i = 0; i < 5; ++i) {
        files.emplace_back(std::string(faultNames[i]) + ".bin", Seed(2, "top.bin", Sample(full, faults[i]).bytes));
        files.emplace_back(std::string(faultNames[i]) + "_wide.bin", Seed(6, "top.bin", Sample(wide, faults[i]).bytes));
    }
    return files;
}

ZKTest::CorpusFileList IndexFiles() {
    ZKTest::CorpusFileList files;
    Binder4Options wide;
    wide.unicode = true;
    // Builder mode: header blocks.
    files.emplace_back("build_full.bin", Seed(0, "chr\\c0000", HeaderOf(Sample({}))));
    files.emplace_back("build_wide.bin", Seed(0, "sfx\\sub\\a.fsb", HeaderOf(Sample(wide))));
    files.emplace_back("build_empty.bin", Seed(0, "", HeaderOf(Binder4Writer().Build())));
    files.emplace_back("build_numbered.bin", Seed(0, "dir3", HeaderOf(ZKTest::MakeNumberedBinder4(40, 5))));
    // Reader mode: images the view builds.
    const Binder4File sample = Sample({});
    ZKIO::ZKBinder4Header view(sample.bytes.data(), sample.bytes.size(), false);
    if (view.BuildIndex(nullptr)) {
        const Bytes image(view.GetIndexImage(), view.GetIndexImage() + view.GetIndexSize());
        files.emplace_back("image_full.bin", Seed(1, "chr\\c0000\\c0000.anibnd", image));
        files.emplace_back("image_listing.bin", Seed(1, "sfx", image));
        Bytes cut(image.begin(), image.begin() + image.size() / 2);
        files.emplace_back("image_cut.bin", Seed(1, "chr\\c0000", cut));
        Bytes looped = image;
        ZKUT::StoreLittleEndian32(looped.data() + 20 + 8, 0);  // the root's sibling is itself (harmless)
        ZKUT::StoreLittleEndian32(looped.data() + 20 + 20, 0);  // the root's first subdirectory is the root
        files.emplace_back("image_self_link.bin", Seed(1, "chr\\c0000\\x", looped));
    }
    return files;
}

}  // namespace MakeBinder4Corpus

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <header folder> <index folder>\n", argv[0]);
        return 2;
    }
    char* header[] = {argv[0], argv[1]};
    char* index[] = {argv[0], argv[2]};
    const int first = ZKTest::WriteCorpusFolder(2, header, "MakeBinder4Corpus", MakeBinder4Corpus::HeaderFiles());
    const int second = ZKTest::WriteCorpusFolder(2, index, "MakeBinder4Corpus", MakeBinder4Corpus::IndexFiles());
    return first != 0 ? first : second;
}
