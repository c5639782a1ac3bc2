// Writes the seed corpus of the Ap2 fuzz target: "MakeAp2Corpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/Ap2Writer.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeAp2Corpus", ZKTest::Ap2SeedImages()); }
