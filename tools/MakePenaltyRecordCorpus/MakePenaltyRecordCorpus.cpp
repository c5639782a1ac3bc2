// Writes the seed corpus of the saved penalty record fuzz target: "MakePenaltyRecordCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PenaltyRecordWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePenaltyRecordCorpus", ZKTest::PenaltyRecordSeedImages());
}
