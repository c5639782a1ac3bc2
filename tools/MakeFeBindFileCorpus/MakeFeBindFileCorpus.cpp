// Writes the seed corpus of the FeBindFileFuzz target: "MakeFeBindFileCorpus <folder>". Front-end
// bind binders written by the layout, TPF and BND4 writers: two layouts (one named in capitals), a texture
// container and a file of another kind; one of two containers naming the same texture; and damaged
// ones (cut in half, no layout, a container that is no TPF).
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"

int main(int argc, char** argv) {
    using ZKTest::Bytes;
    // A layout file of every record kind, as the layout fuzz target's first seed.
    const Bytes layout = ZKTest::FloSeedFiles().front().second;
    const Bytes full = ZKTest::WriteFrontEndBindBinder({{"menu\\title.flo", layout},
                                                        {"menu\\icons.tpf", ZKTest::MakeSingleTpf("FE_Icons")},
                                                        {"menu\\OPTIONS.FLO", layout},
                                                        {"menu\\readme.txt", Bytes(7, 3)}});
    ZKTest::CorpusFileList files = {
        {"layouts_and_textures", full},
        {"same_texture_twice", ZKTest::WriteFrontEndBindBinder({{"a.flo", layout},
                                                                {"a.tpf", ZKTest::MakeSingleTpf("FE_Same")},
                                                                {"b.tpf", ZKTest::MakeSingleTpf("FE_Same")}})},
        {"cut", Bytes(full.begin(), full.begin() + full.size() / 2)},
        {"no_layout", ZKTest::WriteFrontEndBindBinder({{"a.tpf", ZKTest::MakeSingleTpf("FE_Only")}})},
        {"tpf_not_a_tpf", ZKTest::WriteFrontEndBindBinder({{"a.flo", layout}, {"a.tpf", Bytes(9, 6)}})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFeBindFileCorpus", files);
}
