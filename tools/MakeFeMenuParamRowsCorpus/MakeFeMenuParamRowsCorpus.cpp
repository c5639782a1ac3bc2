// Writes the seed corpus of the front end's menu table rows' fuzz target:
// "MakeFeMenuParamRowsCorpus <folder>". Each seed is one table image read both as the
// loading-screen items and as the item use check: rows of four condition bytes and four message
// ids, rows of one event flag, rows too short for either, named and unnamed indexes.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeFeMenuParamRowsCorpusDetail {

ZKTest::ParamTableRow Row(zk_uint32 id, const std::vector<zk_uint8>& bytes) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data = bytes;
    return row;
}
// Four condition bytes, then four message ids.
std::vector<zk_uint8> Check(zk_uint8 a, zk_uint8 b, zk_int32 message) {
    std::vector<zk_uint8> bytes = {a, b, 0, 0};
    for (zk_int32 m : {message, message + 1, 0, 0}) {
        zk_uint8 word[4];
        std::memcpy(word, &m, 4);
        bytes.insert(bytes.end(), word, word + 4);
    }
    return bytes;
}
ZKTest::Bytes Table(std::vector<ZKTest::ParamTableRow> rows, bool named) {
    ZKTest::ParamTableDescription table;
    table.namedRows = named;
    table.rows = std::move(rows);
    return ZKTest::WriteParamTable(table).bytes;
}

}  // namespace MakeFeMenuParamRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeFeMenuParamRowsCorpusDetail;
    std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"checks", Table({Row(1, Check(1, 0, 900)), Row(2, Check(0, 4, 910)), Row(0x8003, Check(1, 1, 920))}, false)},
        {"checks-named", Table({Row(5, Check(2, 3, 930)), Row(6, Check(1, 0, 0))}, true)},
        {"flags", Table({Row(10, {0, 0, 0, 0}), Row(11, {0xF4, 0x01, 0, 0}), Row(12, {0xFF, 0xFF, 0xFF, 0xFF})}, false)},
        {"short-rows", Table({Row(1, {1}), Row(2, {1, 0, 0}), Row(3, {})}, false)},
        {"empty", Table({}, false)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFeMenuParamRowsCorpus", seeds);
}
