// Writes the seed corpus of the MapLightingFuzz target: "MakeMapLightingCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MapLightRowWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMapLightingCorpus", ZKTest::MapLightingSeedFiles());
}
