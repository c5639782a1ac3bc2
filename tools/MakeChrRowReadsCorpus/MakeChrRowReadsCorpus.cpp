// Writes the seed corpus of the derived values' row-reads fuzz target: "MakeChrRowReadsCorpus
// <folder>".
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrRowReadsCorpus", ZKTest::ChrRowReadsSeedImages());
}
