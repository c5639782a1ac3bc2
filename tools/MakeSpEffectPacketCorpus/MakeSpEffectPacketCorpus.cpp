// Writes the seed corpus of the special-effect packet fuzz target: "MakeSpEffectPacketCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SpEffectScriptWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSpEffectPacketCorpus",
                                     ZKTest::SpEffectPacketSeedImages());
}
