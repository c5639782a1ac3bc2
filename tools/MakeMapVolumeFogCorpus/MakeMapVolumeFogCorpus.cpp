// Writes the seed corpus of the MapVolumeFogFuzz target: "MakeMapVolumeFogCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MapVolumeFogSeeds.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMapVolumeFogCorpus", ZKTest::MapVolumeFogSeeds());
}
