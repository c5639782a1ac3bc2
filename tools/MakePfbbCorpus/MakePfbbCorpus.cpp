// Writes the seed corpus of the PfbbLoaderFuzz target: "MakePfbbCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PfbbWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakePfbbCorpus", ZKTest::PfbbSeeds()); }
