// Writes the seed corpus of the custom-mesh packfile fuzz target: "MakeHavokMeshCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/HavokMeshPackfileWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeHavokMeshCorpus", ZKTest::HavokMeshPackfileSeedImages());
}
