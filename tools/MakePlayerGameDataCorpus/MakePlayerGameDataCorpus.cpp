// Writes the seed corpus of the player game data fuzz target: "MakePlayerGameDataCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerGameDataWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePlayerGameDataCorpus", ZKTest::PlayerGameDataSeedImages());
}
