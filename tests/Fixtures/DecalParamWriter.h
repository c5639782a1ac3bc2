// Writes "DecalParam" tables for tests, the fuzz corpus and the sample data set: each row's data
// is the 38 little-endian bytes of one decal (box size, two texture ids, colour, two values, the
// 16-bit setting and two flag bytes) inside a parameter table (ParamTableWriter).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

struct DecalParamRowData {
    zk_uint32 id = 1;
    zk_float32 size[3] = {1.0f, 1.0f, 1.0f};
    zk_int32 textureId = 1;
    zk_int32 secondTextureId = 0;
    zk_uint8 red = 255;
    zk_uint8 green = 255;
    zk_uint8 blue = 255;
    zk_uint8 alpha = 255;
    zk_float32 value1 = 3.0f;
    zk_float32 value2 = 0.0f;
    zk_int32 setting = 0;
    zk_uint8 firstFlag = 0;
    zk_uint8 secondFlag = 0;
};

// The row's 38 bytes.
Bytes WriteDecalParamRowBytes(const DecalParamRowData& row);
ParamTableDescription MakeDecalParamTable(const std::vector<DecalParamRowData>& rows);
Bytes WriteDecalParamTable(const std::vector<DecalParamRowData>& rows);
// Named seed images for the decal rows' fuzz target.
std::vector<std::pair<std::string, Bytes>> DecalParamSeedImages();

}  // namespace ZKTest
