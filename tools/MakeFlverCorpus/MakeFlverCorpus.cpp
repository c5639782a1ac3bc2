// Writes the seed corpus of the FLVER model fuzz target: "MakeFlverCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FlverWriter.h"

int main(int argc, char** argv) {
    ZKTest::CorpusFileList files;
    for (auto& [name, bytes] : ZKTest::FlverSeedImages()) files.emplace_back(name, ZKTest::Bytes(bytes.begin(), bytes.end()));
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFlverCorpus", files);
}
