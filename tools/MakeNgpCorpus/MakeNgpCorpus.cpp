// Writes the seed corpus of the NgpFileFuzz target: "MakeNgpCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/NgpWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeNgpCorpus", ZKTest::NgpSeedImages());
}
