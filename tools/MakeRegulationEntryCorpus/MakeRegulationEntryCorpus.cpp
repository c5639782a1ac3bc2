// Writes the seed corpus of the regulation look-up's fuzz target: "MakeRegulationEntryCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/RegulationBinderWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRegulationEntryCorpus", ZKTest::RegulationBinderSeedImages());
}
