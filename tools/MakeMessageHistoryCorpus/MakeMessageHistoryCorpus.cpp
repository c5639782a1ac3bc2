// Writes the seed corpus of the message history fuzz target: "MakeMessageHistoryCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MessageHistoryWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMessageHistoryCorpus", ZKTest::MessageHistorySeedImages());
}
