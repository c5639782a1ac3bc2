// The seed inputs of the character network fuzz targets: synchronisation objects (a control byte,
// then the object's bytes), peers' 24-byte action records and equipment notice bodies. Each list
// names its seeds; the corpus writer and the tests share them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// Control byte: bit 0 the object had data, bits 1-2 the reader (0 a remote player, 1 a ghost, 2
// the local player, 3 an enemy).
std::vector<std::pair<std::string, Bytes>> ChrSyncObjectSeedImages();
std::vector<std::pair<std::string, Bytes>> ChrNetActionRecordSeedImages();
std::vector<std::pair<std::string, Bytes>> ChrEquipNoticeSeedImages();

}  // namespace ZKTest
