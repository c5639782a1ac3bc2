// Writes the seed corpus of the PrefabEvaluateFuzz target: "MakePrefabEvaluateCorpus <folder>":
// prefab files with programs, and program recipes (any input that is not a prefab file).
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PfbbWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files = ZKTest::PfbbProgramSeeds();
    // Recipes: event count and id, node count, then per node its shape and fields.
    files.push_back({"recipe-chain.bin", {1, 2, 3, 0, 3, 0, 2, 3, 1, 7, 1, 2, 5, 0x44, 0, 1, 0, 9, 0, 4, 1}});
    files.push_back({"recipe-operators.bin", {2, 0, 4, 0, 7, 0, 1, 0, 0, 0, 1, 200, 3, 3, 2, 77, 4, 9, 1, 15, 1, 3, 1, 0, 1, 4,
                                              1, 4, 4, 0x80, 2, 4, 1, 4, 12}});
    files.push_back({"recipe-empty.bin", {}});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePrefabEvaluateCorpus", files);
}
