// The seed inputs of the character network fuzz targets: synchronisation objects (a control byte,
// then the object's bytes), peers' 24-byte action records, equipment notice bodies and player
// network events. Each list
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
// A scene byte (bit 0 ghost, 1 request, 2 status flag 89, 3 throw hold, 4 down in the damage
// state, 5 ladder, 6 assembly ready), then a player network event from network id 7 (or a replay
// request).
std::vector<std::pair<std::string, Bytes>> PlayerNetworkEventSeedImages();

}  // namespace ZKTest
