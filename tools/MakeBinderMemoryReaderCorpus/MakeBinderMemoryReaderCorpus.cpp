// Writes the seed corpus of the in-memory binder reader's fuzz target: whole binders and split
// ones (UTF-16 and 8-bit names, with and without ids, plain and deflated entries), each preceded by
// the target's option byte and header length, and a few malformed ones. Run it when the writer
// changes, then check the files in.
//
// Usage: MakeBinderMemoryReaderCorpus <folder>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBinderMemoryReaderCorpus {

using ZKTest::Binder4Fault;
using ZKTest::Binder4File;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

Binder4File Sample(const Binder4Options& options, Binder4Fault fault = Binder4Fault::kNone) {
    Binder4Writer writer(options);
    writer.AddEntry("chr\\first.bin", Bytes{1, 2, 3, 4, 5, 6, 7, 8}, ZKTest::kBinder4EntryPresent, 10);
    writer.AddEntry("chr\\packed.bin", Bytes(600, 'z'), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed,
                    1);
    writer.AddEntry("last.bin", Bytes{9}, ZKTest::kBinder4EntryPresent, 0xFFFFFFFFu);
    return writer.Build(fault);
}

// A whole binder: option byte 0 and an unused header length.
Bytes Whole(const Binder4File& file) {
    Bytes seed{0, 0, 0};
    seed.insert(seed.end(), file.bytes.begin(), file.bytes.end());
    return seed;
}

// A split binder: option byte 1, the header block's length, the header block, the data block.
Bytes Split(const Binder4File& file) {
    Bytes seed{1, zk_uint8(file.bytes.size()), zk_uint8(file.bytes.size() >> 8)};
    seed.insert(seed.end(), file.bytes.begin(), file.bytes.end());
    seed.insert(seed.end(), file.data.begin(), file.data.end());
    return seed;
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    struct Layout {
        const char* name;
        bool unicode;
        zk_uint8 format;
    };
    const Layout layouts[] = {
        {"wide_ids", true, ZKTest::kBinder4FormatFull},
        {"narrow_ids", false, ZKTest::kBinder4FormatFull},
        {"wide_no_ids", true, ZKTest::kBinder4FormatFull & ~ZKTest::kBinder4FormatIds},
        {"narrow_short_offsets", false, ZKTest::kBinder4FormatUncompressedSizes | ZKTest::kBinder4FormatNames20},
    };
    for (const Layout& layout : layouts) {
        Binder4Options options;
        options.unicode = layout.unicode;
        options.format = layout.format;
        files.emplace_back(std::string(layout.name) + ".bin", Whole(Sample(options)));
        options.oneBlock = false;
        files.emplace_back(std::string(layout.name) + "_split.bin", Split(Sample(options)));
    }
    Binder4Options flagged;
    flagged.flagByteA = 1;
    files.emplace_back("flagged.bin", Whole(Sample(flagged)));
    files.emplace_back("empty.bin", Whole(Binder4Writer().Build()));
    files.emplace_back("numbered.bin", Whole(ZKTest::MakeNumberedBinder4(40, 4)));
    files.emplace_back("count_past_block.bin", Whole(Sample({}, Binder4Fault::kCountPastBlock)));
    files.emplace_back("name_offset_past_block.bin", Whole(Sample({}, Binder4Fault::kNameOffsetPastBlock)));
    // The block cut short: the last entries' stored bytes reach past its end.
    Binder4File cut = Sample({});
    cut.bytes.resize(cut.bytes.size() - 4);
    files.emplace_back("stored_past_block.bin", Whole(cut));
    return files;
}

}  // namespace MakeBinderMemoryReaderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBinderMemoryReaderCorpus", MakeBinderMemoryReaderCorpus::Files());
}
