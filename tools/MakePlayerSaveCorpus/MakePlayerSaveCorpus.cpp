// Writes the seed corpus of the player save fuzz target: "MakePlayerSaveCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerSaveWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePlayerSaveCorpus", ZKTest::PlayerSaveSeedImages());
}
