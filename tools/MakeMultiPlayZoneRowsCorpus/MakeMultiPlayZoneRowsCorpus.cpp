// Writes the seed corpus of the multiplayer zones' play-area rows fuzz target:
// "MakeMultiPlayZoneRowsCorpus <folder>". Each seed is a play-area table: rows of one map in
// several zones and of the maps beside it, rows too short to hold a zone id, zone ids at the ends
// of their range, and the map ids' edges.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeMultiPlayZoneRowsCorpusDetail {

ZKTest::ChrParamRow Zone(zk_uint32 id, zk_int32 zoneId, zk_uint32 size = 8) {
    ZKTest::ChrParamRow row(id, 8);
    row.I32(0, zoneId).F32(4, 1.0f);
    row.data.resize(size);
    return row;
}

}  // namespace MakeMultiPlayZoneRowsCorpusDetail

int main(int argc, char** argv) {
    using MakeMultiPlayZoneRowsCorpusDetail::Zone;
    using ZKTest::WriteChrParamTable;
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"zones-of-one-map", WriteChrParamTable({Zone(100100, 3), Zone(100101, 7), Zone(100150, 3), Zone(100199, 1)})},
        {"zones-beside", WriteChrParamTable({Zone(100099, 1), Zone(100100, 2), Zone(100200, 2), Zone(110100, 2)})},
        {"zone-rows-short", WriteChrParamTable({Zone(100100, 3, 3), Zone(100101, 4, 4), Zone(100102, 5, 0)})},
        {"zone-ids-extreme", WriteChrParamTable({Zone(100100, -0x7FFFFFFF - 1), Zone(100101, 0x7FFFFFFF), Zone(100102, -1)})},
        {"zone-map-edges", WriteChrParamTable({Zone(0, 0), Zone(99, 1), Zone(2559999, 2), Zone(0xFFFFFFFFu, 3)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMultiPlayZoneRowsCorpus", seeds);
}
