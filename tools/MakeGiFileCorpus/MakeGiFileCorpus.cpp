// Writes the seed corpus of the GiFileFuzz target: "MakeGiFileCorpus <folder>". Each seed is a
// selector byte (0 light, 1 atlas, 2 point cloud) followed by a file.
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/GiFileWriter.h"

namespace MakeGiFileCorpusDetail {

// Pairs each light, atlas or point cloud file with the selector byte that precedes it, so one fuzz
// target can take all three formats. The list of named seeds goes straight from here to the folder
// writer. The selector must match the writer used for the file.
ZKTest::Bytes Seed(zk_uint8 selector, const ZKTest::Bytes& file) {
    ZKTest::Bytes seed{selector};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

ZKTest::CorpusFileList Seeds() {
    using namespace ZKTest;
    // The sample count is set by hand beside the grid dimensions, so change the two together.
    GiGridSpec navi;
    navi.name = u"n0000B0";
    navi.kind = 1;
    navi.ny = 3;
    navi.samples.assign(6, GiConstantSample(100, 200, 300));
    GiGridSpec still;
    still.name = u"static";
    still.nx = 3;
    still.samples.assign(3, GiConstantSample(-100, 0, 100));
    // The last seed holds the selector byte 2 and nothing after it, so the file part has length
    // zero.
    return {{"light.btl", Seed(0, SampleBtl())},
            {"light-major1.btl", Seed(0, WriteBtl({{u"【影優先】a", 1, {{1, 2, 3}}, 5.0f, 12}}, 1, 2))},
            {"light-1.1.btl", Seed(0, WriteBtl({{u"a", 0, {}, 1.0f, 9999}}, 1, 1))},
            {"atlas.btab", Seed(1, SampleBtab())},
            {"atlas-three.btab",
             Seed(1, WriteBtab({{u"a", u"m", 1, {}}, {u"b", u"m", 2, {}}, {u"a", u"n", 3, {}}}))},
            {"pointcloud.btpb", Seed(2, SampleBtpb())},
            {"pointcloud-navi.btpb", Seed(2, WriteBtpb({navi, still}, 2, 0))},
            {"empty.btpb", Seed(2, {})}};
}

}  // namespace MakeGiFileCorpusDetail

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeGiFileCorpus", MakeGiFileCorpusDetail::Seeds());
}
