// Writes the seed corpus of the FloLayoutFuzz target: "MakeFloLayoutCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FloWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFloLayoutCorpus", ZKTest::FloSeedFiles());
}
