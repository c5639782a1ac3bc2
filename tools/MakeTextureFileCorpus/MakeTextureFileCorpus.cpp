// Writes the seed corpus of the texture file fuzz target: DDS 2D, cube and volume files (and one
// cut inside its header), TPF containers of 2D, cube and volume entries with a parameter block and
// an "HQ_" name, and binders of ".tpf", ".tpf.dcx", ".dcx" and ".dds" entries. Run it when the
// writers change, then check the files in.
//
// Usage: MakeTextureFileCorpus <folder>
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/TpfWriter.h"

namespace MakeTextureFileCorpus {

using ZKTest::Bytes;

Bytes Dds(ZKTest::DdsKind kind, zk_uint32 levels = 1) {
    ZKTest::DdsSpec spec;
    spec.kind = kind;
    spec.levels = levels;
    if (kind == ZKTest::DdsKind::kVolume) spec.depth = 2;
    return ZKTest::WriteDds(spec);
}

ZKTest::TpfEntrySpec Entry(const char* name, zk_uint8 type, ZKTest::DdsKind kind, zk_uint8 format) {
    ZKTest::TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = format;
    entry.image = Dds(kind);
    return entry;
}

Bytes Tpf() {
    ZKTest::TpfEntrySpec wall = Entry("HQ_wall", ZKTest::kTpfType2D, ZKTest::DdsKind::k2D, 0x20);
    wall.extras = {Bytes{1, 2}, Bytes{0, 0, 0x20, 0x40}};
    return ZKTest::WriteTpf({wall, Entry("sky", ZKTest::kTpfTypeCube, ZKTest::DdsKind::kCube, 9),
                             Entry("fog", ZKTest::kTpfTypeVolume, ZKTest::DdsKind::kVolume, 9),
                             Entry("WALL", ZKTest::kTpfType2D, ZKTest::DdsKind::k2D, 9)});
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    files.push_back({"dds_2d", Dds(ZKTest::DdsKind::k2D, 3)});
    files.push_back({"dds_cube", Dds(ZKTest::DdsKind::kCube)});
    files.push_back({"dds_volume", Dds(ZKTest::DdsKind::kVolume)});
    Bytes cut = Dds(ZKTest::DdsKind::kCube);
    cut.resize(112);
    files.push_back({"dds_cut_before_caps", cut});
    files.push_back({"tpf", Tpf()});
    ZKTest::Binder4Writer writer;
    writer.AddEntry("tex\\a.tpf", Tpf(), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("tex\\b.tpf.dcx", ZKTest::WriteDcx(Tpf()).bytes, ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("tex\\c.dds", Dds(ZKTest::DdsKind::k2D), ZKTest::kBinder4EntryPresent, 3);
    writer.AddEntry("tex\\d.dcx", ZKTest::WriteDcx(Tpf()).bytes, ZKTest::kBinder4EntryPresent, 4);
    files.push_back({"binder", writer.Build().bytes});
    return files;
}

}  // namespace MakeTextureFileCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeTextureFileCorpus", MakeTextureFileCorpus::Files());
}
