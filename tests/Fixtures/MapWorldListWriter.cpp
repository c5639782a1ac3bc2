/*
 * Turns lists of strings into the bytes of a text file and makes map names to fill such lists
 * with.
 */
#include "Fixtures/MapWorldListWriter.h"

#include <cstdio>

namespace ZKTest {

Bytes WriteMapWorldList(const MapWorldListDescription& description) {
    Bytes bytes;
    for (std::size_t i = 0; i < description.lines.size(); ++i) {
        const std::string& line = description.lines[i];
        bytes.insert(bytes.end(), line.begin(), line.end());
        // Leaves out the line end of the last line only; the lines before it keep theirs.
        if (i + 1 == description.lines.size() && !description.endLastLine) break;
        if (description.crlf) bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

Bytes WriteMapWorldList(const std::vector<std::string>& lines, bool crlf) {
    MapWorldListDescription description;
    description.lines = lines;
    description.crlf = crlf;
    return WriteMapWorldList(description);
}

std::string MapWorldListName(zk_int32 mapId) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    char name[32];
    std::snprintf(name, sizeof(name), "m%02u_%02u_%02u_%02u", (id >> 24) & 0xFF, (id >> 16) & 0xFF, (id >> 8) & 0xFF,
                  id & 0xFF);
    return name;
}

std::vector<std::string> NumberedMapWorldListLines(zk_int32 count) {
    std::vector<std::string> lines;
    // Item 123 becomes 0x0A170100, which is m10_23_01_00. Names stay distinct up to a count of
    // 25600; item 25600 would carry into BB and repeat item 1.
    for (zk_int32 i = 0; i < count; ++i)
        lines.push_back(MapWorldListName(static_cast<zk_int32>(0x0A000000u | static_cast<zk_uint32>(i % 100) << 16 |
                                                               static_cast<zk_uint32>(i / 100) << 8)));
    return lines;
}

}  // namespace ZKTest
