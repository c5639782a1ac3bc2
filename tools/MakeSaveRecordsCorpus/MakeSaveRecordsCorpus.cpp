// Writes the seed corpus of the save-record fuzz target: "MakeSaveRecordsCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SaveRecordWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSaveRecordsCorpus", ZKTest::SaveRecordSeedImages());
}
