// Writes the seed corpus of the TPF container reader's fuzz target: containers of 2D, cube and
// volume entries with extra records, the encoded layout, and a few malformed ones (unusable byte
// 12, a count past the records, a cut entry table). Run it when the writer changes, then check the
// files in.
//
// Usage: MakeTpfContainerCorpus <folder>
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/TpfWriter.h"

namespace MakeTpfContainerCorpus {

using ZKTest::Bytes;
using ZKTest::TpfEntrySpec;

TpfEntrySpec Entry(const char* name, zk_uint8 type, size_t imageSize, std::vector<Bytes> extras = {}) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.image.assign(imageSize, 0x5A);
    entry.extras = std::move(extras);
    return entry;
}

ZKTest::CorpusFileList Files() {
    const std::vector<TpfEntrySpec> entries = {Entry("wall", ZKTest::kTpfType2D, 16, {Bytes(4, 1)}),
                                               Entry("sky", ZKTest::kTpfTypeCube, 8),
                                               Entry("fog", ZKTest::kTpfTypeVolume, 8, {Bytes(4, 2), Bytes(8, 3)}),
                                               Entry("floor", ZKTest::kTpfType2D, 24)};
    ZKTest::CorpusFileList files;
    files.push_back({"plain", ZKTest::WriteTpf(entries)});
    ZKTest::TpfOptions encoded;
    encoded.encoded = true;
    files.push_back({"encoded", ZKTest::WriteTpf(entries, encoded)});
    ZKTest::TpfOptions unusable;
    unusable.byte12 = 1;
    files.push_back({"unusable", ZKTest::WriteTpf(entries, unusable)});
    Bytes boasting = ZKTest::WriteTpf(entries);
    for (int i = 8; i < 12; ++i) boasting[i] = 0xFF;
    files.push_back({"count_past_records", boasting});
    Bytes cut = ZKTest::WriteTpf(entries);
    cut.resize(16 + 20 + 12 + 10);
    files.push_back({"cut_entries", cut});
    files.push_back({"empty", ZKTest::WriteTpf({})});
    return files;
}

}  // namespace MakeTpfContainerCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeTpfContainerCorpus", MakeTpfContainerCorpus::Files());
}
