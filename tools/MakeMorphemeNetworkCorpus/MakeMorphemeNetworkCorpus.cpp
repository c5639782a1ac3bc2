// Writes the seed corpus of the network update fuzz target: "MakeMorphemeNetworkCorpus <folder>".
// Each seed is a script of steps followed by the scripted test definition.
#include <cstdint>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fuzz/MorphemeNetworkFuzz.h"

namespace MakeMorphemeNetworkCorpus {

ZKTest::Bytes Seed(const std::vector<std::vector<uint8_t>>& steps, const ZKTest::MorphemeNetworkSpec& spec) {
    ZKTest::Bytes out{uint8_t(steps.size())};
    for (const std::vector<uint8_t>& step : steps) out.insert(out.end(), step.begin(), step.end());
    const ZKTest::MorphemeBytes def = ZKTest::WriteMorphemeNetworkDef(spec);
    out.insert(out.end(), def.begin(), def.end());
    return out;
}

ZKTest::Bytes Seed(const std::vector<std::vector<uint8_t>>& steps, uint16_t numSets) {
    return Seed(steps, ZKTest::MakeMorphemeTestNetwork(numSets));
}

// The test definition whose Idle clip plays once and then leaves for Locomotion.
ZKTest::MorphemeNetworkSpec AtEndNetwork() {
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeMorphemeTestNetwork(1);
    spec.nodes[4].loop = false;
    constexpr uint8_t kAtEnd = 3;
    spec.transitions.push_back({0, 1, kAtEnd, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
    return spec;
}

}  // namespace MakeMorphemeNetworkCorpus

int main(int argc, char** argv) {
    using MakeMorphemeNetworkCorpus::AtEndNetwork;
    using MakeMorphemeNetworkCorpus::Seed;
    namespace L = MorphemeNetworkFuzzLayout;
    ZKTest::CorpusFileList files;
    // Walk: start, request Move, set Speed (node 1) to 0.3, play, request Stop.
    files.push_back({"walk_and_stop", Seed({{L::kFirstUpdate, 0, 0, 0},
                                            {L::kSendMessage, 1, 0, 1},
                                            {L::kSetParameter, 2, 1, 1},
                                            {0, 3, 0, 0},
                                            {L::kSendMessage, 2, 1, 1},
                                            {0, 4, 0, 0}},
                                           1)});
    // Odd time steps (negative, not a number, huge) and a parameter that is not a number.
    files.push_back({"odd_steps", Seed({{L::kFirstUpdate, 5, 0, 0},
                                        {L::kSetParameter, 6, 1, 4},
                                        {L::kSendMessage, 7, 0, 1},
                                        {0, 1, 0, 0}},
                                       1)});
    // Another animation set, outputs switched off, and an update without a temporary allocator.
    files.push_back({"sets_and_flags", Seed({{L::kFirstUpdate | L::kSetAnimSet, 1, 0, 1},
                                             {L::kNoTransforms | L::kNoEvents, 2, 0, 0},
                                             {L::kNoTempAllocator, 2, 0, 0},
                                             {L::kNoTrajectory, 3, 0, 0}},
                                            3)});
    files.push_back({"no_steps", Seed({}, 1)});
    // Idle plays to its end and the state machine leaves it at the next update.
    files.push_back(
        {"played_out",
         Seed({{L::kFirstUpdate, 0, 0, 0}, {0, 3, 0, 0}, {0, 3, 0, 0}, {0, 1, 0, 0}}, AtEndNetwork())});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMorphemeNetworkCorpus", files);
}
