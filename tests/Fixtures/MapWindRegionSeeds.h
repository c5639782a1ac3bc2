// Wind regions of a map layout (POINT kind 11) as tests and the wind-region fuzz target's seeds
// write them: the region data record and layouts whose regions make point and directional winds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A region's wind data: kind, type, then up to six values (priority, minimum and maximum strength,
// minimum and maximum frequency, inner radius; the rest 0).
Bytes MapWindRegionData(zk_uint8 kind, zk_uint8 type, const std::vector<zk_float32>& values);
// Named seeds (whole layout files): a sphere and a cylinder region with wind, mismatched pairings,
// a region without data, one whose data runs past the file's end, huge and negative values.
std::vector<std::pair<std::string, Bytes>> MapWindRegionSeeds();

}  // namespace ZKTest
