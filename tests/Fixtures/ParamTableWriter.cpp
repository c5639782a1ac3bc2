/*
 * Builds table images in one growing byte vector: the header and row index are allocated zeroed at
 * their final size, then row data and names are appended and their offsets written back into the
 * index entries. WriteParamTable does all the layout, and the row and table helpers prepare
 * descriptions for it. The seed list runs both to get well-formed tables, an unsorted one and ones
 * with a deliberate fault.
 */
#include "Fixtures/ParamTableWriter.h"

#include <algorithm>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace ParamTableWriterDetail {

// Takes an offset rather than a pointer, because appending to the vector can move its storage. The
// four bytes must already exist.
void Put32(Bytes& bytes, std::size_t at, zk_uint32 value) { ZKUT::StoreLittleEndian32(bytes.data() + at, value); }

}  // namespace ParamTableWriterDetail

// Worked layout for five named rows of 8 data bytes: the index spans 64 to 124, the data 124 to
// 164, and the names start at 164, so a first name "Row10" puts the second at 170.
ParamTableFile WriteParamTable(const ParamTableDescription& description) {
    using ParamTableWriterDetail::Put32;
    std::vector<ParamTableRow> rows = description.rows;
    // Stable, so rows with equal ids keep their given order.
    if (description.sortById)
        std::stable_sort(rows.begin(), rows.end(), [](const ParamTableRow& a, const ParamTableRow& b) { return a.id < b.id; });
    const std::size_t entrySize = description.namedRows ? 12 : 8;
    const std::size_t indexEnd = 64 + rows.size() * entrySize;

    ParamTableFile file;
    Bytes& bytes = file.bytes;
    bytes.assign(indexEnd, 0);
    const zk_uint16 count = description.rowCount ? *description.rowCount : static_cast<zk_uint16>(rows.size());
    ZKUT::StoreLittleEndian16(bytes.data() + 10, count);
    bytes[45] = description.namedRows ? 1 : 0;
    bytes[46] = description.format;

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t entry = 64 + i * entrySize;
        const auto dataOffset = static_cast<zk_uint32>(bytes.size());
        bytes.insert(bytes.end(), rows[i].data.begin(), rows[i].data.end());
        Put32(bytes, entry, rows[i].id);
        Put32(bytes, entry + 4, rows[i].dataOffset ? *rows[i].dataOffset : dataOffset);
        // The list repeats what the index says, so a fault offset appears here in place of the
        // row's real position.
        file.dataOffsets.push_back(rows[i].dataOffset ? *rows[i].dataOffset : dataOffset);
    }
    if (description.namedRows) {
        // Needs a second pass, since the names start only after the last row's data.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            zk_uint32 nameOffset = 0;
            if (!rows[i].name.empty()) {
                nameOffset = static_cast<zk_uint32>(bytes.size());
                bytes.insert(bytes.end(), rows[i].name.begin(), rows[i].name.end());
                bytes.push_back(0);
            }
            Put32(bytes, 64 + i * entrySize + 8, rows[i].nameOffset ? *rows[i].nameOffset : nameOffset);
        }
    }
    return file;
}

ParamTableRow MakeParamRow(zk_uint32 id, std::string name) {
    ParamTableRow row;
    row.id = id;
    row.data.assign(8, 0);
    ZKUT::StoreLittleEndian32(row.data.data(), id);
    ZKUT::StoreLittleEndian32(row.data.data() + 4, ~id);
    row.name = std::move(name);
    return row;
}

ParamTableDescription MakeNumberedParamTable(zk_uint32 rows, bool named, zk_uint32 first, zk_uint32 step) {
    ParamTableDescription description;
    description.namedRows = named;
    for (zk_uint32 i = 0; i < rows; ++i) {
        const zk_uint32 id = first + i * step;
        description.rows.push_back(MakeParamRow(id, named ? "Row" + std::to_string(id) : std::string()));
    }
    return description;
}

std::vector<std::pair<std::string, Bytes>> ParamTableSeedImages() {
    std::vector<std::pair<std::string, Bytes>> images;
    images.emplace_back("named.param", WriteParamTable(MakeNumberedParamTable(5, true, 10, 10)).bytes);
    images.emplace_back("compact.param", WriteParamTable(MakeNumberedParamTable(5, false, 10, 10)).bytes);
    images.emplace_back("empty.param", WriteParamTable(MakeNumberedParamTable(0, true)).bytes);

    ParamTableDescription edges;
    edges.format = 3;
    // The ids 0x80000000 and 0xFFFFFFFF turn negative when read as signed, so a signed comparison
    // would order them before 0.
    edges.rows = {MakeParamRow(0, "zero"), MakeParamRow(0x7FFFFFFF), MakeParamRow(0x80000000, "high"),
                  MakeParamRow(0xFFFFFFFF, "last")};
    images.emplace_back("unsigned-ids.param", WriteParamTable(edges).bytes);

    ParamTableDescription one = MakeNumberedParamTable(1, false, 42);
    images.emplace_back("one-row.param", WriteParamTable(one).bytes);

    ParamTableDescription unsorted = MakeNumberedParamTable(6, true, 1, 3);
    // The ids now run 16, 13, ... 1; with sortById left true the writer would put them back in
    // ascending order.
    std::reverse(unsorted.rows.begin(), unsorted.rows.end());
    unsorted.sortById = false;
    images.emplace_back("unsorted.param", WriteParamTable(unsorted).bytes);

    ParamTableDescription badData = MakeNumberedParamTable(3, true);
    badData.rows[1].dataOffset = 0xFFFFFF00u;
    images.emplace_back("data-offset-past-end.param", WriteParamTable(badData).bytes);

    ParamTableDescription badName = MakeNumberedParamTable(3, true);
    badName.rows[2].nameOffset = 0x10000u;
    images.emplace_back("name-offset-past-end.param", WriteParamTable(badName).bytes);

    ParamTableDescription tooMany = MakeNumberedParamTable(3, false);
    // 65535 entries of 8 bytes would need 524280 bytes, while this whole file has 112.
    tooMany.rowCount = 0xFFFF;
    images.emplace_back("row-count-past-end.param", WriteParamTable(tooMany).bytes);

    Bytes shortHeader = WriteParamTable(MakeNumberedParamTable(2, true)).bytes;
    shortHeader.resize(63);
    images.emplace_back("short-header.param", shortHeader);
    return images;
}

}  // namespace ZKTest
