// Writes the seed corpus of the network runtime's asset fuzz target: "MakeMorphemeAssetCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MorphemeWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (const auto& [name, bytes] : ZKTest::MorphemeAssetSeedImages()) files.push_back({name, ZKTest::Bytes(bytes.begin(), bytes.end())});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMorphemeAssetCorpus", files);
}
