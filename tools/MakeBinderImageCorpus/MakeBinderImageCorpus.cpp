// Writes the seed corpus of the binder image-provider fuzz target
// (tests/Fuzz/corpus/BinderImageProviderFuzz) with the fixture writers: whole binder files as a
// mount reads them (one-file BND4 of several layouts and entry kinds, and the malformed variants).
// Run it when a writer or the format handling changes, then check the files in; with the writers
// unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeBinderImageCorpus <folder>   (exit 0 when every file was written, 1 when one was not,
// 2 on a wrong command line)
#include <string>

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
    return files;
}

}  // namespace MakeBinderImageCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBinderImageCorpus", MakeBinderImageCorpus::Files());
}
