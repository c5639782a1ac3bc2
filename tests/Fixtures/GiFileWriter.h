// Writes the three GI data files of a map (light ".btl", atlas ".btab", point cloud ".btpb") for
// tests, fuzz corpora and the sample data set: the shared 0x3C-byte header, the record table at
// the start of the data area, then the names and sample arrays the records point to.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

struct GiAtlasRecordSpec {
    std::u16string part;
    std::u16string material;
    zk_int32 atlas = 0;
    std::array<zk_float32, 4> placement{{0.0f, 0.0f, 1.0f, 1.0f}};
};

struct GiLightRecordSpec {
    std::u16string name;
    zk_int32 kind = 0;
    std::array<zk_float32, 3> position{{0.0f, 0.0f, 0.0f}};
    zk_float32 range = 10.0f;
    zk_int32 lightNumber = 9999;
};

struct GiGridSpec {
    std::u16string name;
    zk_int32 kind = 0;
    zk_int32 nx = 1, ny = 1, nz = 1;
    std::array<zk_float32, 3> spacing{{1.0f, 1.0f, 1.0f}};
    std::array<zk_float32, 3> boxMin{{0.0f, 0.0f, 0.0f}};
    std::array<zk_float32, 3> boxMax{{1.0f, 1.0f, 1.0f}};
    // Fourteen signed fixed-point values each (10 fractional bits); the count written is the
    // array's size.
    std::vector<std::array<zk_int16, 14>> samples;
};

// A sample whose three constant terms are r, g, b (in 1/1024 units) and whose scalar is s.
std::array<zk_int16, 14> GiConstantSample(zk_int16 r, zk_int16 g, zk_int16 b, zk_int16 s = 1024);

Bytes WriteBtab(const std::vector<GiAtlasRecordSpec>& records, zk_uint32 major = 1, zk_uint32 minor = 0);
// Records of 128 bytes for major 1, 192 for major 2 or more.
Bytes WriteBtl(const std::vector<GiLightRecordSpec>& records, zk_uint32 major = 2, zk_uint32 minor = 0);
Bytes WriteBtpb(const std::vector<GiGridSpec>& grids, zk_uint32 major = 1, zk_uint32 minor = 2);

// A small valid file of each kind (the sample data set's and the corpora's seeds).
Bytes SampleBtl();
Bytes SampleBtab();
Bytes SampleBtpb();

}  // namespace ZKTest
