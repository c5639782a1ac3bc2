// Writes world map lists ("WorldMapList.list") for tests, benchmarks and the sample data set: one
// line a string, each ended by LF or CR LF; the text is written as given, so comments ("#..."),
// separators and code-page 932 bytes (kIdeographicSpace) are the caller's.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// U+3000 in code page 932.
constexpr const char* kIdeographicSpace = "\x81\x40";

struct MapWorldListDescription {
    std::vector<std::string> lines;
    bool crlf = false;
    // False: the last line has no line end.
    bool endLastLine = true;
};

Bytes WriteMapWorldList(const MapWorldListDescription& description);
Bytes WriteMapWorldList(const std::vector<std::string>& lines, bool crlf = false);
// "mAA_BB_CC_DD" of the id's four bytes.
std::string MapWorldListName(zk_int32 mapId);
// count names m10_00_00_00, m10_01_00_00, ... (BB counting up, then CC), one a line.
std::vector<std::string> NumberedMapWorldListLines(zk_int32 count);

}  // namespace ZKTest
