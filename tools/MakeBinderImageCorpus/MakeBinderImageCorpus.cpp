// Writes the seed corpus of the binder image-provider fuzz target
// (tests/Fuzz/corpus/BinderImageProviderFuzz) with the fixture writers: whole binder files as a
// mount reads them (one-file BND4 and BND3 binders of several layouts and entry kinds, and the
// malformed variants).
// Run it when a writer or the format handling changes, then check the files in; with the writers
// unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeBinderImageCorpus <folder>   (exit 0 when every file was written, 1 when one was not,
// 2 on a wrong command line)
#include <string>

#include "Fixtures/Binder3Writer.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBinderImageCorpus {

using ZKTest::Binder4Fault;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

Bytes Binder4(const Binder4Options& options, Binder4Fault fault = Binder4Fault::kNone) {
    Binder4Writer writer(options);
    writer.AddEntry("dir\\a.bin", Bytes(40, 'a'), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("dir\\sub\\b.bin", Bytes(300, 'b'), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 2);
    writer.AddEntry("dir\\c.bin", Bytes(70, 'c'), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest, 3);
    writer.AddEntry("sealed.bin", Bytes(90, 's'), ZKTest::kBinder4EntrySealed, 4);
    writer.AddEntry("cipher.bin", Bytes(33, 'x'), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryEnciphered, 5);
    writer.AddEntry("empty.bin", Bytes(), ZKTest::kBinder4EntryPresent, 6);
    writer.AddEntry("gone.bin", Bytes(5, 'g'), 0, 7);
    return writer.Build(fault).bytes;
}

Bytes Binder3(const ZKTest::Binder3Options& options, ZKTest::Binder3Fault fault = ZKTest::Binder3Fault::kNone) {
    ZKTest::Binder3Writer writer(options);
    writer.AddEntry("dir\\a.bin", Bytes(40, 'a'), ZKTest::kBinder3EntryPresent, 1);
    writer.AddEntry("dir\\sub\\b.bin", Bytes(300, 'b'), ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed, 2);
    writer.AddEntry("empty.bin", Bytes(), ZKTest::kBinder3EntryPresent, 3);
    writer.AddEntry("gone.bin", Bytes(5, 'g'), 0, 4);
    return writer.Build(fault).bytes;
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    Binder4Options full;
    Binder4Options wide;
    wide.unicode = true;
    Binder4Options shortOffsets;
    shortOffsets.format = ZKTest::kBinder4FormatNames20 | ZKTest::kBinder4FormatIds;
    files.emplace_back("bnd4_full.bin", Binder4(full));
    files.emplace_back("bnd4_wide.bin", Binder4(wide));
    files.emplace_back("bnd4_short_offsets.bin", Binder4(shortOffsets));
    files.emplace_back("bnd4_empty.bin", Binder4Writer().Build().bytes);
    files.emplace_back("bnd4_count_past_block.bin", Binder4(full, Binder4Fault::kCountPastBlock));
    files.emplace_back("bnd4_header_size_past_block.bin", Binder4(full, Binder4Fault::kHeaderSizePastBlock));
    files.emplace_back("bnd4_entry_size_too_small.bin", Binder4(full, Binder4Fault::kEntrySizeTooSmall));
    files.emplace_back("bnd4_name_offset_past_block.bin", Binder4(full, Binder4Fault::kNameOffsetPastBlock));
    files.emplace_back("bnd4_unterminated_name.bin", Binder4(wide, Binder4Fault::kUnterminatedName));
    Bytes truncated = Binder4(full);
    truncated.resize(truncated.size() / 2);
    files.emplace_back("bnd4_truncated.bin", truncated);
    files.emplace_back("short.bin", Bytes{'B', 'N', 'D', '4'});

    ZKTest::Binder3Options bnd3;
    ZKTest::Binder3Options bnd3Wide;
    bnd3Wide.nameEncoding = 1;
    ZKTest::Binder3Options bnd3At800;
    bnd3At800.dataStart = 0x800;
    ZKTest::Binder3Options bnd3Legacy;
    bnd3Legacy.legacy = true;
    files.emplace_back("bnd3_full.bin", Binder3(bnd3));
    files.emplace_back("bnd3_wide.bin", Binder3(bnd3Wide));
    files.emplace_back("bnd3_data_at_800.bin", Binder3(bnd3At800));
    files.emplace_back("bnd3_legacy.bin", Binder3(bnd3Legacy));
    files.emplace_back("bnd3_empty.bin", ZKTest::Binder3Writer().Build().bytes);
    files.emplace_back("bnd3_count_past_block.bin", Binder3(bnd3, ZKTest::Binder3Fault::kCountPastBlock));
    files.emplace_back("bnd3_name_offset_past_block.bin", Binder3(bnd3, ZKTest::Binder3Fault::kNameOffsetPastBlock));
    files.emplace_back("bnd3_unterminated_name.bin", Binder3(bnd3Wide, ZKTest::Binder3Fault::kUnterminatedName));
    files.emplace_back("bnd3_record0_past_file.bin", Binder3(bnd3, ZKTest::Binder3Fault::kRecord0PastFile));
    return files;
}

}  // namespace MakeBinderImageCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBinderImageCorpus", MakeBinderImageCorpus::Files());
}
