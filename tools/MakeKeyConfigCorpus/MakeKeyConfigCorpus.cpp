// Writes the seed corpus of the key configuration's fuzz target: "MakeKeyConfigCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/KeyConfigParamWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeKeyConfigCorpus", ZKTest::KeyConfigSeedImages());
}
