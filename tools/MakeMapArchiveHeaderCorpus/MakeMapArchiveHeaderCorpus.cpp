// Writes the seed corpus of the MapArchiveHeaderFuzz target: "MakeMapArchiveHeaderCorpus <folder>".
// Each file is one kind's split archive in the target's input form (kind byte, header length,
// "BHF4" header block, data file), made by the BND4 writer with the entries an area's files name;
// and the same headers cut short at several lengths, the data file cut short, and a one-block
// "BND4" file that is no split header.
#include <algorithm>
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeMapArchiveHeaderCorpus {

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
    writer.AddEntry("m10_02_00_00\\light.btl.dcx", Pattern(96, 1), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("m10_02_00_00\\a.tpf", Pattern(300, 2), ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("m10_02_00_00\\packed.dcx", Pattern(500, 3),
                    ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 3);
    return writer.Build();
}

ZKTest::Bytes Seed(std::uint8_t kind, const ZKTest::Bytes& header, const ZKTest::Bytes& data) {
    ZKTest::Bytes seed{kind};
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(header.size() >> (8 * i)));
    seed.insert(seed.end(), header.begin(), header.end());
    seed.insert(seed.end(), data.begin(), data.end());
    return seed;
}

ZKTest::Bytes Cut(const ZKTest::Bytes& bytes, std::size_t length) {
    return ZKTest::Bytes(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
}

}  // namespace MakeMapArchiveHeaderCorpus

int main(int argc, char** argv) {
    using namespace MakeMapArchiveHeaderCorpus;
    const ZKTest::Binder4File narrow = Split(false);
    const ZKTest::Binder4File wide = Split(true);
    ZKTest::Binder4Writer oneBlock;
    oneBlock.AddEntry("m10_02_00_00\\a.tpf", Pattern(64, 1), ZKTest::kBinder4EntryPresent, 1);
    const ZKTest::Binder4File whole = oneBlock.Build();
    const char* const kinds[] = {"map", "texture", "gi", "low_hit", "high_hit"};
    ZKTest::CorpusFileList files;
    for (std::uint8_t kind = 0; kind < 5; ++kind)
        files.push_back({std::string(kinds[kind]) + "_split", Seed(kind, narrow.bytes, narrow.data)});
    files.push_back({"gi_split_utf16", Seed(2, wide.bytes, wide.data)});
    for (std::size_t length : {std::size_t(3), std::size_t(16), std::size_t(40), std::size_t(64), narrow.bytes.size() / 2,
                               narrow.bytes.size() - 1})
        files.push_back({"gi_header_cut_" + std::to_string(length), Seed(2, Cut(narrow.bytes, length), narrow.data)});
    files.push_back({"map_data_cut", Seed(0, narrow.bytes, Cut(narrow.data, narrow.data.size() / 2))});
    files.push_back({"texture_one_block", Seed(1, whole.bytes, {})});
    files.push_back({"high_hit_empty_header", Seed(4, {}, narrow.data)});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMapArchiveHeaderCorpus", files);
}
