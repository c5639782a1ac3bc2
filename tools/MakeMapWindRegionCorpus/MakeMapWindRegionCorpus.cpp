// Writes the seed corpus of the MapWindRegionFuzz target: "MakeMapWindRegionCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MapWindRegionSeeds.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMapWindRegionCorpus", ZKTest::MapWindRegionSeeds());
}
