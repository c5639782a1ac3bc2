// Writes the seed corpus of one filter binder fuzz target:
// "MakeFilterCorpus shaders <folder>" or "MakeFilterCorpus textures <folder>".
#include <cstring>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FilterBinderWriter.h"

// Builds a list of named in-memory binders picked by the first argument, then hands it to the
// shared folder writer. Any word other than "shaders" takes the textures branch.
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    ZKTest::CorpusFileList files;
    if (std::strcmp(argv[1], "shaders") == 0) {
        files.emplace_back("slots", ZKTest::WriteFilterShaderBinder({}));
        // Two names differ only in the case of one letter, and one entry is no shader name but
        // carries three bytes.
        files.emplace_back("named", ZKTest::WriteFilterShaderBinder(
                                        {{u"Shader\\Fog.fpo", {}}, {u"Shader\\fog.fpo", {}}, {u"Fog.vpo", {}},
                                         {u"Shader\\notes.txt", {1, 2, 3}}},
                                        {0, 11}));
    } else {
        // The number in the last name, 99999999999, does not fit in 32 bits.
        files.emplace_back("textures",
                           ZKTest::WriteFilterTextureBinder(
                               {{u"x800001.tpf", {ZKTest::FilterTexture2D("a", 4, 4), ZKTest::FilterTexture2D("b", 8, 8)}},
                                {u"x0.tpf", {ZKTest::FilterTexture2D("z", 4, 4)}},
                                {u"x99999999999.tpf", {ZKTest::FilterTexture2D("o", 4, 4)}}}));
    }
    // Dropping one argument puts the folder at index 1, where the mode word was.
    return ZKTest::WriteCorpusFolder(argc - 1, argv + 1, "MakeFilterCorpus", files);
}
