// Writes the seed corpus of the TextureBinderPublishFuzz target: "MakeTextureBinderPublishCorpus
// <folder>". Each file is the target's input form (flag byte, prefix length, prefix, file): a bare
// TPF of three textures (one a cube map) published under a map prefix and not published, a texture
// binder of a TPF, a compressed TPF and a DDS file published under a character prefix, a TPF whose
// texture name is longer than a published name keeps, and damaged ones (cut in half, a binder
// entry that is no TPF).
#include <string>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/TpfWriter.h"

namespace MakeTextureBinderPublishCorpus {

ZKTest::Bytes Seed(std::uint8_t flags, const std::string& prefix, const ZKTest::Bytes& file) {
    ZKTest::Bytes seed = {flags, static_cast<std::uint8_t>(prefix.size())};
    seed.insert(seed.end(), prefix.begin(), prefix.end());
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

}  // namespace MakeTextureBinderPublishCorpus

int main(int argc, char** argv) {
    using MakeTextureBinderPublishCorpus::Seed;
    const ZKTest::Bytes tpf = ZKTest::WriteTpf({ZKTest::MakeTpfEntry("wall", 0, 10),
                                                ZKTest::MakeTpfEntry("sky", ZKTest::kTpfTypeCube, 4),
                                                ZKTest::MakeTpfEntry("floor", 0, 20)});
    ZKTest::Binder4Writer binder;
    binder.AddEntry("c1000\\c1000_a.tpf", ZKTest::WriteTpf({ZKTest::MakeTpfEntry("c1000_a", 0, 16)}),
                    ZKTest::kBinder4EntryPresent, 1);
    binder.AddEntry("c1000\\c1000_b.tpf.dcx",
                    ZKTest::WriteDcx(ZKTest::WriteTpf({ZKTest::MakeTpfEntry("c1000_b", 0, 8)})).bytes,
                    ZKTest::kBinder4EntryPresent, 2);
    binder.AddEntry("c1000\\readme.txt", ZKTest::Bytes(5, 1), ZKTest::kBinder4EntryPresent, 3);
    const ZKTest::Bytes texbnd = binder.Build().bytes;
    ZKTest::Binder4Writer broken;
    broken.AddEntry("x.tpf", ZKTest::Bytes(9, 2), ZKTest::kBinder4EntryPresent, 1);
    ZKTest::CorpusFileList files = {
        {"tpf_published", Seed(3, "lotpf:/m10/", tpf)},
        {"tpf_kept", Seed(1, "", tpf)},
        {"texbnd_published", Seed(2, "chr:/c1000/", texbnd)},
        {"long_name", Seed(3, std::string(31, 'p'), ZKTest::WriteTpf({ZKTest::MakeTpfEntry(std::string(120, 'n'), 0, 4)}))},
        {"tpf_cut", Seed(3, "lotpf:/m10/", ZKTest::Bytes(tpf.begin(), tpf.begin() + tpf.size() / 2))},
        {"texbnd_not_a_tpf", Seed(2, "chr:/x/", broken.Build().bytes)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeTextureBinderPublishCorpus", files);
}
