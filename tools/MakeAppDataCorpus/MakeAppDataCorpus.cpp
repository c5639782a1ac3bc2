// Writes the seed corpus of the application data fuzz target (AppDataFuzz): "MakeAppDataCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerInfoRecordWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeAppDataCorpus", ZKTest::AppDataSeedImages());
}
