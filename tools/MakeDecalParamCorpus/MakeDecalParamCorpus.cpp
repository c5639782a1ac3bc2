// Writes the seed corpus of the decal rows' fuzz target: "MakeDecalParamCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DecalParamWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDecalParamCorpus", ZKTest::DecalParamSeedImages());
}
