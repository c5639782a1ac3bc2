// Writes parameter tables (".param") for tests, fuzz corpora, benchmarks and the sample data set:
// a 64-byte header (row count at 10, named-rows flag at 45, format byte at 46), the row index at 64
// (12-byte entries id, data offset, name offset with named rows; 8-byte entries id, data offset
// without), then the rows' data in index order, then the rows' names (8-bit, zero-terminated).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct ParamTableRow {
    zk_uint32 id = 0;
    Bytes data;
    // Empty: the row has no name (name offset 0). Not written in a table without named rows.
    std::string name;
    // Faults: written in place of the offset the writer computes.
    std::optional<zk_uint32> dataOffset;
    std::optional<zk_uint32> nameOffset;
};

struct ParamTableDescription {
    std::vector<ParamTableRow> rows;
    // True: 12-byte entries with name offsets; false: 8-byte entries.
    bool namedRows = true;
    zk_uint8 format = 0;
    // False: the index keeps the rows' given order instead of ascending unsigned ids.
    bool sortById = true;
    // Fault: a row count other than the number of rows written.
    std::optional<zk_uint16> rowCount;
};

struct ParamTableFile {
    Bytes bytes;
    // Each index entry's row data offset, in index order.
    std::vector<zk_uint32> dataOffsets;
};

ParamTableFile WriteParamTable(const ParamTableDescription& description);
// A row whose data is 8 bytes: its id, then the id's bitwise complement (little-endian).
ParamTableRow MakeParamRow(zk_uint32 id, std::string name = {});
// rows rows with ids first, first + step, ... (each MakeParamRow), named "Row<id>" when named.
ParamTableDescription MakeNumberedParamTable(zk_uint32 rows, bool named, zk_uint32 first = 0, zk_uint32 step = 1);
// Named seed images for the table's fuzz target: both entry sizes, edge ids and faults.
std::vector<std::pair<std::string, Bytes>> ParamTableSeedImages();

}  // namespace ZKTest
