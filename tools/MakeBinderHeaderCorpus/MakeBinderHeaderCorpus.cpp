// Writes the seed corpus of the binder header resource's parse fuzz target
// (tests/Fuzz/corpus/BinderHeaderParseFuzz) with the fixture writer: whole binder files with
// headers inside the first 1536-byte read, of exactly 1536 bytes, just past it and of about 5000
// bytes, files shorter than the first read, UTF-16 names, deflated entries, and broken ones (bad
// magic, flag bytes, header sizes of 0, negative or past 32 bits, files that end inside their
// header, and the view's own faults). Run it when the writer or the parse changes, then check the
// files in; with the writer unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeBinderHeaderCorpus <folder>   (exit 0 when every file was written, 1 when one was
// not, 2 on a wrong command line)
#include <cstdio>
#include <string>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BinderHeaderSamples.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBinderHeaderCorpus {

using ZKTest::Binder4Fault;
using ZKTest::Binder4File;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

Binder4File Presets(const Binder4Options& options, Binder4Fault fault = Binder4Fault::kNone) {
    Binder4Writer writer(options);
    for (zk_uint32 i = 0; i < 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "NetworkTest_Preset%02u.bin", i);
        const zk_uint8 flags =
            ZKTest::kBinder4EntryPresent | (i % 2 != 0 ? ZKTest::kBinder4EntryCompressed : 0);
        writer.AddEntry(name, ZKTest::BinderSampleEntryBytes(i), flags, i);
    }
    return writer.Build(fault);
}

Bytes With64(Bytes bytes, size_t at, zk_uint64 value) {
    ZKUT::StoreLittleEndian64(bytes.data() + at, value);
    return bytes;
}

Bytes WithByte(Bytes bytes, size_t at, zk_uint8 value) {
    bytes[at] = value;
    return bytes;
}

Bytes Cut(const Bytes& bytes, size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + (size < bytes.size() ? size : bytes.size()));
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    Binder4Options wide;
    wide.unicode = true;
    Binder4Options narrowOffsets;
    narrowOffsets.format = 0x20;
    const Bytes presets = Presets({}).bytes;
    const Bytes exact = ZKTest::MakeBinder4WithHeaderSize(1536, 20).bytes;
    const Bytes past = ZKTest::MakeBinder4WithHeaderSize(1537, 20).bytes;
    const Bytes large = ZKTest::MakeBinder4WithHeaderSize(5000, 80).bytes;
    files.emplace_back("presets.bnd", presets);
    files.emplace_back("presets_wide.bnd", Presets(wide).bytes);
    files.emplace_back("presets_names_only.bnd", Presets(narrowOffsets).bytes);
    files.emplace_back("header_1536.bnd", exact);
    files.emplace_back("header_1537.bnd", past);
    files.emplace_back("header_5000.bnd", large);
    files.emplace_back("header_5000_cut.bnd", Cut(large, 3000));
    files.emplace_back("header_5000_size_0x7fffffff.bnd", With64(large, 0x28, 0x7FFFFFFF));
    files.emplace_back("short_file.bnd", Cut(presets, 0x30));
    files.emplace_back("bhf4.bnd", WithByte(WithByte(presets, 1, 'H'), 2, 'F'));
    files.emplace_back("bad_magic.bnd", WithByte(presets, 3, '3'));
    files.emplace_back("flag_byte_4.bnd", WithByte(presets, 4, 1));
    files.emplace_back("flag_byte_5.bnd", WithByte(presets, 5, 1));
    files.emplace_back("header_size_0.bnd", With64(presets, 0x28, 0));
    files.emplace_back("header_size_negative.bnd", With64(presets, 0x28, 0xFFFFFFF0u));
    files.emplace_back("header_size_high_word.bnd", With64(presets, 0x28, 0x100000200ull));
    // The first record's data offset and stored size past what a read request carries.
    files.emplace_back("offset_past_int32.bnd", With64(presets, 64 + 24, 0x80000000u));
    files.emplace_back("stored_size_past_int32.bnd", With64(presets, 64 + 8, 0xFFFFFFFFu));
    const Binder4Fault faults[] = {Binder4Fault::kCountPastBlock, Binder4Fault::kHeaderSizePastBlock,
                                   Binder4Fault::kEntrySizeTooSmall, Binder4Fault::kNameOffsetPastBlock,
                                   Binder4Fault::kUnterminatedName};
    const char* faultNames[] = {"count_past_block", "header_size_past_block", "entry_size_too_small",
                                "name_offset_past_block", "unterminated_name"};
    for (int i = 0; i < 5; ++i)
        files.emplace_back(std::string(faultNames[i]) + ".bnd", Presets(wide, faults[i]).bytes);
    return files;
}

}  // namespace MakeBinderHeaderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBinderHeaderCorpus", MakeBinderHeaderCorpus::Files());
}
