// Writes the seed corpus of the ranking replies fuzz target (RankingRepliesFuzz):
// "MakeRankingRepliesCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerInfoRecordWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRankingRepliesCorpus", ZKTest::RankingReplySeedImages());
}
