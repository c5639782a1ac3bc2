// Saved inventory blocks of the versions the inventory takes (105-108) and the inputs of the
// inventory block fuzz target: one version byte (105 + b & 3), then the block, then the shop's
// purchase table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A block of the version's size: entry records for the first `records` bag records and coffer
// records (item ids from firstItem), the 50 (46 for 105) slot indexes from `slots`, the rest 0xFFFF.
Bytes WriteInventoryBlock(zk_int32 version, zk_int32 records, zk_int32 firstItem, const std::vector<zk_uint16>& slots);
// A purchase table of the (lineup id, pieces) pairs as given (sorted or not).
Bytes WritePurchaseTable(const std::vector<std::pair<zk_int32, zk_int8>>& pairs);
std::vector<std::pair<std::string, Bytes>> InventoryBlockSeedImages();

}  // namespace ZKTest
