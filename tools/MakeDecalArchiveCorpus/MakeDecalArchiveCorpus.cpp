// Writes the seed corpora of the decal archives' fuzz targets: whole shader binders (complete, with
// missing and broken programs) and texture binders (ids repeated, containers whose first texture
// fails, names without ids), plus a cut binder of each. Run it when the writers change, then
// check the files in.
//
// Usage: MakeDecalArchiveCorpus <shader folder> <resource folder>
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DecalArchiveWriter.h"

namespace MakeDecalArchiveCorpus {

using ZKTest::Bytes;

ZKTest::CorpusFileList ShaderFiles() {
    ZKTest::CorpusFileList files;
    files.emplace_back("complete.bin", ZKTest::WriteDecalShaderBinder());
    files.emplace_back("missing_and_broken.bin",
                       ZKTest::WriteDecalShaderBinder({"Singlepass\\Decal_Dif.vpo"}, {"LightPrepass0\\Decal_Dif.fpo"}));
    Bytes cut = ZKTest::WriteDecalShaderBinder();
    cut.resize(cut.size() - 9);
    files.emplace_back("cut.bin", cut);
    return files;
}

ZKTest::CorpusFileList ResourceFiles() {
    using ZKTest::MakeDecalImage;
    using ZKTest::MakeDecalTextureContainer;
    ZKTest::CorpusFileList files;
    files.emplace_back("textures.bin",
                       ZKTest::WriteDecalResourceBinder({
                           {"d0001.tpf", MakeDecalTextureContainer({MakeDecalImage(4, 4, 0xFF0000FFu)})},
                           {"e0001.tpf", MakeDecalTextureContainer({MakeDecalImage(4, 4, 0xFF00FF00u)})},
                           {"d0002.tpf", MakeDecalTextureContainer({{}, MakeDecalImage(8, 4, 0xFFFF0000u)})},
                           {"dabc.tpf", MakeDecalTextureContainer({MakeDecalImage(4, 4, 0)})},
                           {"d9999999999.tpf", MakeDecalTextureContainer({MakeDecalImage(4, 4, 0)})},
                       }));
    Bytes cut = ZKTest::WriteDecalResourceBinder({{"d0001.tpf", MakeDecalTextureContainer({MakeDecalImage(4, 4, 1)})}});
    cut.resize(cut.size() - 20);
    files.emplace_back("cut.bin", cut);
    return files;
}

}  // namespace MakeDecalArchiveCorpus

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    char* shaderArgs[2] = {argv[0], argv[1]};
    char* resourceArgs[2] = {argv[0], argv[2]};
    const int a = ZKTest::WriteCorpusFolder(2, shaderArgs, "MakeDecalArchiveCorpus", MakeDecalArchiveCorpus::ShaderFiles());
    const int b =
        ZKTest::WriteCorpusFolder(2, resourceArgs, "MakeDecalArchiveCorpus", MakeDecalArchiveCorpus::ResourceFiles());
    return a != 0 ? a : b;
}
