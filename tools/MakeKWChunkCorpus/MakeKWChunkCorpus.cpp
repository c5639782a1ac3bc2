// Writes the seed corpus of the item library's fuzz targets: "MakeKWChunkCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/KWChunkSamples.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::KWChunkSeedImages()) files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeKWChunkCorpus", files);
}
