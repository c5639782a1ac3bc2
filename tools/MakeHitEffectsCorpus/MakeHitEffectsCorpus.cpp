// Writes the seed corpus of the hit effect selection's fuzz target: "MakeHitEffectsCorpus <folder>".
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DamageParamWriter.h"

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeHitEffectsCorpus", ZKTest::HitEffectSeedImages());
}
