// Writes the seed corpus of the logical input's fuzz target: "MakeChrLogicalInputCorpus <folder>".
#include "Fixtures/ChrLogicalInputFrames.h"
#include "Fixtures/CorpusFolder.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeChrLogicalInputCorpus",
                                     ZKTest::LogicalInputSeedImages());
}
