// Writes the seed corpora of the BND3 header-view fuzz target (tests/Fuzz/corpus/Binder3HeaderFuzz)
// and of the index-image fuzz target (tests/Fuzz/corpus/Binder3IndexImageFuzz) with the fixture
// writer: header blocks of the current and the legacy layout (variants 0 and 1), each preceded by
// the target's option byte and the name it looks up, malformed blocks, and ".bnd3fat" images
// built from them, whole and damaged. Run it when the writer or the format handling changes, then
// check the files in; with the writer unchanged it rewrites both folders byte for byte as they are.
//
// Usage: MakeBinder3Corpus <header folder> <image folder>   (exit 0 when every file was written,
// 1 when one was not, 2 on a wrong command line)
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/Binder3Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBinder3Corpus {

using ZKTest::Binder3Fault;
using ZKTest::Binder3File;
using ZKTest::Binder3Options;
using ZKTest::Binder3Writer;
using ZKTest::Bytes;

// Header option bits of Binder3HeaderFuzz.
constexpr zk_uint8 kAcceptFlagged = 1;
constexpr zk_uint8 kBuildIndex = 2;
constexpr zk_uint8 kCache = 4;
constexpr zk_uint8 kConvert = 8;
constexpr zk_uint8 Mode(zk_uint8 mode) { return zk_uint8(mode << 4); }
constexpr zk_uint8 kVariant1 = 0x40;

Bytes Seed(zk_uint8 options, const std::string& name, const Bytes& block) {
    Bytes seed{options, static_cast<zk_uint8>(name.size())};
    seed.insert(seed.end(), name.begin(), name.end());
    seed.insert(seed.end(), block.begin(), block.end());
    return seed;
}

Bytes HeaderOf(const Binder3File& file) { return Bytes(file.bytes.begin(), file.bytes.begin() + file.headerSize); }

Binder3File Sample(const Binder3Options& options, Binder3Fault fault = Binder3Fault::kNone) {
    Binder3Writer writer(options);
    writer.AddEntry("chr\\c0000\\c0000.anibnd", Bytes(8, 1), ZKTest::kBinder3EntryPresent, 3);
    writer.AddEntry("chr\\C0000\\c0000.chrbnd", Bytes(8, 2), ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed, 9);
    writer.AddEntry("sfx\\sub\\a.fsb", Bytes(8, 3), ZKTest::kBinder3EntryPresent, 12);
    writer.AddEntry("top.bin", Bytes(8, 4), 0, 40);
    writer.AddEntry("\\lead\\\\twice.bin", Bytes(8, 5), ZKTest::kBinder3EntryPresent, 41);
    return writer.Build(fault);
}

Binder3Options Wide() {
    Binder3Options o;
    o.nameEncoding = 1;
    return o;
}

Binder3Options Legacy(zk_uint32 variant) {
    Binder3Options o;
    o.legacy = true;
    o.legacyVariant = variant;
    return o;
}

ZKTest::CorpusFileList HeaderFiles() {
    ZKTest::CorpusFileList files;
    Binder3Options longOffsets;
    longOffsets.format = 0x08;
    Binder3Options rooted;
    Binder3Options flagged;
    flagged.orderByteA = 1;
    Binder3Options split;
    split.oneFile = false;
    Binder3Writer rootedWriter(rooted);
    rootedWriter.AddEntry("\\param\\a.param", Bytes(4, 1), ZKTest::kBinder3EntryPresent, 1);
    rootedWriter.AddEntry("\\param\\b.param", Bytes(4, 2), ZKTest::kBinder3EntryPresent, 2);
    files.emplace_back("full.bin", Seed(0, "CHR\\C0000\\C0000.CHRBND", HeaderOf(Sample({}))));
    files.emplace_back("full_index_cache.bin", Seed(kBuildIndex | kCache, "chr\\c0000", HeaderOf(Sample({}))));
    files.emplace_back("wide_index.bin", Seed(kBuildIndex, "sfx\\sub\\A.FSB", HeaderOf(Sample(Wide()))));
    files.emplace_back("wide_directory.bin", Seed(kCache, "sfx", HeaderOf(Sample(Wide()))));
    files.emplace_back("long_offsets.bin", Seed(0, "top.bin", HeaderOf(Sample(longOffsets))));
    files.emplace_back("rooted.bin", Seed(kBuildIndex, "\\param\\b.param", HeaderOf(rootedWriter.Build())));
    files.emplace_back("split_header.bin", Seed(0, "top.bin", Sample(split).bytes));
    files.emplace_back("flagged_accepted.bin", Seed(kAcceptFlagged, "lead", HeaderOf(Sample(flagged))));
    files.emplace_back("empty.bin", Seed(kCache, "", HeaderOf(Binder3Writer().Build())));
    files.emplace_back("legacy_variant0.bin", Seed(kConvert | Mode(1) | kAcceptFlagged, "top.bin", HeaderOf(Sample(Legacy(0)))));
    files.emplace_back("legacy_variant0_refused.bin", Seed(kConvert | Mode(1), "top.bin", HeaderOf(Sample(Legacy(0)))));
    files.emplace_back("legacy_variant1.bin", Seed(kConvert | Mode(2) | kVariant1 | kBuildIndex, "chr", HeaderOf(Sample(Legacy(1)))));
    files.emplace_back("legacy_variant_mismatch.bin", Seed(kConvert | Mode(1) | kVariant1, "top.bin", HeaderOf(Sample(Legacy(0)))));
    files.emplace_back("current_mode2.bin", Seed(kConvert | Mode(2), "top.bin", HeaderOf(Sample({}))));
    const Binder3Fault faults[] = {Binder3Fault::kCountPastBlock, Binder3Fault::kNameOffsetPastBlock,
                                   Binder3Fault::kUnterminatedName, Binder3Fault::kRecord0PastFile};
    const char* faultNames[] = {"count_past_block", "name_offset_past_block", "unterminated_name", "record0_past_file"};
    for (int i = 0; i < 4; ++i) {
        files.emplace_back(std::string(faultNames[i]) + ".bin", Seed(kBuildIndex, "top.bin", Sample({}, faults[i]).bytes));
        files.emplace_back(std::string(faultNames[i]) + "_wide.bin", Seed(kCache, "top.bin", Sample(Wide(), faults[i]).bytes));
    }
    return files;
}

ZKTest::CorpusFileList ImageFiles() {
    ZKTest::CorpusFileList files;
    // Builder mode: header blocks.
    files.emplace_back("build_full.bin", Seed(0, "chr\\c0000", HeaderOf(Sample({}))));
    files.emplace_back("build_wide.bin", Seed(0, "sfx\\sub\\a.fsb", HeaderOf(Sample(Wide()))));
    files.emplace_back("build_empty.bin", Seed(0, "", HeaderOf(Binder3Writer().Build())));
    files.emplace_back("build_numbered.bin", Seed(0, "dir3", HeaderOf(ZKTest::MakeNumberedBinder3(40, 5))));
    // Image mode: ".bnd3fat" images as a device would load them.
    const Bytes image = ZKTest::MakeBinder3IndexImage(Sample({}));
    if (!image.empty()) {
        files.emplace_back("image_full.bin", Seed(1, "chr\\c0000\\c0000.anibnd", image));
        files.emplace_back("image_listing.bin", Seed(1, "sfx", image));
        files.emplace_back("image_cut.bin", Seed(1, "chr\\c0000", Bytes(image.begin(), image.begin() + image.size() / 2)));
        Bytes looped = image;
        ZKUT::StoreLittleEndian32(looped.data() + 20 + 8, 0);   // the root's sibling is itself
        ZKUT::StoreLittleEndian32(looped.data() + 20 + 20, 0);  // the root's first subdirectory is the root
        files.emplace_back("image_self_link.bin", Seed(1, "chr\\c0000\\x", looped));
        Bytes farEntry = image;
        // The first file node (after the root's 28-byte node) names a record far past the table.
        ZKUT::StoreLittleEndian32(farEntry.data() + 20 + 28 + 8, 0x7FFFFFF0u);
        files.emplace_back("image_entry_past_table.bin", Seed(1, "top.bin", farEntry));
    }
    return files;
}

}  // namespace MakeBinder3Corpus

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <header folder> <image folder>\n", argv[0]);
        return 2;
    }
    char* header[] = {argv[0], argv[1]};
    char* image[] = {argv[0], argv[2]};
    const int first = ZKTest::WriteCorpusFolder(2, header, "MakeBinder3Corpus", MakeBinder3Corpus::HeaderFiles());
    const int second = ZKTest::WriteCorpusFolder(2, image, "MakeBinder3Corpus", MakeBinder3Corpus::ImageFiles());
    return first != 0 ? first : second;
}
