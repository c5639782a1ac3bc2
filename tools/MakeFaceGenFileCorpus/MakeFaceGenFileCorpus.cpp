// Writes the seed corpus of the FaceGenFileFuzz target: "MakeFaceGenFileCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FaceGenWriters.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::FaceGenFileSeeds()) files.emplace_back(name, bytes);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFaceGenFileCorpus", files);
}
