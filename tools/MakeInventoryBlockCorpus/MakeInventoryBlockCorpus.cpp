// Writes the seed corpus of the saved inventory block fuzz target: "MakeInventoryBlockCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/InventoryBlockWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeInventoryBlockCorpus", ZKTest::InventoryBlockSeedImages());
}
