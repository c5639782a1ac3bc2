// Writes the seed corpus of the special-effect file fuzz target: "MakeSpEffectScriptCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/SpEffectScriptWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSpEffectScriptCorpus",
                                     ZKTest::SpEffectScriptSeedImages());
}
