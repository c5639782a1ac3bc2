// Writes the seed corpus of the TimeAct fuzz target: "MakeTimeActCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/TimeActWriter.h"

int main(int argc, char** argv) { return ZKTest::WriteCorpusFolder(argc, argv, "MakeTimeActCorpus", ZKTest::TimeActSeedImages()); }
