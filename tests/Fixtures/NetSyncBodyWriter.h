// Builds sync data bodies (packet type 0): records of an object id, a change mask of one bit per
// object byte (least significant bit first) and the changed bytes in increasing order.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// One record of an object of objectSize bytes; changes maps a byte index to its new value
// (indices at or past objectSize still set their mask bit, for bodies that name too much).
Bytes WriteNetSyncRecord(zk_uint8 id, zk_uint32 objectSize, const std::map<zk_uint32, zk_uint8>& changes);

// Named seeds of the sync data fuzz target.
std::vector<std::pair<std::string, Bytes>> NetSyncSeedImages();

}  // namespace ZKTest
