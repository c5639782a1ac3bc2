// Writes the seed corpus of the rumble rows' fuzz target: "MakeRumbleParamCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/RumbleParamWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeRumbleParamCorpus", ZKTest::RumbleParamSeedImages());
}
