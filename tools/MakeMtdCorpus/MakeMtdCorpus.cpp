// Writes the seed corpus of the material-definition document's fuzz target: "MakeMtdCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MtdWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::MtdSeedImages()) files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMtdCorpus", files);
}
