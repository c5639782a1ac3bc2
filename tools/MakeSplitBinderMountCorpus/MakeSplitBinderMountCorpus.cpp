// Writes the seed corpus of the SplitBinderMountFuzz target: "MakeSplitBinderMountCorpus <folder>".
// Each file is a split binder in the target's input form (header length, "BHF4" header block, data
// file), made by the BND4 writer: plain and compressed entries in 8-bit and UTF-16 names, and
// damaged ones (the data file cut short, the header cut short, a one-block "BND4" file that is no
// split header).
#include <algorithm>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeSplitBinderMountCorpus {

ZKTest::Bytes Pattern(std::size_t size, std::uint8_t seed) {
    ZKTest::Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

ZKTest::Binder4File Split(bool unicode) {
    ZKTest::Binder4Options options;
    options.oneBlock = false;
    options.unicode = unicode;
    std::copy_n("BHF4", 4, options.magic);
    ZKTest::Binder4Writer writer(options);
    writer.AddEntry("a.tpf", Pattern(64, 1), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("chr/b.bin", Pattern(300, 2), ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("packed.dcx", Pattern(500, 3), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 3);
    return writer.Build();
}

ZKTest::Bytes Seed(const ZKTest::Bytes& header, const ZKTest::Bytes& data) {
    ZKTest::Bytes seed;
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(header.size() >> (8 * i)));
    seed.insert(seed.end(), header.begin(), header.end());
    seed.insert(seed.end(), data.begin(), data.end());
    return seed;
}

}  // namespace MakeSplitBinderMountCorpus

int main(int argc, char** argv) {
    using namespace MakeSplitBinderMountCorpus;
    const ZKTest::Binder4File narrow = Split(false);
    const ZKTest::Binder4File wide = Split(true);
    ZKTest::Binder4Writer oneBlock;
    oneBlock.AddEntry("a.tpf", Pattern(64, 1), ZKTest::kBinder4EntryPresent, 1);
    const ZKTest::Binder4File whole = oneBlock.Build();
    ZKTest::CorpusFileList files = {
        {"split", Seed(narrow.bytes, narrow.data)},
        {"split_utf16", Seed(wide.bytes, wide.data)},
        {"data_cut", Seed(narrow.bytes, ZKTest::Bytes(narrow.data.begin(), narrow.data.begin() + narrow.data.size() / 2))},
        {"header_cut", Seed(ZKTest::Bytes(narrow.bytes.begin(), narrow.bytes.begin() + narrow.bytes.size() / 2), narrow.data)},
        {"one_block", Seed(whole.bytes, {})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSplitBinderMountCorpus", files);
}
