// Writes the seed corpus of the ClothMappingFuzz target: "MakeClothMappingCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PhysicsFileWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeClothMappingCorpus", ZKTest::ClothMappingSeedFiles()); }
