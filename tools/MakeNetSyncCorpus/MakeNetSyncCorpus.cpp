// Writes the seed corpus of the sync data fuzz target: "MakeNetSyncCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/NetSyncBodyWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeNetSyncCorpus", ZKTest::NetSyncSeedImages());
}
