// Writes the seed corpus of the packfile fuzz target: "MakeHavokPackfileCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/HavokPackfileWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeHavokPackfileCorpus", ZKTest::HavokPackfileSeedImages());
}
