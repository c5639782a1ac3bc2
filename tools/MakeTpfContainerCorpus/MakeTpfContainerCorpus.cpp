// Writes the seed corpus of the TPF builder's fuzz target: containers of 2D, cube and volume
// entries with extra records, entries holding real DDS and PNG images (plain, DCX-compressed and in
// the encoded layout, with format overrides), and a few malformed ones (unusable byte 12, a count
// past the records, a cut entry table, names in one unterminated run). Run it when the writer
// changes, then check the files in.
//
// Usage: MakeTpfContainerCorpus <folder>
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/PngWriter.h"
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

// Many entries whose names all point at the start of the last image, a long run of bytes with no
// terminator before the end: a name scan without a bound costs the run's length per entry.
Bytes NamesInOneUnterminatedRun() {
    std::vector<TpfEntrySpec> entries(1000, Entry("", ZKTest::kTpfType2D, 0));
    entries.back() = Entry("run", ZKTest::kTpfType2D, 32 << 10);
    Bytes tpf = ZKTest::WriteTpf(entries);
    const size_t last = 16 + 20 * (entries.size() - 1);
    for (size_t e = 0; e < entries.size(); ++e) {
        for (int i = 0; i < 4; ++i) tpf[16 + 20 * e + 12 + i] = tpf[last + i];
    }
    return tpf;
}

TpfEntrySpec ImageEntry(const char* name, zk_uint8 type, Bytes image, zk_uint8 format, bool dcx = false) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = format;
    entry.dcx = dcx;
    entry.image = std::move(image);
    return entry;
}

// Entries whose images decode: DDS 2D at its own format and forced to 32 bits and DXT1, a DDS
// cube, a PNG, and one DCX-compressed DDS.
std::vector<TpfEntrySpec> ImageEntries() {
    ZKTest::DdsSpec flat;
    flat.format = D3DFMT_R5G6B5;
    flat.width = 8;
    flat.height = 4;
    flat.levels = 2;
    ZKTest::DdsSpec cube;
    cube.kind = ZKTest::DdsKind::kCube;
    const Bytes png = ZKTest::WritePng(4, 2, Bytes(4 * 2 * 4, 0x7F));
    return {ImageEntry("own", ZKTest::kTpfType2D, ZKTest::WriteDds(flat), 40),
            ImageEntry("argb", ZKTest::kTpfType2D, ZKTest::WriteDds(flat), 9),
            ImageEntry("dxt", ZKTest::kTpfType2D, ZKTest::WriteDds(flat), 0),
            ImageEntry("sky", ZKTest::kTpfTypeCube, ZKTest::WriteDds(cube), 40),
            ImageEntry("png", ZKTest::kTpfType2D, png, 9),
            ImageEntry("packed", ZKTest::kTpfType2D, ZKTest::WriteDds(flat), 9, true)};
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
    files.push_back({"names_in_one_unterminated_run", NamesInOneUnterminatedRun()});
    files.push_back({"images", ZKTest::WriteTpf(ImageEntries())});
    std::vector<TpfEntrySpec> plainImages = ImageEntries();
    plainImages.pop_back();  // the encoded layout has no DCX entries
    files.push_back({"encoded_images", ZKTest::WriteTpf(plainImages, encoded)});
    return files;
}

}  // namespace MakeTpfContainerCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeTpfContainerCorpus", MakeTpfContainerCorpus::Files());
}
