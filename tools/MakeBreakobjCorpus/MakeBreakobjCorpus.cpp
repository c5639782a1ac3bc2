// Writes the seed corpus of the BreakobjFuzz target: "MakeBreakobjCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PhysicsFileWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeBreakobjCorpus", ZKTest::BreakobjSeedFiles()); }
