// Writes the seed corpus of the event-maker holder's fuzz target: "MakeEventMakerCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EventMakerWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEventMakerCorpus", ZKTest::EventMakerSeedImages());
}
