#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PhysicsFileWriter.h"

// Usage: MakeClothCreateCorpus <folder>
int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeClothCreateCorpus", ZKTest::ClothCreateSeedFiles()); }
