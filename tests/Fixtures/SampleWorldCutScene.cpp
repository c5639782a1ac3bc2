/*
 * Builds the cut scene's numbered path, and its binder from a shared demo spec.
 */
#include "Fixtures/SampleWorldCutScene.h"

#include "Fixtures/DemoSceneFixture.h"

namespace ZKTest {

std::string SampleCutScenePath() {
    return "map:/model/scn/scn" + std::to_string(kSampleCutSceneNumber) + ".scnbnd";
}

Bytes SampleCutSceneBinder() {
    MqbFileSpec spec = DemoTwoCutSpec(kSampleCutSceneFrames);
    // Trimmed before the binder is built from it, so only the first cut goes in.
    spec.cuts.resize(1);
    return DemoSceneBinder(spec);
}

}  // namespace ZKTest
