// Writes the seed corpus of the MsbDataFuzz target: "MakeMsbCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MsbWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeMsbCorpus", ZKTest::MsbSeeds()); }
