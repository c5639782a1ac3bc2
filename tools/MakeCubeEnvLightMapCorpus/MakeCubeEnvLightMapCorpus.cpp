// Writes the seed corpus of the CubeEnvLightMapFuzz target: "MakeCubeEnvLightMapCorpus <folder>".
#include <string>
#include <vector>

#include "Fixtures/CorpusFolder.h"

namespace MakeCubeEnvLightMapCorpus {

// Ends each name with a zero byte, so an empty name still counts as a lone zero: "m10_00__012", ""
// and "env" become 12 + 1 + 4 = 17 bytes.
std::vector<zk_uint8> Names(const std::vector<std::string>& names) {
    std::vector<zk_uint8> out;
    for (const std::string& name : names) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

}  // namespace MakeCubeEnvLightMapCorpus

int main(int argc, char** argv) {
    using MakeCubeEnvLightMapCorpus::Names;
    // The underscore after the last \x7f ends that hex escape; a hex digit there, such as the c of
    // "cube", would be read into it.
    return ZKTest::WriteCorpusFolder(
        argc, argv, "MakeCubeEnvLightMapCorpus",
        {
            {"light_maps.bin", Names({"m10_00__0123", "m10_00__0300", "m10_01__0123"})},
            {"short_names.bin", Names({"m10_00__012", "", "env"})},
            {"not_digits.bin", Names({"m10_00__ab/~", "m10_00__\x7f\x7f\x7f\x7f_cube"})},
            {"same_name.bin", Names({"M10_00__0001", "m10_00__0001"})},
        });
}
