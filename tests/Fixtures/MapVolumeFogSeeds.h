// Seed inputs of the volume-fog registration's fuzz target: a little-endian 16-bit size, that many
// bytes of a MapVolumeFogParam table, then a map layout file whose volume-fog regions (POINT kind
// 12) are registered with the renderer's bank.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// The fuzz input of a table and a layout.
Bytes MapVolumeFogInput(const Bytes& table, const Bytes& layout);
// Named seeds: regions of every fog kind and shape, a row too short, region data cut off by the
// buffer's end, an empty table, no layout.
std::vector<std::pair<std::string, Bytes>> MapVolumeFogSeeds();

}  // namespace ZKTest
