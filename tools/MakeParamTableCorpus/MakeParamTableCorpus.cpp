// Writes the seed corpus of the parameter table's fuzz target: "MakeParamTableCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/ParamTableWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeParamTableCorpus", ZKTest::ParamTableSeedImages());
}
