// Writes the seed corpus of the character rows' fuzz target: "MakeChrParamCorpus <folder>".
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrParamCorpus", ZKTest::ChrParamSeedImages());
}
