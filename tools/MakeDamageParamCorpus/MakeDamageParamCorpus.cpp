// Writes the seed corpus of the damage rows' fuzz target: "MakeDamageParamCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DamageParamWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDamageParamCorpus", ZKTest::DamageParamSeedImages());
}
