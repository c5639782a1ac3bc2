// Writes the seed corpus of the front-end manager's table rows' fuzz target:
// "MakeFeManagerParamRowsCorpus <folder>". Byte 0 selects the tables that take the image (0: all);
// the rest is the image: rows of seconds (ids 1, 2, 40), rows too short for the time setting's
// seconds, ids at the ends of the range, a truncated image and no image at all.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeFeManagerParamRowsCorpusDetail {

ZKTest::Bytes Table(const std::vector<zk_uint32>& ids, zk_size_t rowBytes) {
    ZKTest::ParamTableDescription table;
    table.namedRows = false;
    for (zk_uint32 id : ids) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data.assign(rowBytes, 0);
        const zk_float32 seconds = static_cast<zk_float32>(id % 100);
        if (rowBytes >= sizeof(seconds)) std::memcpy(row.data.data(), &seconds, sizeof(seconds));
        table.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(table).bytes;
}

ZKTest::Bytes Seed(zk_uint8 tables, const ZKTest::Bytes& image) {
    ZKTest::Bytes out = {tables};
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace MakeFeManagerParamRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeFeManagerParamRowsCorpusDetail;
    ZKTest::Bytes truncated = Table({1, 2, 40}, 4);
    truncated.resize(truncated.size() / 2);
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"seconds-rows", Seed(0, Table({1, 2, 40}, 4))},
        {"short-rows", Seed(0, Table({1, 11}, 2))},
        {"edge-ids", Seed(0x84, Table({0, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu}, 8))},
        {"truncated", Seed(0, truncated)},
        {"no-image", Seed(1, {})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFeManagerParamRowsCorpus", seeds);
}
