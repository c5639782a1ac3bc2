// Writes the seed corpus of the HavokPhysicsDataFuzz target: "MakeHavokPhysicsDataCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/HavokPackfileWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeHavokPhysicsDataCorpus", ZKTest::HavokPhysicsPackfileSeedImages()); }
