// Material-definition files written with the item library's own schema classes and writer: data
// for the document tests, the fuzz corpus and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

struct MtdParam {
    enum ValueKind { kNoValues, kU8, kS32, kF32 };
    std::string name;
    std::string typeName;
    ValueKind kind = kF32;
    // Converted to the element type of the kind.
    std::vector<double> values;
};

struct MtdTexmap {
    std::string name;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct MtdDescription {
    std::string shader;
    std::string secondText;
    std::string dataSetName = "default";
    // False: the material holds no data set at all.
    bool hasDataSet = true;
    std::vector<MtdParam> params;
    std::vector<MtdTexmap> texmaps;
    std::uint32_t version = 1;
};

// The file's bytes, every chunk little-endian; empty when the write fails.
std::vector<std::uint8_t> WriteMtd(const MtdDescription& description);
// A material with the given number of float4 parameters named "g_Param0", "g_Param1", ... and two
// texture maps.
MtdDescription MakeMtdWithParams(int params);
// Named seed images for the document's fuzz target.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MtdSeedImages();

}  // namespace ZKTest
